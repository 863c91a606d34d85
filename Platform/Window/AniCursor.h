#pragma once
// Animated cursor files: a RIFF "ACON" form of an "anih" header, optional
// "rate" and "seq " tables and a "fram" list of cursor images (".cur" files
// with device-independent bitmaps of 1, 4, 8, 24 or 32 bits per pixel).

#include <cstddef>
#include <vector>

#include "Platform/Win32Types.h"

struct AniCursorFrame {
    int width;
    int height;
    int hotX;
    int hotY;
    std::vector<DWORD> pixels;  // 0xAARRGGBB, top row first
};

struct AniCursor {
    std::vector<AniCursorFrame> frames;
    // Frame of each step and its time in sixtieths of a second.
    std::vector<DWORD> sequence;
    std::vector<DWORD> rates;
};

// False for anything that is not a whole, well-formed cursor of at least one frame.
bool ReadAniCursor(const BYTE* bytes, size_t size, AniCursor* cursor);
