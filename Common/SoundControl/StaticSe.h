#pragma once
// The system sounds: five interface sounds decoded once from "k0000.bin", each
// on three duplicated players. Screens request one index during a frame and
// the main loop plays the first request after the tasks have run.

#include <memory>

#include "Lib/dx/OV.h"

// A wave list whose players share the samples of a decoder that is never played.
class CWavelistOV : public CWavelist {
public:
    ~CWavelistOV() override;
    // Entry `entry` of the pack into player 0, duplicated to the others.
    BOOL LoadFromPack(LPCSTR path, DWORD entry);
    void ReleaseDecoder();

private:
    COV m_decoder;
    bool m_loaded = false;
};

constexpr int SYSTEM_SOUND_COUNT = 5;
constexpr int SYSTEM_SOUND_PLAYERS = 3;

// The lists of indexes 0..4; null until loaded.
extern std::unique_ptr<CWavelistOV[]> StaticSeLists;
// -1 when nothing is requested.
extern int SystemSoundRequest;

// True at once without sound; false when the lists cannot be made.
bool LoadStaticSe();
void ReleaseStaticSe();
// -1: every list; 0..4: that list.
void StopSystemSound(int index);
bool PlaySystemSound(int index);
// The first request of a frame wins; outside 0..4 it is reported (false).
bool RequestSystemSound(int index);
// Once per frame after the task pass: plays the request and clears it.
bool PlayRequestedSystemSound();
