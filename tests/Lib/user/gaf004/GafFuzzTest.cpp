/*
 * Damages valid PNG, JPEG and container bytes with a seeded generator and hands the results to
 * named fuzz targets. Nothing is asserted about what a target returns, so a run passes when the
 * call comes back normally. Each test draws from one generator through all its runs, so an input
 * depends on the draws before it, and adding or reordering a draw changes the inputs that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Lib/user/gaf004/Gaf004Loader.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/PictureStreams.h"
#include "fuzz/FuzzTarget.h"
#include "support/PlaneDecoding.h"

// Bounded fuzz runs: damaged containers and plane streams must fail cleanly,
// never crash, overrun or hang. Every run is the same (fixed seeds).

namespace {

// Runs per test, shared in turn among its seeds: 1000 for each of four PNG seeds, 1333 or 1334 for
// each of three JPEG seeds.
constexpr UINT kRuns = 4000;

// A 32-bit xorshift generator: seed 1 gives 270369 first. The seed must not be zero, because
// shifts and XORs of zero stay zero for good.
class Random {
public:
    explicit Random(DWORD seed) : m_state(seed) {}
    DWORD Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // A limit of zero returns 0 without a draw, which avoids a division by zero.
    size_t Below(size_t limit) { return limit ? Next() % limit : 0; }

private:
    DWORD m_state;
};

// A few bytes of [from, to) changed, and now and then the stream cut short.
std::vector<BYTE> Mutate(std::vector<BYTE> bytes, Random& random, size_t from, size_t to)
{
    const size_t changes = 1 + random.Below(4);
    for (size_t i = 0; i < changes; ++i) {
        // Needs from < to: with an empty range this picks from itself, which may lie past the end.
        const size_t at = from + random.Below(to - from);
        if (random.Below(2))
            bytes[at] ^= static_cast<BYTE>(1u << random.Below(8));
        else
            bytes[at] = static_cast<BYTE>(random.Next());
    }
    // One stream in eight is cut to between 0 and size - 1 bytes. The cut ignores from, so even
    // the protected start can go.
    if (random.Below(8) == 0)
        bytes.resize(random.Below(bytes.size()));
    return bytes;
}

void RunTarget(const char* target, const std::vector<BYTE>& bytes)
{
    FindFuzzTarget(target)->run(bytes.data(), bytes.size());
}

TEST(GafFuzzTest, PngPlanes)
{
    const std::vector<std::vector<BYTE>> seeds = {
        EncodePng(MakeTestPng(6, 8, 16, 9, 1)), EncodePng(MakeTestPng(3, 4, 21, 5, 2)),
        EncodePng(MakeTestPng(0, 16, 7, 7, 3)), EncodePng(MakeTestPng(4, 8, 9, 12, 4))};
    Random random(0x1234567);
    for (UINT run = 0; run < kRuns; ++run) {
        const std::vector<BYTE>& seed = seeds[run % seeds.size()];
        // The 8-byte PNG signature is spared, so that most streams get past the first check.
        std::vector<BYTE> bytes = Mutate(seed, random, 8, seed.size());
        // With renewed CRCs the damage can reach the code behind the checksum test; the other half
        // exercises that test.
        if (random.Below(2))
            FixPngChunkCrcs(bytes);
        RunTarget("PngPlane", bytes);
    }
}

TEST(GafFuzzTest, JpegPlanes)
{
    TestJpeg colour;
    colour.width = 24;
    colour.height = 17;
    colour.samples = PatternBytes(24 * 17 * 3, 5);
    TestJpeg progressive = colour;
    progressive.progressive = true;
    TestJpeg grey = colour;
    grey.components = 1;
    // One component needs 24 * 17 = 408 samples, so the colour pattern is cut to its first third.
    grey.samples.resize(24 * 17);
    const std::vector<std::vector<BYTE>> seeds = {EncodeJpeg(colour), EncodeJpeg(progressive), EncodeJpeg(grey)};
    Random random(0x7654321);
    for (UINT run = 0; run < kRuns; ++run) {
        const std::vector<BYTE>& seed = seeds[run % seeds.size()];
        // Changes start after the two-byte SOI marker that opens a JPEG stream.
        RunTarget("JpegPlane", Mutate(seed, random, 2, seed.size()));
    }
}

TEST(GafFuzzTest, Containers)
{
    TestJpeg jpeg;
    jpeg.width = 10;
    jpeg.height = 6;
    jpeg.samples = PatternBytes(10 * 6 * 3, 7);
    const POINT origin{1, 2};
    GafPicture first = GafPlanesPicture(EncodePng(MakeTestPng(2, 8, 10, 6, 8)), GAF_PLANE_PNG,
                                        EncodePng(MakeTestPng(0, 8, 10, 6, 9)));
    first.chunks.push_back(GafTextChunk("FTAG", "name"));
    first.chunks.push_back(GafTextChunk("CMNT", "comment"));
    first.chunks.push_back(GafRawChunk("MOZ_", PatternBytes(20, 3)));
    GafPicture second;
    second.chunks.push_back(GafPlaneChunk("PICT", EncodeJpeg(jpeg), GafPlaneWord(GAF_PLANE_JPEG), &origin));
    GafContainer container;
    container.pictures = {first, second};
    const GafImage image = WriteGafContainer(container, "fuzz.4ag");

    Random random(0xBADC0DE);
    for (UINT run = 0; run < kRuns; ++run) {
        // Half the runs damage the picture blocks only, past the header's CRC.
        const size_t from = random.Below(2) ? image.pictures[0].block : 0;
        RunTarget("PictureContainer", Mutate(image.bytes, random, from, image.bytes.size()));
    }
}

}  // namespace
