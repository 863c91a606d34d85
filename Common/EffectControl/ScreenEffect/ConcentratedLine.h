#pragma once
// The focus-line effect's parameter record: concentrated lines shooting in
// toward a focus point, with an optional zoom blur of the screen.

#include "Platform/Win32Types.h"

// The fields in the order and widths of the "FCSL" block.
struct FocusLineParam {
    DWORD flags;  // bit 0 zoom blur on, bit 1 the zoom blur pulses
    LONG centreX;
    LONG centreY;
    DWORD spawnInterval;  // ms between spawn batches
    DWORD spawnCount;     // lines per batch
    DWORD lifetime;       // ms a line lives
    float lengthMin;      // fractions of the way to the focus point
    float lengthMax;
    LONG widthMin;  // base width in pixels
    LONG widthMax;
    BYTE alpha;
    DWORD colour;  // 0x00BBGGRR
    BYTE zoomBlurAlpha;
};
