/*
 * Runs the 1:1 layer blends of the plain and MMX arrays on random layers and compares whole
 * buffers with the LayerBlendReference model. A Scenario says which layers have an alpha plane and
 * at what opacity; CaseOf turns that into the model's case, Layers builds the buffers and Expect
 * works out the output. The expected layer must be computed before the blend is called, since
 * in-place and overlapping runs overwrite the base that the model reads. Further tests cover long
 * rows, shifted copies, and pixel sizes or rectangles that leave nothing to blend.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendReference.h"

namespace {

namespace Ref = LayerBlendReference;
using Ref::Case;
using Ref::TestLayer;

struct Scenario {
    const char* name;
    bool sourceAlpha;
    bool baseAlpha;
    bool outputAlpha;
    UINT opacity;
};

// Entry 0 must stay a ThreePlane case, 2 a SrcAlpha case and 4 an Opacity case, because later
// tests pick them by index.
const Scenario kScenarios[] = {
    {"three planes", true, true, true, 200},
    {"three planes at full opacity", true, true, true, 256},
    {"source alpha without base alpha", true, false, true, 180},
    {"source alpha without output alpha", true, true, false, 256},
    {"opacity", false, true, true, 100},
    {"opacity 255", false, false, false, 255},
    {"plain", false, true, true, 256},
};

// A source alpha plane outranks opacity: with one, the case is ThreePlane if the other two planes
// exist and SrcAlpha if not, even at opacity 256.
Case CaseOf(const Scenario& s)
{
    if (s.sourceAlpha)
        return s.baseAlpha && s.outputAlpha ? Case::ThreePlane : Case::SrcAlpha;
    // Opacity 255 is still a weight, 255/256, so it does not count as Plain; that starts at 256.
    return s.opacity >= 256 ? Case::Plain : Case::Opacity;
}

constexpr LONG kWidth = 9;
constexpr LONG kHeight = 4;

struct Layers {
    TestLayer source;
    TestLayer base;
    TestLayer output;

    // Each layer uses its seed for pixels and the next one for alpha, so one set takes seed to
    // seed + 21. A step of 31 between sets keeps them from sharing random data.
    Layers(LONG bpp, const Scenario& s, uint32_t seed)
        : source(kWidth, kHeight, bpp, s.sourceAlpha, seed), base(kWidth, kHeight, bpp, s.baseAlpha, seed + 10),
          output(kWidth, kHeight, bpp, s.outputAlpha, seed + 20)
    {
    }

    // The result points into the vectors of this object and must not outlive it. With inPlace the
    // output is the base layer, its alpha plane included, and the output member is left out.
    LayerBlendParams Params(LONG bpp, UINT opacity, const Ref::Format16& f, bool inPlace = false)
    {
        LayerBlendParams p{kWidth, kHeight, bpp, source.Layer(), base.Layer(), inPlace ? base.Layer() : output.Layer(),
                           opacity, {f.masks[0], f.masks[1], f.masks[2]}};
        return p;
    }
};

// The output the 1:1 set should give; `into` holds the output as it was and is updated.
void Expect(int mode, bool mmxTable, LONG bpp, const Scenario& s, const Ref::Format16& f, TestLayer& source,
            TestLayer& base, TestLayer& into)
{
    const Case c = CaseOf(s);
    // Modes without arithmetic of their own count as Normal, so BLENDMODE_SOFTLIGHT in the Plain
    // case is a copy too. A copy moves all bpp bytes, whereas a plain blend of a 4-byte pixel
    // writes only three.
    const bool copy =
        mode == BLENDMODE_COPY || (Ref::ArithmeticMode(mode, false) == BLENDMODE_NORMAL && c == Case::Plain);
    // In the MMX array only the rows with Normal, Add or SignedAdd arithmetic follow the MMX
    // model; the others must match the plain one.
    const bool mmx = mmxTable && Ref::HasMmxRow(mode);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            if (copy) {
                std::memcpy(into.Pixel(x, y), source.Pixel(x, y), size_t(bpp));
                // With a source alpha plane this is reached only in Copy mode, because the Plain
                // case means that the source has none.
                if (source.Alpha(x, y) && into.Alpha(x, y))
                    *into.Alpha(x, y) = *source.Alpha(x, y);
                continue;
            }
            // The 0 for an absent plane never affects a result: SrcAlpha ignores ba, Opacity and
            // Plain ignore both values, and ThreePlane has both planes.
            const int sa = source.Alpha(x, y) ? *source.Alpha(x, y) : 0;
            const int ba = base.Alpha(x, y) ? *base.Alpha(x, y) : 0;
            // Alpha is passed for ThreePlane alone, where the model changes it only under Normal
            // arithmetic. At opacity 200 with sa 128 and ba 128, e is 100 and the output alpha is
            // 100 + 156 x 128 / 256 = 178, so the colour moves 100/178 of the way to the source.
            Ref::ExpectPixel(mode, c, bpp, mmx && bpp == 4 ? 4 : 3, mmx, source.Pixel(x, y), sa, base.Pixel(x, y), ba,
                             int(s.opacity), f, into.Pixel(x, y), c == Case::ThreePlane ? into.Alpha(x, y) : nullptr);
        }
}

const char* TableName(bool mmx) { return mmx ? "MMX" : "plain"; }

TEST(LayerBlendOneToOne, EveryModeFormatAndAlphaCaseMatchesTheModel)
{
    uint32_t seed = 100;
    for (bool mmxTable : {false, true}) {
        const BlendOpTable<LayerBlendOp>& table = mmxTable ? g_LayerBlendMmxOps : g_LayerBlendPlainOps;
        for (int mode = 0; mode < BLENDMODE_COUNT; ++mode)
            for (LONG bpp = 2; bpp <= 4; ++bpp)
                for (const Ref::Format16& f : Ref::kFormats16) {
                    // The masks matter to the model for 2-byte pixels only, so other sizes run
                    // once, with the first format. Comparing addresses works because f is a
                    // reference into the array, not a copy.
                    if (bpp != 2 && &f != &Ref::kFormats16[0])
                        continue;
                    for (const Scenario& s : kScenarios) {
                        Layers layers(bpp, s, seed += 31);
                        TestLayer want = layers.output;
                        Expect(mode, mmxTable, bpp, s, f, layers.source, layers.base, want);
                        // Taken before the call, so that a blend that writes into its inputs is
                        // caught below.
                        const TestLayer sourceBefore = layers.source;
                        const TestLayer baseBefore = layers.base;
                        table[mode]->slot[bpp](layers.Params(bpp, s.opacity, f));
                        SCOPED_TRACE(testing::Message() << TableName(mmxTable) << " mode " << mode << " bpp " << bpp
                                                        << " " << f.name << ", " << s.name);
                        EXPECT_EQ(layers.output.pixels, want.pixels);
                        EXPECT_EQ(layers.output.alpha, want.alpha);
                        EXPECT_EQ(layers.source.pixels, sourceBefore.pixels);
                        EXPECT_EQ(layers.base.pixels, baseBefore.pixels);
                        EXPECT_EQ(layers.base.alpha, baseBefore.alpha);
                    }
                }
    }
}

// The base may be the output: the three-plane case reads the base alpha before it writes.
TEST(LayerBlendOneToOne, BlendsOntoTheBaseInPlace)
{
    const Scenario& s = kScenarios[0];
    for (int mode : {BLENDMODE_NORMAL, BLENDMODE_MULTIPLY, BLENDMODE_EXCLUSION})
        for (LONG bpp = 2; bpp <= 4; ++bpp) {
            Layers layers(bpp, s, 7000 + uint32_t(mode * 8 + bpp));
            // A separate copy, so Expect reads the untouched base while it writes. Calling the
            // blend first would feed already blended pixels to the model.
            TestLayer want = layers.base;
            Expect(mode, false, bpp, s, Ref::kFormats16[0], layers.source, layers.base, want);
            g_LayerBlendPlainOps[mode]->slot[bpp](layers.Params(bpp, s.opacity, Ref::kFormats16[0], true));
            SCOPED_TRACE(testing::Message() << "mode " << mode << " bpp " << bpp);
            EXPECT_EQ(layers.base.pixels, want.pixels);
            EXPECT_EQ(layers.base.alpha, want.alpha);
        }
}

// Long rows go many pixels at a time: every row length, in place or not, keeps the model's result.
TEST(LayerBlendOneToOne, LongRowsMatchTheModel)
{
    uint32_t seed = 12000;
    for (int mode : {BLENDMODE_NORMAL, BLENDMODE_ADD, BLENDMODE_SUBTRACT, BLENDMODE_DARKEN, BLENDMODE_LIGHTEN,
                     BLENDMODE_DIFFERENCE, BLENDMODE_MULTIPLY, BLENDMODE_SCREEN})
        for (LONG bpp : {2, 3, 4})
            for (const Ref::Format16& f : Ref::kFormats16)
                for (LONG width : {1, 3, 4, 7, 8, 11, 16, 31, 32, 33, 64, 65, 130, 200})
                    for (const Scenario& s : kScenarios)
                        for (bool inPlace : {false, true}) {
                            // In place, the output has the base's alpha plane.
                            if ((bpp != 2 && &f != &Ref::kFormats16[0]) || (bpp == 2 && mode != BLENDMODE_NORMAL) ||
                                (inPlace && s.baseAlpha != s.outputAlpha))
                                continue;
                            // Two rows are enough to vary the alignment: the second starts width x
                            // bpp + 5 bytes after the first, for instance 37 bytes at width 8 with
                            // 4-byte pixels.
                            TestLayer source(width, 2, bpp, s.sourceAlpha, seed += 7);
                            TestLayer base(width, 2, bpp, s.baseAlpha, seed + 1);
                            TestLayer output(width, 2, bpp, s.outputAlpha, seed + 2);
                            // Has to be a reference, so that the blend and the comparison work on
                            // the real layer; want is the copy.
                            TestLayer& into = inPlace ? base : output;
                            TestLayer want = into;
                            const Case c = CaseOf(s);
                            for (LONG y = 0; y < 2; ++y)
                                for (LONG x = 0; x < width; ++x) {
                                    if (Ref::ArithmeticMode(mode, false) == BLENDMODE_NORMAL && c == Case::Plain) {
                                        std::memcpy(want.Pixel(x, y), source.Pixel(x, y), size_t(bpp));
                                        continue;
                                    }
                                    // Three lanes and no MMX: the fourth byte of a 4-byte pixel
                                    // must keep what the output, or in place the base, held
                                    // before.
                                    Ref::ExpectPixel(mode, c, bpp, 3, false, source.Pixel(x, y),
                                                     source.Alpha(x, y) ? *source.Alpha(x, y) : 0, base.Pixel(x, y),
                                                     base.Alpha(x, y) ? *base.Alpha(x, y) : 0, int(s.opacity), f,
                                                     want.Pixel(x, y), c == Case::ThreePlane ? want.Alpha(x, y) : nullptr);
                                }
                            const LayerBlendParams p{width, 2, bpp, source.Layer(), base.Layer(), into.Layer(),
                                                     s.opacity, {f.masks[0], f.masks[1], f.masks[2]}};
                            g_LayerBlendPlainOps[mode]->slot[bpp](p);
                            SCOPED_TRACE(testing::Message() << "mode " << mode << " bpp " << bpp << " " << f.name
                                                            << " width " << width << ", " << s.name
                                                            << (inPlace ? ", in place" : ""));
                            EXPECT_EQ(into.pixels, want.pixels);
                            EXPECT_EQ(into.alpha, want.alpha);
                        }
}

// An output one pixel past its base reads what the pixel before it wrote, as pixel after pixel does.
TEST(LayerBlendOneToOne, OverlappingRowsOfNormalGoPixelByPixel)
{
    for (LONG bpp : {2, 3, 4})
        for (const Scenario& s : {kScenarios[2], kScenarios[4]}) {
            constexpr LONG kLong = 40;
            const Ref::Format16& f = Ref::kFormats16[0];
            TestLayer source(kLong, 1, bpp, s.sourceAlpha, 13000 + uint32_t(bpp));
            // One pixel wider than the source, so the last output pixel, at x + 1 = 40, still lies
            // inside the layer. It needs no alpha plane, because neither scenario is a ThreePlane
            // case.
            TestLayer shared(kLong + 1, 1, bpp, false, 13100 + uint32_t(bpp));
            TestLayer want = shared;
            // The model both reads and writes want: the base of pixel x is what step x - 1 wrote,
            // so this loop has to run from left to right.
            for (LONG x = 0; x < kLong; ++x)
                Ref::ExpectPixel(BLENDMODE_NORMAL, CaseOf(s), bpp, 3, false, source.Pixel(x, 0),
                                 source.Alpha(x, 0) ? *source.Alpha(x, 0) : 0, want.Pixel(x, 0), 0, int(s.opacity), f,
                                 want.Pixel(x + 1, 0), nullptr);
            const LayerBlendParams p{kLong, 1, bpp, source.Layer(),
                                     {shared.Pixel(0, 0), shared.pitch, nullptr, 0},
                                     {shared.Pixel(1, 0), shared.pitch, nullptr, 0}, s.opacity,
                                     {f.masks[0], f.masks[1], f.masks[2]}};
            g_LayerBlendPlainOps[BLENDMODE_NORMAL]->slot[bpp](p);
            SCOPED_TRACE(testing::Message() << "bpp " << bpp << ", " << s.name);
            EXPECT_EQ(shared.pixels, want.pixels);
        }
}

// Rows that follow each other in both layers go in one move, which must leave what row after
// row leaves, also onto the same plane shifted by whole rows either way.
TEST(LayerBlendOneToOne, CopiesOfRowsThatFollowEachOtherMoveAsRowAfterRow)
{
    constexpr LONG kSpan = 5;
    constexpr LONG kRows = 4;
    constexpr LONG kBpp = 4;
    constexpr size_t kRowBytes = kSpan * kBpp;
    // The buffer has 16 rows and 4 of them move from row 6, so a shift must stay within -6 to 6; a
    // shift of 6 fills rows 12 to 15, the last ones.
    for (const LONG shift : {0, 1, -1, 3, -3, 4, -4, 6}) {
        const LONG from = 6;
        const LONG to = from + shift;
        std::vector<BYTE> pixels = Ref::RandomBytes(kRowBytes * 16, 14000 + uint32_t(shift + 8));
        std::vector<BYTE> alpha = Ref::RandomBytes(kSpan * 16, 14100 + uint32_t(shift + 8));
        std::vector<BYTE> wantPixels = pixels;
        std::vector<BYTE> wantAlpha = alpha;
        // The order of rows shows when the output overlaps the source further down. With shift 1,
        // row 6 goes to 7 and from there on to 8, 9 and 10, leaving its content in all of them; a
        // single memmove of the block would put the old rows 6 to 9 there instead.
        for (LONG y = 0; y < kRows; ++y) {
            std::memmove(&wantPixels[(to + y) * kRowBytes], &wantPixels[(from + y) * kRowBytes], kRowBytes);
            std::memmove(&wantAlpha[size_t(to + y) * kSpan], &wantAlpha[size_t(from + y) * kSpan], kSpan);
        }
        const LayerBlendLayer source{&pixels[from * kRowBytes], LONG(kRowBytes), &alpha[size_t(from) * kSpan], kSpan};
        const LayerBlendLayer output{&pixels[to * kRowBytes], LONG(kRowBytes), &alpha[size_t(to) * kSpan], kSpan};
        // The base is null and the masks are zero, so the copy has to manage with source and
        // output alone. The pitches equal the row size, which is what makes the rows follow each
        // other without a gap.
        g_LayerBlendPlainOps[BLENDMODE_COPY]->slot[kBpp](
            {kSpan, kRows, kBpp, source, {nullptr, 0, nullptr, 0}, output, 256, {0, 0, 0}});
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        EXPECT_EQ(pixels, wantPixels);
        EXPECT_EQ(alpha, wantAlpha);
    }
}

TEST(LayerBlendOneToOne, OneAndZeroBytePixelsAreOnlyCopied)
{
    for (int mode = 0; mode < BLENDMODE_COUNT; ++mode)
        for (LONG bpp = 0; bpp <= 1; ++bpp) {
            Layers layers(1, kScenarios[0], 9000 + uint32_t(mode));
            TestLayer want = layers.output;
            // Only Copy with 1-byte pixels may change the output. The other slots must still be
            // callable, and at bpp 0 even Copy has to leave the alpha plane alone.
            if (mode == BLENDMODE_COPY && bpp == 1)
                Expect(mode, false, 1, kScenarios[0], Ref::kFormats16[0], layers.source, layers.base, want);
            LayerBlendParams p = layers.Params(bpp, 256, Ref::kFormats16[0]);
            g_LayerBlendPlainOps[mode]->slot[bpp](p);
            // This call works on the output of the one before. Repeating a copy gives the same
            // bytes, so one expected layer serves both arrays.
            g_LayerBlendMmxOps[mode]->slot[bpp](p);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " bpp " << bpp);
            EXPECT_EQ(layers.output.pixels, want.pixels);
            EXPECT_EQ(layers.output.alpha, want.alpha);
        }
}

TEST(LayerBlendOneToOne, EmptyRectanglesProcessNothing)
{
    Layers layers(4, kScenarios[0], 9500);
    const TestLayer before = layers.output;
    for (int mode = 0; mode < BLENDMODE_COUNT; ++mode) {
        // Built afresh for each mode because width and height are changed below. The layers are
        // shared by the whole loop, so the comparison after it covers the calls of all modes
        // together.
        LayerBlendParams p = layers.Params(4, 200, Ref::kFormats16[0]);
        p.width = 0;
        g_LayerBlendMmxOps[mode]->slot[4](p);
        // Width is restored first, so that the second call is empty through its height alone.
        p.width = kWidth;
        p.height = 0;
        g_LayerBlendPlainOps[mode]->slot[4](p);
    }
    EXPECT_EQ(layers.output.pixels, before.pixels);
    EXPECT_EQ(layers.output.alpha, before.alpha);
}

TEST(LayerBlendOneToOne, CurrentArrayIsThePlainArray)
{
    // Holds only while nothing that ran earlier in the same process has pointed g_pLayerBlendOps
    // elsewhere.
    EXPECT_EQ(g_pLayerBlendOps, &g_LayerBlendPlainOps);
}

}  // namespace
