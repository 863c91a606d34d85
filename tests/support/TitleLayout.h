#pragma once
// Where the title screen puts the pieces and button looks of its atlas, and
// the screen that layout makes, for the tests that look at the title.

#include <vector>

#include "Platform/Win32Types.h"
#include "sample/SampleCanvas.h"

namespace title_layout {

struct Cut {
    int x;
    int y;
    int width;
    int height;
};

// The layout: five pieces, then the buttons with the sources of their three looks.
inline const struct {
    POINT at;
    Cut source;
} kPieces[] = {
    {{0, 0}, {1, 1, 800, 600}},     {{294, 432}, {92, 713, 212, 40}}, {{223, 471}, {306, 713, 354, 4}},
    {{23, 17}, {621, 603, 180, 36}}, {{0, 543}, {1, 686, 800, 25}},
};
inline const Cut kButtons[] = {{250, 535, 74, 39}, {351, 535, 76, 40}, {489, 536, 60, 38}};
inline const POINT kLooks[3][3] = {
    {{77, 603}, {153, 603}, {229, 603}}, {{79, 644}, {157, 644}, {235, 644}}, {{375, 644}, {437, 644}, {499, 644}}};

// The screen the layout makes over black, 0x00RRGGBB, with the buttons in the given looks.
inline std::vector<DWORD> Layout(const CSampleCanvas& atlas, const std::vector<int>& looks)
{
    std::vector<DWORD> frame(800 * 600, 0);
    const auto put = [&](LONG toX, LONG toY, const Cut& source) {
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x) {
                const DWORD from = atlas.Pixel(source.x + x, source.y + y);
                DWORD& to = frame[(toY + y) * 800 + toX + x];
                const DWORD alpha = from >> 24;
                DWORD blended = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const DWORD over = (from >> shift) & 0xFF;
                    const DWORD under = (to >> shift) & 0xFF;
                    blended |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
                }
                to = blended;
            }
    };
    for (const auto& piece : kPieces)
        put(piece.at.x, piece.at.y, piece.source);
    for (int id = 0; id < 3; ++id) {
        const POINT& look = kLooks[id][looks[id]];
        put(kButtons[id].x, kButtons[id].y, {look.x, look.y, kButtons[id].width, kButtons[id].height});
    }
    return frame;
}

}  // namespace title_layout
