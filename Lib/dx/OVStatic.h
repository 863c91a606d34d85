#pragma once
// A whole Ogg Vorbis stream decoded once into a DirectSound buffer of its
// exact size, from a file or a window of an open handle; and the list that
// plays it on N duplicated buffers in turn.

#include <memory>

#include <vorbis/vorbisfile.h>

#include "Lib/dx/Wave2.h"

// The handle and the part of its file that holds the stream.
struct HandleWindow {
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD start = 0;
    DWORD length = 0;
    DWORD loopStart = 0;
    DWORD sampleCount = 0;
};

class COVStatic : public CWave2 {
public:
    COVStatic() = default;
    ~COVStatic() override;

    // The whole file. 0, or -1.
    int OpenFile(LPCSTR path);
    // `length` bytes from the handle's current position; the handle stays open
    // after the decode when `keepHandle` is set, else it is closed. 0, or -1.
    int OpenHandle(HANDLE file, DWORD length, BOOL keepHandle);
    void Release() override;

private:
    int Decode(BOOL keepHandle);
    bool PrepareFormat(WAVEFORMATEX* format);
    void DecodeAll();
    void CopyPlayBuffer();
    void ClearDecoder();

    HandleWindow m_window;
    OggVorbis_File m_decoder{};
    bool m_decoderOpen = false;
    std::unique_ptr<BYTE[]> m_decodeBuffer;
    DWORD m_filled = 0;
};

class COVlist : public TWaveList<COVStatic> {
public:
    // Players 1..N-1 duplicate player 0; a failure empties the list (0).
    BOOL DuplicateFirst();
    // The next player in turn, at the attenuation, looping or once.
    BOOL PlayNext(LONG attenuation, BOOL loop);
};
