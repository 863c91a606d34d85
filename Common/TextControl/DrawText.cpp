/*
 * Rasterises one glyph through GDI and writes it as 8-bit coverage into the caller's plane.
 * RenderGlyph picks a path by quality; both paths ask GDI for size and metrics first, hand the
 * metrics back, cut the box by the clip, then fetch the bitmap and convert it. The supersampled
 * path renders at twice the scale and halves the bitmap in its own buffer before converting. Grey
 * samples pass through GlyphLevelTable, which must be filled before the first grey glyph is drawn.
 */
#include "Common/TextControl/DrawText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>

#include "Common/Utilitys/DebugOutput.h"
#include "Lib/app/Report.h"
#include "Platform/Gdi/GlyphOutline.h"
#include "Platform/Kernel/Kernel.h"

BYTE GlyphLevelTable[256];

namespace {

constexpr std::array<UINT, 4> kFormats{GGO_BITMAP, GGO_GRAY2_BITMAP, GGO_GRAY4_BITMAP, GGO_GRAY8_BITMAP};
// Brings the top sample of a grey format to exactly 255 after the multiplication by 255: 4 * 255
// >> 2, 16 * 255 >> 4 and 64 * 255 >> 6 all give 255. Indexed like kFormats; the 1-bit entry is
// only a placeholder, since that format does not go through CopyGrey.
constexpr std::array<int, 4> kGreyShifts{0, 2, 4, 6};
constexpr UINT kSupersampledFirst = 4;

// The comma expression is there for its side effect: initialising this constant fills the table.
// The order between source files is not fixed, so an initialiser elsewhere that draws a grey glyph
// could still find the table all zero.
const bool g_glyphLevelTableBuilt = (BuildGlyphLevelTable(), true);

FIXED Fixed(short value)
{
    // FIXED holds the fraction first and the whole part second, so a scale of 2 is {0, 2}.
    return FIXED{0, value};
}

// Identity or the quarter turn, at the given scale.
MAT2 MatrixOf(DWORD flags, short scale)
{
    if ((flags & GLYPH_ROTATE) != 0)
        return MAT2{Fixed(0), Fixed(static_cast<short>(-scale)), Fixed(scale), Fixed(0)};
    return MAT2{Fixed(scale), Fixed(0), Fixed(0), Fixed(scale)};
}

UINT IndexOf(UINT formatIndex)
{
    return std::min<UINT>(formatIndex, 3);
}

// {0, 0, width, height} cut by the clip; false when nothing is left.
bool WrittenRect(RECT* rect, LONG width, LONG height, const RECT* clip)
{
    *rect = RECT{0, 0, width, height};
    // The clip can only shrink the box: a 10 x 12 glyph with the clip {4, -2, 20, 8} leaves {4, 0,
    // 10, 8}.
    if (clip) {
        rect->left = std::max(rect->left, clip->left);
        rect->top = std::max(rect->top, clip->top);
        rect->right = std::min(rect->right, clip->right);
        rect->bottom = std::min(rect->bottom, clip->bottom);
    }
    return rect->left < rect->right && rect->top < rect->bottom;
}

// The size of the glyph's bitmap with its metrics (a 0 x 0 box for a blank),
// or GDI_ERROR reported with the system's text.
DWORD GlyphSize(HDC dc, UINT code, UINT format, GLYPHMETRICS* glyph, const MAT2& matrix)
{
    // With a null buffer GDI returns the byte count needed and still fills in the metrics.
    const DWORD size = GetGlyphOutlineA(dc, code, format, glyph, 0, nullptr, &matrix);
    if (size == GDI_ERROR) {
        DebugPrintSystemError(GetLastError());
        ReportError(SRC_LOC);
    } else if (size == 0) {
        // A size of 0 is a glyph without pixels, such as a space; its box is forced to 0 x 0
        // whatever GDI put there, while the cell increments stay valid.
        glyph->gmBlackBoxX = glyph->gmBlackBoxY = 0;
    }
    return size;
}

// What a glyph of this size gives when nothing is to be drawn: true while the
// caller asked for something.
bool AnswerWithoutDrawing(const BYTE* plane, const SGlyphMetrics* metrics)
{
    if (plane || metrics)
        return true;
    return ReportError(SRC_LOC, false);
}

std::unique_ptr<BYTE[]> GlyphBitmap(HDC dc, UINT code, UINT format, DWORD size, const MAT2& matrix)
{
    // The code, format and matrix must be those of the GlyphSize call that gave the size, or the
    // bitmap may not fit. The non-throwing new turns a lack of memory into a reported null.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    if (!buffer)
        return ReportError(SRC_LOC, nullptr);
    GLYPHMETRICS glyph{};
    if (GetGlyphOutlineA(dc, code, format, &glyph, size, buffer.get(), &matrix) == GDI_ERROR) {
        DebugPrintSystemError(GetLastError());
        return ReportError(SRC_LOC, nullptr);
    }
    return buffer;
}

size_t GreyPitch(UINT width)
{
    // GDI pads the rows of a grey bitmap to four bytes: a width of 5 takes 8.
    return (static_cast<size_t>(width) + 3) / 4 * 4;
}

void CopyGrey(BYTE* plane, int pitch, const RECT& rect, const BYTE* source, size_t sourcePitch, int shift)
{
    // Source and plane share black-box coordinates, so a clipped glyph keeps its place in the
    // plane and pixels outside the rectangle are left untouched. In the 5-level format a sample of
    // 2 becomes 2 * 255 >> 2 = 127, which the table raises to 197.
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const BYTE* in = source + static_cast<size_t>(y) * sourcePitch;
        BYTE* out = plane + static_cast<ptrdiff_t>(y) * pitch;
        for (LONG x = rect.left; x < rect.right; ++x)
            out[x] = GlyphLevelTable[(in[x] * 255) >> shift];
    }
}

}  // namespace

