#pragma once
// Per-pixel layer-blend arithmetic, shared by the named kernels and the compositors.
// Word16Ops works on 16-bit pixels with three channel masks; ByteOps on pixels whose
// first L bytes are channels. Both offer the four alpha cases with the same shapes:
//   ThreePlane(out, outAlpha, src, srcAlpha, base, baseAlpha, context, opacity)
//   SrcAlpha(out, src, srcAlpha, base, context, opacity)
//   Opacity(out, src, base, context, opacity)
//   Plain(out, src, base, context)
// Pixels are byte pointers; alpha values are passed as values, the output alpha by pointer.

#include <algorithm>
#include <cstring>

#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/LayerBlendChannels.h"
#include "Platform/Win32Types.h"

// opacity * alpha at or above this counts as fully opaque.
constexpr UINT kFullCoverage = 65280;

struct Channels16 {
    uint32_t mask[3];
    int param[3];
};

// An empty mask holds no channel; 1 keeps its shifts defined.
inline int ChannelParam16(WORD mask)
{
    if (mask == 0)
        return 1;
    BYTE position;
    BYTE width;
    AnalyzeChannelMask(mask, 2, nullptr, &position, &width);
    return width <= 8 ? position + width : width;
}

inline Channels16 MakeChannels16(const WORD (&masks)[3])
{
    return {{masks[0], masks[1], masks[2]},
            {ChannelParam16(masks[0]), ChannelParam16(masks[1]), ChannelParam16(masks[2])}};
}

inline uint32_t LoadWord(const BYTE* p)
{
    WORD w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline void StoreWord(BYTE* p, uint32_t value)
{
    const WORD w = static_cast<WORD>(value);
    std::memcpy(p, &w, sizeof w);
}

// The combining three-plane kernels: the source coverage e and the output alpha l, which
// is written whatever follows. The output pixel is not written when l is 0.
struct CombinedAlpha {
    int e;
    int l;
};

inline CombinedAlpha CombineAlpha(BYTE* outAlpha, BYTE sourceAlpha, BYTE baseAlpha, UINT opacity)
{
    const int e = int((opacity * sourceAlpha) >> 8);
    const int l = e + (((256 - e) * baseAlpha) >> 8);
    *outAlpha = BYTE(l);
    return {e, l};
}

template <class M>
struct Word16Ops {
    using Context = Channels16;
    // What a copy of one pixel moves: the whole word.
    static constexpr int kCopyBytes = 2;
    static Context MakeContext(const WORD (&masks)[3]) { return MakeChannels16(masks); }

    static uint32_t Blended(uint32_t S, uint32_t B, const Channels16& c)
    {
        uint32_t r = 0;
        for (int i = 0; i < 3; ++i)
            r |= M::Word(S, B, c.mask[i], c.param[i]);
        return r;
    }

    // The whole base word is added, so a carry from the bits below a channel may enter it.
    static uint32_t Weighted(uint32_t S, uint32_t B, const Channels16& c, int w)
    {
        uint32_t r = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = c.mask[i];
            if constexpr (M::kWeighting == BlendWeighting::ScaleSource) {
                r |= std::min((B & m) + ((((S & m) * w) >> 8) & m), m);
            } else {
                const int d = int(M::Word(S, B, m, c.param[i])) - int(B & m);
                r |= uint32_t(int(B) + ((d * w) >> 8)) & m;
            }
        }
        return r;
    }

    static uint32_t SrcAlphaValue(uint32_t S, int a, uint32_t B, const Channels16& c, UINT k)
    {
        const UINT ka = k * UINT(a);
        if constexpr (M::kShortcut16 == BlendShortcut16::Source) {
            if (ka >= kFullCoverage)
                return S;
        } else if constexpr (M::kShortcut16 == BlendShortcut16::Result) {
            if (ka >= kFullCoverage)
                return Blended(S, B, c);
        }
        return Weighted(S, B, c, int(ka >> 8));
    }

    static uint32_t OpacityValue(uint32_t S, uint32_t B, const Channels16& c, UINT k)
    {
        if constexpr (M::kShortcut16 == BlendShortcut16::Result) {
            if (k >= 255)
                return Blended(S, B, c);
        }
        return Weighted(S, B, c, int(k));
    }

    static void Plain(BYTE* out, const BYTE* s, const BYTE* b, const Channels16& c)
    {
        if constexpr (M::kPlainCopiesSource)
            StoreWord(out, LoadWord(s));
        else
            StoreWord(out, Blended(LoadWord(s), LoadWord(b), c));
    }

    static void SrcAlpha(BYTE* out, const BYTE* s, BYTE a, const BYTE* b, const Channels16& c, UINT k)
    {
        StoreWord(out, SrcAlphaValue(LoadWord(s), a, LoadWord(b), c, k));
    }

    static void Opacity(BYTE* out, const BYTE* s, const BYTE* b, const Channels16& c, UINT k)
    {
        StoreWord(out, OpacityValue(LoadWord(s), LoadWord(b), c, k));
    }

    static void ThreePlane(BYTE* out, BYTE* outAlpha, const BYTE* s, BYTE sa, const BYTE* b, BYTE ba,
                           const Channels16& c, UINT k)
    {
        if constexpr (M::kThreePlane == BlendThreePlane::Ignore) {
            SrcAlpha(out, s, sa, b, c, k);
        } else {
            const auto [e, l] = CombineAlpha(outAlpha, sa, ba, k);
            if (l == 0)
                return;
            const uint32_t S = LoadWord(s);
            if (l == e) {
                StoreWord(out, S);
                return;
            }
            const uint32_t B = LoadWord(b);
            uint32_t r = 0;
            for (int i = 0; i < 3; ++i) {
                const uint32_t m = c.mask[i];
                r |= uint32_t(int(B) + ((int(S & m) - int(B & m)) * e) / l) & m;
            }
            StoreWord(out, r);
        }
    }
};

