#pragma once
// Filled discs in 8-bit planes: the thumbnails mark their circular mosaic areas with them.

#include "Common/DirectGraphics/AlphaSurface.h"
#include "Platform/Win32Types.h"

// Writes value into the disc of |radius| around (cx, cy): the 2r rows cy - r to cy + r - 1,
// row i away from the middle spanning its midpoint-circle half-width (rows of half-width 0
// stay untouched). The fill area is the clip rectangle (null: the whole plane) cut to the
// plane and to the second plane; area, when given, receives it. With a second plane (other
// than the plane) the disc is drawn into it from its own origin, else into the plane from the
// area's top-left corner; the centre is relative to that origin. spans, when given, holds
// |radius| + 1 entries. False only without a plane.
bool FillEllipse(CAlphaSurface* second, RECT* area, CAlphaSurface* plane, const RECT* clip, LONG cx, LONG cy,
                 LONG radius, BYTE value, LONG* spans);

// The midpoint circle of radius r: spans[i] becomes at least the half-width of the row i
// away from the middle (spans holds r + 1 entries, set by the caller). Returns the steps taken.
LONG CircleSpans(LONG r, LONG* spans);
