#pragma once
// Multi: the back buffer multiplied by the quad. The alpha fades the colour towards
// white, so that alpha 0 multiplies by the texture alone (a fill then changes nothing).

#include "Common/DirectGraphics/GsBlendFunc.h"

namespace GsBlendFunc {

struct Multi : SameFillPolicy<Multi> {
    static constexpr BlendStates kStates{TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD};
    static constexpr D3DCOLOR Color(const BYTE red, const BYTE green, const BYTE blue, const BYTE alpha)
    {
        return MakeArgb(Fade(red, alpha), Fade(green, alpha), Fade(blue, alpha), 0xFF);
    }
    static constexpr BYTE Fade(const BYTE channel, const BYTE alpha)
    {
        return static_cast<BYTE>(channel + (255 - channel) * (255 - alpha) / 255);
    }
};

}  // namespace GsBlendFunc
