#pragma once
// One character turned into images: its glyph coverage plane, an outline plane
// and a hollow-outline plane (the outline without the glyph), the metrics that
// layout needs and the attribute record that colours and decorates it.

#include "Common/DirectGraphics/AlphaSurface.h"
#include "Platform/Gdi/TextMetrics.h"

// Decoration flags; bits 0..15 take effect only when the image is built.
constexpr DWORD TEXT_DECO_VERTICAL = 0x1;
constexpr DWORD TEXT_DECO_SHADOW = 0x10000;
constexpr DWORD TEXT_DECO_OUTLINE = 0x20000;
constexpr DWORD TEXT_DECO_HOLLOW = 0x40000;          // with the outline, the glyph itself is not drawn
constexpr DWORD TEXT_DECO_SHADOW_OUTLINE = 0x80000;  // the shadow has the outline's shape
constexpr DWORD TEXT_DECO_SHADOW_HOLLOW = 0x100000;  // the shadow has the hollow outline's shape
constexpr DWORD TEXT_DECO_FIXED_CELL = 0x200000;
constexpr DWORD TEXT_DECO_BUILD_MASK = 0xFFFF;

struct STextCharAttr {
    DWORD colour;  // 0x00BBGGRR
    DWORD decoration;
    BYTE quality;
    SHORT shadowX;
    SHORT shadowY;
    DWORD shadowColour;
    WORD shadowAlpha;  // above 255 counts as 255
    SHORT outlineX;    // used as absolute values
    SHORT outlineY;
    DWORD outlineColour;
    WORD outlineAlpha;
    SHORT fixedCellHeight;
};

// One quad of a character: where it goes from the layout position, where it
// lies in the image set, its size. Width 0 is not drawn.
struct SCharImageQuad {
    LONG x;
    LONG y;
    LONG setX;
    LONG setY;
    LONG width;
    LONG height;
};

// The planes of a character packed side by side (glyph, outline, hollow, the
// empty ones left out) and its three quads.
struct SCharImageSet {
    LONG width;
    LONG height;
    const CAlphaSurface* planes[3];
    LONG planeCount;
    SCharImageQuad glyph;
    SCharImageQuad shadow;
    SCharImageQuad outline;
};

class CTextCharaImage {
public:
    CTextCharaImage() = default;
    virtual ~CTextCharaImage() = default;
    CTextCharaImage(const CTextCharaImage&) = delete;
    CTextCharaImage& operator=(const CTextCharaImage&) = delete;

    // Code: lead byte × 256 + trail for two-byte characters, 10 a line feed, 0 empty.
    bool Create(int code, HFONT font, const TEXTMETRICA* metrics, const STextCharAttr& attribute);
    bool Build(HFONT font, const TEXTMETRICA* metrics, const STextCharAttr& attribute);
    // Colours, alphas, offsets and switches without rendering the glyph again;
    // `changed` tells whether the decoration planes were rebuilt.
    bool UpdateAttributes(const STextCharAttr* attribute, bool* changed);
    bool DescribeImageSet(SCharImageSet* set) const;
    // Relative to the layout position.
    bool GetImageRect(RECT* rect) const;
    bool GetCellRect(RECT* rect) const;
    bool GetCellOffset(POINT* offset) const;
    bool GetStoredAttribute(STextCharAttr* attribute) const;

    // For line feeds, which get no image.
    void SetCode(int code) { m_code = code; }
    void SetBoxWidth(SHORT width) { m_boxWidth = width; }
    void SetBoxHeight(SHORT height) { m_boxHeight = height; }

    int GetCode() const { return m_code; }
    SHORT GetBoxWidth() const { return m_boxWidth; }
    SHORT GetBoxHeight() const { return m_boxHeight; }
    SHORT GetAdvance() const { return m_advance; }
    SHORT GetCellHeight() const { return m_cellHeight; }
    SHORT GetAscent() const { return m_ascent; }
    SHORT GetInternalLeading() const { return m_internalLeading; }
    SHORT GetCellIncX() const { return m_cellIncX; }
    SHORT GetCellIncY() const { return m_cellIncY; }
    const ABC& GetAbcWidths() const { return m_abc; }
    const STextCharAttr& Attribute() const { return m_attribute; }
    const CAlphaSurface& GlyphPlane() const { return m_glyph; }
    const CAlphaSurface& OutlinePlane() const { return m_outline; }
    const CAlphaSurface& HollowPlane() const { return m_hollow; }

protected:
    void SetColour(DWORD colour) { m_attribute.colour = colour; }

private:
    struct Decorated {
        LONG marginX;
        LONG marginY;
        LONG width;
        LONG height;
    };
    bool BuildDecorations(const STextCharAttr& attribute, Decorated* decorated);
    Decorated ComputeDecorationMargins(LONG width, LONG height, const STextCharAttr& attribute) const;
    bool MakeOutline(const STextCharAttr& attribute);
    void SetPlacement(const Decorated& decorated, const STextCharAttr& attribute);
    void ReleasePlanes();

    POINT m_boxOrigin{0, 0};
    int m_code = 0;
    CAlphaSurface m_glyph;
    CAlphaSurface m_outline;
    CAlphaSurface m_hollow;
    RECT m_imageRect{0, 0, 0, 0};
    ABC m_abc{0, 0, 0};
    SHORT m_cellHeight = 0;
    SHORT m_advance = 0;
    SHORT m_boxHeight = 0;
    SHORT m_boxWidth = 0;
    SHORT m_ascent = 0;
    SHORT m_internalLeading = 0;
    SHORT m_cellIncX = 0;
    SHORT m_cellIncY = 0;
    STextCharAttr m_attribute{};
    SHORT m_marginX = 0;
    SHORT m_marginY = 0;
    SHORT m_cellOffsetX = 0;
    SHORT m_cellOffsetY = 0;
    SHORT m_originX = 0;
    SHORT m_originY = 0;
};