void BuildGlyphLevelTable()
{
    GlyphLevelTable[0] = 0;
    for (int i = 1; i < 255; ++i) {
        // A square-root curve with a gain of 1.1 (280.5 / 255): 1 becomes 17, 64 becomes 140, and
        // from 211 up the result is held at 255.
        const double level = std::sqrt(static_cast<double>(static_cast<float>(i) * 0.003921569f)) * 280.5;
        GlyphLevelTable[i] = static_cast<BYTE>(std::min(255, static_cast<int>(level)));
    }
    GlyphLevelTable[255] = 255;
}

bool RenderGlyph(BYTE* plane, int pitch, const RECT* clip, HDC dc, UINT code, UINT quality, DWORD flags,
                 SGlyphMetrics* metrics)
{
    const UINT level = std::min(quality, GLYPH_QUALITY_MAX);
    if (level < kSupersampledFirst)
        return RenderGlyphDirect(plane, pitch, clip, dc, code, level, flags, metrics);
    // Levels 4..6 become the grey formats 1..3, so the 1-bit format is not supersampled from here.
    return RenderGlyphSupersampled(plane, pitch, clip, dc, code, level - 3, flags, metrics);
}

bool RenderGlyphDirect(BYTE* plane, int pitch, const RECT* clip, HDC dc, UINT code, UINT formatIndex, DWORD flags,
                       SGlyphMetrics* metrics)
{
    const UINT index = IndexOf(formatIndex);
    const UINT format = kFormats[index];
    const MAT2 matrix = MatrixOf(flags, 1);
    GLYPHMETRICS glyph{};
    const DWORD size = GlyphSize(dc, code, format, &glyph, matrix);
    if (size == GDI_ERROR)
        return false;
    // Filled before any early return below, and from the whole black box: neither a blank glyph
    // nor a clip changes what the caller learns.
    if (metrics)
        *metrics = SGlyphMetrics{static_cast<int32_t>(glyph.gmBlackBoxX), static_cast<int32_t>(glyph.gmBlackBoxY),
                                 glyph.gmptGlyphOrigin.x, glyph.gmptGlyphOrigin.y, glyph.gmCellIncX,
                                 glyph.gmCellIncY};
    if (size == 0 || !plane)
        return AnswerWithoutDrawing(plane, metrics);
    RECT rect{};
    // A clip that leaves nothing is a success with the plane untouched, and it saves fetching the
    // bitmap.
    if (!WrittenRect(&rect, static_cast<LONG>(glyph.gmBlackBoxX), static_cast<LONG>(glyph.gmBlackBoxY), clip))
        return true;
    const std::unique_ptr<BYTE[]> bitmap = GlyphBitmap(dc, code, format, size, matrix);
    if (!bitmap)
        return false;
    if (format == GGO_BITMAP) {
        // Rows of a 1-bit bitmap are padded to 32 bits: a width of 33 takes 8 bytes. The leftmost
        // pixel is the highest bit, so x = 10 is tested in byte 1 with the mask 0x20.
        const size_t sourcePitch = (static_cast<size_t>(glyph.gmBlackBoxX) + 31) / 32 * 4;
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            const BYTE* in = bitmap.get() + static_cast<size_t>(y) * sourcePitch;
            BYTE* out = plane + static_cast<ptrdiff_t>(y) * pitch;
            for (LONG x = rect.left; x < rect.right; ++x)
                out[x] = (in[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0xFF : 0;
        }
    } else {
        CopyGrey(plane, pitch, rect, bitmap.get(), GreyPitch(glyph.gmBlackBoxX), kGreyShifts[index]);
    }
    return true;
}

bool RenderGlyphSupersampled(BYTE* plane, int pitch, const RECT* clip, HDC dc, UINT code, UINT formatIndex,
                             DWORD flags, SGlyphMetrics* metrics)
{
    const UINT index = IndexOf(formatIndex);
    // Packed bits cannot be averaged as bytes, so the 1-bit format is drawn at its normal size.
    if (index == 0)
        return RenderGlyphDirect(plane, pitch, clip, dc, code, 0, flags, metrics);
    const UINT format = kFormats[index];
    const MAT2 matrix = MatrixOf(flags, 2);
    GLYPHMETRICS glyph{};
    const DWORD size = GlyphSize(dc, code, format, &glyph, matrix);
    if (size == GDI_ERROR)
        return false;
    // Rounded up to match DownsampleGlyph2x, which keeps an odd last column or row: 7 columns give
    // 4. The origin and increments below are shifted instead and round down, -3 becoming -2.
    const LONG width = static_cast<LONG>((glyph.gmBlackBoxX + 1) / 2);
    const LONG height = static_cast<LONG>((glyph.gmBlackBoxY + 1) / 2);
    if (metrics)
        *metrics = SGlyphMetrics{width,
                                 height,
                                 glyph.gmptGlyphOrigin.x >> 1,
                                 glyph.gmptGlyphOrigin.y >> 1,
                                 static_cast<int16_t>(glyph.gmCellIncX >> 1),
                                 static_cast<int16_t>(glyph.gmCellIncY >> 1)};
    if (size == 0 || !plane)
        return AnswerWithoutDrawing(plane, metrics);
    RECT rect{};
    if (!WrittenRect(&rect, width, height, clip))
        return true;
    const std::unique_ptr<BYTE[]> bitmap = GlyphBitmap(dc, code, format, size, matrix);
    if (!bitmap)
        return false;
    // The reduction leaves the row pitch as it was, so the same full-width pitch serves both
    // calls. Averaging has to come before CopyGrey: it works on raw samples, whose mean stays
    // within the format's range, while the level table is not linear.
    const size_t fullPitch = GreyPitch(glyph.gmBlackBoxX);
    DownsampleGlyph2x(static_cast<int>(glyph.gmBlackBoxY), static_cast<int>(glyph.gmBlackBoxX), bitmap.get(),
                      static_cast<int>(fullPitch));
    CopyGrey(plane, pitch, rect, bitmap.get(), fullPitch, kGreyShifts[index]);
    return true;
}

void DownsampleGlyph2x(int rows, int columns, BYTE* plane, int pitch)
{
    const int r = rows / 2;
    const int c = columns / 2;
    const auto at = [plane, pitch](int row, int column) -> BYTE& {
        return plane[static_cast<ptrdiff_t>(row) * pitch + column];
    };
    // Works in place because a result is written at or before the samples still to be read: block
    // (i, j) is stored at row i, column j and read from row 2i, column 2j on. The mean rounds
    // down, so 3, 4, 4, 4 gives 3.
    for (int i = 0; i < r; ++i) {
        for (int j = 0; j < c; ++j)
            at(i, j) = static_cast<BYTE>(
                (at(2 * i, 2 * j) + at(2 * i, 2 * j + 1) + at(2 * i + 1, 2 * j) + at(2 * i + 1, 2 * j + 1)) >> 2);
        // With 5 columns c is 2, and column 4 lands in column 2.
        if (columns % 2 != 0)
            at(i, c) = static_cast<BYTE>(at(2 * i, 2 * c) >> 1);
    }
    if (rows % 2 != 0) {
        for (int j = 0; j < c; ++j)
            at(r, j) = static_cast<BYTE>(at(2 * r, 2 * j) >> 1);
        if (columns % 2 != 0)
            at(r, c) = static_cast<BYTE>(at(2 * r, 2 * c) >> 2);
    }
}
