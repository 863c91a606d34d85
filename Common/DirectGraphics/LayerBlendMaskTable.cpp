// The mask-table set: the source alpha is read through a table of 256 coverage values.
// Per pixel t = opacity * table[alpha] and w = 256 - (t >> 8) weights the base against
// the mode's result. Add here scales the source by t >> 8 before a saturating add, as
// dissolve does in the other sets, so its row is built on the dissolve channel.

#include <cstring>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendSets.h"

namespace {

using namespace BlendChannel;

template <class M>
struct MaskWordOps {
    using Context = Channels16;
    static Context MakeContext(const WORD (&masks)[3]) { return MakeChannels16(masks); }

    static void Blend(BYTE* out, const BYTE* s, const BYTE* b, UINT t, const Channels16& c)
    {
        const uint32_t S = LoadWord(s);
        const uint32_t B = LoadWord(b);
        if constexpr (M::kWeighting == BlendWeighting::ScaleSource) {
            StoreWord(out, Word16Ops<M>::Weighted(S, B, c, int(t >> 8)));
            return;
        }
        if constexpr (M::kPlainCopiesSource) {
            if (t >= kFullCoverage || t <= 255) {
                StoreWord(out, t >= kFullCoverage ? S : B);
                return;
            }
        }
        const int w = 256 - int(t >> 8);
        uint32_t r = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = c.mask[i];
            const uint32_t f = M::Word(S, B, m, c.param[i]);
            // Normal adds the whole source word, so a carry from below may enter the channel.
            const uint32_t start = M::kPlainCopiesSource ? S : f;
            r |= uint32_t(int(start) + (((int(B & m) - int(f)) * w) >> 8)) & m;
        }
        StoreWord(out, r);
    }
};

template <class M>
struct MaskByteOps {
    using Context = NoChannels;
    static Context MakeContext(const WORD (&)[3]) { return {}; }

    static void Blend(BYTE* out, const BYTE* s, const BYTE* b, UINT t, const NoChannels&)
    {
        if constexpr (M::kWeighting == BlendWeighting::ScaleSource) {
            ByteOps<M, 3>::Weighted(out, s, b, int(t >> 8));
            return;
        }
        if constexpr (M::kPlainCopiesSource) {
            if (t >= kFullCoverage || t <= 255) {
                std::memmove(out, t >= kFullCoverage ? s : b, 3);
                return;
            }
        }
        const int w = 256 - int(t >> 8);
        for (int i = 0; i < 3; ++i) {
            const int f = M::Byte(s[i], b[i]);
            out[i] = BYTE(f + (((b[i] - f) * w) >> 8));
        }
    }
};

// The source alpha plane must be present; the base and output alpha planes are not used.
template <class Ops>
struct Masked {
    static void Run(const LayerBlendParams& params, const BYTE* maskTable)
    {
        const auto c = Ops::MakeContext(params.masks);
        const UINT k = params.opacity;
        ForEachPixel(params.width, params.height, params.bytesPerPixel, LayerRow(params.output),
                     LayerRow(params.source), LayerRow(params.base),
                     [&](LayerRow& o, const LayerRow& s, const LayerRow& b, LONG x, LONG i) {
                         Ops::Blend(o.pixels + i, s.pixels + i, b.pixels + i, k * maskTable[s.alpha[x]], c);
                     });
    }
};

template <class M>
constexpr BlendOpRow<LayerBlendMaskOp> kMaskRow{
    {nullptr, nullptr, &Masked<MaskWordOps<M>>::Run, &Masked<MaskByteOps<M>>::Run, &Masked<MaskByteOps<M>>::Run}};

}  // namespace

constinit const BlendOpRow<LayerBlendMaskOp> g_LayerBlendMaskOps[4] = {kMaskRow<Normal>, kMaskRow<Dissolve>,
                                                                        kMaskRow<Multiply>, kMaskRow<Screen>};
