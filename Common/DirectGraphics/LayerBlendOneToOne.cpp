// The 1:1 set: source, base and output pixel (x, y) meet.

#include <type_traits>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendRows.h"
#include "Common/DirectGraphics/LayerBlendSets.h"

namespace {

void Empty(const LayerBlendParams&) {}

bool Overlap(const BYTE* a, const BYTE* b, size_t bytes)
{
    return a != b && a < b + bytes && b < a + bytes;
}

// A blend by whole rows: byte pixels of the modes that have rows, 16-bit pixels of Normal.
// False for what rows do not serve: Normal's own three-plane case, an opacity above 256.
// A row whose output overlaps an input other than in place goes pixel by pixel.
template <class Pixel, class Mode>
bool BlendByRows(const LayerBlendParams& params)
{
    constexpr bool kWords = std::is_same_v<Pixel, Word16Ops<BlendChannel::Normal>>;
    const bool srcAlpha = params.source.alpha != nullptr;
    const UINT k = params.opacity;
    // The modes that ignore the base and output alpha blend three planes as with the source alpha alone.
    if ((srcAlpha && params.base.alpha && params.output.alpha && Mode::kThreePlane != BlendThreePlane::Ignore) ||
        (srcAlpha && k > 256) || (kWords && !srcAlpha && k >= 256))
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
                    Pixel::SrcAlpha(out.pixels + i, src.pixels + i, src.alpha[x], base.pixels + i, context, k);
                else if (IsPlainBlend(nullptr, k))
                    Pixel::Plain(out.pixels + i, src.pixels + i, base.pixels + i, context);
                else
                    Pixel::Opacity(out.pixels + i, src.pixels + i, base.pixels + i, context, k);
            }
        } else if constexpr (kWords) {
            if (srcAlpha)
                NormalRowSrcAlpha16(out.pixels, src.pixels, src.alpha, base.pixels, params.width, k, params.masks);
            else
                NormalRowOpacity16(out.pixels, src.pixels, base.pixels, params.width, k, params.masks);
        } else {
            BlendRowBytes<Mode>(out.pixels, src.pixels, src.alpha, base.pixels, params.width, bpp,
                                srcAlpha || k < 256 ? k : 256);
        }
    }
    return true;
}

// The mode behind a pixel kernel set of byte pixels, when it has rows.
template <class Ops>
struct RowMode {
    static constexpr bool kHas = false;
};

template <class M>
struct RowMode<ByteOps<M, 3>> {
    static constexpr bool kHas = kHasByteRows<M>;
    using Mode = M;
};

template <>
struct RowMode<Word16Ops<BlendChannel::Normal>> {
    static constexpr bool kHas = true;
    using Mode = BlendChannel::Normal;
};

// Normal without a source alpha plane at full opacity is a copy.
template <class Ops>
struct OneToOne {
    static void Run(const LayerBlendParams& params)
    {
        if constexpr (RowMode<Ops>::kHas) {
            if (params.bytesPerPixel >= 2 && BlendByRows<Ops, typename RowMode<Ops>::Mode>(params))
                return;
        }
        BlendByCase<Ops>(params.width, params.height, params.bytesPerPixel, params.output, LayerRow(params.source),
                         params.base, params.masks, params.opacity,
                         [](const LayerRow& s, LONG i) -> const BYTE* { return s.pixels + i; });
    }
};

template <class Ops>
struct NormalOrCopy {
    static void Run(const LayerBlendParams& params)
    {
        if (IsPlainBlend(params.source.alpha, params.opacity)) {
            LayerBlendCopyRect(params);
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
