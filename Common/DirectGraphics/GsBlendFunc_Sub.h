#pragma once
// Sub: the quad, weighted by its alpha, subtracted from the back buffer.

#include "Common/DirectGraphics/GsBlendFunc.h"

namespace GsBlendFunc {

struct Sub : SameFillPolicy<Sub> {
    static constexpr BlendStates kStates{TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT};
};

}  // namespace GsBlendFunc
