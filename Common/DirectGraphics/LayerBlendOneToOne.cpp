// The 1:1 set: source, base and output pixel (x, y) meet.

#include <type_traits>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendNormalRows.h"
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

bool Overlap(const BYTE* a, const BYTE* b, size_t bytes)
{
    return a != b && a < b + bytes && b < a + bytes;
}

// Normal of byte pixels with a source alpha or an opacity, by whole rows; false for the
// three-plane case. A row whose output overlaps an input other than in place goes pixel by pixel.
template <class Pixel>
bool NormalByRows(const LayerBlendParams& params)
{
    constexpr bool kWords = std::is_same_v<Pixel, Word16Ops<BlendChannel::Normal>>;
    const bool srcAlpha = params.source.alpha != nullptr;
    if ((srcAlpha && params.base.alpha && params.output.alpha) || params.opacity > 256)
        return false;
    const LONG bpp = params.bytesPerPixel;
    const size_t rowBytes = size_t(params.width) * size_t(bpp);
    const auto context = Pixel::MakeContext(params.masks);
    LayerRow out(params.output), src(params.source), base(params.base);
    for (LONG y = 0; y < params.height; ++y, out.Next(), src.Next(), base.Next()) {
        if (Overlap(out.pixels, src.pixels, rowBytes) || Overlap(out.pixels, base.pixels, rowBytes)) {
            for (LONG x = 0; x < params.width; ++x) {
                const LONG i = x * bpp;
                if (srcAlpha)
                    Pixel::SrcAlpha(out.pixels + i, src.pixels + i, src.alpha[x], base.pixels + i, context,
                                    params.opacity);
                else
                    Pixel::Opacity(out.pixels + i, src.pixels + i, base.pixels + i, context, params.opacity);
            }
        } else if (kWords && srcAlpha) {
            NormalRowSrcAlpha16(out.pixels, src.pixels, src.alpha, base.pixels, params.width, params.opacity,
                                params.masks);
        } else if (kWords) {
            NormalRowOpacity16(out.pixels, src.pixels, base.pixels, params.width, params.opacity, params.masks);
        } else if (srcAlpha) {
            (bpp == 4 ? NormalRowSrcAlpha4 : NormalRowSrcAlpha3)(out.pixels, src.pixels, src.alpha, base.pixels,
                                                                  params.width, params.opacity);
        } else {
            (bpp == 4 ? NormalRowOpacity4 : NormalRowOpacity3)(out.pixels, src.pixels, base.pixels, params.width,
                                                                params.opacity);
        }
    }
    return true;
}

// Normal without a source alpha plane at full opacity is a copy.
template <class Ops>
struct NormalOrCopy {
    static void Run(const LayerBlendParams& params)
    {
        if (IsPlainBlend(params.source.alpha, params.opacity)) {
            LayerBlendCopyRect(params);
            return;
        }
        if constexpr (std::is_same_v<Ops, ByteOps<BlendChannel::Normal, 3>> ||
                      std::is_same_v<Ops, Word16Ops<BlendChannel::Normal>>) {
            if (NormalByRows<Ops>(params))
                return;
        }
        OneToOne<Ops>::Run(params);
    }
};

using Rows = BlendSetRows<Empty, OneToOne, NormalOrCopy>;

constexpr BlendOpRow<LayerBlendOp> kCopyRow{
    {Empty, LayerBlendCopyRect, LayerBlendCopyRect, LayerBlendCopyRect, LayerBlendCopyRect}};

}  // namespace

constinit const BlendOpTable<LayerBlendOp> g_LayerBlendPlainOps = Rows::PlainTable(&kCopyRow);
constinit const BlendOpTable<LayerBlendOp> g_LayerBlendMmxOps = Rows::MmxTable(&kCopyRow);
constinit const BlendOpTable<LayerBlendOp>* const g_pLayerBlendOps = &g_LayerBlendPlainOps;
