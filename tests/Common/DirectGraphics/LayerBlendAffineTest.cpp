/*
 * Checks the affine layer blends, which sample a source through a scaled and rotated grid, against
 * a slow model built from Sample, Expect and the reference pixel arithmetic. The main test runs
 * each mode, pixel size and scenario of the plain and MMX tables on fresh layers and compares
 * whole buffers. Others compare unit steps with the 1:1 blends, follow a single copied row pixel
 * by pixel, and try empty rectangles.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendReference.h"

namespace {

namespace Ref = LayerBlendReference;
using Ref::Case;
using Ref::TestLayer;

constexpr LONG kSourceWidth = 6;
constexpr LONG kSourceHeight = 5;
constexpr LONG kOutWidth = 12;
constexpr LONG kOutHeight = 9;

// The base has the size of the output because it is read at the destination position; only the
// source goes through the transform. The seeds differ so that a mix-up of two layers shows in the
// pixels.
struct Layers {
    TestLayer source;
    TestLayer base;
    TestLayer output;

    Layers(LONG bpp, bool alphaPlanes, uint32_t seed)
        : source(kSourceWidth, kSourceHeight, bpp, alphaPlanes, seed),
          base(kOutWidth, kOutHeight, bpp, alphaPlanes, seed + 10),
          output(kOutWidth, kOutHeight, bpp, alphaPlanes, seed + 20)
    {
    }

    LayerBlendAffineParams Params(LONG bpp, UINT opacity, bool withSourceAlpha = true)
    {
        LayerBlendAffineParams p{bpp, kSourceWidth, kSourceHeight,
                                 source.Layer(), base.Layer(), output.Layer(), opacity, {0xF800, 0x07E0, 0x001F}};
        // Clearing the pointer is what selects the cases without source alpha, even if the layer
        // itself has an alpha plane.
        if (!withSourceAlpha)
            p.source.alpha = nullptr;
        return p;
    }
};

// Start and steps are fixed point with 16 fraction bits, so 65536 is one source pixel. (x0, y0) is
// the source position for the top left corner of dest.
struct Transform {
    RECT dest;
    LONGLONG x0;
    LONGLONG y0;
    AffineSteps steps;
};

// A rotation and scale whose samples run off every side of the source.
const Transform kTurned{{1, 2, 11, 8}, -3 * 65536 + 1234, -2 * 65536 + 500, {80000, -20000, 15000, 70000}};

// The sampled source pixel of destination (x, y), or false when it lies outside.
bool Sample(const Transform& t, LONG x, LONG y, LONG& sx, LONG& sy)
{
    const LONGLONG dx = x - t.dest.left;
    const LONGLONG dy = y - t.dest.top;
    const LONGLONG fx = t.x0 + dx * t.steps.xPerPixel + dy * t.steps.xPerRow;
    const LONGLONG fy = t.y0 + dx * t.steps.yPerPixel + dy * t.steps.yPerRow;
    // Rounds down, not towards zero. In the first row of kTurned the third pixel has fx = -195374
    // + 2 * 80000 = -35374, which is column -1 and outside; plain division would give column 0 and
    // sample it.
    sx = LONG(Ref::FloorDiv(fx, 65536));
    sy = LONG(Ref::FloorDiv(fy, 65536));
    return sx >= 0 && sx < kSourceWidth && sy >= 0 && sy < kSourceHeight;
}

// What the affine set should leave in `into`, which holds the output as it was.
void Expect(int mode, bool mmxTable, LONG bpp, bool sourceAlpha, UINT opacity, const Transform& t, Layers& layers,
            TestLayer& into)
{
    // Source alpha takes precedence over opacity, so it stays the source alpha case even at 256.
    // Without it, 256 or more counts as fully opaque.
    const Case c = sourceAlpha ? Case::SrcAlpha : opacity >= 256 ? Case::Plain : Case::Opacity;
    const bool copy =
        mode == BLENDMODE_COPY || (Ref::ArithmeticMode(mode, false) == BLENDMODE_NORMAL && c == Case::Plain);
    // Pixel sizes 0 and 1 leave the output as it was, with the single exception of a one-byte
    // Copy.
    if (bpp < 2 && !(mode == BLENDMODE_COPY && bpp == 1))
        return;
    const bool mmx = mmxTable && Ref::HasMmxRow(mode);
    for (LONG y = t.dest.top; y < t.dest.bottom; ++y)
        for (LONG x = t.dest.left; x < t.dest.right; ++x) {
            LONG sx, sy;
            // Samples outside the source leave the destination pixel alone; they are neither
            // clamped nor wrapped.
            if (!Sample(t, x, y, sx, sy))
                continue;
            const uint8_t* s = layers.source.Pixel(sx, sy);
            if (copy) {
                // At most three bytes are copied, so byte 3 of a 4-byte pixel keeps its old output
                // value.
                std::memcpy(into.Pixel(x, y), s, size_t(std::min<LONG>(bpp, 3)));
                continue;
            }
            const int sa = sourceAlpha ? *layers.source.Alpha(sx, sy) : 0;
            // The channel count is 4 only for 4-byte pixels in modes with an MMX row, and 3
            // otherwise. This is where the two tables may differ in byte 3.
            Ref::ExpectPixel(mode, c, bpp, mmx && bpp == 4 ? 4 : 3, mmx, s, sa, layers.base.Pixel(x, y), 0,
                             int(opacity), Ref::kFormats16[0], into.Pixel(x, y), nullptr);
        }
}

struct Scenario {
    const char* name;
    bool sourceAlpha;
    UINT opacity;
};

const Scenario kScenarios[] = {
    {"source alpha", true, 200},
    {"source alpha at full opacity", true, 256},
    {"opacity", false, 130},
    {"plain", false, 256},
};

TEST(LayerBlendAffine, EveryModeFormatAndCaseMatchesTheModel)
{
    uint32_t seed = 300;
    for (bool mmxTable : {false, true}) {
        const BlendOpTable<LayerBlendAffineOp>& table =
            mmxTable ? g_LayerBlendAffineMmxOps : g_LayerBlendAffinePlainOps;
        for (int mode = 0; mode < BLENDMODE_COUNT; ++mode)
            for (LONG bpp = 0; bpp <= 4; ++bpp)
                for (const Scenario& s : kScenarios) {
                    // All three alpha planes are given; base and output alpha are never touched.
                    Layers layers(std::max<LONG>(bpp, 1), true, seed += 17);
                    // Starts from the output before the blend, so comparing whole buffers also
                    // catches writes outside the rectangle or to skipped pixels. The model has to
                    // run on this copy first, while the layers are unchanged.
                    TestLayer want = layers.output;
                    Expect(mode, mmxTable, bpp, s.sourceAlpha, s.opacity, kTurned, layers, want);
                    table[mode]->slot[bpp](layers.Params(bpp, s.opacity, s.sourceAlpha), kTurned.dest, kTurned.x0,
                                           kTurned.y0, kTurned.steps);
                    SCOPED_TRACE(testing::Message() << (mmxTable ? "MMX" : "plain") << " mode " << mode << " bpp "
                                                    << bpp << ", " << s.name);
                    EXPECT_EQ(layers.output.pixels, want.pixels);
                    EXPECT_EQ(layers.output.alpha, want.alpha);
                }
    }
}

// With unit steps from the origin the affine set gives the 1:1 result on the top-left area.
TEST(LayerBlendAffine, UnitStepsGiveTheOneToOneResult)
{
    const Transform unit{{0, 0, kSourceWidth, kSourceHeight}, 0, 0, {65536, 0, 0, 65536}};
    for (int mode : {BLENDMODE_NORMAL, BLENDMODE_SCREEN, BLENDMODE_SIGNEDADD, BLENDMODE_VIVIDLIGHT})
        for (LONG bpp = 2; bpp <= 4; ++bpp)
            for (const Scenario& s : kScenarios) {
                Layers layers(bpp, false, 500 + uint32_t(mode * 5 + bpp));
                // The 1:1 parameters below take the source layer as it is, so the alpha plane must
                // exist only in scenarios that use it.
                layers.source = TestLayer(kSourceWidth, kSourceHeight, bpp, s.sourceAlpha, 77);
                // Both blends must start from equal output pixels, because the area outside the 6
                // x 5 rectangle is compared too.
                TestLayer oneToOne = layers.output;
                const LayerBlendParams p{kSourceWidth, kSourceHeight, bpp,
                                         layers.source.Layer(), layers.base.Layer(), oneToOne.Layer(),
                                         s.opacity, {0xF800, 0x07E0, 0x001F}};
                g_LayerBlendPlainOps[mode]->slot[bpp](p);
                g_LayerBlendAffinePlainOps[mode]->slot[bpp](layers.Params(bpp, s.opacity, s.sourceAlpha), unit.dest, 0,
                                                            0, unit.steps);
                // The 1:1 Normal copy carries byte 3 along; the affine copy does not.
                if (bpp == 4 && mode == BLENDMODE_NORMAL && !s.sourceAlpha && s.opacity == 256)
                    for (LONG y = 0; y < kSourceHeight; ++y)
                        for (LONG x = 0; x < kSourceWidth; ++x)
                            oneToOne.Pixel(x, y)[3] = layers.output.Pixel(x, y)[3];
                SCOPED_TRACE(testing::Message() << "mode " << mode << " bpp " << bpp << ", " << s.name);
                EXPECT_EQ(layers.output.pixels, oneToOne.pixels);
            }
}

// One row of 3-byte pixels copied through the Copy row; returns the red byte of each output pixel.
std::vector<int> CopyRow(LONGLONG x0, LONG xStep, LONG width)
{
    // Red bytes 10 to 13 name the source column they come from. The output starts at 0, so a 0 in
    // the result means that the pixel was never written.
    TestLayer source(4, 1, 3, false, 1);
    for (LONG x = 0; x < 4; ++x)
        source.Pixel(x, 0)[0] = uint8_t(10 + x);
    TestLayer output(width, 1, 3, false, 2);
    for (LONG x = 0; x < width; ++x)
        output.Pixel(x, 0)[0] = 0;
    // The output also serves as the base, which a Copy does not need.
    const LayerBlendAffineParams p{3, 4, 1, source.Layer(), output.Layer(), output.Layer(), 256, {}};
    const AffineSteps steps{xStep, 0, 0, 65536};
    g_LayerBlendAffinePlainOps[BLENDMODE_COPY]->slot[3](p, RECT{0, 0, width, 1}, x0, 0, steps);
    std::vector<int> red;
    for (LONG x = 0; x < width; ++x)
        red.push_back(output.Pixel(x, 0)[0]);
    return red;
}

TEST(LayerBlendAffine, SamplingMirrorsRepeatsAndRoundsDown)
{
    // Stepping back one pixel from column 3 mirrors the row. In the next line half steps give 0,
    // 0.5, 1, 1.5 and so on, which round down so that each column appears twice.
    EXPECT_EQ(CopyRow(3 * 65536, -65536, 4), (std::vector<int>{13, 12, 11, 10}));
    EXPECT_EQ(CopyRow(0, 32768, 6), (std::vector<int>{10, 10, 11, 11, 12, 12}));
    // Half a pixel left of the source is column -1: outside, so left alone.
    EXPECT_EQ(CopyRow(-32768, 65536, 4), (std::vector<int>{0, 10, 11, 12}));
}

TEST(LayerBlendAffine, EmptyRectanglesProcessNothing)
{
    Layers layers(3, true, 900);
    const TestLayer before = layers.output;
    // One rectangle has zero width, the other has its bottom above its top. Neither may write
    // anything in any mode.
    for (int mode = 0; mode < BLENDMODE_COUNT; ++mode)
        for (const RECT& r : {RECT{4, 1, 4, 8}, RECT{1, 5, 9, 2}})
            g_LayerBlendAffineMmxOps[mode]->slot[3](layers.Params(3, 200), r, 0, 0, kTurned.steps);
    EXPECT_EQ(layers.output.pixels, before.pixels);
}

TEST(LayerBlendAffine, CurrentArrayIsThePlainArray)
{
    // The pointer must select the plain table here, since nothing in these tests switches it to
    // the MMX one.
    EXPECT_EQ(g_pLayerBlendAffineOps, &g_LayerBlendAffinePlainOps);
}

}  // namespace
