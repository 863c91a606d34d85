// The 1:1 set: source, base and output pixel (x, y) meet.

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendSets.h"

namespace {

void Empty(const LayerBlendParams&) {}

template <class Ops>
struct OneToOne {
    static void Run(const LayerBlendParams& params)
    {
        BlendByCase<Ops>(params.width, params.height, params.bytesPerPixel, params.output, LayerRow(params.source),
                         params.base, params.masks, params.opacity,
                         [](const LayerRow& s, LONG i) -> const BYTE* { return s.pixels + i; });
    }
};

// Normal without a source alpha plane at full opacity is a copy.
template <class Ops>
struct NormalOrCopy {
    static void Run(const LayerBlendParams& params)
    {
        (IsPlainBlend(params.source.alpha, params.opacity) ? LayerBlendCopyRect : OneToOne<Ops>::Run)(params);
    }
};

using Rows = BlendSetRows<Empty, OneToOne, NormalOrCopy>;

constexpr BlendOpRow<LayerBlendOp> kCopyRow{
    {Empty, LayerBlendCopyRect, LayerBlendCopyRect, LayerBlendCopyRect, LayerBlendCopyRect}};

}  // namespace

constinit const BlendOpTable<LayerBlendOp> g_LayerBlendPlainOps = Rows::PlainTable(&kCopyRow);
constinit const BlendOpTable<LayerBlendOp> g_LayerBlendMmxOps = Rows::MmxTable(&kCopyRow);
constinit const BlendOpTable<LayerBlendOp>* const g_pLayerBlendOps = &g_LayerBlendPlainOps;
