/*
 * Checks the reduction, mosaic, mask fill and mask blend functions that save thumbnails are made
 * with. Most tests paint a surface with WritePixels, run the function under test and compare what
 * ReadPixels returns with a mean from BoxMean or a value worked out by hand. The fixture's device
 * is bound to g_Graphics, which the surfaces are created from, so SetUp has to create it before a
 * test makes a surface. Expected values are whole pixels, so the top byte counts as much as the
 * colours.
 */
#include "Common/SaveControl/SaveThumbnail.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Common/DirectGraphics/AlphaSurface.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Lib/app/MosaicAreaEs.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// Channels are full DWORDs and Xrgb does not mask them, so each has to be within 0 to 255 or it
// spills into the channel above.
struct Rgb {
    DWORD r, g, b;
};

// The top byte stays 0, which is also what a reduced or blended 32-bit picture is expected to hold
// there.
DWORD Xrgb(const Rgb& c)
{
    return c.r << 16 | c.g << 8 | c.b;
}

// Every pixel of a 16- or 32-bit system-memory surface, row by row.
std::vector<DWORD> ReadPixels(CSurface& surface)
{
    void* bits = nullptr;
    INT pitch = 0;
    std::vector<DWORD> pixels;
    // ASSERT_EQ returns without a value and so cannot be used in a function that returns the
    // pixels.
    EXPECT_EQ(surface.LockRect(nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
    // Only R5G6B5 is taken as two bytes; other formats count as four, so a 24-bit surface would be
    // misread.
    const UINT bytes = surface.GetFormat() == D3DFMT_R5G6B5 ? 2 : 4;
    for (UINT y = 0; y < surface.GetHeight(); ++y) {
        // Rows are pitch bytes apart, which may be more than width times the pixel size.
        const BYTE* row = static_cast<const BYTE*>(bits) + y * pitch;
        for (UINT x = 0; x < surface.GetWidth(); ++x) {
            // Bytes are joined low byte first: EF 7B in memory becomes 0x7BEF.
            DWORD value = 0;
            for (UINT i = 0; i < bytes; ++i)
                value |= DWORD(row[x * bytes + i]) << (8 * i);
            pixels.push_back(value);
        }
    }
    EXPECT_EQ(surface.UnlockRect(), S_OK);
    return pixels;
}

// The callback returns a raw pixel in the surface's own format. It is called once for each byte of
// a pixel, so it must give the same value for the same coordinates. A failed assertion here leaves
// only this helper, not the test that called it.
void WritePixels(CSurface& surface, const std::function<DWORD(UINT x, UINT y)>& pixel)
{
    void* bits = nullptr;
    INT pitch = 0;
    ASSERT_EQ(surface.LockRect(nullptr, 0, &bits, &pitch), S_OK);
    const UINT bytes = surface.GetFormat() == D3DFMT_R5G6B5 ? 2 : 4;
    for (UINT y = 0; y < surface.GetHeight(); ++y) {
        BYTE* row = static_cast<BYTE*>(bits) + y * pitch;
        for (UINT x = 0; x < surface.GetWidth(); ++x)
            for (UINT i = 0; i < bytes; ++i)
                row[x * bytes + i] = BYTE(pixel(x, y) >> (8 * i));
    }
    ASSERT_EQ(surface.UnlockRect(), S_OK);
}

// A capture whose every box of every size has its own mean.
Rgb CapturePixel(UINT x, UINT y)
{
    // The masks keep each channel within a byte, as Xrgb needs. Pixel (1, 0) gives 7, 1, 11 and
    // pixel (1, 1) gives 10, 4, 12.
    return {(x * 7 + y * 3) & 0xFF, (x ^ (y * 5)) & 0xFF, (x * y + 11) & 0xFF};
}

// The mean of a box of 8-bit X8R8G8B8 pixels, truncated by channel.
DWORD BoxMean(const std::vector<DWORD>& pixels, UINT stride, UINT left, UINT top, UINT width, UINT height)
{
    // The shift is 16, 8 and 0 for c = 0, 1 and 2, so the sums are red, green and blue, and the
    // top byte of the pixels is ignored.
    DWORD sums[3] = {};
    for (UINT y = top; y < top + height; ++y)
        for (UINT x = left; x < left + width; ++x)
            for (int c = 0; c < 3; ++c)
                sums[c] += (pixels[y * stride + x] >> (16 - 8 * c)) & 0xFF;
    // The box must not be empty, as n divides. For the 2 x 2 box at the origin of the capture the
    // sums are 20, 10 and 45, which gives 5, 2 and 11, or 0x05020B.
    const DWORD n = width * height;
    return Xrgb({sums[0] / n, sums[1] / n, sums[2] / n});
}

class SaveThumbnailTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a device.
    void SetUp() override { ASSERT_EQ(device.Create(), D3D_OK); }

    void MakeCapture(CSSurface& capture)
    {
        ASSERT_EQ(capture.Create(&g_Graphics, 800, 600, D3DFMT_X8R8G8B8), S_OK);
        WritePixels(capture, [](UINT x, UINT y) { return Xrgb(CapturePixel(x, y)); });
    }

    // The tests compare surface memory and not a drawn frame, so the device can be far smaller
    // than the 800 x 600 captures.
    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
};

TEST_F(SaveThumbnailTest, ReductionsAreExactBoxMeansThatFillTheThumbnails)
{
    CSSurface capture;
    MakeCapture(capture);
    // An area list that holds no records must give the plain reduction, just as a null one does.
    CEsMosaicArea none;
    ASSERT_EQ(none.Create(4, 800, 600), MOSAIC_OK);
    CSSurface large;
    CSSurface small;
    ASSERT_EQ(MakeThumbnail(&large, 400, 300, &capture, &none, 10), S_OK);
    // The small picture is made from the large one, not from the capture, at a factor of 400 / 100
    // = 4.
    ASSERT_EQ(MakeThumbnail(&small, 100, 75, &large, nullptr, 6), S_OK);
    EXPECT_EQ(large.GetFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(small.GetFormat(), D3DFMT_A8R8G8B8);

    const std::vector<DWORD> screen = ReadPixels(capture);
    const std::vector<DWORD> big = ReadPixels(large);
    // The size is asserted first because the loops index the vector without a check.
    ASSERT_EQ(big.size(), 400u * 300u);
    for (UINT y = 0; y < 300; ++y)
        for (UINT x = 0; x < 400; ++x)
            ASSERT_EQ(big[y * 400 + x], BoxMean(screen, 800, 2 * x, 2 * y, 2, 2)) << x << "," << y;
    // The expected values come from the large picture: its means are already truncated, so a
    // direct 8 x 8 mean of the capture could differ.
    const std::vector<DWORD> little = ReadPixels(small);
    for (UINT y = 0; y < 75; ++y)
        for (UINT x = 0; x < 100; ++x)
            ASSERT_EQ(little[y * 100 + x], BoxMean(big, 400, 4 * x, 4 * y, 4, 4)) << x << "," << y;
}

TEST_F(SaveThumbnailTest, ReductionReadsEachFormatByItsMasks)
{
    CSSurface source;
    ASSERT_EQ(source.Create(&g_Graphics, 4, 2, D3DFMT_R5G6B5), S_OK);
    // Full red and black alternate; green 63 and 1; blue 16 throughout.
    WritePixels(source, [](UINT x, UINT) { return x % 2 ? DWORD(0x0030) : DWORD(0xF800 | 0x07E0 | 0x10); });
    CSSurface dest;
    // At factor 2 the 4 x 2 source fills only 2 x 1 pixels. The third pixel is there to show that
    // the rest of the destination is left alone.
    ASSERT_EQ(dest.Create(&g_Graphics, 3, 1, D3DFMT_A8R8G8B8), S_OK);
    ASSERT_EQ(dest.FillColor(0xFF010203), S_OK);
    ASSERT_EQ(DownscaleSurface(&dest, &source, 2), S_OK);
    // Channels are top-aligned to 8 bits before the mean: (248 + 0) / 4, (252 + 4) / 4 ... of 2 x 2.
    const DWORD mean = Xrgb({(248 * 2) / 4, (252 * 2 + 4 * 2) / 4, (128 * 4) / 4});
    // The mean is 124, 128, 128, or 0x7C8080 with a top byte of 0, while the third pixel keeps its
    // fill colour and alpha.
    EXPECT_EQ(ReadPixels(dest), (std::vector<DWORD>{mean, mean, 0xFF010203}));
}

TEST_F(SaveThumbnailTest, ConcealedCircleIsCoveredByMosaicCellsOfTheReduction)
{
    CSSurface capture;
    MakeCapture(capture);
    CEsMosaicArea areas;
    ASSERT_EQ(areas.Create(4, 800, 600), MOSAIC_OK);
    const EsMosaicAreaRecord circle{0, 400, 300, 100, 100, 0.0f};
    // Only centred areas are concealed.
    const EsMosaicAreaRecord rectangle{1, 0, 0, 200, 200, 0.0f};
    ASSERT_EQ(areas.Add(&circle), MOSAIC_OK);
    ASSERT_EQ(areas.Add(&rectangle), MOSAIC_OK);

    CSSurface plain;
    CSSurface large;
    // Made without areas, this is the reference both for the cell means and for the pixels that
    // must stay as they were.
    ASSERT_EQ(MakeThumbnail(&plain, 400, 300, &capture, nullptr, 10), S_OK);
    ASSERT_EQ(MakeThumbnail(&large, 400, 300, &capture, &areas, 10), S_OK);
    const std::vector<DWORD> reduced = ReadPixels(plain);
    const std::vector<DWORD> result = ReadPixels(large);
    UINT inside = 0;
    for (UINT y = 0; y < 300; ++y) {
        for (UINT x = 0; x < 400; ++x) {
            // In the half-size picture the centre (400, 300) lands at (200, 150) and the radius
            // 100 becomes 50. The casts to LONG matter, since an unsigned 0 - 200 would wrap.
            // Distances from 46 to 52 go unchecked because the rim may fall on either side.
            const LONG dx = LONG(x) - 200;
            const LONG dy = LONG(y) - 150;
            const LONG d2 = dx * dx + dy * dy;
            if (d2 < 46 * 46) {
                ++inside;
                // x / 10 * 10 is the left edge of the cell, so 157 gives 150. The mean covers the
                // whole cell, even where part of it lies outside the circle.
                ASSERT_EQ(result[y * 400 + x], BoxMean(reduced, 400, x / 10 * 10, y / 10 * 10, 10, 10))
                    << x << "," << y;
            } else if (d2 > 52 * 52) {
                // The rectangle's corner of the picture falls in this branch, so this also proves
                // that it was not concealed.
                ASSERT_EQ(result[y * 400 + x], reduced[y * 400 + x]) << x << "," << y;
            }
        }
    }
    // A circle of radius 46 holds about 6600 pixels, so this shows that the mosaic branch really
    // ran over the whole disc.
    EXPECT_GT(inside, 6000u);
}

TEST_F(SaveThumbnailTest, MosaicCellsAtTheEdgesAverageOnlyThePixelsInside)
{
    CSSurface picture;
    ASSERT_EQ(picture.Create(&g_Graphics, 100, 75, D3DFMT_A8R8G8B8), S_OK);
    WritePixels(picture, [](UINT x, UINT y) { return Xrgb(CapturePixel(x, y)); });
    const std::vector<DWORD> before = ReadPixels(picture);
    ASSERT_EQ(MosaicSurface(&picture, nullptr, 6, 6), S_OK);
    const std::vector<DWORD> after = ReadPixels(picture);
    struct Cell {
        UINT left, top, width, height;
    };
    // The last column of cells is 4 pixels wide, the last row 3 high.
    for (const Cell& c : {Cell{0, 0, 6, 6}, Cell{96, 0, 4, 6}, Cell{0, 72, 6, 3}, Cell{96, 72, 4, 3}}) {
        // The picture was written with a top byte of 0, but the mosaic gives its cells full alpha,
        // so that is added to the mean.
        const DWORD expected = 0xFF000000 | BoxMean(before, 100, c.left, c.top, c.width, c.height);
        for (UINT y = c.top; y < c.top + c.height; ++y)
            for (UINT x = c.left; x < c.left + c.width; ++x)
                EXPECT_EQ(after[y * 100 + x], expected) << x << "," << y;
    }

    // One colour stays that colour.
    CSSurface uniform;
    // 13 x 7 in cells of 5 x 3 leaves a last column 3 wide and a last row 1 high, so short cells
    // are covered in 16 bits too.
    ASSERT_EQ(uniform.Create(&g_Graphics, 13, 7, D3DFMT_R5G6B5), S_OK);
    ASSERT_EQ(uniform.FillColorRef(0x20A0F0, 0), S_OK);
    // Read back rather than computed, because the fill has to round the colour to 5, 6 and 5 bits.
    const std::vector<DWORD> colour = ReadPixels(uniform);
    ASSERT_EQ(MosaicSurface(&uniform, nullptr, 5, 3), S_OK);
    EXPECT_EQ(ReadPixels(uniform), colour);
}

TEST_F(SaveThumbnailTest, MaskDecidesTheShareOfTheSourceTimesItsAlpha)
{
    struct Case {
        const char* name;
        D3DFORMAT format;
        DWORD source;
        DWORD dest;
        BYTE mask;
        DWORD expected;
    };
    // The 32-bit results all end with a top byte of 0, even where the destination began at 0xFF.
    // In the 16-bit case white is 248, 252, 248 when top-aligned; 127 / 255 of that is 123, 125,
    // 123, whose top bits 15, 31, 15 pack to 0x7BEF.
    const Case cases[] = {
        {"masked out", D3DFMT_A8R8G8B8, 0xFF646464, 0xFFC8C8C8, 0, 0x00C8C8C8},
        {"masked in", D3DFMT_A8R8G8B8, 0xFF646464, 0xFFC8C8C8, 255, 0x00646464},
        // (255 - 128) * 200 / 255 + 128 * 100 / 255 = 99 + 50.
        {"half", D3DFMT_A8R8G8B8, 0xFF646464, 0xFFC8C8C8, 128, 0x00959595},
        {"transparent source", D3DFMT_A8R8G8B8, 0x00646464, 0xFFC8C8C8, 255, 0x00C8C8C8},
        {"no alpha counts as opaque", D3DFMT_X8R8G8B8, 0x00646464, 0x00C8C8C8, 255, 0x00646464},
        {"16-bit by top bits", D3DFMT_R5G6B5, 0x0000, 0xFFFF, 128, 0x7BEF},
    };
    for (const Case& c : cases) {
        CSSurface source;
        CSSurface dest;
        ASSERT_EQ(source.Create(&g_Graphics, 3, 2, c.format), S_OK);
        ASSERT_EQ(dest.Create(&g_Graphics, 3, 2, c.format), S_OK);
        WritePixels(source, [&](UINT, UINT) { return c.source; });
        WritePixels(dest, [&](UINT, UINT) { return c.dest; });
        CAlphaSurface plane;
        ASSERT_TRUE(plane.Create(3, 2, 4, false));
        ASSERT_TRUE(plane.Fill(c.mask));
        ASSERT_EQ(BlendThroughMask(&source, &dest, &plane), S_OK) << c.name;
        EXPECT_EQ(ReadPixels(dest), std::vector<DWORD>(6, c.expected)) << c.name;
    }
}

TEST_F(SaveThumbnailTest, RefusesWhatWouldReachPastAPicture)
{
    ReportRecorder reports;
    CSSurface a;
    CSSurface b;
    CSSurface wider;
    CSSurface other;
    ASSERT_EQ(a.Create(&g_Graphics, 8, 4, D3DFMT_A8R8G8B8), S_OK);
    ASSERT_EQ(b.Create(&g_Graphics, 8, 4, D3DFMT_A8R8G8B8), S_OK);
    ASSERT_EQ(wider.Create(&g_Graphics, 9, 4, D3DFMT_A8R8G8B8), S_OK);
    ASSERT_EQ(other.Create(&g_Graphics, 8, 4, D3DFMT_R5G6B5), S_OK);
    // x goes into green and y into blue, so each pixel differs and a stray write or a shifted row
    // would show.
    WritePixels(b, [](UINT x, UINT y) { return 0xFF000000 | (x << 8) | y; });
    const std::vector<DWORD> untouched = ReadPixels(b);
    CAlphaSurface plane;
    CAlphaSurface narrow;
    ASSERT_TRUE(plane.Create(8, 4, 0, false));
    ASSERT_TRUE(narrow.Create(7, 4, 0, false));
    ASSERT_TRUE(plane.Fill(255));
    ASSERT_TRUE(narrow.Fill(255));

    EXPECT_EQ(BlendThroughMask(nullptr, &b, &plane), E_INVALIDARG);
    // The source may not also be the destination, and both surfaces and the mask must agree in
    // size, the surfaces in format as well.
    EXPECT_EQ(BlendThroughMask(&b, &b, &plane), E_INVALIDARG);
    EXPECT_EQ(BlendThroughMask(&wider, &b, &plane), E_INVALIDARG);
    EXPECT_EQ(BlendThroughMask(&a, &wider, &plane), E_INVALIDARG);
    EXPECT_EQ(BlendThroughMask(&other, &b, &plane), E_INVALIDARG);
    EXPECT_EQ(BlendThroughMask(&a, &b, &narrow), E_INVALIDARG);
    EXPECT_EQ(ReadPixels(b), untouched);

    // A factor of 0 has no box, 9 x 4 at factor 1 does not fit into 8 x 4, and at factor 9 an 8 x
    // 4 source holds no whole box.
    EXPECT_EQ(DownscaleSurface(&a, &b, 0), E_INVALIDARG);
    EXPECT_EQ(DownscaleSurface(&a, &wider, 1), E_INVALIDARG);
    EXPECT_EQ(DownscaleSurface(&a, &b, 9), E_INVALIDARG);
    const RECT region{0, 0, 4, 4};
    EXPECT_EQ(MosaicSurface(nullptr, nullptr, 6, 6), E_INVALIDARG);
    EXPECT_EQ(MosaicSurface(&b, nullptr, 0, 6), E_INVALIDARG);
    EXPECT_EQ(MosaicSurface(&b, nullptr, 6, 256), E_INVALIDARG);
    // A region that covers only part of the picture is refused with E_FAIL, unlike the bad
    // arguments before it.
    EXPECT_EQ(MosaicSurface(&b, &region, 6, 6), E_FAIL);
    EXPECT_EQ(ReadPixels(b), untouched);
    CEsMosaicArea areas;
    EXPECT_EQ(FillMosaicAreas(nullptr, &areas, 2), E_INVALIDARG);
    EXPECT_EQ(FillMosaicAreas(&plane, nullptr, 2), E_INVALIDARG);
    EXPECT_EQ(FillMosaicAreas(&plane, &areas, 0), E_INVALIDARG);
    EXPECT_EQ(MakeThumbnail(nullptr, 100, 75, &b, nullptr, 6), E_INVALIDARG);
    EXPECT_EQ(MakeThumbnail(&a, 100, 75, nullptr, nullptr, 6), E_INVALIDARG);
    // Eighteen calls above are refused, and at least 15 error reports are expected from them.
    EXPECT_GE(reports.Count("error"), 15u);
}

}  // namespace
