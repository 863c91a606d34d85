/*
 * Paints the boot dialog's picture in memory. A vertical gradient fills the pixel buffer first,
 * because each title letter is then rendered as a coverage plane and mixed with the pixels already
 * there. The font lives only as long as the title is being drawn.
 */
#include "Common/SystemOption/BootBanner.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "Common/TextControl/DrawText.h"
#include "Common/TextControl/FontDC.h"
#include "Platform/Gdi/TextMetrics.h"

namespace {

// The size of the picture control at the base units of the dialog's face.
constexpr int kWidth = 186;
constexpr int kHeight = 333;
constexpr DWORD kTopColour = 0x1B2550;
constexpr DWORD kBottomColour = 0x7C8CC8;
constexpr DWORD kTitleColour = 0xFFFFFF;
constexpr char kTitle[] = "HoshizueTrial";
constexpr int kTitleHeight = 22;
constexpr int kTitleTop = 40;

// `from` blended toward `to` by part / whole, channel by channel (0x00RRGGBB).
DWORD Blend(DWORD from, DWORD to, int part, int whole)
{
    // Signed arithmetic lets a channel fall as well as rise. Red 0x1B to 0x7C at 166 of 332 is 27
    // + 97 * 166 / 332 = 75. `whole` must not be 0.
    DWORD mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        mixed |= static_cast<DWORD>(a + (b - a) * part / whole) << shift;
    }
    return mixed;
}

int AdvanceOf(HDC dc, char letter)
{
    ABC widths{};
    GetCharABCWidthsA(dc, static_cast<BYTE>(letter), static_cast<BYTE>(letter), &widths);
    return widths.abcA + static_cast<int>(widths.abcB) + widths.abcC;
}

// The title centred across the picture, its cells' tops at kTitleTop.
void DrawTitle(HDC dc, OwnerDrawnPicture& banner)
{
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Starts at the full width and loses every advance, so what remains is the free space. Letters
    // totalling 120 leave 66, and the pen starts at 33.
    int penX = kWidth;
    for (const char letter : std::string_view(kTitle))
        penX -= AdvanceOf(dc, letter);
    penX /= 2;
    const int baseLine = kTitleTop + static_cast<int>(metrics.tmAscent);
    for (const char letter : std::string_view(kTitle)) {
        const UINT code = static_cast<BYTE>(letter);
        SGlyphMetrics glyph{};
        // The call without a buffer only measures. A glyph without a box draws nothing but still
        // moves the pen.
        if (RenderGlyph(nullptr, 0, nullptr, dc, code, GLYPH_QUALITY_MAX, 0, &glyph) && glyph.blackBoxWidth > 0 &&
            glyph.blackBoxHeight > 0) {
            // Rows are padded to a multiple of four bytes: a width of 13 gives a pitch of 16.
            const int pitch = (glyph.blackBoxWidth + 3) & ~3;
            std::vector<BYTE> plane(static_cast<size_t>(pitch) * static_cast<size_t>(glyph.blackBoxHeight));
            RenderGlyph(plane.data(), pitch, nullptr, dc, code, GLYPH_QUALITY_MAX, 0, &glyph);
            for (int row = 0; row < glyph.blackBoxHeight; ++row) {
                // originY is the height of the box's top above the base line, hence the
                // subtraction.
                const int y = baseLine - glyph.originY + row;
                for (int column = 0; column < glyph.blackBoxWidth; ++column) {
                    const int x = penX + glyph.originX + column;
                    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
                        continue;
                    DWORD& pixel = banner.pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
                    pixel = Blend(pixel, kTitleColour, plane[static_cast<size_t>(row) * pitch + column], 255);
                }
            }
        }
        penX += AdvanceOf(dc, letter);
    }
}

}  // namespace

OwnerDrawnPicture MakeBootBanner()
{
    OwnerDrawnPicture banner{kWidth, kHeight, std::vector<DWORD>(static_cast<size_t>(kWidth) * kHeight)};
    // Dividing by kHeight - 1 makes the last row, 332 of 332, exactly the bottom colour.
    for (int y = 0; y < kHeight; ++y)
        std::fill_n(banner.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth, kWidth,
                    Blend(kTopColour, kBottomColour, y, kHeight - 1));
    const HFONT font = CreateFontA(-kTitleHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "ＭＳ Ｐゴシック");
    {
        // The block ends the font's selection before DeleteObject is called on it.
        const CFontDC selected(font);
        DrawTitle(selected.Get(), banner);
    }
    DeleteObject(font);
    return banner;
}
