/*
 * Turns an integer into a row of textured quads, one per glyph, with measured ink boxes that let
 * the glyphs stand close together. A resource cuts one set of a number picture into glyph textures
 * and keeps an ink box for each; the number then picks its glyphs from that resource. SetNumber
 * has to run again after the resource or the style changes, and ApplyColor after the colour
 * changes, while Layout both places and draws. The digits hold plain pointers to the resource, so
 * it must outlive their drawing.
 */
#include "Game/tsubomiutility/TsuNumberRender.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/Report.h"

namespace {

// In {5, 11, 3, 1} the ink is 5 wide and 11 high. Layout advances by the ink width alone, so dx
// adds no gap between glyphs.
struct InkMetrics {
    int w;
    int h;
    int dx;
    int dy;
};
using MetricColumn = InkMetrics[TSU_NUMBER_GLYPHS];

// Per size: set 0, set 1, and the sets from 2 on (equal to set 1 below size 32).
constexpr MetricColumn kSize16[] = {
    {{7, 13, 2, 0}, {5, 11, 3, 1}, {7, 12, 2, 0}, {7, 13, 2, 0}, {7, 11, 2, 1}, {7, 12, 2, 1},
     {7, 13, 2, 0}, {8, 12, 2, 1}, {7, 13, 2, 0}, {7, 13, 2, 0}, {7, 8, 2, 3},  {5, 1, 3, 7},
     {11, 13, 0, 0}, {7, 13, 2, 0}, {4, 14, 4, 0}, {4, 14, 3, 0}, {3, 8, 4, 3}},
    {{9, 15, 2, 0}, {7, 13, 3, 1}, {9, 14, 2, 0}, {9, 15, 2, 0}, {9, 13, 2, 1}, {9, 14, 2, 1},
     {9, 15, 2, 0}, {10, 14, 2, 1}, {9, 15, 2, 0}, {9, 15, 2, 0}, {9, 10, 2, 3}, {7, 3, 3, 7},
     {13, 15, 0, 0}, {9, 15, 2, 0}, {6, 16, 4, 0}, {6, 16, 3, 0}, {5, 10, 4, 3}},
};
constexpr MetricColumn kSize20[] = {
    {{8, 15, 3, 1}, {6, 15, 3, 1}, {9, 14, 2, 1}, {9, 15, 2, 1}, {9, 15, 2, 1}, {9, 15, 2, 1},
     {8, 15, 3, 1}, {9, 15, 3, 1}, {9, 15, 2, 1}, {8, 15, 3, 1}, {8, 10, 3, 2}, {8, 2, 2, 8},
     {14, 15, 0, 1}, {8, 17, 3, 0}, {5, 17, 5, 0}, {6, 17, 3, 0}, {3, 10, 5, 3}},
    {{10, 17, 3, 1}, {8, 17, 3, 1}, {11, 16, 2, 1}, {11, 17, 2, 1}, {11, 17, 2, 1}, {11, 17, 2, 1},
     {10, 17, 3, 1}, {11, 17, 3, 1}, {11, 17, 2, 1}, {10, 17, 3, 1}, {10, 12, 3, 2}, {10, 4, 2, 8},
     {16, 17, 0, 1}, {10, 19, 3, 0}, {7, 19, 5, 0}, {8, 19, 3, 0}, {5, 12, 5, 3}},
};
constexpr MetricColumn kSize24[] = {
    {{10, 19, 3, 1}, {7, 17, 4, 2}, {11, 18, 2, 1}, {11, 19, 2, 1}, {10, 18, 3, 1}, {11, 18, 2, 2},
     {10, 19, 3, 1}, {11, 18, 3, 2}, {10, 19, 3, 1}, {10, 19, 3, 1}, {10, 12, 3, 4}, {9, 3, 3, 10},
     {16, 19, 0, 1}, {10, 20, 3, 1}, {7, 22, 5, 0}, {7, 22, 3, 0}, {4, 12, 5, 5}},
    {{12, 21, 3, 1}, {9, 19, 4, 2}, {13, 20, 2, 1}, {13, 21, 2, 1}, {12, 20, 3, 1}, {13, 20, 2, 2},
     {12, 21, 3, 1}, {13, 20, 3, 2}, {12, 21, 3, 1}, {12, 21, 3, 1}, {12, 14, 3, 4}, {11, 5, 3, 10},
     {18, 21, 0, 1}, {12, 22, 3, 1}, {9, 24, 5, 0}, {9, 24, 3, 0}, {6, 14, 5, 5}},
};
constexpr MetricColumn kSize32[] = {
    {{14, 26, 5, 2}, {9, 25, 6, 2}, {16, 25, 3, 2}, {14, 26, 4, 2}, {14, 25, 4, 2}, {15, 26, 3, 2},
     {15, 26, 4, 2}, {15, 26, 5, 2}, {15, 26, 4, 2}, {14, 26, 5, 2}, {13, 17, 5, 6}, {13, 3, 6, 14},
     {23, 26, 0, 2}, {13, 29, 5, 0}, {8, 28, 8, 1}, {8, 28, 6, 1}, {6, 17, 8, 7}},
    {{16, 28, 5, 2}, {11, 27, 6, 2}, {18, 27, 3, 2}, {16, 28, 4, 2}, {16, 27, 4, 2}, {17, 28, 3, 2},
     {17, 28, 4, 2}, {17, 28, 5, 2}, {17, 28, 4, 2}, {16, 28, 5, 2}, {15, 19, 5, 6}, {15, 5, 6, 14},
     {25, 28, 0, 2}, {15, 31, 5, 0}, {10, 30, 8, 1}, {10, 30, 6, 1}, {10, 21, 7, 6}},
    {{18, 30, 5, 1}, {13, 29, 6, 1}, {20, 29, 3, 1}, {18, 30, 4, 1}, {18, 29, 4, 1}, {19, 30, 3, 1},
     {19, 30, 4, 1}, {19, 30, 5, 1}, {19, 30, 4, 1}, {18, 30, 5, 1}, {17, 21, 5, 5}, {17, 7, 6, 13},
     {27, 30, 0, 1}, {17, 32, 5, 0}, {12, 32, 8, 0}, {12, 32, 6, 0}, {10, 21, 8, 6}},
};

// The count must match the length of the array and be at least 1: BuildTables takes count - 1 as
// the last column, which would wrap round at 0.
struct SizeMetrics {
    const MetricColumn* columns;
    UINT count;
};
constexpr SizeMetrics kSizes[TSU_NUMBER_SIZES] = {{kSize16, 2}, {kSize20, 2}, {kSize24, 2}, {kSize32, 3}};
// Must stay in the order of kSizes, since a position found here becomes the index of the built
// table.
constexpr UINT kGlyphSizes[TSU_NUMBER_SIZES] = {16, 20, 24, 32};

using GlyphTable = TsuNumberGlyphRow[TSU_NUMBER_SETS][TSU_NUMBER_GLYPHS];

// The tables have static storage, so pointers into them stay valid for the whole run.
GlyphTable* BuildTables()
{
    static GlyphTable tables[TSU_NUMBER_SIZES];
    for (UINT size = 0; size < TSU_NUMBER_SIZES; ++size) {
        for (UINT set = 0; set < TSU_NUMBER_SETS; ++set) {
            // Sets past the last measured column share it: set 5 takes column 1 at size 16 and
            // column 2 at size 32.
            const MetricColumn& column = kSizes[size].columns[std::min(set, kSizes[size].count - 1)];
            for (UINT n = 0; n < TSU_NUMBER_GLYPHS; ++n) {
                // Glyphs run across the picture and sets run down, at the same pitch for all
                // sizes: glyph 3 of set 1 gets the cell from (96, 32) to (128, 64).
                const LONG left = TSU_NUMBER_CELL * static_cast<LONG>(n);
                const LONG top = TSU_NUMBER_CELL * static_cast<LONG>(set);
                const InkMetrics& ink = column[n];
                tables[size][set][n] = TsuNumberGlyphRow{
                    RECT{left, top, left + TSU_NUMBER_CELL, top + TSU_NUMBER_CELL}, ink.w, ink.h, ink.dx, ink.dy};
            }
        }
    }
    return tables;
}

int SizeIndex(UINT size)
{
    // Small values are table numbers and the rest pixel sizes; the two cannot clash because the
    // smallest pixel size is 16. So 2 and 24 both give 2, and 18 gives -1.
    if (size < TSU_NUMBER_SIZES)
        return static_cast<int>(size);
    const UINT* const found = std::find(std::begin(kGlyphSizes), std::end(kGlyphSizes), size);
    return found == std::end(kGlyphSizes) ? -1 : static_cast<int>(found - std::begin(kGlyphSizes));
}

}  // namespace

