#pragma once
// Normal: the quad over the back buffer by its alpha. AlphaKey: the quad without
// blending, only where its alpha reaches the reference.

#include "Common/DirectGraphics/GsBlendFunc.h"

namespace GsBlendFunc {

struct Normal : SameFillPolicy<Normal> {
    static constexpr BlendStates kStates{TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD};
};

struct AlphaKey : SameFillPolicy<AlphaKey> {
    static constexpr BlendStates kStates{FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD};
    static constexpr DWORD AlphaReference(const DWORD alphaRef) { return alphaRef; }
    // The vertex is opaque whatever the alpha; only the texels' alpha meets the test.
    static constexpr D3DCOLOR Color(const BYTE red, const BYTE green, const BYTE blue, BYTE)
    {
        return MakeArgb(red, green, blue, 0xFF);
    }
};

}  // namespace GsBlendFunc
