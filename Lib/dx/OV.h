#pragma once
// One Ogg Vorbis stream of a sound pack file on a DirectSound buffer: a stream
// of two seconds or more through a two-second ring of ten blocks that a thread
// of its own refills as each block is played, a shorter one decoded whole at
// open. The player releases itself on its thread when the buffer stops.

#include <cstdio>
#include <memory>

#include <vorbis/vorbisfile.h>

#include "Lib/dx/Wave2.h"

// Sound pack file: u32 version 1, then 16-byte entries {length, offset, loop
// start sample, sample count (0: the decoder's total)} up to the first stream.
constexpr DWORD SOUND_PACK_VERSION = 1;
constexpr DWORD SOUND_PACK_ENTRY_SIZE = 16;

// The file and the part of it that holds one stream.
struct StreamWindow {
    FILE* file = nullptr;
    DWORD start = 0;
    DWORD length = 0;
    DWORD loopStart = 0;
    DWORD sampleCount = 0;
};

class COV : public CWave2 {
public:
    COV();
    ~COV() override;

    // Entry `index` of the pack; the loop request must be set before. 0, or -1 holding nothing.
    int Open(LPCSTR path, DWORD index);
    // Starts the buffer and the player thread. 0, or -1.
    int Play();
    void Release() override;

    bool IsWholeStream() const { return m_whole; }

private:
    bool ReadPackEntry(DWORD index);
    int OpenStream();
    bool PrepareFormat(WAVEFORMATEX* format);
    // 0 when the block is full, 1 when the stream ended (the rest is silence).
    int DecodeBlock();
    int WriteBlock(DWORD bytes);
    void FillSilence(DWORD from);
    static DWORD ThreadProc(LPVOID player);
    void StreamLoop();
    void WaitForStop();

    StreamWindow m_window;
    OggVorbis_File m_decoder{};
    bool m_decoderOpen = false;
    std::unique_ptr<BYTE[]> m_decodeBuffer;
    DWORD m_filled = 0;
    bool m_end = false;
    bool m_whole = false;
    ogg_int64_t m_sampleTotal = 0;
};
