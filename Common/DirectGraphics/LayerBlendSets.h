#pragma once
// Pieces shared by the layer-blend operation sets: walking the rows of a layer, and the
// rows each blend mode gets.

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendPixel.h"

// The current row of one layer; a missing pixel or alpha pointer stays null.
struct LayerRow {
    BYTE* pixels;
    LONG pitch;
    BYTE* alpha;
    LONG alphaPitch;

    explicit LayerRow(const LayerBlendLayer& layer)
        : pixels(layer.pixels), pitch(layer.pitch), alpha(layer.alpha), alphaPitch(layer.alphaPitch)
    {
    }

    // A plane of alpha values alone.
    LayerRow(BYTE* alphaPlane, LONG planePitch)
        : pixels(nullptr), pitch(0), alpha(alphaPlane), alphaPitch(planePitch)
    {
    }

    void Next()
    {
        if (pixels)
            pixels += pitch;
        if (alpha)
            alpha += alphaPitch;
    }
};

// fn(output row, source row, base row, x, byte offset of pixel x) over width x height pixels.
template <class Fn>
void ForEachPixel(LONG width, LONG height, LONG bytesPerPixel, LayerRow out, LayerRow src, LayerRow base, Fn&& fn)
{
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x)
            fn(out, src, base, x, x * bytesPerPixel);
        out.Next();
        src.Next();
        base.Next();
    }
}

// The four alpha cases of a 1:1 compositor over width x height pixels. The source row's
// alpha plane decides the case; sourcePixel(source row, byte offset) gives the source pixel.
template <class Ops, class SourcePixel>
void BlendByCase(LONG width, LONG height, LONG bytesPerPixel, const LayerBlendLayer& output, LayerRow source,
                 const LayerBlendLayer& base, const WORD (&masks)[3], UINT k, SourcePixel&& sourcePixel)
{
    const auto c = Ops::MakeContext(masks);
    const auto each = [&](auto&& fn) {
        ForEachPixel(width, height, bytesPerPixel, LayerRow(output), source, LayerRow(base), fn);
    };
    if (source.alpha && base.alpha && output.alpha) {
        each([&](LayerRow& o, const LayerRow& s, const LayerRow& b, LONG x, LONG i) {
            Ops::ThreePlane(o.pixels + i, o.alpha + x, sourcePixel(s, i), s.alpha[x], b.pixels + i, b.alpha[x], c, k);
        });
    } else if (source.alpha) {
        each([&](LayerRow& o, const LayerRow& s, const LayerRow& b, LONG x, LONG i) {
            Ops::SrcAlpha(o.pixels + i, sourcePixel(s, i), s.alpha[x], b.pixels + i, c, k);
        });
    } else if (IsPlainBlend(nullptr, k)) {
        each([&](LayerRow& o, const LayerRow& s, const LayerRow& b, LONG, LONG i) {
            Ops::Plain(o.pixels + i, sourcePixel(s, i), b.pixels + i, c);
        });
    } else {
        each([&](LayerRow& o, const LayerRow& s, const LayerRow& b, LONG, LONG i) {
            Ops::Opacity(o.pixels + i, sourcePixel(s, i), b.pixels + i, c, k);
        });
    }
}

// The own rows of a set; the modes without arithmetic of their own take the Normal row.
template <class Op>
struct ModeRows {
    const BlendOpRow<Op>* normal;
    const BlendOpRow<Op>* add;
    const BlendOpRow<Op>* multiply;
    const BlendOpRow<Op>* screen;
    const BlendOpRow<Op>* signedAdd;
    const BlendOpRow<Op>* copy;
    const BlendOpRow<Op>* dissolve;
    const BlendOpRow<Op>* subtract;
    const BlendOpRow<Op>* overlay;
    const BlendOpRow<Op>* hardLight;
    const BlendOpRow<Op>* vividLight;
    const BlendOpRow<Op>* darken;
    const BlendOpRow<Op>* lighten;
    const BlendOpRow<Op>* difference;
    const BlendOpRow<Op>* exclusion;
};

