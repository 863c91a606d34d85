#pragma once
// Glyph images of the font selected into a device context, as GDI's glyph
// outline call gives them: a 1-bit bitmap with rows padded to 32 bits (most
// significant bit leftmost) or a grey bitmap of 5, 17 or 65 levels with rows
// padded to 4 bytes, turned by a 2 x 2 matrix. Codes as in TextMetrics.h.

#include "Platform/Gdi/TextMetrics.h"

constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_GRAY2_BITMAP = 4;
constexpr UINT GGO_GRAY4_BITMAP = 5;
constexpr UINT GGO_GRAY8_BITMAP = 6;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

struct FIXED {
    WORD fract;
    short value;
};

// x' = eM11 x + eM21 y, y' = eM12 x + eM22 y, with y up.
struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

// The black box, its top-left corner from the pen position with y up from the
// base line, and the pen's move to the next glyph.
struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

// The bitmap's size, and with a buffer (of at least that size) the bitmap
// too. A blank answers 0 with a 0 x 0 box and its cell increments.
// GDI_ERROR for a missing argument, an unknown format, a short buffer or a
// glyph that cannot be drawn.
DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                       const MAT2* matrix);
