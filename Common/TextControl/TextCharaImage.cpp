/*
 * Builds the image of one character: a glyph plane, an optional outline plane and an optional
 * hollow one, with the numbers that place them in the layout. Build measures and draws the glyph,
 * BuildDecorations derives the other planes from it, and SetPlacement turns metrics and margins
 * into the box origin and cell. UpdateAttributes repeats only the last two steps, since the glyph
 * raster does not depend on the outline or shadow settings. The getters read what the last build
 * or update stored, and DescribeImageSet lays the planes out side by side for drawing.
 */
#include "Common/TextControl/TextCharaImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Common/TextControl/DrawText.h"
#include "Common/TextControl/FontDC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kRowAlignment = 4;

bool Empty(const CAlphaSurface& plane)
{
    return plane.GetWidth() == 0 || plane.GetHeight() == 0;
}

LONG WidthOf(const CAlphaSurface& plane)
{
    return static_cast<LONG>(plane.GetWidth());
}

LONG HeightOf(const CAlphaSurface& plane)
{
    return static_cast<LONG>(plane.GetHeight());
}

BYTE* Row(const CAlphaSurface& plane, LONG y)
{
    // The signed product lets the pitch run in either direction.
    return plane.GetBits() + static_cast<ptrdiff_t>(y) * plane.GetPitch();
}

// Sums of a third of each glyph value over a window `span` wide ending at every place of
// the wider row, saturated: a total of several such sums saturates at the same point.
void SumThirds(const BYTE* glyph, LONG glyphWidth, LONG span, BYTE* sums, LONG width)
{
    // Expects width to be glyphWidth + span - 1, which keeps x - span inside the glyph. With a
    // span of 3 the row 90, 255, 30 has the thirds 30, 85, 10 and gives 30, 115, 125, 95, 10.
    int sum = 0;
    for (LONG x = 0; x < width; ++x) {
        if (x < glyphWidth)
            sum += glyph[x] / 3;
        if (x >= span)
            sum -= glyph[x - span] / 3;
        // Only the stored byte is capped. The running sum stays exact, so taking a sample out
        // again leaves the right remainder.
        sums[x] = static_cast<BYTE>(std::min(255, sum));
    }
}

bool ReportNull(const SourceLocation& where)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return false;
}

}  // namespace

bool CTextCharaImage::Create(int code, HFONT font, const TEXTMETRICA* metrics, const STextCharAttr& attribute)
{
    m_code = code;
    return Build(font, metrics, attribute);
}

void CTextCharaImage::ReleasePlanes()
{
    m_glyph.Release();
    m_outline.Release();
    m_hollow.Release();
}

