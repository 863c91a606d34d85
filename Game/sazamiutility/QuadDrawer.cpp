/*
 * Turns a source rectangle and a screen position into four vertices, binds the texture with
 * matching coordinates and draws two triangles; DrawQuad runs these steps in that order and stops
 * at the first failure. Numbers and times are split into decimal digits and drawn as such quads
 * from right to left, with x as a pen that each glyph moves. The drawer carries the shared state:
 * its depth and corner colours go into each quad, its pivot is cleared once a quad is built, and
 * the number functions replace its colours while they draw.
 */
#include "Game/sazamiutility/QuadDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/Report.h"

namespace {

// The triangles are bottom-left, top-right, top-left and bottom-right, top-right, bottom-left,
// sharing one diagonal. Both run counter-clockwise on screen at positive scales, so the caller's
// cull mode has to let that winding through.
constexpr WORD kQuadIndices[6] = {2, 1, 0, 3, 1, 2};
constexpr D3DCOLOR kWhite = 0xFFFFFF;
constexpr D3DCOLOR kLightRed = 0xFF3939;

int RectWidth(const RECT& rect)
{
    return rect.right - rect.left;
}

// Only the low eight bits of the alpha count, so 300 becomes 44 instead of spilling over.
D3DCOLOR WithAlpha(D3DCOLOR rgb, DWORD alpha)
{
    return (rgb & 0xFFFFFF) | ((alpha & 0xFF) << 24);
}

// The digits of |value| and how many there are up to the highest non-zero one.
int Digits(BYTE (&digits)[16], int value)
{
    // Widened before negating, because the lowest int has no positive counterpart in 32 bits.
    const long long wide = value;
    SplitDigits(digits, static_cast<ULONGLONG>(wide < 0 ? -wide : wide));
    // Counting down from the top keeps inner zeros: 1050 gives 4. A value of 0 gives 0, which is
    // why the drawing loops run at least once.
    int count = 16;
    while (count > 0 && digits[count - 1] == 0)
        --count;
    return count;
}

// A number being drawn: its digits, and the drawer's RGB to give back at the end.
struct NumberRun {
    BYTE digits[16];
    int count;
    D3DCOLOR former;
    DWORD alpha;
};

// The digits; white at the top, white or (for a negative value) light red at the bottom.
HRESULT StartNumber(QuadDrawer& drawer, const CTexture* texture, int value, DWORD alpha, NumberRun& run)
{
    if (!drawer.device || !texture)
        return ReportError(SRC_LOC, E_FAIL);
    run.count = Digits(run.digits, value);
    // Only the top-left corner's RGB is kept, so a drawer with four different corner colours has a
    // single one after the number.
    run.former = drawer.colours[0] & 0xFFFFFF;
    run.alpha = alpha;
    drawer.colours[0] = drawer.colours[1] = WithAlpha(kWhite, alpha);
    drawer.colours[2] = drawer.colours[3] = WithAlpha(value < 0 ? kLightRed : kWhite, alpha);
    return S_OK;
}

// All four colours the former RGB with the number's alpha.
HRESULT EndNumber(QuadDrawer& drawer, const NumberRun& run)
{
    for (D3DCOLOR& colour : drawer.colours)
        colour = WithAlpha(run.former, run.alpha);
    return S_OK;
}

// Draws one glyph after moving the pen left by its advance.
HRESULT Glyph(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int& x, int y, size_t glyph)
{
    // x is a reference, so the next glyph lands further left and callers must go from the lowest
    // digit upwards. With x at 100 and an advance of 12, the glyph starts at 88.
    x -= table.advances[glyph];
    return DrawQuad(drawer, static_cast<float>(x), static_cast<float>(y), texture, table.rects[glyph], 1.0f, 1.0f, 0);
}

// Two digits, units first.
HRESULT TwoDigits(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int& x, int y, int value)
{
    // Both places are drawn even for small values, so 7 appears as 07.
    const HRESULT hr = Glyph(table, drawer, texture, x, y, static_cast<size_t>(value % 10));
    const HRESULT tens = Glyph(table, drawer, texture, x, y, static_cast<size_t>(value / 10 % 10));
    return FAILED(hr) ? hr : tens;
}

// The colon's place is always taken; it shows on odd seconds.
HRESULT Colon(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int& x, int y, int seconds)
{
    // The pen moves on even seconds too; otherwise the minutes and hours would jump sideways as
    // the colon blinks.
    if (seconds % 2 == 0) {
        x -= table.advances[kDigitGlyphColon];
        return S_OK;
    }
    return Glyph(table, drawer, texture, x, y, kDigitGlyphColon);
}

}  // namespace

