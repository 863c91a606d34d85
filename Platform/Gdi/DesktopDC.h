#pragma once
// Memory device contexts compatible with the desktop, and what the game asks of
// the desktop through them: its size and colour depth.

#include "Platform/Gdi/GdiObjects.h"

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;

// Only contexts compatible with the desktop (a null context) are made; another gives null.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// HORZRES, VERTRES and BITSPIXEL of the display; 0 for anything else.
int GetDeviceCaps(HDC dc, int index);
