#pragma once
// Memory device contexts compatible with the desktop, as far as the game asks
// them: the desktop's size and colour depth.

#include "Platform/Gdi/Font.h"

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;

// Only the desktop's (a null context) is known; another gives null.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// HORZRES, VERTRES and BITSPIXEL of the display; 0 for anything else.
int GetDeviceCaps(HDC dc, int index);
