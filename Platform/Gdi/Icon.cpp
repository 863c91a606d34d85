/*
 * Draws an icon by looking up its decoded picture and blending it pixel by pixel into the
 * context's own bitmap. Pixels falling outside the bitmap are skipped one at a time, so a partly
 * visible icon still draws.
 */
#include "Platform/Gdi/Icon.h"

#include "Platform/Gdi/DcState.h"
#include "Platform/Window/AniCursor.h"
#include "Platform/Window/CursorState.h"

namespace {

// Colours in over are not premultiplied, and the result's top byte is 0. For example, 0x80FF0000
// over black gives (255 * 128 + 127) / 255 = 128, so 0x800000.
DWORD Blend(DWORD under, DWORD over)
{
    const DWORD alpha = over >> 24;
    DWORD result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const DWORD a = (over >> shift) & 0xFF;
        const DWORD b = (under >> shift) & 0xFF;
        result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

}  // namespace

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    const AniCursorFrame* const image = CursorImage(icon);
    if (dc == nullptr || image == nullptr)
        return FALSE;
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column) {
            const int px = x + column;
            const int py = y + row;
            if (px < 0 || py < 0 || px >= dc->width || py >= dc->height)
                continue;
            DWORD& pixel = dc->pixels[static_cast<size_t>(py) * static_cast<size_t>(dc->width) + static_cast<size_t>(px)];
            pixel = Blend(pixel, image->pixels[static_cast<size_t>(row) * static_cast<size_t>(image->width) + static_cast<size_t>(column)]);
        }
    return TRUE;
}
