/*
 * Checks CJpegLoader against libjpeg's own decode of the same bytes. A test builds samples from a
 * seed, encodes them and wraps the stream in a JpegPlane, whose loader then reads the header,
 * decodes into row destinations or hands pixels to a callback. ReferencePixels supplies the
 * expected values, since lossy coding rules out a comparison with the source samples. Row tests
 * rely on TestSurface memory starting as 0xA5, so a byte the loader leaves alone stays
 * recognisable. The last test uses image files from the test data folder instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Lib/user/gaf004/JpegLoader.h"
#include "support/PlaneDecoding.h"
#include "support/TestData.h"

namespace {

using JpegPlane = MemoryPlane<CJpegLoader>;

TestJpeg MakeTestJpeg(int components, UINT width, UINT height, DWORD seed)
{
    // The cast makes the whole product size_t arithmetic. The samples are interleaved without row
    // padding: 21 by 9 with 3 components gives 567 bytes.
    TestJpeg jpeg;
    jpeg.width = width;
    jpeg.height = height;
    jpeg.components = components;
    jpeg.samples = PatternBytes(static_cast<size_t>(width) * height * components, seed);
    return jpeg;
}

// libjpeg's own decode of the stream as the pixels the loader must deliver.
std::vector<Rgba> ReferencePixels(const std::vector<BYTE>& stream)
{
    const DecodedJpeg reference = DecodeJpegReference(stream);
    std::vector<Rgba> pixels;
    for (size_t i = 0; i < static_cast<size_t>(reference.width) * reference.height; ++i) {
        // Pixel i starts at i * components, so in a three-component picture pixel 5 begins at byte
        // 15. A grey sample is repeated into red, green and blue, and alpha is 255 because the
        // stream carries none.
        const BYTE* s = reference.samples.data() + i * reference.components;
        if (reference.components == 1)
            pixels.push_back({s[0], s[0], s[0], 255});
        else
            pixels.push_back({s[0], s[1], s[2], 255});
    }
    return pixels;
}

TEST(JpegLoaderTest, GreyAndColourDecodeIntoEveryFormat)
{
    for (int components : {1, 3}) {
        // The odd sizes 21 and 9 are not multiples of the 8 by 8 JPEG block, so the right and
        // bottom blocks are partly padding that must not reach the output.
        const TestJpeg jpeg = MakeTestJpeg(components, 21, 9, 40 + components);
        const std::vector<BYTE> bytes = EncodeJpeg(jpeg);
        ASSERT_FALSE(bytes.empty());
        const std::vector<Rgba> expected = ReferencePixels(bytes);
        EXPECT_EQ(FormatsDecodedWrong<CJpegLoader>(bytes, jpeg.width, jpeg.height, expected), "") << components;
        JpegPlane plane(bytes);
        std::vector<Rgba> pixels;
        // DecodePixels runs before any ReadHeader on this plane, and ReadHeader follows the
        // decode. Each has to work on its own from the start of the stream.
        ASSERT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_OK);
        EXPECT_EQ(pixels, expected);
        ASSERT_EQ(plane.loader.ReadHeader(), GAF_OK);
        EXPECT_EQ(plane.loader.GetWidth(), 21u);
        EXPECT_EQ(plane.loader.GetHeight(), 9u);
        EXPECT_EQ(plane.loader.GetColorSpace(), components == 1 ? GAF_JPEG_GREY : GAF_JPEG_RGB);
        EXPECT_FALSE(plane.loader.IsProgressive());
    }
}

TEST(JpegLoaderTest, ProgressiveStreamsDecode)
{
    TestJpeg jpeg = MakeTestJpeg(3, 40, 24, 5);
    jpeg.progressive = true;
    const std::vector<BYTE> bytes = EncodeJpeg(jpeg);
    JpegPlane plane(bytes);
    ASSERT_EQ(plane.loader.ReadHeader(), GAF_OK);
    EXPECT_TRUE(plane.loader.IsProgressive());
    std::vector<Rgba> pixels;
    // The header read has already consumed part of the stream, so this decode matches the
    // reference only if the loader starts again from the first byte.
    ASSERT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_OK);
    EXPECT_EQ(pixels, ReferencePixels(bytes));
}

TEST(JpegLoaderTest, CmykReadsItsHeaderButDoesNotDecode)
{
    // Four components are legal in a JPEG header, so the header read succeeds and reports colour
    // space 4. Both decodes then refuse the picture.
    JpegPlane plane(EncodeJpeg(MakeTestJpeg(4, 8, 8, 3)));
    ASSERT_EQ(plane.loader.ReadHeader(), GAF_OK);
    EXPECT_EQ(plane.loader.GetColorSpace(), 4u);
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    TestSurface surface(8, 8, 4);
    GafRowDestination row = surface.Row(argb);
    EXPECT_EQ(plane.loader.DecodeRows(&row, 1, nullptr, nullptr), GAF_E_PLANE_KIND);
    std::vector<Rgba> pixels;
    EXPECT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_E_PLANE_KIND);
    // The refusal comes before the first callback, so a caller gets no partial picture.
    EXPECT_TRUE(pixels.empty());
}

TEST(JpegLoaderTest, CutStreamEndsWithTheMarkerSuppliedAndEmptyStreamFails)
{
    const std::vector<BYTE> bytes = EncodeJpeg(MakeTestJpeg(3, 64, 64, 8));
    // Keeps the first two thirds of the bytes. Multiplying before dividing keeps the rounding to
    // less than one byte.
    JpegPlane cut(std::vector<BYTE>(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3));
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    TestSurface surface(64, 64, 4);
    GafRowDestination row = surface.Row(argb);
    EXPECT_EQ(cut.loader.DecodeRows(&row, 1, nullptr, nullptr), GAF_OK);
    // The top rows are there.
    const std::vector<Rgba> expected = ReferencePixels(bytes);
    // Expected pixels are stored row by row, so index 5 is column 5 of row 0. That row lies well
    // before the cut and must match the full decode.
    EXPECT_EQ(surface.Pixel(5, 0), TestFormats()[0].pack(expected[5]));

    JpegPlane empty(std::vector<BYTE>{});
    EXPECT_EQ(empty.loader.ReadHeader(), GAF_E_JPEG_LIBRARY);
    // 300 pattern bytes have no JPEG start marker, so the library itself rejects them.
    JpegPlane garbage(PatternBytes(300, 4));
    EXPECT_EQ(garbage.loader.ReadHeader(), GAF_E_JPEG_LIBRARY);
}

TEST(JpegLoaderTest, CallbackFailuresAreLibraryErrors)
{
    const std::vector<BYTE> bytes = EncodeJpeg(MakeTestJpeg(1, 32, 32, 8));
    JpegPlane failing(bytes);
    // The stream starts to fail while the header is being read. The callback's own code is not
    // passed on: the JPEG loader reports its library error instead.
    failing.stream.failAfter = 10;
    EXPECT_EQ(failing.loader.ReadHeader(), GAF_E_JPEG_LIBRARY);
    JpegPlane restart(bytes);
    // The restart code GAF_E_SEEK is likewise replaced by the library error, whereas the PNG
    // loader returns it unchanged.
    restart.stream.restartFailure = GAF_E_SEEK;
    EXPECT_EQ(restart.loader.ReadHeader(), GAF_E_JPEG_LIBRARY);

    CJpegLoader bare;
    EXPECT_EQ(bare.ReadHeader(), GAF_E_NO_CALLBACKS);
    // A read callback without a restart callback is refused.
    EXPECT_EQ(bare.SetCallbacks(MemoryStream::ReadJpeg, nullptr, nullptr), GAF_E_ARGUMENT);
    // Still usable afterwards.
    EXPECT_EQ(restart.loader.DecodePixels(nullptr, nullptr), GAF_E_ARGUMENT);
    // With the failure cleared the same loader reads the header, so neither the earlier error nor
    // the refused argument leaves it stuck.
    restart.stream.restartFailure = GAF_OK;
    EXPECT_EQ(restart.loader.ReadHeader(), GAF_OK);
}

TEST(JpegLoaderTest, OnlyMaskedAndEmptyDestinations)
{
    const std::vector<BYTE> bytes = EncodeJpeg(MakeTestJpeg(3, 4, 4, 1));
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    TestSurface surface(4, 4, 1);
    // Palette and index destinations make no sense for a JPEG, which has no palette. Here the
    // unimplemented kind also gives GAF_E_INVALID.
    for (DWORD kind : {GAF_ROW_PALETTE, GAF_ROW_UNIMPLEMENTED, GAF_ROW_INDEX_COPY}) {
        JpegPlane plane(bytes);
        GafRowDestination row = surface.Row(argb, kind);
        EXPECT_EQ(plane.loader.DecodeRows(&row, 1, nullptr, nullptr), GAF_E_INVALID) << kind;
    }
    JpegPlane plane(bytes);
    // This kind succeeds yet writes nothing, so the surface must still hold its 0xA5 fill
    // throughout.
    GafRowDestination nothing = surface.Row(argb, GAF_ROW_NOTHING);
    EXPECT_EQ(plane.loader.DecodeRows(&nothing, 1, nullptr, nullptr), GAF_OK);
    EXPECT_TRUE(std::all_of(surface.memory.begin(), surface.memory.end(), [](BYTE b) { return b == 0xA5; }));
}

TEST(JpegLoaderTest, CancelStopsWithinOneRow)
{
    JpegPlane plane(EncodeJpeg(MakeTestJpeg(1, 8, 16, 2)));
    const DWORD grey[4] = {0xFF, 0, 0, 0};
    TestSurface surface(8, 16, 1);
    GafRowDestination row = surface.Row(grey);
    CancelAfter cancel{3};  // after the header, then rows 0 and 1
    EXPECT_EQ(plane.loader.DecodeRows(&row, 1, CancelAfter::Poll, &cancel), GAF_E_CANCELLED);
    // Row 1 counts as written because its first pixel differs from the fill. This depends on seed
    // 2 not decoding to 0xA5 there, so check it again if the seed or size changes.
    EXPECT_NE(surface.Pixel(0, 1), 0xA5u);
    EXPECT_EQ(surface.Pixel(0, 2), 0xA5u);
}

// Reads a binary PPM (P6, maxval 255).
std::vector<Rgba> ReadPpm(const std::vector<BYTE>& file, UINT* width, UINT* height)
{
    // Copying at most 64 bytes into a string gives sscanf a terminated text, which the raw file
    // bytes are not.
    std::string header(file.begin(), file.begin() + std::min<size_t>(file.size(), 64));
    UINT maxValue = 0;
    int consumed = 0;
    // %n is not counted in the result, so three conversions mean success. For "P6", "227 149" and
    // "255" on separate lines, consumed is 14.
    if (std::sscanf(header.c_str(), "P6 %u %u %u%n", width, height, &maxValue, &consumed) != 3 || maxValue != 255)
        return {};
    std::vector<Rgba> pixels;
    // One whitespace byte separates the header from the pixels, hence consumed + 1. An incomplete
    // pixel at the end is dropped.
    for (size_t at = consumed + 1; at + 3 <= file.size(); at += 3)
        pixels.push_back({file[at], file[at + 1], file[at + 2], 255});
    return pixels;
}

TEST(JpegLoaderTest, ReferenceImagesOfTheJpegLibrary)
{
    UINT width = 0;
    UINT height = 0;
    const std::vector<Rgba> reference = ReadPpm(ReadWholeFile(TestDataPath("jpeg/testorig.ppm").c_str()), &width, &height);
    // ReadPpm returns nothing for an unsuitable header, so this size check also stops the test
    // when the reference could not be read.
    ASSERT_EQ(reference.size(), 227u * 149u);
    for (const char* name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg"}) {
        JpegPlane plane(ReadWholeFile(TestDataPath(std::string("jpeg/") + name).c_str()));
        std::vector<Rgba> pixels;
        ASSERT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_OK) << name;
        ASSERT_EQ(pixels.size(), reference.size()) << name;
        // The PPM is compared with testorig.jpg alone. The other two files must decode to the same
        // number of pixels, but their values are not checked.
        if (std::string(name) != "testorig.jpg")
            continue;
        // Holds the largest difference in any one channel. Up to 3 is accepted because JPEG
        // decoders may round differently.
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            worst = std::max({worst, std::abs(pixels[i].r - reference[i].r), std::abs(pixels[i].g - reference[i].g),
                              std::abs(pixels[i].b - reference[i].b)});
        EXPECT_LE(worst, 3);
    }
    // 12-bit samples are beyond the 8-bit library: refused, not misread.
    JpegPlane twelve(ReadWholeFile(TestDataPath("jpeg/monkey12.jpg").c_str()));
    EXPECT_EQ(twelve.loader.ReadHeader(), GAF_E_JPEG_LIBRARY);
    std::vector<Rgba> pixels;
    EXPECT_EQ(twelve.loader.DecodePixels(CollectPixel, &pixels), GAF_E_JPEG_LIBRARY);
}

}  // namespace
