// The colour set: a constant colour laid on the base through an optional coverage plane.

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendSets.h"

namespace {

void Empty(const LayerBlendColorParams&) {}

// The 1:1 compositor with the colour for the source pixel and the coverage plane for its alpha.
template <class Ops>
struct FillColor {
    static void Run(const LayerBlendColorParams& params)
    {
        const DWORD v = params.color;
        const BYTE color[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
        BlendByCase<Ops>(params.width, params.height, params.bytesPerPixel, params.output,
                         LayerRow(params.coverage, params.coveragePitch), params.base, params.masks, params.opacity,
                         [&](const LayerRow&, LONG) -> const BYTE* { return color; });
    }
};

using Rows = BlendSetRows<Empty, FillColor>;

}  // namespace

// Copy has no row of its own here and takes Normal's.
constinit const BlendOpTable<LayerBlendColorOp> g_LayerBlendColorOps = Rows::PlainTable(&Rows::kNormal);
