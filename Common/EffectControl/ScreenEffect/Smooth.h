#pragma once
// The smoothing effect's parameter record: the screen redrawn as faint shifted copies.

#include "Platform/Win32Types.h"

// The fields in the order and widths of the "SMTH" block.
struct SmoothParam {
    DWORD level;     // copy pairs per direction, 1..10
    LONG step;       // pixels between neighbouring copies
    DWORD strength;  // opacity of the nearest copies (low 16 bits, at most 255)
};