bool CTextCharaImage::Build(HFONT font, const TEXTMETRICA* metrics, const STextCharAttr& attribute)
{
    // Done first, so that a build that fails or has no character does not keep the planes of the
    // previous one.
    ReleasePlanes();
    // Code 0 is the empty character: no image, no width, and no device context is needed.
    if (m_code == 0) {
        m_imageRect = RECT{0, 0, 0, 0};
        m_boxOrigin = POINT{0, 0};
        m_abc = ABC{0, 0, 0};
        return true;
    }
    // Selects the font for the rest of the method; its destructor restores the context on each
    // return path.
    const CFontDC selected(font);
    const HDC dc = selected.Get();
    TEXTMETRICA own{};
    // The caller may pass metrics it already has for the font; otherwise they are read here.
    if (!metrics) {
        if (!GetTextMetricsA(dc, &own))
            return ReportNull(SRC_LOC);
        metrics = &own;
    }
    const UINT code = static_cast<UINT>(m_code);
    const DWORD flags = attribute.decoration & TEXT_DECO_BUILD_MASK;
    SGlyphMetrics glyph{};
    // The first call only measures, and the second draws into a plane of exactly that size. Both
    // need the same quality and flags, or the box could differ from the plane.
    if (!RenderGlyph(nullptr, 0, nullptr, dc, code, attribute.quality, flags, &glyph))
        return ReportNull(SRC_LOC);
    Decorated decorated{0, 0, 0, 0};
    // A blank such as a space gets no planes and no margins, but the metrics below still give it
    // its advance.
    if (glyph.blackBoxWidth > 0 && glyph.blackBoxHeight > 0) {
        if (!m_glyph.Create(static_cast<UINT>(glyph.blackBoxWidth), static_cast<UINT>(glyph.blackBoxHeight),
                            kRowAlignment, false) ||
            !m_glyph.Clear())
            return ReportNull(SRC_LOC);
        if (!RenderGlyph(m_glyph.GetBits(), m_glyph.GetPitch(), nullptr, dc, code, attribute.quality, flags, &glyph))
            return ReportNull(SRC_LOC);
        if (!BuildDecorations(attribute, &decorated))
            return ReportNull(SRC_LOC);
    }
    if (!GetCharABCWidthsA(dc, code, code, &m_abc)) {
        ReportErrorHResult(SRC_LOC, HResultFromLastError());
        return false;
    }
    m_cellHeight = static_cast<SHORT>((attribute.decoration & TEXT_DECO_FIXED_CELL) != 0 ? attribute.fixedCellHeight
                                                                                        : metrics->tmHeight);
    // The advance is the sum of the three ABC widths, where A and C may be negative: -1 + 12 + 1
    // gives 12. B is unsigned and is cast so that the sum is made in signed numbers.
    m_advance = static_cast<SHORT>(m_abc.abcA + static_cast<int>(m_abc.abcB) + m_abc.abcC);
    m_ascent = static_cast<SHORT>(metrics->tmAscent);
    m_internalLeading = static_cast<SHORT>(metrics->tmInternalLeading);
    m_cellIncX = glyph.cellIncX;
    m_cellIncY = glyph.cellIncY;
    m_originX = static_cast<SHORT>(glyph.originX);
    m_originY = static_cast<SHORT>(glyph.originY);
    SetPlacement(decorated, attribute);
    return true;
}

bool CTextCharaImage::BuildDecorations(const STextCharAttr& attribute, Decorated* decorated)
{
    m_outline.Release();
    m_hollow.Release();
    *decorated = Decorated{0, 0, WidthOf(m_glyph), HeightOf(m_glyph)};
    if (!Empty(m_glyph)) {
        *decorated = ComputeDecorationMargins(WidthOf(m_glyph), HeightOf(m_glyph), attribute);
        // A failed outline does not fail the character: both derived planes are dropped and the
        // glyph stays usable.
        if ((attribute.decoration & TEXT_DECO_OUTLINE) != 0 && !MakeOutline(attribute)) {
            m_outline.Release();
            m_hollow.Release();
        }
    }
    m_attribute = attribute;
    return true;
}

CTextCharaImage::Decorated CTextCharaImage::ComputeDecorationMargins(LONG width, LONG height,
                                                                     const STextCharAttr& attribute) const
{
    const DWORD flags = attribute.decoration;
    // The rectangles are in glyph coordinates, with the glyph's corner at 0, 0. The image is the
    // area covering outline and shadow, and the margins are how far it reaches left of and above
    // the glyph.
    const RECT glyph{0, 0, width, height};
    RECT outline = glyph;
    if ((flags & TEXT_DECO_OUTLINE) != 0) {
        const LONG ex = std::abs(attribute.outlineX);
        const LONG ey = std::abs(attribute.outlineY);
        outline = RECT{-ex, -ey, width + ex, height + ey};
    }
    RECT shadow = glyph;
    if ((flags & TEXT_DECO_SHADOW) != 0) {
        // The shadow has the larger outlined shape only when there is an outline and one of the
        // two outline shadow flags is set; otherwise it is a shifted copy of the glyph.
        const bool outlineShape =
            (flags & TEXT_DECO_OUTLINE) != 0 && (flags & (TEXT_DECO_SHADOW_OUTLINE | TEXT_DECO_SHADOW_HOLLOW)) != 0;
        shadow = outlineShape ? outline : glyph;
        OffsetRect(&shadow, attribute.shadowX, attribute.shadowY);
    }
    // A 10 x 12 glyph with an outline of 2 and a plain shadow shifted by 3, 3 has the rectangles
    // {-2, -2, 12, 14} and {3, 3, 13, 15}: margins of 2 and an image of 15 x 17. The outline
    // rectangle never starts right of or below 0, so the margins are not negative.
    const LONG marginX = -std::min(outline.left, shadow.left);
    const LONG marginY = -std::min(outline.top, shadow.top);
    return Decorated{marginX, marginY, std::max(outline.right, shadow.right) + marginX,
                     std::max(outline.bottom, shadow.bottom) + marginY};
}

