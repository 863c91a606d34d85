#pragma once
// The picture the character renderer should leave on an opaque back buffer,
// composed from the characters' planes: for each character in queue order its
// shadow, outline and glyph quads, each blended by its colour and alpha times
// the plane's coverage, rounded to 8 bits after every quad as the back buffer does.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Common/TextControl/TextCharaImage.h"

struct ComposedChar {
    const CTextCharaImage* image;
    const SCharImageSet* set;
    LONG x;
    LONG y;
};

inline std::vector<DWORD> ComposeText(const std::vector<ComposedChar>& characters, LONG width, LONG height,
                                      DWORD background)
{
    std::vector<DWORD> picture(static_cast<size_t>(width * height), 0xFF000000u | background);
    const auto blend = [](DWORD destination, DWORD source, double alpha, int shift) {
        const double d = (destination >> shift) & 0xFF;
        const double s = (source >> shift) & 0xFF;
        return static_cast<DWORD>(std::lround(s * alpha + d * (1.0 - alpha))) << shift;
    };
    for (const ComposedChar& c : characters) {
        const STextCharAttr& a = c.image->Attribute();
        const struct {
            const SCharImageQuad& quad;
            DWORD colour;
            UINT alpha;
        } parts[] = {{c.set->shadow, a.shadowColour, std::min<UINT>(a.shadowAlpha, 255)},
                     {c.set->outline, a.outlineColour, std::min<UINT>(a.outlineAlpha, 255)},
                     {c.set->glyph, a.colour, 255}};
        for (const auto& part : parts) {
            const LONG glyphWidth = static_cast<LONG>(c.image->GlyphPlane().GetWidth());
            const CAlphaSurface& plane = part.quad.setX == 0              ? c.image->GlyphPlane()
                                         : part.quad.setX == glyphWidth ? c.image->OutlinePlane()
                                                                        : c.image->HollowPlane();
            // 0x00BBGGRR as 0x00RRGGBB.
            const DWORD source =
                ((part.colour & 0xFF) << 16) | (part.colour & 0xFF00) | ((part.colour >> 16) & 0xFF);
            for (LONG qy = 0; qy < part.quad.height; ++qy)
                for (LONG qx = 0; qx < part.quad.width; ++qx) {
                    const LONG px = c.x + part.quad.x + qx;
                    const LONG py = c.y + part.quad.y + qy;
                    if (px < 0 || py < 0 || px >= width || py >= height)
                        continue;
                    const BYTE coverage = plane.GetBits()[qy * plane.GetPitch() + qx];
                    const double alpha = coverage / 255.0 * part.alpha / 255.0;
                    DWORD& pixel = picture[static_cast<size_t>(py * width + px)];
                    pixel = 0xFF000000u | blend(pixel, source, alpha, 16) | blend(pixel, source, alpha, 8) |
                            blend(pixel, source, alpha, 0);
                }
        }
    }
    return picture;
}

// The largest difference of a colour channel between two pictures.
inline int WorstChannelDifference(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int worst = 0;
    for (size_t n = 0; n < std::min(a.size(), b.size()); ++n)
        for (const int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(static_cast<int>((a[n] >> shift) & 0xFF) -
                                             static_cast<int>((b[n] >> shift) & 0xFF)));
    return worst;
}
