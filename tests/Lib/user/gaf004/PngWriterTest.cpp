/*
 * Checks the PNG writer by a round trip. Source supplies the pixels through the writer's callback,
 * a MemoryStream collects the output, and CPngLoader decodes it for comparison with what Kept says
 * the colour type can hold. Writers come from CreatePngWriter and must be given back with
 * ReleaseGafInterface. The other tests cover refused arguments, failing sinks and the version
 * check of the factory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Lib/user/gaf004/PngWriter.h"
#include "support/PlaneDecoding.h"

namespace {

// Serves as the callback context: it hands out the stored pixels and records whether the writer
// asked for them correctly. calls must be 0 when a write starts, because the expected position is
// derived from it.
struct Source {
    RECT rectangle;
    std::vector<Rgba> pixels;  // of the rectangle, row by row
    UINT calls = 0;
    bool consistent = true;

    static void Fill(PngWriterPixel& pixel, void* context)
    {
        Source& self = *static_cast<Source*>(context);
        // One mismatch leaves the flag false for good. Positions count from the rectangle's
        // corner, row by row: with width 17, column 2 of row 1 must be call number 19, counting
        // from 0.
        self.consistent &= pixel.left == self.rectangle.left && pixel.top == self.rectangle.top &&
                           pixel.width == UINT(self.rectangle.right - self.rectangle.left) &&
                           pixel.height == UINT(self.rectangle.bottom - self.rectangle.top) &&
                           pixel.x + pixel.width * pixel.y == self.calls;
        const Rgba& p = self.pixels[pixel.y * pixel.width + pixel.x];
        pixel.channels[0] = p.r;
        pixel.channels[1] = p.g;
        pixel.channels[2] = p.b;
        pixel.channels[3] = p.a;
        ++self.calls;
    }
};

// What a stream of the colour type keeps of the source's channels.
Rgba Kept(const Rgba& p, UINT colorType)
{
    // The writer takes grey from the first channel, and for grey with alpha it takes alpha from
    // the second, not the fourth. A source of {10, 20, 30, 40} thus becomes {10, 10, 10, 20}.
    switch (colorType) {
    case GAF_PNG_GREY:
        return {p.r, p.r, p.r, 255};
    case GAF_PNG_GREY_ALPHA:
        return {p.r, p.r, p.r, p.g};
    case GAF_PNG_RGB:
        return {p.r, p.g, p.b, 255};
    default:
        return p;
    }
}

IPngWriter* NewWriter()
{
    // The caller owns the returned writer. A failed creation is recorded by EXPECT_EQ and leaves
    // the pointer null.
    IPngWriter* writer = nullptr;
    EXPECT_EQ(CreatePngWriter(GAF_INTERFACE_VERSION, &writer), GAF_OK);
    return writer;
}

TEST(PngWriterTest, WrittenStreamsDecodePixelExact)
{
    for (UINT colorType : {GAF_PNG_GREY, GAF_PNG_RGB, GAF_PNG_GREY_ALPHA, GAF_PNG_RGBA}) {
        // Left is -3 and right is 14, so the width is 17; 7 to 12 gives 5 rows. The negative edge
        // shows that the size comes from the difference and not from the coordinates.
        Source source{{-3, 7, 14, 12}, {}};
        // Four bytes for each of the 85 pixels, with a different seed per colour type. Alpha
        // varies too, so a dropped or swapped channel shows up.
        const std::vector<BYTE> random = PatternBytes(17 * 5 * 4, colorType + 1);
        for (size_t i = 0; i < random.size(); i += 4)
            source.pixels.push_back({random[i], random[i + 1], random[i + 2], random[i + 3]});
        IPngWriter* writer = NewWriter();
        MemoryStream out;
        ASSERT_EQ(writer->SetCallbacks(MemoryStream::Write, &out), GAF_OK);
        ASSERT_EQ(writer->Write(&source.rectangle, Source::Fill, &source, colorType), GAF_OK);
        ReleaseGafInterface(writer);
        EXPECT_EQ(source.calls, 17u * 5u);
        EXPECT_TRUE(source.consistent);

        // The writer is already released, so the collected bytes have to be a complete stream by
        // the time Write returns.
        MemoryPlane<CPngLoader> plane(out.bytes);
        ASSERT_EQ(plane.loader.ReadHeader(), GAF_OK);
        EXPECT_EQ(plane.loader.GetWidth(), 17u);
        EXPECT_EQ(plane.loader.GetHeight(), 5u);
        EXPECT_EQ(plane.loader.GetBitDepth(), 8u);
        EXPECT_EQ(plane.loader.GetColorType(), colorType);
        EXPECT_EQ(plane.loader.GetInterlaceMethod(), 0u);
        std::vector<Rgba> decoded;
        ASSERT_EQ(plane.loader.DecodePixels(CollectPixel, &decoded), GAF_OK);
        ASSERT_EQ(decoded.size(), source.pixels.size());
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_EQ(decoded[i], Kept(source.pixels[i], colorType)) << colorType << " pixel " << i;
    }
}

TEST(PngWriterTest, RefusalsAndFailures)
{
    IPngWriter* writer = NewWriter();
    Source source{{0, 0, 4, 4}, std::vector<Rgba>(16, Rgba{1, 2, 3, 4})};
    // The order matters: this write has to come before any SetCallbacks to see the
    // missing-callback code.
    EXPECT_EQ(writer->Write(&source.rectangle, Source::Fill, &source, GAF_PNG_RGBA), GAF_E_NO_CALLBACKS);
    EXPECT_EQ(writer->SetCallbacks(nullptr, nullptr), GAF_E_ARGUMENT);
    MemoryStream out;
    ASSERT_EQ(writer->SetCallbacks(MemoryStream::Write, &out), GAF_OK);
    EXPECT_EQ(writer->Write(nullptr, Source::Fill, &source, GAF_PNG_RGBA), GAF_E_ARGUMENT);
    EXPECT_EQ(writer->Write(&source.rectangle, nullptr, &source, GAF_PNG_RGBA), GAF_E_ARGUMENT);
    // The pixel callback delivers channels and no palette, so palette output is refused.
    EXPECT_EQ(writer->Write(&source.rectangle, Source::Fill, &source, GAF_PNG_PALETTE), GAF_E_UNSUPPORTED_PNG);
    // Right equals left, so the width is 0. The next rectangle has its bottom above its top, which
    // would be a height of -4; both count as empty.
    const RECT flat{3, 0, 3, 4};
    EXPECT_EQ(writer->Write(&flat, Source::Fill, &source, GAF_PNG_RGBA), GAF_E_EMPTY_RECT);
    const RECT upsideDown{0, 4, 4, 0};
    EXPECT_EQ(writer->Write(&upsideDown, Source::Fill, &source, GAF_PNG_RGBA), GAF_E_EMPTY_RECT);
    // None of the refusals above may have sent a byte to the sink, not even the signature.
    EXPECT_TRUE(out.bytes.empty());

    // A failing sink ends the write with its own code; the writer stays usable.
    for (size_t failAfter : {size_t(0), size_t(40)}) {
        MemoryStream failing;
        failing.failAfter = failAfter;
        failing.failure = GAF_E_WRITE;
        ASSERT_EQ(writer->SetCallbacks(MemoryStream::Write, &failing), GAF_OK);
        source.calls = 0;
        EXPECT_EQ(writer->Write(&source.rectangle, Source::Fill, &source, GAF_PNG_RGBA), GAF_E_WRITE);
    }
    // libpng's own refusal: wider than its limit.
    const RECT huge{0, 0, 0x7FFFFFFF, 1};
    EXPECT_EQ(writer->Write(&huge, Source::Fill, &source, GAF_PNG_RGBA), GAF_E_PNG_LIBRARY);
    ASSERT_EQ(writer->SetCallbacks(MemoryStream::Write, &out), GAF_OK);
    // The write before may have advanced the count, and Fill compares each position with it.
    source.calls = 0;
    EXPECT_EQ(writer->Write(&source.rectangle, Source::Fill, &source, GAF_PNG_RGBA), GAF_OK);
    ReleaseGafInterface(writer);
    // Releasing a null pointer must be harmless.
    ReleaseGafInterface(nullptr);
}

TEST(PngWriterTest, FactoryChecksTheInterfaceVersion)
{
    IPngWriter* writer = nullptr;
    // The upper 16 bits have to be 0xB: 0xA lies below the range and 0xC above it. In 0xB0100 that
    // part fits but a bit above the low byte is set, which has its own code.
    EXPECT_EQ(CreatePngWriter(0xAFFFF, &writer), GAF_E_VERSION_RANGE);
    EXPECT_EQ(CreatePngWriter(0xC0000, &writer), GAF_E_VERSION_RANGE);
    EXPECT_EQ(CreatePngWriter(0xB0100, &writer), GAF_E_VERSION_BITS);
    EXPECT_EQ(CreatePngWriter(0xB0001, nullptr), GAF_E_INVALID);
    // A refused request leaves the caller's pointer as it was.
    EXPECT_EQ(writer, nullptr);
    // A low byte of 0xFF is still accepted, so those eight bits do not decide whether a version
    // fits.
    ASSERT_EQ(CreatePngWriter(0xB00FF, &writer), GAF_OK);
    ReleaseGafInterface(writer);
}

}  // namespace
