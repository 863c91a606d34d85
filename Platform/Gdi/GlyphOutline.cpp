/*
 * Renders one character of the selected font through FontInstance::Render and converts its 8-bit
 * coverage to the packed format asked for. The metrics are filled as soon as the glyph is drawn,
 * before the buffer is looked at, so a size query and a call with too short a buffer set them too.
 * The engine's lock is held from choosing the font to writing the last row.
 */
#include "Platform/Gdi/GlyphOutline.h"

#include <cstring>

#include "Platform/Gdi/FontEngine.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Gives 16.16 fixed point. The fraction is unsigned and always adds upward: value -1 with fract
// 0x8000 is -65536 + 32768 = -32768, or -0.5.
FT_Fixed FixedOf(const FIXED& value)
{
    return static_cast<FT_Fixed>(value.value) * 0x10000 + value.fract;
}

// The levels above 0 of a grey format; 0 for the 1-bit bitmap.
int LevelsOf(UINT format)
{
    switch (format) {
    case GGO_GRAY2_BITMAP:
        return 4;
    case GGO_GRAY4_BITMAP:
        return 16;
    case GGO_GRAY8_BITMAP:
        return 64;
    default:
        return 0;
    }
}

// Rounds a row up to 4 bytes: 33 pixels take 8 bytes as 1-bit, and 5 pixels take 8 bytes as grey.
size_t RowBytes(UINT format, int width)
{
    const size_t w = static_cast<size_t>(width);
    return format == GGO_BITMAP ? (w + 31) / 32 * 4 : (w + 3) / 4 * 4;
}

// The buffer must hold RowBytes times rows. Clearing it first zeroes the padding and is needed
// because the 1-bit case only sets bits.
void WriteBitmap(const GlyphImage& glyph, UINT format, BYTE* out)
{
    const size_t rowBytes = RowBytes(format, glyph.width);
    const int levels = LevelsOf(format);
    std::memset(out, 0, rowBytes * static_cast<size_t>(glyph.rows));
    for (int y = 0; y < glyph.rows; ++y) {
        const BYTE* in = glyph.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
        BYTE* row = out + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < glyph.width; ++x) {
            if (format == GGO_BITMAP) {
                if (in[x] != 0)
                    row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            } else {
                // Scales with rounding, so full coverage reaches the top level: with 16 levels,
                // 255 gives 16 and 128 gives 8.
                row[x] = static_cast<BYTE>((in[x] * levels + 127) / 255);
            }
        }
    }
}

DWORD Fail(DWORD error)
{
    SetLastError(error);
    return GDI_ERROR;
}

}  // namespace

DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                       const MAT2* matrix)
{
    if (metrics == nullptr || matrix == nullptr || (format != GGO_BITMAP && LevelsOf(format) == 0))
        return Fail(ERROR_INVALID_PARAMETER);
    const auto lock = LockFontEngine();
    const std::shared_ptr<FontInstance> font = SelectedFont(dc);
    if (!font)
        return Fail(ERROR_INVALID_PARAMETER);
    // FT_Matrix lists xx, xy, yx, yy; eM21 is the share of y in x', so it comes second.
    const FT_Matrix turn{FixedOf(matrix->eM11), FixedOf(matrix->eM21), FixedOf(matrix->eM12), FixedOf(matrix->eM22)};
    GlyphImage glyph;
    if (!font->Render(code, turn, format == GGO_BITMAP, &glyph))
        return Fail(ERROR_CAN_NOT_COMPLETE);
    *metrics = GLYPHMETRICS{static_cast<UINT>(glyph.width), static_cast<UINT>(glyph.rows), POINT{glyph.left, glyph.top},
                            static_cast<short>(glyph.cellIncX), static_cast<short>(glyph.cellIncY)};
    const size_t needed = RowBytes(format, glyph.width) * static_cast<size_t>(glyph.rows);
    if (buffer == nullptr || size == 0)
        return static_cast<DWORD>(needed);
    if (size < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    WriteBitmap(glyph, format, static_cast<BYTE*>(buffer));
    return static_cast<DWORD>(needed);
}
