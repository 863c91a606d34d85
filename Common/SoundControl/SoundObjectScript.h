#pragma once
// The four sound kinds with their banks (how a number becomes a pack and an
// entry) and their settings interfaces, and play, stop and fade on a manager.

#include "Common/SoundControl/SoundManager.h"

namespace AdvSound {

// The fade of an object lives under this module key.
constexpr DWORD SOUND_FADE_KEY = 1;

// (kind << 24) | ((number - 1) & 0xFFFFFF): both the object id and the file id.
constexpr DWORD MakeSoundId(DWORD kind, int number)
{
    return (kind << 24) | (static_cast<DWORD>(number - 1) & 0xFFFFFF);
}

HRESULT OpenBgmFile(DWORD selector, COV* player, char* description);
HRESULT OpenSeFile(DWORD selector, COV* player, char* description);
HRESULT OpenVoiceFile(DWORD selector, COV* player, char* description);
HRESULT OpenCgVoiceFile(DWORD selector, COV* player, char* description);

int BgmSettingsState(int operation, DWORD argument);
int SeSettingsState(int operation, DWORD argument);
int VoiceSettingsState(int operation, DWORD argument);
int CgVoiceSettingsState(int operation, DWORD argument);

HRESULT PlaySound(CSndManager* manager, DWORD id, DWORD fileId, DWORD param, DWORD time, LONG volume, bool loop);
HRESULT StopSound(CSndManager* manager, DWORD id, DWORD time);
HRESULT StopSoundKind(CSndManager* manager, DWORD kind, DWORD time);
HRESULT FadeSoundTo(CSndManager* manager, CSndObject* object, DWORD time, LONG volume, bool stopAtEnd);
bool HasSoundFade(CSndManager* manager, CSndObject* object);

}  // namespace AdvSound

// Kinds 0..3 "BGM", "SE", "Voice" and "CgVoice" on the manager; false at the first refusal.
bool RegisterSoundBanks(AdvSound::CSndManager* manager);
bool RegisterSoundTypes(AdvSound::CSndManager* manager);
