/*
 * Blends rows of random pixels with the row kernels and compares the result byte for byte with a
 * row built one pixel at a time by ByteOps or Word16Ops. A Row holds the source, base, output and
 * alpha planes of one case, and an AlphaPattern overwrites parts of the alpha plane to steer the
 * kernels. The byte rows run through a template per blend mode, the 16-bit rows through their own
 * test for Normal. The AVX2 switch is shared by the whole process, so the fixture sets it before
 * each test and turns it back on afterwards.
 */
#include "Common/DirectGraphics/LayerBlendRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Common/DirectGraphics/LayerBlendPixel.h"
#include "Common/DirectGraphics/LayerBlendReference.h"

namespace {

namespace Ref = LayerBlendReference;

// Alpha rows that steer the rows' shortcuts: whole blocks clear or opaque, runs that start and
// end inside the SIMD blocks and the 64-pixel chunks, lone pixels that break a run.
struct AlphaPattern {
    const char* name;
    int (*at)(LONG x);  // -1: the random value
};

// The first entry has a second role: the byte test runs its cases without alpha only under this
// entry, so it must stay in the array. Periods such as 66 shift against the 64-pixel chunks:
// pixels 0 to 36 are opaque, 37 to 65 clear, and the next opaque run starts at 66. The lone pixels
// at 21 and 45 exist only in rows wider than that; a narrower row is uniformly clear or opaque.
const AlphaPattern kPatterns[] = {
    {"all clear", [](LONG) { return 0; }},
    {"all opaque", [](LONG) { return 255; }},
    {"random", [](LONG) { return -1; }},
    {"runs of 5 clear and 11 opaque", [](LONG x) { return x % 16 < 5 ? 0 : 255; }},
    {"runs of 37 opaque and 29 clear", [](LONG x) { return x % 66 < 37 ? 255 : 0; }},
    {"runs of 100", [](LONG x) { return x / 100 % 2 ? 255 : 0; }},
    {"runs of 40 with every 13th pixel random", [](LONG x) { return x % 13 == 12 ? -1 : x % 80 < 40 ? 0 : 255; }},
    {"one partial pixel among clear ones", [](LONG x) { return x == 21 ? 128 : 0; }},
    {"one clear pixel among opaque ones", [](LONG x) { return x == 45 ? 0 : 255; }},
    {"all 1", [](LONG) { return 1; }},
    {"all 254", [](LONG) { return 254; }},
};

// Mostly a power of two with its neighbours, so that rows end just before, on and just after a
// block boundary and the leftover pixels take part.
const LONG kWidths[] = {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 130, 200};
const UINT kOpacities[] = {256, 255, 200, 1, 0};

// One row's planes; pixels start one byte past an aligned block so that no load is aligned.
struct Row {
    // The order of declaration matters: base and out take their size from src, which therefore has
    // to be initialized first.
    std::vector<BYTE> src, base, out, alpha;

    Row(LONG width, LONG bpp, const AlphaPattern& pattern, uint32_t seed)
        : src(Ref::RandomBytes(size_t(width * bpp) + 1, seed)), base(Ref::RandomBytes(src.size(), seed + 1)),
          out(Ref::RandomBytes(src.size(), seed + 2)), alpha(Ref::RandomBytes(size_t(width) + 1, seed + 3))
    {
        // Pixel x has its alpha at index x + 1, behind the one leading byte. A pattern value of -1
        // leaves the random byte that is already there.
        for (LONG x = 0; x < width; ++x)
            if (const int a = pattern.at(x); a >= 0)
                alpha[size_t(x) + 1] = BYTE(a);
    }
};

// The row kernels with and without AVX2; the default again afterwards.
class LayerBlendRows : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { UseAvx2LayerBlendRows(GetParam()); }
    void TearDown() override { UseAvx2LayerBlendRows(true); }
};

