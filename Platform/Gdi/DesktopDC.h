#pragma once
// Memory device contexts compatible with the desktop, the contexts of the
// screen and of windows (for fonts and their metrics; what is drawn on them is
// not shown), and what the game asks of the desktop through them: its size and
// colour depth.

#include "Platform/Gdi/GdiObjects.h"

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;

// Only contexts compatible with the desktop (a null context) are made; another gives null.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The screen's context for a null window; null for a window that does not exist.
HDC GetDC(HWND window);
// Ends a context that GetDC gave; 0 for any other.
int ReleaseDC(HWND window, HDC dc);
// HORZRES, VERTRES and BITSPIXEL of the display; 0 for anything else.
int GetDeviceCaps(HDC dc, int index);