// Every glyph value adds a third of itself, saturating, to each place of the outline
// (2 ex + 1) x (2 ey + 1) square it covers: a box sum, made row by row.
bool CTextCharaImage::MakeOutline(const STextCharAttr& attribute)
{
    const LONG ex = std::abs(attribute.outlineX);
    const LONG ey = std::abs(attribute.outlineY);
    const LONG w = WidthOf(m_glyph);
    const LONG h = HeightOf(m_glyph);
    const UINT width = static_cast<UINT>(w + 2 * ex);
    const UINT height = static_cast<UINT>(h + 2 * ey);
    if (!m_outline.Create(width, height, kRowAlignment, false) || !m_outline.Clear())
        return ReportNull(SRC_LOC);
    // The hollow plane serves the outline and the shadow alike, so either flag calls for it.
    const bool hollow = (attribute.decoration & (TEXT_DECO_HOLLOW | TEXT_DECO_SHADOW_HOLLOW)) != 0;
    if (hollow && !m_hollow.Create(width, height, kRowAlignment, false))
        return ReportNull(SRC_LOC);
    // A window ending at outline column x covers glyph columns x - 2 ex to x. With ex = 1 glyph
    // column 0 therefore reaches outline columns 0..2, centred on 1, which is where the glyph sits
    // inside the outline.
    const LONG spanX = 2 * ex + 1;
    const LONG spanY = 2 * ey + 1;
    // One row of sums per glyph row, each as wide as the outline. Summing in two passes keeps the
    // work per pixel the same however thick the outline is.
    std::vector<BYTE> rowSums(static_cast<size_t>(h) * width);
    for (LONG y = 0; y < h; ++y)
        SumThirds(Row(m_glyph, y), w, spanX, &rowSums[static_cast<size_t>(y) * width], static_cast<LONG>(width));
    // Each outline row adds the row sums entering its window and drops the one leaving it.
    std::vector<int> columnSums(width, 0);
    for (LONG y = 0; y < static_cast<LONG>(height); ++y) {
        if (y < h) {
            const BYTE* entering = &rowSums[static_cast<size_t>(y) * width];
            for (UINT x = 0; x < width; ++x)
                columnSums[x] += entering[x];
        }
        // What leaves is exactly the byte that entered spanY rows earlier, so the column sums
        // cannot drift or fall below zero.
        if (y >= spanY) {
            const BYTE* leaving = &rowSums[static_cast<size_t>(y - spanY) * width];
            for (UINT x = 0; x < width; ++x)
                columnSums[x] -= leaving[x];
        }
        BYTE* const out = Row(m_outline, y);
        for (UINT x = 0; x < width; ++x)
            out[x] = static_cast<BYTE>(std::min(255, columnSums[x]));
    }
    if (hollow) {
        // The hollow plane is the outline less the glyph at its place inside it, which leaves the
        // ring around the strokes.
        for (UINT y = 0; y < height; ++y)
            std::memcpy(Row(m_hollow, static_cast<LONG>(y)), Row(m_outline, static_cast<LONG>(y)), width);
        for (LONG y = 0; y < h; ++y) {
            const BYTE* const in = Row(m_glyph, y);
            BYTE* const out = Row(m_hollow, ey + y) + ex;
            // A lone glyph sample of 200 adds only 66 to the outline, so the difference can be
            // negative and is held at 0.
            for (LONG x = 0; x < w; ++x)
                out[x] = static_cast<BYTE>(std::max(0, out[x] - in[x]));
        }
    }
    return true;
}