struct NoChannels {};

template <class M, int L>
struct ByteOps {
    using Context = NoChannels;
    // What a copy of one pixel moves: bytes 0 to 2, whatever the pixel size.
    static constexpr int kCopyBytes = 3;
    static Context MakeContext(const WORD (&)[3]) { return {}; }

    static int WeightedChannel(int s, int b, int w)
    {
        if constexpr (M::kWeighting == BlendWeighting::ScaleSource)
            return std::min(b + ((s * w) >> 8), 255);
        else if constexpr (M::kWeighting == BlendWeighting::MixSignedSource)
            return std::clamp(b + (((2 * (s - 127)) * w) >> 8), 0, 255);
        else
            return b + (((M::Byte(s, b) - b) * w) >> 8);
    }

    static void Weighted(BYTE* out, const BYTE* s, const BYTE* b, int w)
    {
        for (int i = 0; i < L; ++i)
            out[i] = BYTE(WeightedChannel(s[i], b[i], w));
    }

    static void Plain(BYTE* out, const BYTE* s, const BYTE* b, const NoChannels&)
    {
        if constexpr (M::kPlainCopiesSource)
            std::memmove(out, s, L);
        else
            for (int i = 0; i < L; ++i)
                out[i] = BYTE(M::Byte(s[i], b[i]));
    }

    static void SrcAlpha(BYTE* out, const BYTE* s, BYTE a, const BYTE* b, const NoChannels&, UINT k)
    {
        Weighted(out, s, b, int((k * a) >> 8));
    }

    static void Opacity(BYTE* out, const BYTE* s, const BYTE* b, const NoChannels&, UINT k)
    {
        Weighted(out, s, b, int(k));
    }

    // Its opening is Word16Ops's written again: sharing it slowed the MMX-variant kernels by a fifth.
    static void ThreePlane(BYTE* out, BYTE* outAlpha, const BYTE* s, BYTE sa, const BYTE* b, BYTE ba,
                           const NoChannels& c, UINT k)
    {
        if constexpr (M::kThreePlane == BlendThreePlane::Ignore) {
            SrcAlpha(out, s, sa, b, c, k);
        } else {
            const auto [e, l] = CombineAlpha(outAlpha, sa, ba, k);
            if (l == 0)
                return;
            // The reciprocal of an output alpha of 1 or 2 does not fit the fixed point: divide.
            if (M::kThreePlane == BlendThreePlane::Divide || l <= 2) {
                for (int i = 0; i < L; ++i)
                    out[i] = BYTE(b[i] + ((s[i] - b[i]) * e) / l);
                return;
            }
            const int reciprocal = 65536 / l;
            for (int i = 0; i < L; ++i) {
                const int t = ((s[i] - b[i]) * e) >> 8;
                out[i] = BYTE(std::clamp(b[i] + ((t * reciprocal) >> 8), 0, 255));
            }
        }
    }
};

// The MMX kernels' variants of two modes.
namespace BlendChannel {

struct NormalMmx : Normal {
    static constexpr BlendThreePlane kThreePlane = BlendThreePlane::FixedPoint;
};

struct SignedAddMmx : SignedAdd {
    static constexpr BlendWeighting kWeighting = BlendWeighting::MixSignedSource;
};

}  // namespace BlendChannel
