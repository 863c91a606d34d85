#pragma once
// One glyph of the font selected into a device context turned into an 8-bit
// coverage plane and its metrics. Seven quality levels: 0 a 1-bit bitmap, 1..3
// grey bitmaps of 5, 17 and 65 levels, 4..6 the same grey bitmaps rendered at
// twice the size and reduced; above 6 counts as 6. Grey levels pass through one
// table that brightens the anti-aliased edge.

#include "Platform/Gdi/GdiObjects.h"

constexpr UINT GLYPH_QUALITY_MAX = 6;
// The flag that turns the glyph a quarter turn, setting a vertical face's glyph upright.
constexpr DWORD GLYPH_ROTATE = 0x1;

extern BYTE GlyphLevelTable[256];
// Run by the static initialisation of the program.
void BuildGlyphLevelTable();

// GDI's glyph metrics: the origin's y is measured upward from the base line.
struct SGlyphMetrics {
    int32_t blackBoxWidth;
    int32_t blackBoxHeight;
    int32_t originX;
    int32_t originY;
    int16_t cellIncX;
    int16_t cellIncY;
};

// The black box goes to the top-left of the plane (its top row and pitch); a
// clip rectangle in black-box coordinates limits what is written. A null plane
// asks for the metrics only; asking for nothing is an error.
bool RenderGlyph(BYTE* plane, int pitch, const RECT* clip, HDC dc, UINT code, UINT quality, DWORD flags,
                 SGlyphMetrics* metrics);
// The two paths, by the index 0..3 of the glyph format (above 3 counts as 3).
bool RenderGlyphDirect(BYTE* plane, int pitch, const RECT* clip, HDC dc, UINT code, UINT formatIndex, DWORD flags,
                       SGlyphMetrics* metrics);
bool RenderGlyphSupersampled(BYTE* plane, int pitch, const RECT* clip, HDC dc, UINT code, UINT formatIndex,
                             DWORD flags, SGlyphMetrics* metrics);
// In place: each 2 x 2 block to its mean; an odd last column or row takes half
// its top-left sample, the odd corner a quarter.
void DownsampleGlyph2x(int rows, int columns, BYTE* plane, int pitch);
