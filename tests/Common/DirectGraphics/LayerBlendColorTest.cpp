/*
 * Runs the blend operations that take one constant colour as their source and compares the
 * complete output buffers with a model. For each mode, pixel size, 16-bit format and scenario,
 * Layers builds fresh coverage, base and output planes, the model writes its pixels into a copy of
 * the output, and the operation then runs on the real one. The worked cases pin single bytes.
 */
#include <gtest/gtest.h>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendReference.h"

namespace {

namespace Ref = LayerBlendReference;
using Ref::Case;
using Ref::TestLayer;

constexpr LONG kWidth = 7;
constexpr LONG kHeight = 4;

struct Scenario {
    const char* name;
    bool coverage;
    bool baseAlpha;
    bool outputAlpha;
    UINT opacity;
};

// WorkedCases picks entries 1 and 3 by index, so the order of this table matters.
const Scenario kScenarios[] = {
    {"three planes", true, true, true, 220},
    {"coverage without output alpha", true, true, false, 256},
    {"opacity", false, true, true, 90},
    {"plain", false, false, false, 256},
};

struct Layers {
    TestLayer coverage;
    TestLayer base;
    TestLayer output;

    Layers(LONG bpp, const Scenario& s, uint32_t seed)
        : coverage(kWidth, kHeight, 1, s.coverage, seed), base(kWidth, kHeight, bpp, s.baseAlpha, seed + 10),
          output(kWidth, kHeight, bpp, s.outputAlpha, seed + 20)
    {
    }

    LayerBlendColorParams Params(LONG bpp, DWORD color, UINT opacity, const Ref::Format16& f)
    {
        // data() of an empty vector need not be null, so a missing coverage plane is passed as
        // null explicitly.
        BYTE* plane = coverage.alpha.empty() ? nullptr : coverage.alpha.data();
        return {kWidth, kHeight, bpp, output.Layer(), base.Layer(), color, plane, coverage.alphaPitch,
                opacity, {f.masks[0], f.masks[1], f.masks[2]}};
    }
};

TEST(LayerBlendColor, EveryModeFormatAndCaseMatchesTheModel)
{
    const DWORD color = 0x5AC3817E;
    const uint8_t colorBytes[4] = {0x7E, 0x81, 0xC3, 0x5A};
    uint32_t seed = 600;
    for (int mode = 0; mode < BLENDMODE_COUNT; ++mode)
        for (LONG bpp = 0; bpp <= 4; ++bpp)
            for (const Ref::Format16& f : Ref::kFormats16) {
                // The masks matter only to 2-byte pixels, so the other sizes run once, with the
                // first format.
                if (bpp != 2 && &f != &Ref::kFormats16[0])
                    continue;
                for (const Scenario& s : kScenarios) {
                    // Size 0 still gets a layer of one byte per pixel, while the operation is told
                    // the real bpp. The step of 13 never meets the offsets 10 and 20 inside
                    // Layers, so no two planes share a seed.
                    Layers layers(std::max<LONG>(bpp, 1), s, seed += 13);
                    // Has to be copied before the operation runs: whatever the model does not
                    // write must come out unchanged.
                    TestLayer want = layers.output;
                    // Coverage decides first, and opacity counts only without it: the four
                    // scenarios give ThreePlane, SrcAlpha, Opacity and Plain in turn.
                    const Case c = s.coverage ? (s.baseAlpha && s.outputAlpha ? Case::ThreePlane : Case::SrcAlpha)
                                              : s.opacity >= 256 ? Case::Plain : Case::Opacity;
                    // Copy takes the Normal row here.
                    const int arithmetic = mode == BLENDMODE_COPY ? BLENDMODE_NORMAL : mode;
                    // For bpp 0 and 1 the loop body never runs, so those slots are expected to
                    // leave the output alone.
                    for (LONG y = 0; bpp >= 2 && y < kHeight; ++y)
                        for (LONG x = 0; x < kWidth; ++x) {
                            const int sa = s.coverage ? *layers.coverage.Alpha(x, y) : 0;
                            const int ba = s.baseAlpha ? *layers.base.Alpha(x, y) : 0;
                            // Only the three-plane case hands over an alpha to write. The
                            // "opacity" scenario has an output alpha plane too, and it must stay
                            // as it was.
                            Ref::ExpectPixel(arithmetic, c, bpp, 3, false, colorBytes, sa, layers.base.Pixel(x, y), ba,
                                             int(s.opacity), f, want.Pixel(x, y),
                                             c == Case::ThreePlane ? want.Alpha(x, y) : nullptr);
                        }
                    g_LayerBlendColorOps[mode]->slot[bpp](layers.Params(bpp, color, s.opacity, f));
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " bpp " << bpp << " " << f.name << ", "
                                                    << s.name);
                    EXPECT_EQ(layers.output.pixels, want.pixels);
                    EXPECT_EQ(layers.output.alpha, want.alpha);
                }
            }
}

TEST(LayerBlendColor, WorkedCases)
{
    // Layers reads only the plane flags of a Scenario; the opacity goes to Params, so this entry
    // also serves the half-opacity case.
    const Scenario plain = kScenarios[3];
    // A 2-byte fill writes the whole colour word, bits outside the masks included.
    Layers fill(2, plain, 1);
    g_LayerBlendColorOps[BLENDMODE_NORMAL]->slot[2](fill.Params(2, 0xABCD8421, 256, Ref::kFormats16[1]));
    for (LONG x = 0; x < kWidth; ++x) {
        EXPECT_EQ(fill.output.Pixel(x, 2)[0], 0x21);
        EXPECT_EQ(fill.output.Pixel(x, 2)[1], 0x84);
    }

    // Half opacity rounds down either way: base 10 under 5 and base 5 under 10 both give 7.
    Layers half(3, plain, 2);
    half.base.Pixel(0, 0)[0] = 10;
    half.base.Pixel(0, 0)[1] = 5;
    // Both channels are (5 + 10) * 128 / 256 = 7.5, cut to 7. Cutting the difference toward zero
    // instead would give 10 - 2 = 8 in the first.
    g_LayerBlendColorOps[BLENDMODE_NORMAL]->slot[3](half.Params(3, 0x000A05, 128, Ref::kFormats16[0]));
    EXPECT_EQ(half.output.Pixel(0, 0)[0], 7);
    EXPECT_EQ(half.output.Pixel(0, 0)[1], 7);

    // Full coverage at full opacity weighs 255/256 on byte channels, exactly the colour on 2 bytes.
    Scenario covered = kScenarios[1];
    covered.outputAlpha = false;
    Layers bytes(3, covered, 3);
    Layers words(2, covered, 4);
    for (Layers* l : {&bytes, &words}) {
        l->coverage.alpha.assign(l->coverage.alpha.size(), 255);
        // Over a black base the result shows the weight of the source alone: 255 * 255 / 256 is
        // cut to 254.
        l->base.pixels.assign(l->base.pixels.size(), 0);
    }
    g_LayerBlendColorOps[BLENDMODE_NORMAL]->slot[3](bytes.Params(3, 0xFFFFFF, 256, Ref::kFormats16[0]));
    g_LayerBlendColorOps[BLENDMODE_NORMAL]->slot[2](words.Params(2, 0xFFFF, 256, Ref::kFormats16[0]));
    EXPECT_EQ(bytes.output.Pixel(3, 1)[0], 254);
    EXPECT_EQ(words.output.Pixel(3, 1)[0], 0xFF);
    EXPECT_EQ(words.output.Pixel(3, 1)[1], 0xFF);
}

}  // namespace