const TsuNumberGlyphRow (*TsuNumberGlyphTable(UINT size))[TSU_NUMBER_GLYPHS]
{
    // Built on the first call only; later calls just index the finished tables.
    static GlyphTable* const tables = BuildTables();
    const int index = SizeIndex(size);
    return index < 0 ? nullptr : tables[index];
}

// ---- the glyphs of one number style ----

CTsuNumTexResouce::~CTsuNumTexResouce()
{
    Release();
}

HRESULT CTsuNumTexResouce::Setup(CTexture* picture, UINT size, UINT set)
{
    const auto table = TsuNumberGlyphTable(size);
    // Both checks come before table[set] is formed, which would otherwise point outside the table.
    if (!table || set >= TSU_NUMBER_SETS) {
        Release();
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
    return BuildFromPicture(picture, table[set], TSU_NUMBER_GLYPHS);
}

HRESULT CTsuNumTexResouce::BuildFromPicture(CTexture* picture, const TsuNumberGlyphRow* rows, UINT count)
{
    m_textures.reset(new (std::nothrow) CTsuTexture);
    if (!m_textures) {
        Release();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // All 17 entries are allocated and zeroed whatever the count, because Glyph checks its index
    // against 17 only; entries past the count simply have no ink.
    m_glyphs.reset(new (std::nothrow) TsuGlyphInfo[TSU_NUMBER_GLYPHS]());
    if (!m_glyphs) {
        Release();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    RECT cells[TSU_NUMBER_GLYPHS] = {};
    count = std::min(count, TSU_NUMBER_GLYPHS);
    for (UINT n = 0; n < count; ++n)
        cells[n] = rows[n].cell;
    // The result is held back until the glyphs are filled in, so a failed cut still leaves usable
    // entries, with zero ink wherever a slot has no texture.
    const HRESULT hr = m_textures->CreateFromRects(picture, count, cells);
    for (UINT n = 0; n < count; ++n) {
        const TsuNumberGlyphRow& row = rows[n];
        const TsuTextureSlot* const slot = m_textures->Slot(n);
        // A cell the picture does not reach keeps no ink, so its glyph draws nothing.
        const bool cut = slot && slot->videoTexture;
        m_glyphs[n] = TsuGlyphInfo{0, 0, row.dx, row.dy, cut ? row.w : 0, cut ? row.h : 0, row.dx, row.dy};
    }
    return hr;
}

void CTsuNumTexResouce::Release()
{
    m_textures.reset();
    m_glyphs.reset();
    m_loader.Clear();
    state = 0;
}

// ---- one digit ----

void CTsuNumberDigitRender::SetGlyph(const CTsuNumTexResouce* from, UINT n)
{
    // Cleared first, so that without a resource, or with an index past the last glyph, the digit
    // has zero ink and draws nothing.
    info = TsuGlyphInfo{};
    glyph = n;
    resource = from;
    const TsuGlyphInfo* const source = from ? from->Glyph(n) : nullptr;
    const TsuTextureSlot* const slot = source && from->Textures() ? from->Textures()->Slot(n) : nullptr;
    if (source)
        info = *source;
    // This also resets the source rectangle to the whole texture, so SetNumber has to narrow it to
    // the ink afterwards.
    SetTexture(slot ? slot->videoTexture : nullptr);
}

// ---- a number ----

CTsuNumberRender::CTsuNumberRender()
{
    Clear();
}

CTsuNumberRender::~CTsuNumberRender()
{
    Clear();
}

UINT CTsuNumberRender::CountDigits(int number) const
{
    UINT count = 1;
    // Widened before abs because the lowest int has no positive counterpart in int. For -45 the
    // loop brings the count to 2, the minus makes it 3 and a suffix would make it 4.
    for (unsigned rest = static_cast<unsigned>(std::abs(static_cast<long long>(number))) / 10; rest; rest /= 10)
        ++count;
    if (number < 0 || (style & 1))
        ++count;
    if (style & 2)
        ++count;
    return count;
}

void CTsuNumberRender::SetNumber(int number)
{
    value = number;
    usedDigits = std::min(CountDigits(number), TSU_NUMBER_DIGITS);
    // Filled from the last glyph back to the first, as the remainder by 10 yields the lowest digit
    // first. With the suffix on, -45 puts the suffix in slot 3, 5 in slot 2, 4 in slot 1 and the
    // minus in slot 0.
    int slot = static_cast<int>(usedDigits) - 1;
    auto fill = [&](UINT glyph) {
        if (slot < 0)
            return;
        digits[slot].SetGlyph(resource, glyph);
        // Layout needs this: it moves digits by shifting their pivots, which only shows when (x,
        // y) is where the pivot lands.
        digits[slot].param.pivotIsOrigin = 1;
        --slot;
    };
    if (style & 2)
        fill(TSU_NUMBER_GLYPH_SUFFIX);
    unsigned long long rest = static_cast<unsigned long long>(std::abs(static_cast<long long>(number)));
    // The body runs before the test so that 0 still gets its one digit.
    do {
        fill(static_cast<UINT>(rest % 10));
        rest /= 10;
    } while (rest);
    if (number < 0)
        fill(TSU_NUMBER_GLYPH_MINUS);
    else if (style & 1)
        fill(TSU_NUMBER_GLYPH_PLUS);
    for (UINT i = 0; i < usedDigits; ++i) {
        const TsuGlyphInfo& g = digits[i].info;
        digits[i].SetSrcRectValues(g.sourceX, g.sourceY, g.sourceX + g.inkWidth, g.sourceY + g.inkHeight);
    }
}

int CTsuNumberRender::TotalWidth() const
{
    int total = 0;
    for (UINT i = 0; i < usedDigits; ++i)
        total += digits[i].info.inkWidth;
    return total;
}

void CTsuNumberRender::Layout()
{
    if (alignment != 0 && alignment != 1)
        return;
    // With ink widths 9, 7 and 9 the total is 25, so the digits start at -25, -16 and -9 and the
    // last one ends at 0; for alignment 1 they start at 0, 9 and 16.
    const int total = alignment == 0 ? TotalWidth() : 0;
    int advance = 0;
    for (UINT i = 0; i < usedDigits; ++i) {
        CTsuNumberDigitRender& digit = digits[i];
        TsuPlacePart(digit.param, param, advance - total, digit.info.offsetY);
        // The number's angle is in degrees, while the digit stores radians, so it goes through
        // SetRotation and is not copied.
        digit.SetRotation(param.rotation);
        digit.RenderTransformed();
        advance += digit.info.inkWidth;
    }
}

void CTsuNumberRender::ApplyColor()
{
    // Covers the unused digits too, so a longer number set later already has the colour.
    for (CTsuNumberDigitRender& digit : digits) {
        digit.param.colour = param.colour;
        digit.ApplyColor();
    }
}

// Gives the unscaled ink size; the digits' vertical offsets and the number's scale and rotation
// are not counted. Either pointer may be null.
void CTsuNumberRender::Measure(int* width, int* height) const
{
    int tallest = 0;
    for (UINT i = 0; i < usedDigits; ++i)
        tallest = std::max(tallest, digits[i].info.inkHeight);
    if (width)
        *width = TotalWidth();
    if (height)
        *height = tallest;
}

void CTsuNumberRender::Clear()
{
    // The constructor also comes through here, which works because the member initializers have
    // already set ownsResource to 0. With a nonzero flag the resource must come from new and
    // belong to this number alone.
    if (ownsResource)
        delete resource;
    resource = nullptr;
    ownsResource = 0;
    param = SquareRenderParam{};
    param.blendMode = 0;
    param.pivotIsOrigin = 0;
    value = 0;
    usedDigits = 1;
    alignment = 0;
    style = 0;
}
