// The affine set: the source is sampled nearest-pixel through a 16.16 fixed-point map into
// a destination rectangle; samples outside the source leave the output pixel as it was.

#include <cstring>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendSets.h"

namespace {

void Empty(const LayerBlendAffineParams&, const RECT&, LONGLONG, LONGLONG, const AffineSteps&) {}

// fn(output pixel, base pixel, source x, source y) for every sample inside the source.
template <class Fn>
void ForEachSample(const LayerBlendAffineParams& params, const RECT& dest, LONGLONG x0, LONGLONG y0,
                   const AffineSteps& steps, Fn&& fn)
{
    if (dest.right <= dest.left || dest.bottom <= dest.top)
        return;
    const LONG bpp = params.bytesPerPixel;
    const ptrdiff_t first = ptrdiff_t(dest.top) * params.output.pitch + ptrdiff_t(dest.left) * bpp;
    BYTE* out = params.output.pixels + first;
    BYTE* base = params.base.pixels + first;
    const LONG width = dest.right - dest.left;
    LONGLONG rowX = x0;
    LONGLONG rowY = y0;
    for (LONG y = dest.top; y < dest.bottom; ++y) {
        LONGLONG x = rowX;
        LONGLONG yy = rowY;
        for (LONG i = 0; i < width; ++i, x += steps.xPerPixel, yy += steps.yPerPixel) {
            const LONGLONG sx = x >> 16;
            const LONGLONG sy = yy >> 16;
            if (sx >= 0 && sx < params.sourceWidth && sy >= 0 && sy < params.sourceHeight)
                fn(out + ptrdiff_t(i) * bpp, base + ptrdiff_t(i) * bpp, sx, sy);
        }
        out += params.output.pitch;
        base += params.output.pitch;
        rowX += steps.xPerRow;
        rowY += steps.yPerRow;
    }
}

const BYTE* SourcePixel(const LayerBlendAffineParams& params, LONGLONG sx, LONGLONG sy)
{
    return params.source.pixels + sy * params.source.pitch + sx * params.bytesPerPixel;
}

BYTE SourceAlpha(const LayerBlendAffineParams& params, LONGLONG sx, LONGLONG sy)
{
    return params.source.alpha[sy * params.source.alphaPitch + sx];
}

// No three-plane case: the base and output alpha planes are never touched.
template <class Ops>
struct Affine {
    static void Run(const LayerBlendAffineParams& params, const RECT& dest, LONGLONG x0, LONGLONG y0,
                    const AffineSteps& steps)
    {
        const auto c = Ops::MakeContext(params.masks);
        const UINT k = params.opacity;
        if (params.source.alpha) {
            ForEachSample(params, dest, x0, y0, steps, [&](BYTE* o, const BYTE* b, LONGLONG sx, LONGLONG sy) {
                Ops::SrcAlpha(o, SourcePixel(params, sx, sy), SourceAlpha(params, sx, sy), b, c, k);
            });
        } else if (IsPlainBlend(nullptr, k)) {
            ForEachSample(params, dest, x0, y0, steps, [&](BYTE* o, const BYTE* b, LONGLONG sx, LONGLONG sy) {
                Ops::Plain(o, SourcePixel(params, sx, sy), b, c);
            });
        } else {
            ForEachSample(params, dest, x0, y0, steps, [&](BYTE* o, const BYTE* b, LONGLONG sx, LONGLONG sy) {
                Ops::Opacity(o, SourcePixel(params, sx, sy), b, c, k);
            });
        }
    }
};

// Copies `bytes` bytes of each sampled pixel: 1, the 16-bit word, or bytes 0 to 2.
template <int bytes>
void AffineCopy(const LayerBlendAffineParams& params, const RECT& dest, LONGLONG x0, LONGLONG y0,
                const AffineSteps& steps)
{
    ForEachSample(params, dest, x0, y0, steps, [&](BYTE* o, const BYTE*, LONGLONG sx, LONGLONG sy) {
        std::memcpy(o, SourcePixel(params, sx, sy), bytes);
    });
}

// Normal without a source alpha plane at full opacity is a copy of the same pixel size.
template <class Ops>
struct NormalOrCopy {
    static void Run(const LayerBlendAffineParams& params, const RECT& dest, LONGLONG x0, LONGLONG y0,
                    const AffineSteps& steps)
    {
        (IsPlainBlend(params.source.alpha, params.opacity) ? AffineCopy<Ops::kCopyBytes> : Affine<Ops>::Run)(
            params, dest, x0, y0, steps);
    }
};

using Rows = BlendSetRows<Empty, Affine, NormalOrCopy>;

constexpr BlendOpRow<LayerBlendAffineOp> kCopyRow{{Empty, AffineCopy<1>, AffineCopy<2>, AffineCopy<3>, AffineCopy<3>}};

}  // namespace

constinit const BlendOpTable<LayerBlendAffineOp> g_LayerBlendAffinePlainOps = Rows::PlainTable(&kCopyRow);
constinit const BlendOpTable<LayerBlendAffineOp> g_LayerBlendAffineMmxOps = Rows::MmxTable(&kCopyRow);
constinit const BlendOpTable<LayerBlendAffineOp>* const g_pLayerBlendAffineOps = &g_LayerBlendAffinePlainOps;