const std::array<double, 901>& SineTable()
{
    static const std::array<double, 901> table = [] {
        std::array<double, 901> values{};
        constexpr double kPi = 3.14159270031338;
        // Entry i is the sine of i tenths of a degree, so entry 300 is 0.5. The 901st entry is
        // needed for 90.0 itself, which the folding in GetSinDeg and GetSinDegF reaches.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = std::sin(static_cast<double>(i) * 0.1 * kPi / 180.0);
        return values;
    }();
    return table;
}

void SetQuadColor(QuadDrawer& drawer, D3DCOLOR rgb)
{
    // Each corner keeps its own alpha; the top byte of rgb is ignored.
    for (D3DCOLOR& colour : drawer.colours)
        colour = (colour & 0xFF000000) | (rgb & 0xFFFFFF);
}

void SetQuadAlpha(QuadDrawer& drawer, DWORD alpha)
{
    for (D3DCOLOR& colour : drawer.colours)
        colour = WithAlpha(colour, alpha);
}

float DegToRad(float degrees)
{
    return degrees * 0.017453293f;
}

// Folds the angle into the first quarter turn, the only part the table holds, and negates the
// second half turn. The remainder of a negative angle is negative, hence the added 360: -30
// becomes 330 and reads -table[300], which is -0.5.
double GetSinDeg(int degrees)
{
    int a = degrees % 360;
    if (a < 0)
        a += 360;
    const std::array<double, 901>& table = SineTable();
    if (a < 90)
        return table[10 * a];
    if (a < 180)
        return table[1800 - 10 * a];
    if (a < 270)
        return -table[10 * a - 1800];
    return -table[3600 - 10 * a];
}

double GetSinDegF(float degrees)
{
    // Tenths are cut towards zero, not rounded: -45.67 becomes -456, then 3144, and reads
    // -table[456]. Ten times the angle has to fit in an int.
    int a = static_cast<int>(std::trunc(10.0f * degrees)) % 3600;
    if (a < 0)
        a += 3600;
    const std::array<double, 901>& table = SineTable();
    if (a < 900)
        return table[a];
    if (a < 1800)
        return table[1800 - a];
    if (a < 2700)
        return -table[a - 1800];
    return -table[3600 - a];
}

void InitDigitGlyphTable(DigitGlyphTable& table)
{
    // The struct has no default values of its own, so a table declared without an initialiser
    // needs this before use.
    table = DigitGlyphTable{};
}

HRESULT SetDigitGlyphTable(DigitGlyphTable& table, const RECT* rects, const int* advances)
{
    if (!rects)
        return ReportError(SRC_LOC, E_FAIL);
    // Both arrays must hold all twelve entries. They are copied, so the caller need not keep them.
    for (size_t i = 0; i < kDigitGlyphs; ++i) {
        table.rects[i] = rects[i];
        table.advances[i] = advances ? advances[i] : RectWidth(rects[i]);
    }
    return S_OK;
}

