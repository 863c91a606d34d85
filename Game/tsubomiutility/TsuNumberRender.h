#pragma once
// Numbers drawn as screen quads, one quad per glyph, from a number picture of
// 8 sets (rows) of 17 cells of 32 x 32 pixels: glyphs 0-9 the digits, 10
// plus, 11 minus, 12 the suffix; 13-16 further symbols.

#include <memory>

#include "Game/tsubomiutility/TsuSquareRender.h"
#include "Game/tsubomiutility/TsuTextRender.h"
#include "Game/tsubomiutility/TsuTexture.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

constexpr UINT TSU_NUMBER_GLYPHS = 17;
constexpr UINT TSU_NUMBER_SETS = 8;
constexpr UINT TSU_NUMBER_SIZES = 4;
constexpr LONG TSU_NUMBER_CELL = 32;
constexpr UINT TSU_NUMBER_GLYPH_PLUS = 10;
constexpr UINT TSU_NUMBER_GLYPH_MINUS = 11;
constexpr UINT TSU_NUMBER_GLYPH_SUFFIX = 12;
constexpr UINT TSU_NUMBER_DIGITS = 20;

// One glyph row of a table: its cell and the ink inside it.
struct TsuNumberGlyphRow {
    RECT cell;
    int w;
    int h;
    int dx;
    int dy;
};

// The table of a glyph size (16, 20, 24, 32, or its number 0 to 3); null for any other.
const TsuNumberGlyphRow (*TsuNumberGlyphTable(UINT size))[TSU_NUMBER_GLYPHS];

class CTsuNumTexResouce {
public:
    CTsuNumTexResouce() = default;
    virtual ~CTsuNumTexResouce();
    CTsuNumTexResouce(const CTsuNumTexResouce&) = delete;
    CTsuNumTexResouce& operator=(const CTsuNumTexResouce&) = delete;

    // E_INVALIDARG (the resource left empty) for another size or a set outside 0 to 7.
    HRESULT Setup(CTexture* picture, UINT size, UINT set);
    HRESULT BuildFromPicture(CTexture* picture, const TsuNumberGlyphRow* rows, UINT count);
    void Release();

    const TsuGlyphInfo* Glyph(UINT n) const { return n < TSU_NUMBER_GLYPHS && m_glyphs ? &m_glyphs[n] : nullptr; }
    const CTsuTexture* Textures() const { return m_textures.get(); }
    CZpakMulTextureLoader& Loader() { return m_loader; }

    int state = 0;

private:
    std::unique_ptr<TsuGlyphInfo[]> m_glyphs;
    std::unique_ptr<CTsuTexture> m_textures;
    CZpakMulTextureLoader m_loader;
};

class CTsuNumberDigitRender : public CTsuTLSquareRender {
public:
    void SetGlyph(const CTsuNumTexResouce* resource, UINT n);

    UINT glyph = 0;
    const CTsuNumTexResouce* resource = nullptr;
    TsuGlyphInfo info{};
};

class CTsuNumberRender {
public:
    CTsuNumberRender();
    virtual ~CTsuNumberRender();
    CTsuNumberRender(const CTsuNumberRender&) = delete;
    CTsuNumberRender& operator=(const CTsuNumberRender&) = delete;

    void SetNumber(int value);
    // Alignment 0 ends the number at x - pivot x, 1 starts it there; any other draws nothing.
    void Layout();
    void ApplyColor();
    void Measure(int* width, int* height) const;
    void Clear();
    UINT CountDigits(int value) const;

    SquareRenderParam param;  // rotation in degrees
    CTsuNumTexResouce* resource = nullptr;
    int ownsResource = 0;
    int value = 0;
    CTsuNumberDigitRender digits[TSU_NUMBER_DIGITS];
    UINT usedDigits = 1;
    int alignment = 0;
    int style = 0;  // bit 0 always a sign, bit 1 the suffix

private:
    int TotalWidth() const;
};