// In vertical writing the cell lies left of the layout x, from x − 1 − cell height to x − 1.
void CTextCharaImage::SetPlacement(const Decorated& decorated, const STextCharAttr& attribute)
{
    const LONG a = decorated.marginX;
    const LONG b = decorated.marginY;
    if ((attribute.decoration & TEXT_DECO_VERTICAL) == 0) {
        // The glyph origin is measured upward from the base line, so it is subtracted to get a
        // distance from the top. The margins are taken off as well, so that a decoration widens
        // the image around the glyph without moving the glyph: leading 2, ascent 14, origin 11 and
        // margin 2 give y = 3.
        m_boxOrigin = POINT{m_originX - a, m_internalLeading + m_ascent - m_originY - b};
        m_boxWidth = m_advance;
        m_boxHeight = m_cellHeight;
        m_cellOffsetX = 0;
    } else {
        // The characters advance downward here, so advance and cell height change places.
        m_boxWidth = m_cellHeight;
        m_boxHeight = m_advance;
        m_cellOffsetX = static_cast<SHORT>(-1 - m_cellHeight);
        m_boxOrigin = POINT{m_originX - m_internalLeading - m_ascent - a - 1, -(m_originY + b)};
    }
    m_cellOffsetY = 0;
    m_marginX = static_cast<SHORT>(a);
    m_marginY = static_cast<SHORT>(b);
    m_attribute = attribute;
    m_imageRect = RECT{0, 0, decorated.width, decorated.height};
}

bool CTextCharaImage::UpdateAttributes(const STextCharAttr* attribute, bool* changed)
{
    if (!attribute)
        return ReportNull(SRC_LOC);
    STextCharAttr updated = *attribute;
    // Quality, fixed cell height and the build bits went into the glyph raster and its metrics, so
    // the stored values are kept; changing them takes a new Build.
    updated.quality = m_attribute.quality;
    updated.fixedCellHeight = m_attribute.fixedCellHeight;
    updated.decoration = (attribute->decoration & ~TEXT_DECO_BUILD_MASK) | (m_attribute.decoration & TEXT_DECO_BUILD_MASK);
    const bool outlineResized = (attribute->decoration & TEXT_DECO_OUTLINE) != 0 &&
                                (attribute->outlineX != m_attribute.outlineX || attribute->outlineY != m_attribute.outlineY);
    // Must be worked out before BuildDecorations, which overwrites the stored attribute it is
    // compared with. A new shadow offset alone does not count: the planes stay as they are and
    // only margins and placement are computed again.
    const bool rebuild = attribute->decoration != m_attribute.decoration || outlineResized;
    Decorated decorated{0, 0, 0, 0};
    if (rebuild) {
        if (!BuildDecorations(updated, &decorated))
            return ReportNull(SRC_LOC);
    } else if (!Empty(m_glyph)) {
        decorated = ComputeDecorationMargins(WidthOf(m_glyph), HeightOf(m_glyph), updated);
    }
    SetPlacement(decorated, updated);
    if (changed)
        *changed = rebuild;
    return true;
}

