#pragma once
// Icons and cursors drawn into a device context.

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Window/Window.h"

// Blends the icon's picture (a cursor's first step) by its alpha with its
// top-left corner at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