// The row against the pixel kernel on the same planes, in place (onto the base) or into the output.
template <class Mode>
void ExpectByteRowsMatchThePixelKernel()
{
    // Each instantiation starts again from the same seed, so every blend mode sees the same planes
    // and a failing case comes back identically on the next run.
    uint32_t seed = 500;
    for (const LONG bpp : {3, 4})
        for (const AlphaPattern& pattern : kPatterns)
            for (const LONG width : kWidths)
                for (const UINT opacity : kOpacities)
                    for (const bool withAlpha : {true, false})
                        for (const bool inPlace : {false, true}) {
                            // Without alpha the patterns make no difference to the blend, so one
                            // pass under the first pattern is enough. The address comparison works
                            // because the loop variable is a reference into kPatterns.
                            if (!withAlpha && &pattern != kPatterns)
                                continue;
                            // A Row uses four consecutive seeds, from seed to seed + 3, so a step
                            // of 4 keeps the planes of neighbouring cases from sharing one.
                            Row row(width, bpp, pattern, seed += 4);
                            std::vector<BYTE>& into = inPlace ? row.base : row.out;
                            // The expected row starts as a copy of the destination, before any
                            // blending. Bytes that the pixel kernel leaves alone, such as the one
                            // before the first pixel, must therefore also be left alone by the row
                            // kernel.
                            std::vector<BYTE> want = into;
                            const std::vector<BYTE> base = row.base;
                            const BYTE* const alpha = withAlpha ? row.alpha.data() + 1 : nullptr;
                            for (LONG x = 0; x < width; ++x) {
                                // Byte offset of pixel x behind the leading byte: pixel 2 at 3
                                // bytes per pixel starts at 7.
                                const size_t i = size_t(x * bpp) + 1;
                                if (alpha)
                                    ByteOps<Mode, 3>::SrcAlpha(&want[i], &row.src[i], alpha[x], &base[i], {},
                                                               opacity);
                                else
                                    ByteOps<Mode, 3>::Opacity(&want[i], &row.src[i], &base[i], {}, opacity);
                            }
                            // In place, the destination and the base are the same pointer, so the
                            // kernel has to read each base pixel before it overwrites it.
                            BlendRowBytes<Mode>(into.data() + 1, row.src.data() + 1, alpha, row.base.data() + 1,
                                                width, bpp, opacity);
                            // The whole buffer is compared, including the leading byte. The
                            // reported index counts that byte too, so pixel x begins at x * bpp +
                            // 1.
                            const auto differ = std::mismatch(into.begin(), into.end(), want.begin());
                            // A failed assertion returns from this helper only; the calling test
                            // goes on with the next blend mode.
                            ASSERT_TRUE(differ.first == into.end())
                                << bpp << " bytes, " << pattern.name << (withAlpha ? "" : " (no alpha)")
                                << ", width " << width << ", opacity " << opacity << (inPlace ? ", in place" : "")
                                << ": byte " << differ.first - into.begin() << " is " << int(*differ.first)
                                << ", not " << int(*differ.second);
                        }
}

TEST_P(LayerBlendRows, ByteRowsOfEveryModeMatchThePixelKernelOnEveryAlphaPattern)
{
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Normal>();
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Add>();
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Subtract>();
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Darken>();
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Lighten>();
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Difference>();
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Multiply>();
    ExpectByteRowsMatchThePixelKernel<BlendChannel::Screen>();
}

// 16-bit Normal: a clear block keeps only the base's channel bits, which in place skips the
// block only when the channels fill the word (R5G6B5, not X1R5G5B5 or X4R4G4B4).
TEST_P(LayerBlendRows, WordRowsMatchThePixelKernelOnEveryAlphaPattern)
{
    uint32_t seed = 900;
    for (const Ref::Format16& f : Ref::kFormats16)
        for (const AlphaPattern& pattern : kPatterns)
            for (const LONG width : kWidths)
                for (const UINT opacity : kOpacities)
                    for (const bool inPlace : {false, true}) {
                        Row row(width, 2, pattern, seed += 4);
                        std::vector<BYTE>& into = inPlace ? row.base : row.out;
                        std::vector<BYTE> want = into;
                        const std::vector<BYTE> base = row.base;
                        const BYTE* const alpha = row.alpha.data() + 1;
                        const Channels16 channels = MakeChannels16(f.masks);
                        for (LONG x = 0; x < width; ++x) {
                            const size_t i = size_t(x * 2) + 1;
                            // The pixel kernel takes the channels prepared from the masks while
                            // the row kernel takes the masks themselves, so both must come from
                            // the same format entry.
                            Word16Ops<BlendChannel::Normal>::SrcAlpha(&want[i], &row.src[i], alpha[x], &base[i],
                                                                      channels, opacity);
                        }
                        NormalRowSrcAlpha16(into.data() + 1, row.src.data() + 1, alpha, row.base.data() + 1, width,
                                            opacity, f.masks);
                        const auto differ = std::mismatch(into.begin(), into.end(), want.begin());
                        ASSERT_TRUE(differ.first == into.end())
                            << f.name << ", " << pattern.name << ", width " << width << ", opacity " << opacity
                            << (inPlace ? ", in place" : "") << ": byte " << differ.first - into.begin() << " is "
                            << int(*differ.first) << ", not " << int(*differ.second);
                    }
}

// Every test of the fixture runs twice, and the suffix of its name tells which setting of the
// switch failed.
INSTANTIATE_TEST_SUITE_P(Simd, LayerBlendRows, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Avx2" : "Sse2"; });

}  // namespace
