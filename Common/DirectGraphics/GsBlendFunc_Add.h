#pragma once
// Add: the quad, weighted by its alpha, added to the back buffer.

#include "Common/DirectGraphics/GsBlendFunc.h"

namespace GsBlendFunc {

struct Add : SameFillPolicy<Add> {
    static constexpr BlendStates kStates{TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD};
};

}  // namespace GsBlendFunc
