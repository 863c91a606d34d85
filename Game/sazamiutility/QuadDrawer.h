#pragma once
// Single pre-transformed textured quads straight on the device, with four vertex
// colours, a one-shot pivot, a scale and a turn in whole degrees; numbers and
// times drawn from a twelve-glyph table on top of them. A sine table in tenths of
// a degree serves the turn and the callers' own geometry. Nothing here sets render
// states: the caller chooses the blending.

#include <array>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Platform/D3D9/D3D9.h"

class CTexture;

constexpr size_t kQuadCorners = 4;
constexpr size_t kDigitGlyphs = 12;
constexpr size_t kDigitGlyphComma = 10;
constexpr size_t kDigitGlyphColon = 11;

struct QuadDrawer {
    IDirect3DDevice9* device = nullptr;
    float z = 0;
    // Top-left, top-right, bottom-left, bottom-right.
    D3DCOLOR colours[kQuadCorners] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    // The point of the source rectangle that lands on the drawing position; the next quad only.
    int pivotX = 0;
    int pivotY = 0;
};

struct DigitGlyphTable {
    // Digits 0-9, the thousands separator, the colon.
    RECT rects[kDigitGlyphs];
    // How far the pen moves left before each glyph.
    int advances[kDigitGlyphs];
};

// sin of 0.0 to 90.0 degrees in tenths.
const std::array<double, 901>& SineTable();

void SetQuadColor(QuadDrawer& drawer, D3DCOLOR rgb);
void SetQuadAlpha(QuadDrawer& drawer, DWORD alpha);
float DegToRad(float degrees);
double GetSinDeg(int degrees);
double GetSinDegF(float degrees);

void InitDigitGlyphTable(DigitGlyphTable& table);
// Without advances each glyph advances by its width. E_FAIL without rectangles.
HRESULT SetDigitGlyphTable(DigitGlyphTable& table, const RECT* rects, const int* advances);

// An angle of 0 or less draws unrotated; above 0 the quad turns clockwise about the pivot.
HRESULT BuildQuadVertices(QuadDrawer& drawer, GsSpriteVertex (&vertices)[kQuadCorners], float x, float y,
                          const RECT& source, float scaleX, float scaleY, int angle);
HRESULT SetQuadUV(QuadDrawer& drawer, GsSpriteVertex (&vertices)[kQuadCorners], const CTexture* texture, float left,
                  float top, float right, float bottom);
// Texture pixels of a square texture; without a rectangle the whole texture.
HRESULT SetQuadTexture(QuadDrawer& drawer, GsSpriteVertex (&vertices)[kQuadCorners], const CTexture* texture,
                       const RECT* source);
HRESULT DrawQuad(QuadDrawer& drawer, float x, float y, const CTexture* texture, const RECT& source, float scaleX,
                 float scaleY, int angle);
// Two triangles of built vertices, with the drawer's current texture and states.
HRESULT DrawQuadVertices(QuadDrawer& drawer, const GsSpriteVertex (&vertices)[kQuadCorners]);

// Sixteen decimal digits, least significant first.
void SplitDigits(BYTE (&digits)[16], ULONGLONG value);
std::array<BYTE, 16> SplitDigitsCopy(ULONGLONG value);

// Right-aligned at x (or centred on it); a negative value is drawn without its sign, shading to light red.
HRESULT DrawNumber(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y, int value,
                   DWORD alpha, BOOL centred);
HRESULT DrawNumberScaled(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y,
                         int value, DWORD alpha, float scale);
HRESULT DrawNumberWithCommas(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y,
                             int value, DWORD alpha);
// h:mm:ss right-aligned at x, the colons shown on odd seconds; 1000 hours or more read 9999:59:59.
HRESULT DrawTime(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y, int hours,
                 int minutes, int seconds);
