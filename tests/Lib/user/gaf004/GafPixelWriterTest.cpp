/*
 * Checks both ways decoded pixels reach a surface: whole rows through GafRowDestination and single
 * pixels through GafDestination. In both, a Prepare call validates the record, and the write call
 * then packs samples by masks, byte positions or a direct copy. Surfaces start filled with 0xA5,
 * so bits a writer should leave alone can be recognised afterwards. Mask analysis is tested by
 * itself first, since it gives the shifts that fit 8-bit channels into narrower masks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Lib/user/gaf004/GafPixelWriter.h"
#include "support/PixelFormats.h"

namespace {

// left is the position of the mask's lowest bit; right is how many low bits an 8-bit channel loses
// to fit, 8 minus the mask's width.
struct MaskCase {
    DWORD mask;
    UINT bytes;
    BYTE left;
    BYTE right;
};

TEST(GafPixelWriterTest, MaskAnalysisGivesShiftsOfNarrowMasksOnly)
{
    // 0x7E0 starts at bit 5 and is six bits wide, giving 5 and 2. The ten-bit 0x3FF is too wide
    // for shifts from eight bits, so it gives zeros, as do an empty mask and one outside the
    // pixel.
    const MaskCase cases[] = {
        {0xFF0000, 4, 16, 0}, {0xF800, 2, 11, 3}, {0x7E0, 2, 5, 2}, {0x1F, 2, 0, 3},
        {0x8000, 2, 15, 7},   {0x3FF, 2, 0, 0},   {0, 4, 0, 0},     {0xFF000000, 3, 0, 0},  // outside a 3-byte pixel
    };
    for (const MaskCase& c : cases) {
        // The 0xEE start values show that zero results are really written, not just left over.
        BYTE left = 0xEE;
        BYTE right = 0xEE;
        AnalyzeGafMask(c.mask, c.bytes, &left, &right);
        EXPECT_EQ(left, c.left) << std::hex << c.mask;
        EXPECT_EQ(right, c.right) << std::hex << c.mask;
    }
}

// The row writers against the hand-written packing of every format, from every source layout.
TEST(GafPixelWriterTest, RowWritersPackEveryLayoutIntoEveryFormat)
{
    const BYTE palette[] = {10, 20, 30, 200, 100, 50, 255, 0, 128};
    const GafPalette entries{palette, 3};
    struct LayoutCase {
        GafRowLayout layout;
        std::vector<BYTE> source;
        std::vector<Rgba> expected;
    };
    // Layouts without an alpha channel expect 255. The palette indices run 2, 0, 1, so a writer
    // that ignored them and took entries in order would fail.
    const LayoutCase layouts[] = {
        {GafRowLayout::Grey, {0, 77, 255}, {{0, 0, 0, 255}, {77, 77, 77, 255}, {255, 255, 255, 255}}},
        {GafRowLayout::GreyAlpha, {0, 9, 77, 128, 255, 255}, {{0, 0, 0, 9}, {77, 77, 77, 128}, {255, 255, 255, 255}}},
        {GafRowLayout::Rgb, {1, 2, 3, 250, 128, 7, 0, 255, 64}, {{1, 2, 3, 255}, {250, 128, 7, 255}, {0, 255, 64, 255}}},
        {GafRowLayout::Rgba,
         {1, 2, 3, 4, 250, 128, 7, 129, 0, 255, 64, 255},
         {{1, 2, 3, 4}, {250, 128, 7, 129}, {0, 255, 64, 255}}},
        {GafRowLayout::PaletteIndex, {2, 0, 1}, {{255, 0, 128, 255}, {10, 20, 30, 255}, {200, 100, 50, 255}}},
    };
    for (const LayoutCase& layout : layouts)
        for (const TestFormat& format : TestFormats()) {
            TestSurface surface(3, 2, format.bytes);
            GafRowDestination row = surface.Row(format.masks);
            ASSERT_EQ(PrepareGafRowDestination(row, GafRowSource::Png), GAF_OK);
            // Writes three pixels to row 1 rather than row 0, so that an ignored row number shows
            // up.
            EXPECT_EQ(WriteGafRow(layout.layout, row, layout.source.data(), 1, 3, &entries), GAF_OK);
            // Row 0 stays as filled: compare row 1 only.
            TestSurface rowOne = surface;
            // Dropping the first pitch bytes turns row 1 into row 0 of the copy, so the count
            // covers the written row alone.
            rowOne.memory.erase(rowOne.memory.begin(), rowOne.memory.begin() + surface.pitch);
            rowOne.height = 1;
            EXPECT_EQ(CountWrongPixels(rowOne, format, layout.expected), 0u)
                << format.name << " layout " << static_cast<int>(layout.layout);
            EXPECT_EQ(surface.memory[0], 0xA5);
        }
}

// The alpha pass: the alpha plane's first channel lands in the alpha bits only.
TEST(GafPixelWriterTest, AlphaSourceFeedsOnlyTheAlphaMask)
{
    // The colour masks are empty, so just the top byte of each pixel may change; the lower three
    // keep the 0xA5 filling.
    const DWORD masks[4] = {0, 0, 0, 0xFF000000};
    TestSurface surface(2, 1, 4);
    GafRowDestination row = surface.Row(masks);
    row.alphaSource = 0;
    ASSERT_EQ(PrepareGafRowDestination(row, GafRowSource::Png), GAF_OK);
    const BYTE rgb[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    ASSERT_EQ(WriteGafRow(GafRowLayout::Rgb, row, rgb, 0, 2, nullptr), GAF_OK);
    // Channel 0 of the two RGB triples is 0x11 and 0x44.
    EXPECT_EQ(surface.Pixel(0, 0), 0x11A5A5A5u);
    EXPECT_EQ(surface.Pixel(1, 0), 0x44A5A5A5u);
    // Source channel n mod the layout's width feeds every mask.
    const DWORD all[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    GafRowDestination spread = surface.Row(all);
    // 4 mod 3 is 1, so the second sample, 0x22, goes into all four masks and fills the pixel.
    spread.alphaSource = 4;
    ASSERT_EQ(PrepareGafRowDestination(spread, GafRowSource::Png), GAF_OK);
    ASSERT_EQ(WriteGafRow(GafRowLayout::Rgb, spread, rgb, 0, 2, nullptr), GAF_OK);
    EXPECT_EQ(surface.Pixel(0, 0), 0x22222222u);
}

TEST(GafPixelWriterTest, IndexCopyAndPaletteChecks)
{
    const BYTE palette[] = {1, 2, 3, 4, 5, 6};
    const GafPalette two{palette, 2};
    const BYTE indices[] = {1, 0, 7};
    const DWORD none[4] = {};
    TestSurface surface(3, 1, 1);
    GafRowDestination copy = surface.Row(none, GAF_ROW_INDEX_COPY);
    ASSERT_EQ(PrepareGafRowDestination(copy, GafRowSource::Png), GAF_OK);
    EXPECT_EQ(copy.writerIndex, GAF_WRITER_INDEX_COPY);
    EXPECT_EQ(WriteGafRow(GafRowLayout::PaletteIndex, copy, indices, 0, 3, &two), GAF_OK);
    // Index 7 lies past the two-entry palette but is copied as it stands: an index copy needs a
    // palette to be present, yet looks nothing up in it.
    EXPECT_EQ(surface.Pixel(2, 0), 7u);
    // A picture without a palette cannot feed an index copy.
    EXPECT_EQ(WriteGafRow(GafRowLayout::Grey, copy, indices, 0, 3, nullptr), GAF_E_NO_PALETTE);

    // An index past the palette is damage, never a read past it.
    const DWORD red[4] = {0xFF, 0, 0, 0};
    GafRowDestination masked = surface.Row(red);
    ASSERT_EQ(PrepareGafRowDestination(masked, GafRowSource::Png), GAF_OK);
    // The same 7 now has to be looked up to get a colour, so the row is refused.
    EXPECT_EQ(WriteGafRow(GafRowLayout::PaletteIndex, masked, indices, 0, 3, &two), GAF_E_DAMAGED);
}

TEST(GafPixelWriterTest, RowDestinationChecks)
{
    const DWORD masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    TestSurface surface(1, 1, 4);
    struct Case {
        DWORD kind;
        UINT bytes;
        GafRowSource source;
        GafResult expected;
    };
    // Palette, unimplemented and index-copy rows are refused for JPEG, while masked and nothing
    // rows take it. An index copy also refuses two-byte pixels. Kinds 6 and 12 are unknown.
    const Case cases[] = {
        {GAF_ROW_MASKED, 4, GafRowSource::Jpeg, GAF_OK},       {GAF_ROW_MASKED, 5, GafRowSource::Png, GAF_E_INVALID},
        {GAF_ROW_MASKED, 0, GafRowSource::Png, GAF_E_INVALID}, {GAF_ROW_PALETTE, 4, GafRowSource::Png, GAF_OK},
        {GAF_ROW_PALETTE, 4, GafRowSource::Jpeg, GAF_E_INVALID},
        {GAF_ROW_UNIMPLEMENTED, 4, GafRowSource::Png, GAF_OK},
        {GAF_ROW_UNIMPLEMENTED, 4, GafRowSource::Jpeg, GAF_E_INVALID},
        {GAF_ROW_INDEX_COPY, 2, GafRowSource::Png, GAF_E_INVALID},
        {GAF_ROW_INDEX_COPY, 1, GafRowSource::Jpeg, GAF_E_INVALID},
        {GAF_ROW_NOTHING, 4, GafRowSource::Jpeg, GAF_OK},      {6, 4, GafRowSource::Png, GAF_E_INVALID},
        {12, 4, GafRowSource::Png, GAF_E_INVALID},
    };
    for (const Case& c : cases) {
        GafRowDestination row = surface.Row(masks, c.kind);
        row.bytesPerPixel = c.bytes;
        EXPECT_EQ(PrepareGafRowDestination(row, c.source), c.expected) << c.kind << " " << c.bytes;
    }
    GafRowDestination row = surface.Row(masks);
    // The size field tells the two record types apart, so a row record carrying the size of the
    // pixel record is refused before use.
    row.size = GAF_DESTINATION_SIZE;
    EXPECT_EQ(PrepareGafRowDestination(row, GafRowSource::Png), GAF_E_RECORD_SIZE);
    row = surface.Row(masks);
    row.pitch = 0;
    EXPECT_EQ(PrepareGafRowDestination(row, GafRowSource::Png), GAF_E_INVALID);
    row = surface.Row(masks);
    ASSERT_EQ(PrepareGafRowDestination(row, GafRowSource::Png), GAF_OK);
    // Four 8-bit masks cover all 32 bits, so no old bits need keeping.
    EXPECT_EQ(row.keepMask, 0u);
    EXPECT_EQ(row.writerIndex, 4u);
}

// Per-pixel writers of every kind, for one pixel.
TEST(GafPixelWriterTest, PixelWritersOfEveryKind)
{
    // The last four values are red, green, blue and alpha. They differ from one another, so
    // swapped channels show in the result.
    const GafPixel pixel{1, 1, 0, 0, 0xF8, 0x84, 0x18, 0x80};
    struct Case {
        DWORD kind;
        UINT bytes;
        // For the byte kinds these are byte positions within the pixel, for the mask kinds real
        // bit masks. {2, 1, 0, 3} puts red 0xF8 in byte 2 and blue 0x18 in byte 0, which reads
        // back as 0x80F88418.
        DWORD masks[4];
        DWORD expected;
    };
    const Case cases[] = {
        {GAF_DESTINATION_RGBA_BYTES, 4, {2, 1, 0, 3}, 0x80F88418},
        {GAF_DESTINATION_RGB_BYTES4, 4, {0, 1, 2, 3}, 0xA51884F8},  // fourth byte left alone
        {GAF_DESTINATION_RGB_BYTES3, 3, {2, 1, 0, 0}, 0xF88418},
        {GAF_DESTINATION_MASK16, 2, {0x7C00, 0x3E0, 0x1F, 0x8000}, 0x8000 | 0x1F << 10 | 0x10 << 5 | 0x3},
        {GAF_DESTINATION_MASK16_RGB, 2, {0xF800, 0x7E0, 0x1F, 0x8000}, 0x1F << 11 | 0x21 << 5 | 0x3},
        {GAF_DESTINATION_LUMINANCE, 1, {}, (19595u * 0xF8 + 38469u * 0x84 + 7472u * 0x18) >> 16},
        {GAF_DESTINATION_ALPHA, 1, {}, 0x80},
        {GAF_DESTINATION_MASKED, 3, {0xFF, 0xFF00, 0xFF0000, 0}, 0x1884F8},
    };
    for (const Case& c : cases) {
        TestSurface surface(2, 1, c.bytes);
        GafDestination destination = surface.Destination(c.masks, c.kind);
        ASSERT_EQ(PrepareGafDestination(destination, true), GAF_OK) << c.kind;
        // WriteGafPixel writes at row and moves it on, so row must be set to the start of the line
        // first.
        destination.row = destination.bits;
        WriteGafPixel(destination, pixel);
        EXPECT_EQ(surface.Pixel(0, 0), c.expected) << c.kind;
        // The step lets repeated calls fill a line from left to right.
        const UINT advance = c.kind <= GAF_DESTINATION_RGB_BYTES4 ? 4 : c.bytes;
        EXPECT_EQ(destination.row, destination.bits + advance) << c.kind;
    }
    // Pure red in luminance.
    TestSurface grey(1, 1, 1);
    const DWORD none[4] = {};
    GafDestination luminance = grey.Destination(none, GAF_DESTINATION_LUMINANCE);
    luminance.row = luminance.bits;
    WriteGafPixel(luminance, GafPixel{1, 1, 0, 0, 255, 0, 0, 255});
    // 255 * 19595 >> 16 is 76, with the fraction dropped.
    EXPECT_EQ(grey.Pixel(0, 0), 76u);
}

TEST(GafPixelWriterTest, PixelDestinationChecks)
{
    TestSurface surface(1, 1, 4);
    const DWORD positions[4] = {0, 1, 2, 3};
    // Positions in a four-byte pixel run from 0 to 3. The 4 is refused even in the fourth slot,
    // whose byte the RGB_BYTES4 writer leaves alone.
    const DWORD tooFar[4] = {0, 1, 2, 4};
    // Position 3 fits a four-byte pixel but lies past the end of a three-byte one.
    const DWORD threeFar[4] = {0, 1, 3, 0};
    GafDestination d = surface.Destination(positions, GAF_DESTINATION_RGBA_BYTES);
    EXPECT_EQ(PrepareGafDestination(d, false), GAF_E_INVALID);  // only kind 7 without progress
    EXPECT_EQ(PrepareGafDestination(d, true), GAF_OK);
    d = surface.Destination(tooFar, GAF_DESTINATION_RGB_BYTES4);
    EXPECT_EQ(PrepareGafDestination(d, true), GAF_E_INVALID);
    d = surface.Destination(threeFar, GAF_DESTINATION_RGB_BYTES3);
    EXPECT_EQ(PrepareGafDestination(d, true), GAF_E_INVALID);
    // Kinds 8 to 10 are recognised but have no writer, so they get their own error; 11 is simply
    // invalid.
    for (DWORD kind : {8u, 9u, 10u}) {
        d = surface.Destination(positions, kind);
        EXPECT_EQ(PrepareGafDestination(d, true), GAF_E_NOT_IMPLEMENTED);
    }
    d = surface.Destination(positions, 11);
    EXPECT_EQ(PrepareGafDestination(d, true), GAF_E_INVALID);
    d = surface.Destination(positions, GAF_DESTINATION_MASKED);
    d.bytesPerPixel = 5;
    EXPECT_EQ(PrepareGafDestination(d, false), GAF_E_INVALID);
    d = surface.Destination(positions, GAF_DESTINATION_MASKED);
    // The reverse of the row test: the size of a row record is refused here.
    d.size = GAF_ROW_DESTINATION_SIZE;
    EXPECT_EQ(PrepareGafDestination(d, false), GAF_E_RECORD_SIZE);
}

}  // namespace