template <class Op>
constexpr BlendOpTable<Op> MakeBlendOpTable(const ModeRows<Op>& r)
{
    BlendOpTable<Op> table{};
    table.fill(r.normal);
    table[BLENDMODE_ADD] = r.add;
    table[BLENDMODE_MULTIPLY] = r.multiply;
    table[BLENDMODE_SCREEN] = r.screen;
    table[BLENDMODE_SIGNEDADD] = r.signedAdd;
    table[BLENDMODE_COPY] = r.copy;
    table[BLENDMODE_DISSOLVE] = r.dissolve;
    table[BLENDMODE_SUBTRACT] = r.subtract;
    table[BLENDMODE_OVERLAY] = r.overlay;
    table[BLENDMODE_HARDLIGHT] = r.hardLight;
    table[BLENDMODE_VIVIDLIGHT] = r.vividLight;
    table[BLENDMODE_DARKEN] = r.darken;
    table[BLENDMODE_LIGHTEN] = r.lighten;
    table[BLENDMODE_DIFFERENCE] = r.difference;
    table[BLENDMODE_EXCLUSION] = r.exclusion;
    return table;
}

// The rows of a set whose compositors are C<Ops>::Run; NormalC<Ops>::Run serves the Normal
// rows (the copy selector where a set has one). 16-bit pixels use Word16Ops, 3 and 4 bytes
// ByteOps; the MMX rows hold 3- and 4-byte compositors of their own.
template <auto empty, template <class> class C, template <class> class NormalC = C>
struct BlendSetRows {
    using Op = decltype(empty);

    template <class M16, class M24 = M16>
    static constexpr BlendOpRow<Op> kMode{
        {empty, empty, &C<Word16Ops<M16>>::Run, &C<ByteOps<M24, 3>>::Run, &C<ByteOps<M24, 3>>::Run}};

    static constexpr BlendOpRow<Op> kNormal{{empty, empty, &NormalC<Word16Ops<BlendChannel::Normal>>::Run,
                                             &NormalC<ByteOps<BlendChannel::Normal, 3>>::Run,
                                             &NormalC<ByteOps<BlendChannel::Normal, 3>>::Run}};
    static constexpr BlendOpRow<Op> kNormalMmx{{empty, empty, &NormalC<Word16Ops<BlendChannel::Normal>>::Run,
                                                &NormalC<ByteOps<BlendChannel::NormalMmx, 3>>::Run,
                                                &NormalC<ByteOps<BlendChannel::NormalMmx, 4>>::Run}};
    static constexpr BlendOpRow<Op> kAddMmx{{empty, empty, &C<Word16Ops<BlendChannel::Add>>::Run,
                                             &C<ByteOps<BlendChannel::Add, 3>>::Run,
                                             &C<ByteOps<BlendChannel::Add, 4>>::Run}};
    // The 3-byte MMX compositor mixes through the MMX kernels; the 4-byte one clamps first.
    static constexpr BlendOpRow<Op> kSignedAddMmx{{empty, empty, &C<Word16Ops<BlendChannel::SignedAdd>>::Run,
                                                   &C<ByteOps<BlendChannel::SignedAddMmx, 3>>::Run,
                                                   &C<ByteOps<BlendChannel::SignedAdd, 4>>::Run}};

    // copy: the set's Copy row, or its Normal row where it has none.
    static constexpr BlendOpTable<Op> PlainTable(const BlendOpRow<Op>* copy)
    {
        return MakeBlendOpTable(PlainRows(copy));
    }

    static constexpr BlendOpTable<Op> MmxTable(const BlendOpRow<Op>* copy)
    {
        ModeRows<Op> rows = PlainRows(copy);
        rows.normal = &kNormalMmx;
        rows.add = &kAddMmx;
        rows.signedAdd = &kSignedAddMmx;
        return MakeBlendOpTable(rows);
    }

private:
    static constexpr ModeRows<Op> PlainRows(const BlendOpRow<Op>* copy)
    {
        using namespace BlendChannel;
        return {&kNormal,           &kMode<Add>,       &kMode<Multiply>,  &kMode<Screen>,    &kMode<SignedAdd>,
                copy,               &kMode<Dissolve>,  &kMode<Subtract>,  &kMode<Overlay>,   &kMode<HardLight>,
                &kMode<Lighten, VividLight>,           &kMode<Darken>,    &kMode<Lighten>,   &kMode<Difference>,
                &kMode<Exclusion>};
    }
};
