/*
 * Checks the mask-table blend routines against a model built here on plain integer division. A
 * pixel's coverage t is opacity times the table entry that its source alpha selects, so it runs
 * from 0 to 256 x 255 = 65280. MaskedByte turns t into one byte channel and MaskedWord into a
 * whole 16-bit pixel; the first test fills the expected layer with them and compares whole
 * buffers, and the second pins the ends of Normal without the model.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Common/DirectGraphics/LayerBlend.h"
#include "Common/DirectGraphics/LayerBlendReference.h"

namespace {

namespace Ref = LayerBlendReference;
using Ref::TestLayer;

constexpr LONG kWidth = 16;
constexpr LONG kHeight = 16;

int MaskedByte(int mode, int s, int b, int64_t t)
{
    // The base's weight out of 256: t = 32768 gives 128, so Normal of s 200 over b 100 is 200 +
    // floor(-100 x 128 / 256) = 150.
    const int64_t w = 256 - t / 256;
    switch (mode) {
    case BLENDMODE_NORMAL:
        // At t = 65280 the weight is still 1, and the formula would turn s 200 over b 100 into
        // 199, so full coverage has to return the source itself.
        if (t >= 65280)
            return s;
        if (t <= 255)
            return b;
        return int(s + Ref::FloorDiv((b - s) * w, 256));
    // Add keeps the whole base and scales only the source, by at most 255/256: at full coverage s
    // 255 adds 254.
    case BLENDMODE_ADD: return int(std::min<int64_t>(255, b + s * (t / 256) / 256));
    default: {
        const int f = Ref::Byte(mode, s, b);
        return int(f + Ref::FloorDiv((b - f) * w, 256));
    }
    }
}

uint32_t MaskedWord(int mode, uint32_t S, uint32_t B, int64_t t, const Ref::Format16& f)
{
    // The early return passes on the whole word, so a bit in no mask, such as bit 15 of X1R5G5B5,
    // survives here but is dropped by the sums below.
    if (mode == BLENDMODE_NORMAL && (t >= 65280 || t <= 255))
        return t >= 65280 ? S : B;
    const int64_t w = 256 - t / 256;
    uint32_t r = 0;
    for (int i = 0; i < 3; ++i) {
        const int64_t m = f.masks[i];
        const int64_t s = S & m;
        const int64_t b = B & m;
        if (mode == BLENDMODE_NORMAL) {
            // The whole of S is added, not s, so lower channels can carry into this one. With mask
            // 0xF800, S 0x07FF, B 0x0800 and w 2, 0x07FF + 0x10 = 0x080F gives 0x0800; from s
            // alone the channel would be 0.
            r |= uint32_t((S + Ref::FloorDiv((b - s) * w, 256)) & m);
        } else if (mode == BLENDMODE_ADD) {
            r |= uint32_t(std::min<int64_t>(m, ((s * (t / 256) / 256) & m) + b));
        } else {
            const int64_t v = Ref::Word(mode, S, B, uint32_t(m), f.params[i]);
            r |= uint32_t((v + Ref::FloorDiv((b - v) * w, 256)) & m);
        }
    }
    return r;
}

TEST(LayerBlendMaskTable, FourModesMatchTheModel)
{
    std::vector<uint8_t> table = Ref::RandomAlpha(256, 5);
    table[0] = 0;
    table[255] = 255;
    uint32_t seed = 800;
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(g_LayerBlendMaskOps[mode].slot[0], nullptr);
        EXPECT_EQ(g_LayerBlendMaskOps[mode].slot[1], nullptr);
        for (LONG bpp = 2; bpp <= 4; ++bpp)
            for (const Ref::Format16& f : Ref::kFormats16) {
                if (bpp != 2 && &f != &Ref::kFormats16[0])
                    continue;
                // Only opacity 256 can reach full coverage, as 255 x 255 = 65025 stays below
                // 65280; at 1 and 0, t never passes 255, so Normal must give the base.
                for (UINT opacity : {256u, 255u, 128u, 1u, 0u}) {
                    TestLayer source(kWidth, kHeight, bpp, true, seed += 7);
                    // Every alpha value once.
                    for (LONG i = 0; i < kWidth * kHeight; ++i)
                        *source.Alpha(i % kWidth, i / kWidth) = uint8_t(i);
                    TestLayer base(kWidth, kHeight, bpp, true, seed + 1);
                    TestLayer output(kWidth, kHeight, bpp, true, seed + 2);
                    // Starts as a copy of the output, so row padding, the alpha plane and the
                    // fourth byte of a 4-byte pixel are expected to stay as they were.
                    TestLayer want = output;
                    for (LONG y = 0; y < kHeight; ++y)
                        for (LONG x = 0; x < kWidth; ++x) {
                            const uint8_t* s = source.Pixel(x, y);
                            const uint8_t* b = base.Pixel(x, y);
                            uint8_t* o = want.Pixel(x, y);
                            const int64_t t = int64_t(opacity) * table[*source.Alpha(x, y)];
                            if (bpp == 2) {
                                const uint32_t v = MaskedWord(mode, s[0] | s[1] << 8, b[0] | b[1] << 8, t, f);
                                o[0] = uint8_t(v);
                                o[1] = uint8_t(v >> 8);
                            } else {
                                for (int i = 0; i < 3; ++i)
                                    o[i] = uint8_t(MaskedByte(mode, s[i], b[i], t));
                            }
                        }
                    const LayerBlendParams p{kWidth, kHeight, bpp, source.Layer(), base.Layer(), output.Layer(),
                                             opacity, {f.masks[0], f.masks[1], f.masks[2]}};
                    g_LayerBlendMaskOps[mode].slot[bpp](p, table.data());
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " bpp " << bpp << " " << f.name
                                                    << " opacity " << opacity);
                    EXPECT_EQ(output.pixels, want.pixels);
                    EXPECT_EQ(output.alpha, want.alpha);
                }
            }
    }
}

// Normal gives exactly the source where the coverage is full and exactly the base where it is nearly none.
TEST(LayerBlendMaskTable, NormalEndsAreExact)
{
    const uint8_t table[256] = {0, 1, 254, 255};
    for (LONG bpp = 2; bpp <= 3; ++bpp) {
        TestLayer source(4, 1, bpp, true, 40);
        for (LONG x = 0; x < 4; ++x)
            *source.Alpha(x, 0) = uint8_t(x);
        TestLayer base(4, 1, bpp, false, 41);
        TestLayer output(4, 1, bpp, false, 42);
        const LayerBlendParams p{4, 1, bpp, source.Layer(), base.Layer(), output.Layer(),
                                 256, {0xF800, 0x07E0, 0x001F}};
        g_LayerBlendMaskOps[BLENDMODE_NORMAL].slot[bpp](p, table);
        const size_t n = size_t(std::min<LONG>(bpp, 3));
        // 256 x 1 = 256 is above 255, so only entry 0 gives the base.
        EXPECT_EQ(std::memcmp(output.Pixel(0, 0), base.Pixel(0, 0), n), 0);
        // Depends on the seeds: at weight 255, s 100 over b 200 gives 199, but s 200 over b 100
        // gives exactly 100. With 3-byte pixels some channel must therefore have its base above
        // its source.
        EXPECT_NE(std::memcmp(output.Pixel(1, 0), base.Pixel(1, 0), n), 0);
        EXPECT_EQ(std::memcmp(output.Pixel(3, 0), source.Pixel(3, 0), n), 0);
    }
}

}  // namespace