bool CTextCharaImage::DescribeImageSet(SCharImageSet* set) const
{
    if (!set)
        return ReportNull(SRC_LOC);
    *set = SCharImageSet{};
    // The order fixes the source offsets used below: glyph at 0, outline at gw, hollow at gw + ow.
    // Planes of 10 x 12, 14 x 16 and 14 x 16 make a strip of 38 x 16 with offsets 0, 10 and 24.
    // The set points at this object's own planes, so it must not outlive them.
    const CAlphaSurface* const planes[3] = {&m_glyph, &m_outline, &m_hollow};
    for (const CAlphaSurface* plane : planes) {
        set->width += WidthOf(*plane);
        set->height = std::max(set->height, HeightOf(*plane));
        if (!Empty(*plane))
            set->planes[set->planeCount++] = plane;
    }
    const DWORD flags = m_attribute.decoration;
    // Adding the margin back to the box origin gives the corner of the glyph itself; the outline
    // starts ex and ey before it.
    const LONG gx = m_boxOrigin.x + m_marginX;
    const LONG gy = m_boxOrigin.y + m_marginY;
    const LONG sx = m_attribute.shadowX;
    const LONG sy = m_attribute.shadowY;
    const LONG ex = std::abs(m_attribute.outlineX);
    const LONG ey = std::abs(m_attribute.outlineY);
    const LONG gw = WidthOf(m_glyph);
    const LONG gh = HeightOf(m_glyph);
    const LONG ow = WidthOf(m_outline);
    const bool outline = (flags & TEXT_DECO_OUTLINE) != 0;
    // With a hollow outline the glyph quad stays empty, so that the inside of the strokes is left
    // open.
    if (!(outline && (flags & TEXT_DECO_HOLLOW) != 0))
        set->glyph = SCharImageQuad{gx, gy, 0, 0, gw, gh};
    // The full outline shape wins when both outline shadow flags are set. Without an outline
    // neither counts, and the shadow uses the glyph's own pixels.
    if ((flags & TEXT_DECO_SHADOW) != 0) {
        if (outline && (flags & TEXT_DECO_SHADOW_OUTLINE) != 0)
            set->shadow = SCharImageQuad{gx + sx - ex, gy + sy - ey, gw, 0, ow, HeightOf(m_outline)};
        else if (outline && (flags & TEXT_DECO_SHADOW_HOLLOW) != 0)
            set->shadow = SCharImageQuad{gx + sx - ex, gy + sy - ey, gw + ow, 0, WidthOf(m_hollow), HeightOf(m_hollow)};
        else
            set->shadow = SCharImageQuad{gx + sx, gy + sy, 0, 0, gw, gh};
    }
    if (outline) {
        if ((flags & TEXT_DECO_HOLLOW) != 0)
            set->outline = SCharImageQuad{gx - ex, gy - ey, gw + ow, 0, WidthOf(m_hollow), HeightOf(m_hollow)};
        else
            set->outline = SCharImageQuad{gx - ex, gy - ey, gw, 0, ow, HeightOf(m_outline)};
    }
    return true;
}

bool CTextCharaImage::GetImageRect(RECT* rect) const
{
    if (!rect)
        return ReportNull(SRC_LOC);
    *rect = RECT{m_boxOrigin.x + m_imageRect.left, m_boxOrigin.y + m_imageRect.top, m_boxOrigin.x + m_imageRect.right,
                 m_boxOrigin.y + m_imageRect.bottom};
    return true;
}

bool CTextCharaImage::GetCellRect(RECT* rect) const
{
    if (!rect)
        return ReportNull(SRC_LOC);
    // Measured from the corner of the image, unlike GetImageRect, which is in layout coordinates.
    // Horizontal text with margins of 2, an advance of 12 and a cell height of 16 gives {2, 2, 14,
    // 18}.
    const LONG left = m_cellOffsetX + m_marginX;
    const LONG top = m_cellOffsetY + m_marginY;
    *rect = RECT{left, top, left + m_boxWidth, top + m_boxHeight};
    return true;
}

bool CTextCharaImage::GetCellOffset(POINT* offset) const
{
    if (!offset)
        return ReportNull(SRC_LOC);
    *offset = POINT{m_cellOffsetX, m_cellOffsetY};
    return true;
}

bool CTextCharaImage::GetStoredAttribute(STextCharAttr* attribute) const
{
    // After UpdateAttributes this can differ from what was passed in, as the quality, fixed cell
    // height and build bits of the last build are kept.
    if (!attribute)
        return ReportNull(SRC_LOC);
    *attribute = m_attribute;
    return true;
}