HRESULT BuildQuadVertices(QuadDrawer& drawer, GsSpriteVertex (&vertices)[kQuadCorners], float x, float y,
                          const RECT& source, float scaleX, float scaleY, int angle)
{
    const float w = static_cast<float>(RectWidth(source)) * scaleX;
    const float h = static_cast<float>(source.bottom - source.top) * scaleY;
    // The pivot is in drawn pixels and is not scaled: a source 32 wide at scale 2 with a pivot of
    // 16 spans -16 to 48 around x.
    const float left = static_cast<float>(-drawer.pivotX);
    const float top = static_cast<float>(-drawer.pivotY);
    const float corners[kQuadCorners][2] = {{left, top}, {left + w, top}, {left, top + h}, {left + w, top + h}};
    const float uv[kQuadCorners][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const double c = GetSinDeg(angle + 90);
    const double s = GetSinDeg(angle);
    for (size_t i = 0; i < kQuadCorners; ++i) {
        const float u = corners[i][0];
        const float v = corners[i][1];
        GsSpriteVertex& vertex = vertices[i];
        // Negative angles do not turn the quad the other way; a caller who wants -30 has to pass
        // 330.
        if (angle <= 0) {
            vertex.x = x + u;
            vertex.y = y + v;
        } else {
            // With y pointing down this turns clockwise: at 90 degrees the corner offset (10, 0)
            // becomes (0, 10).
            vertex.x = static_cast<float>(x + u * c - v * s);
            vertex.y = static_cast<float>(y + u * s + v * c);
        }
        vertex.z = drawer.z;
        vertex.rhw = 1.0f;
        vertex.diffuse = drawer.colours[i];
        vertex.u = uv[i][0];
        vertex.v = uv[i][1];
    }
    // Cleared as soon as the vertices exist, so a pivot set before a number shifts only the first
    // glyph drawn, the units.
    drawer.pivotX = 0;
    drawer.pivotY = 0;
    return S_OK;
}

HRESULT SetQuadUV(QuadDrawer& drawer, GsSpriteVertex (&vertices)[kQuadCorners], const CTexture* texture, float left,
                  float top, float right, float bottom)
{
    // Keeps the last texel column and row inside the quad.
    right += 0.00005f;
    // On a texture 1024 wide this is about 0.05 of a texel.
    bottom += 0.00005f;
    const float uv[kQuadCorners][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (size_t i = 0; i < kQuadCorners; ++i) {
        vertices[i].u = uv[i][0];
        vertices[i].v = uv[i][1];
    }
    if (!drawer.device)
        return ReportError(SRC_LOC, E_FAIL);
    return drawer.device->SetTexture(0, texture ? texture->GetTexture() : nullptr);
}

HRESULT SetQuadTexture(QuadDrawer& drawer, GsSpriteVertex (&vertices)[kQuadCorners], const CTexture* texture,
                       const RECT* source)
{
    if (!texture)
        return drawer.device ? drawer.device->SetTexture(0, nullptr) : ReportError(SRC_LOC, E_FAIL);
    if (!source)
        return SetQuadUV(drawer, vertices, texture, 0, 0, 1.0f, 1.0f);
    // One factor serves both axes, which is why the texture must be square. On an edge of 256,
    // pixels 64 to 128 become 0.25 to 0.5. An edge of 0 gives 0 instead of a division by zero.
    const float k = texture->GetEdge() ? 1.0f / static_cast<float>(texture->GetEdge()) : 0.0f;
    return SetQuadUV(drawer, vertices, texture, static_cast<float>(source->left) * k,
                     static_cast<float>(source->top) * k, static_cast<float>(source->right) * k,
                     static_cast<float>(source->bottom) * k);
}

HRESULT DrawQuad(QuadDrawer& drawer, float x, float y, const CTexture* texture, const RECT& source, float scaleX,
                 float scaleY, int angle)
{
    if (!drawer.device)
        return ReportError(SRC_LOC, E_FAIL);
    GsSpriteVertex vertices[kQuadCorners];
    HRESULT hr = BuildQuadVertices(drawer, vertices, x, y, source, scaleX, scaleY, angle);
    // Has to follow BuildQuadVertices, which fills in coordinates for the whole texture that this
    // call replaces.
    if (SUCCEEDED(hr))
        hr = SetQuadTexture(drawer, vertices, texture, &source);
    return SUCCEEDED(hr) ? DrawQuadVertices(drawer, vertices) : hr;
}

HRESULT DrawQuadVertices(QuadDrawer& drawer, const GsSpriteVertex (&vertices)[kQuadCorners])
{
    if (!drawer.device)
        return ReportError(SRC_LOC, E_FAIL);
    const HRESULT hr = drawer.device->SetFVF(GS_SPRITE_FVF);
    if (FAILED(hr))
        return hr;
    // Drawing from user memory clears the device's stream 0 and index buffer, so code that draws
    // from buffers has to set them again afterwards.
    return drawer.device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kQuadCorners, 2, kQuadIndices, D3DFMT_INDEX16,
                                                 vertices, sizeof(GsSpriteVertex));
}

void SplitDigits(BYTE (&digits)[16], ULONGLONG value)
{
    for (BYTE& digit : digits) {
        // Unused places become 0, and anything beyond sixteen digits is dropped.
        digit = static_cast<BYTE>(value % 10);
        value /= 10;
    }
}

std::array<BYTE, 16> SplitDigitsCopy(ULONGLONG value)
{
    BYTE digits[16];
    SplitDigits(digits, value);
    std::array<BYTE, 16> copy;
    std::copy(std::begin(digits), std::end(digits), copy.begin());
    return copy;
}

HRESULT DrawNumber(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y, int value,
                   DWORD alpha, BOOL centred)
{
    NumberRun run;
    if (const HRESULT hr = StartNumber(drawer, texture, value, alpha, run); FAILED(hr))
        return hr;
    if (centred) {
        int width = 0;
        for (int j = 0; j < run.count; ++j)
            width += RectWidth(table.rects[run.digits[j]]);
        // Drawing runs leftwards from x, so centring moves the right edge out by half the width:
        // three digits 10 wide start from x + 15.
        x += width >> 1;
    }
    for (int j = 0; j < std::max(run.count, 1); ++j)
        Glyph(table, drawer, texture, x, y, run.digits[j]);
    return EndNumber(drawer, run);
}

HRESULT DrawNumberScaled(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y,
                         int value, DWORD alpha, float scale)
{
    NumberRun run;
    if (const HRESULT hr = StartNumber(drawer, texture, value, alpha, run); FAILED(hr))
        return hr;
    for (int j = 0; j < std::max(run.count, 1); ++j) {
        const BYTE digit = run.digits[j];
        // The scaled advance is cut to whole pixels for each glyph: 15 at scale 0.5 moves the pen
        // 7.
        x -= static_cast<int>(scale * static_cast<float>(table.advances[digit]));
        DrawQuad(drawer, static_cast<float>(x), static_cast<float>(y), texture, table.rects[digit], scale, scale, 0);
    }
    return EndNumber(drawer, run);
}

HRESULT DrawNumberWithCommas(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y,
                             int value, DWORD alpha)
{
    NumberRun run;
    if (const HRESULT hr = StartNumber(drawer, texture, value, alpha, run); FAILED(hr))
        return hr;
    for (int j = 0; j < std::max(run.count, 1); ++j) {
        // The comma comes just before the digit that opens a new group, so 123 gets none and 1234
        // is drawn as 4, 3, 2, comma, 1.
        if (j > 0 && j % 3 == 0)
            Glyph(table, drawer, texture, x, y, kDigitGlyphComma);
        Glyph(table, drawer, texture, x, y, run.digits[j]);
    }
    return EndNumber(drawer, run);
}

HRESULT DrawTime(const DigitGlyphTable& table, QuadDrawer& drawer, const CTexture* texture, int x, int y, int hours,
                 int minutes, int seconds)
{
    if (!drawer.device || !texture || hours < 0 || minutes < 0)
        return ReportError(SRC_LOC, E_FAIL);
    // Seconds carry into minutes before minutes carry into hours, so 3725 seconds alone become 62
    // minutes, then 1:02:05. The seconds themselves are reduced further down.
    if (seconds >= 60)
        minutes += seconds / 60;
    if (minutes >= 60) {
        hours += minutes / 60;
        minutes %= 60;
    }
    if (seconds < 0)
        return ReportError(SRC_LOC, E_FAIL);
    // The capped time has odd seconds, so its colons stay visible.
    if (hours >= 1000) {
        hours = 9999;
        minutes = 59;
        seconds = 59;
    } else {
        seconds %= 60;
    }
    TwoDigits(table, drawer, texture, x, y, seconds);
    Colon(table, drawer, texture, x, y, seconds);
    TwoDigits(table, drawer, texture, x, y, minutes);
    Colon(table, drawer, texture, x, y, seconds);
    // Runs at least once, so zero hours still show a 0.
    do {
        Glyph(table, drawer, texture, x, y, static_cast<size_t>(hours % 10));
        hours /= 10;
    } while (hours > 0);
    return S_OK;
}
