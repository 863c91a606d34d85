/*
 * Checks CPngLoader on generated streams, on deliberately damaged ones and on the PngSuite files.
 * Generated pictures go through EncodePng into a PngPlane, and the loader's row and pixel decodes
 * are compared with ExpectedPixels or the raw samples, exactly, since PNG is lossless. Damage is
 * made by patching bytes at offsets found with FindPngChunk; where the fault should lie behind the
 * checksum, the chunk's CRC is recomputed so that the intended check is the one that fails.
 * Surfaces start filled with 0xA5, which shows the places a decode left untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "Lib/user/gaf004/PngLoader.h"
#include "support/PlaneDecoding.h"
#include "support/TestData.h"

namespace {

using PngPlane = MemoryPlane<CPngLoader>;

// One colour type and bit depth as the PNG header numbers them: type 0 is grey, 2 RGB, 3 palette,
// 4 grey with alpha and 6 RGBA.
struct Depth {
    int colorType;
    int bitDepth;
};

// These are the 15 combinations the PNG standard allows. Depths below 8 exist just for grey and
// palette pictures.
const Depth kDepths[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                         {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// Every colour type and bit depth, into every destination format, byte for byte.
TEST(PngLoaderTest, RowDecodeWritesEveryColourTypeIntoEveryFormat)
{
    for (const Depth& depth : kDepths) {
        // A width of 13 makes packed rows end inside a byte. At 1 bit a row takes 2 bytes with 3
        // bits unused, at 4 bits it takes 7 bytes with half of the last unused, and those spare
        // bits must not become pixels.
        const TestPng png = MakeTestPng(depth.colorType, depth.bitDepth, 13, 5, 100 + depth.bitDepth);
        const std::vector<BYTE> bytes = EncodePng(png);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(FormatsDecodedWrong<CPngLoader>(bytes, png.width, png.height, ExpectedPixels(png)), "")
            << "type " << depth.colorType << " depth " << depth.bitDepth;
    }
}

TEST(PngLoaderTest, PixelDecodeHandsOverEveryPixel)
{
    for (const Depth& depth : kDepths) {
        // At width 7 and 1 bit per pixel a row is less than one byte, so the unpacking has to stop
        // before the byte ends.
        const TestPng png = MakeTestPng(depth.colorType, depth.bitDepth, 7, 3, 7 + depth.colorType);
        PngPlane plane(EncodePng(png));
        std::vector<Rgba> pixels;
        ASSERT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_OK);
        EXPECT_EQ(pixels, ExpectedPixels(png)) << "type " << depth.colorType << " depth " << depth.bitDepth;
    }
}

TEST(PngLoaderTest, HeaderReadKeepsTheStreamValues)
{
    // Grey with alpha, 16 bits and interlacing differ from the plainest values of their header
    // fields, so a getter that returned a default would be noticed.
    TestPng png = MakeTestPng(4, 16, 9, 4, 3);
    png.interlaced = true;
    PngPlane plane(EncodePng(png));
    ASSERT_EQ(plane.loader.ReadHeader(), GAF_OK);
    EXPECT_EQ(plane.loader.GetWidth(), 9u);
    EXPECT_EQ(plane.loader.GetHeight(), 4u);
    EXPECT_EQ(plane.loader.GetBitDepth(), 16u);
    EXPECT_EQ(plane.loader.GetColorType(), 4u);
    EXPECT_EQ(plane.loader.GetInterlaceMethod(), 1u);
    EXPECT_EQ(plane.loader.GetCompressionMethod(), 0u);
    EXPECT_EQ(plane.loader.GetFilterMethod(), 0u);
    EXPECT_TRUE(plane.loader.HasAlpha());
    // One header read rewinds the stream exactly once.
    EXPECT_EQ(plane.stream.restarts, 1u);
    // all_of is true for an empty list, so the list is first shown to have entries.
    ASSERT_FALSE(plane.stream.states.empty());
    EXPECT_TRUE(std::all_of(plane.stream.states.begin(), plane.stream.states.end(),
                            [](UINT state) { return state == GAF_STATE_HEADER; }));

    // Interlaced streams are not decoded.
    const DWORD masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    TestSurface surface(9, 4, 4);
    GafRowDestination row = surface.Row(masks);
    // Drops the states recorded by the header read, so that front() below belongs to the decode.
    plane.stream.states.clear();
    EXPECT_EQ(plane.loader.DecodeRows(&row, 1, nullptr, nullptr), GAF_E_UNSUPPORTED_PNG);
    EXPECT_EQ(plane.stream.states.front(), GAF_STATE_DECODE);
    std::vector<Rgba> pixels;
    EXPECT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_E_UNSUPPORTED_PNG);
}

// Streams that ask for more memory than any picture of the game needs are
// refused before it is allocated.
TEST(PngLoaderTest, StreamsAskingForHugeAllocationsAreRefusedAtOnce)
{
    const std::vector<BYTE> good = EncodePng(MakeTestPng(2, 8, 4, 4, 1));
    // 45 bytes: signature, header, then a text chunk that declares almost 2 GB.
    std::vector<BYTE> hugeText(good.begin(), good.begin() + 33);
    // The big-endian length 0x7FFFFFF0 is still below the PNG limit of 2^31 - 1, so the length
    // field alone is not malformed. The refusal has to come from its size.
    const BYTE textChunk[] = {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'K', 'e', 'y', 0};
    hugeText.insert(hugeText.end(), std::begin(textChunk), std::end(textChunk));
    // FindPngChunk gives the offset of a chunk's length field, not of its type. The first chunk
    // follows the 8-byte signature, hence 8.
    ASSERT_EQ(FindPngChunk(good, "IHDR"), 8u);
    std::vector<BYTE> wide = good;
    const size_t ihdr = FindPngChunk(wide, "IHDR");
    // The width is the first big-endian number of the chunk data, 8 bytes after the length field.
    // Its bytes change from 00 00 00 04 to 00 01 00 04, which is 65536 + 4.
    wide[ihdr + 8] = 0x00;
    wide[ihdr + 9] = 0x01;  // 65540 pixels wide
    // Without a matching CRC the header would be rejected as damaged before its width was judged.
    FixPngChunkCrc(wide, ihdr);
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        GafResult code;
    } cases[] = {
        {"text chunk of 2 GB", hugeText, GAF_E_DAMAGED},
        {"side beyond any destination", wide, GAF_E_PNG_LIBRARY},
    };
    for (const auto& c : cases) {
        PngPlane plane(c.bytes);
        EXPECT_EQ(plane.loader.ReadHeader(), c.code) << c.what;
    }
}

TEST(PngLoaderTest, PaletteDestinations)
{
    TestPng png = MakeTestPng(3, 2, 3, 2, 11);  // four entries, narrower than the palette
    const std::vector<BYTE> bytes = EncodePng(png);
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const DWORD none[4] = {};

    PngPlane plane(bytes);
    TestSurface palette(3, 2, 4);
    TestSurface indices(3, 2, 1);
    TestSurface untouched(3, 2, 4);
    // One decode serves three destinations of different kinds, so the palette, the indices and the
    // skipped surface all come from a single pass.
    GafRowDestination rows[3] = {palette.Row(argb, GAF_ROW_PALETTE), indices.Row(none, GAF_ROW_INDEX_COPY),
                                 untouched.Row(argb, GAF_ROW_NOTHING)};
    ASSERT_EQ(plane.loader.DecodeRows(rows, 3, nullptr, nullptr), GAF_OK);
    // The palette's first entries as the first row, clipped to the width; nothing below.
    for (UINT x = 0; x < 3; ++x) {
        // Palette entries are three bytes each, and alpha is forced to 255. An entry of 0x12,
        // 0x34, 0x56 must arrive as 0xFF123456.
        const BYTE* entry = png.palette.data() + 3 * x;
        EXPECT_EQ(palette.Pixel(x, 0), 0xFF000000u | entry[0] << 16 | entry[1] << 8 | entry[2]);
        EXPECT_EQ(palette.Pixel(x, 1), 0xA5A5A5A5u);
    }
    // This is the byte right after the three 4-byte pixels of row 0. It would change if the fourth
    // palette entry were written past the width.
    EXPECT_EQ(palette.memory[3 * 4], 0xA5);
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 3; ++x)
            EXPECT_EQ(indices.Pixel(x, y), png.samples[y * 3 + x]);
    EXPECT_TRUE(std::all_of(untouched.memory.begin(), untouched.memory.end(), [](BYTE b) { return b == 0xA5; }));

    // For a PNG this kind has its own code, while the JPEG loader answers it with GAF_E_INVALID.
    GafRowDestination unimplemented = palette.Row(argb, GAF_ROW_UNIMPLEMENTED);
    EXPECT_EQ(plane.loader.DecodeRows(&unimplemented, 1, nullptr, nullptr), GAF_E_NOT_IMPLEMENTED);
    GafRowDestination wide = indices.Row(none, GAF_ROW_INDEX_COPY);
    // An index copy stores one byte per pixel, so a destination of two bytes per pixel is refused.
    wide.bytesPerPixel = 2;
    EXPECT_EQ(plane.loader.DecodeRows(&wide, 1, nullptr, nullptr), GAF_E_INVALID);

    // A grey picture has no palette: an index copy fails on the first row.
    PngPlane grey(EncodePng(MakeTestPng(0, 8, 3, 2, 1)));
    GafRowDestination copy = indices.Row(none, GAF_ROW_INDEX_COPY);
    EXPECT_EQ(grey.loader.DecodeRows(&copy, 1, nullptr, nullptr), GAF_E_NO_PALETTE);
}

TEST(PngLoaderTest, PaletteIndexPastThePaletteIsDamage)
{
    TestPng png = MakeTestPng(3, 8, 4, 1, 5);
    // Leaves 4 entries of 3 bytes, although an 8-bit index can reach 255. Index 200 in the last
    // pixel therefore has no colour.
    png.palette.resize(3 * 4);
    png.samples = {0, 1, 2, 200};
    const std::vector<BYTE> bytes = EncodePng(png);
    // The encoder has to accept the out-of-range index, otherwise the loader would be tested on an
    // empty stream.
    ASSERT_FALSE(bytes.empty());
    PngPlane plane(bytes);
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    TestSurface surface(4, 1, 4);
    GafRowDestination row = surface.Row(argb);
    // One bad index fails the whole decode, even though the three pixels before it are valid.
    EXPECT_EQ(plane.loader.DecodeRows(&row, 1, nullptr, nullptr), GAF_E_DAMAGED);
    std::vector<Rgba> pixels;
    EXPECT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_E_DAMAGED);
}

TEST(PngLoaderTest, FailuresMapToTheirCodes)
{
    const std::vector<BYTE> good = EncodePng(MakeTestPng(2, 8, 16, 16, 9));
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    TestSurface surface(16, 16, 4);
    // Builds a fresh row destination for each attempt. The surface is shared and not refilled, so
    // these checks look at result codes and not at pixels.
    auto decode = [&](PngPlane& plane) {
        GafRowDestination row = surface.Row(argb);
        return plane.loader.DecodeRows(&row, 1, nullptr, nullptr);
    };

    const size_t idat = FindPngChunk(good, "IDAT");
    // Offset 0 holds the signature, so no chunk can start there.
    ASSERT_NE(idat, 0u);
    // Reads the low two bytes of the four-byte length, which is enough for chunks under 65536
    // bytes. The raw picture is just 16 rows of 49 bytes, or 784.
    const size_t idatLength = size_t(good[idat + 2]) << 8 | good[idat + 3];
    std::vector<BYTE> crc = good;
    // Length and type take 8 bytes and the data follows, so this is the first byte of the chunk's
    // CRC. The compressed data stays intact.
    crc[idat + 8 + idatLength] ^= 0x40;
    PngPlane crcPlane(crc);
    EXPECT_EQ(decode(crcPlane), GAF_E_DAMAGED);  // "IDAT: CRC error"

    std::vector<BYTE> adler = good;
    // The last data byte belongs to the Adler-32 checksum that ends the zlib stream, provided one
    // IDAT chunk holds it all. With the CRC repaired below, the error has to come from
    // decompression.
    adler[idat + 8 + idatLength - 1] ^= 1;
    FixPngChunkCrc(adler, idat);
    PngPlane adlerPlane(adler);
    EXPECT_EQ(decode(adlerPlane), GAF_E_DAMAGED);  // "incorrect data check"

    std::vector<BYTE> length = good;
    // Setting the top length byte to 0x90 makes the length at least 0x90000000.
    length[idat] = 0x90;
    PngPlane lengthPlane(length);
    EXPECT_EQ(lengthPlane.loader.ReadHeader(), GAF_E_DAMAGED);  // a chunk length above 2^31 - 1

    std::vector<BYTE> signature = good;
    signature[1] = 'Q';
    PngPlane signaturePlane(signature);
    EXPECT_EQ(signaturePlane.loader.ReadHeader(), GAF_E_DAMAGED);  // "Not a PNG file"

    // A stream that simply stops is a read failure, not damage, because the error comes from the
    // source running out of bytes.
    PngPlane truncated(std::vector<BYTE>(good.begin(), good.begin() + good.size() / 2));
    EXPECT_EQ(decode(truncated), GAF_E_READ);
    PngPlane empty(std::vector<BYTE>{});
    EXPECT_EQ(empty.loader.ReadHeader(), GAF_E_READ);

    // A failing read callback ends the operation with its own code.
    for (GafResult failure : {GAF_E_READ, GAF_E_SEEK, GAF_E_NO_KEY}) {
        PngPlane failing(good);
        failing.stream.failAfter = 100;
        failing.stream.failure = failure;
        EXPECT_EQ(decode(failing), failure);
    }
    PngPlane restart(good);
    restart.stream.restartFailure = GAF_E_SEEK;
    EXPECT_EQ(restart.loader.ReadHeader(), GAF_E_SEEK);

    CPngLoader bare;
    // Without callbacks there is no source to read, which is reported before anything else is
    // tried.
    EXPECT_EQ(bare.ReadHeader(), GAF_E_NO_CALLBACKS);
    EXPECT_EQ(bare.SetCallbacks(nullptr, MemoryStream::Restart, nullptr), GAF_E_ARGUMENT);
    PngPlane plane(good);
    EXPECT_EQ(plane.loader.DecodePixels(nullptr, nullptr), GAF_E_ARGUMENT);
    // A count of 1 with no destination array is refused as a bad argument.
    EXPECT_EQ(plane.loader.DecodeRows(nullptr, 1, nullptr, nullptr), GAF_E_ARGUMENT);
    // The loader serves further streams after failures.
    EXPECT_EQ(decode(plane), GAF_OK);
}

TEST(PngLoaderTest, CancelStopsWithinOneRow)
{
    const TestPng png = MakeTestPng(0, 8, 4, 10, 2);
    PngPlane plane(EncodePng(png));
    const DWORD grey[4] = {0xFF, 0, 0, 0};
    TestSurface surface(4, 10, 1);
    GafRowDestination row = surface.Row(grey);
    // Polled before the information, after it, after the set-up, after the palette pass, then per row.
    CancelAfter cancel{7};
    EXPECT_EQ(plane.loader.DecodeRows(&row, 1, CancelAfter::Poll, &cancel), GAF_E_CANCELLED);
    // Row 2 of a picture 4 pixels wide starts at sample 2 * 4 = 8. Row 3 must still hold the fill.
    EXPECT_EQ(surface.Pixel(0, 2), png.samples[8]);
    EXPECT_EQ(surface.Pixel(0, 3), 0xA5u);
}

// The PngSuite: every valid stream decodes the same through both decodes,
// interlaced ones are refused, and every corrupted one ("x...") fails cleanly.
TEST(PngLoaderTest, PngSuite)
{
    const std::filesystem::path folder = TestDataPath("pngsuite/png");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    // Holds the pixels of each file that decoded, under its name without extension, for the
    // comparisons after the loop.
    std::map<std::string, std::vector<Rgba>> decoded;
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++files;
        PngPlane plane(ReadWholeFile(entry.path().c_str()));
        const GafResult header = plane.loader.ReadHeader();
        const bool corrupt = name[0] == 'x';
        // A header may fail for a corrupted file alone. A corrupted file whose header still reads
        // goes on, and both decodes must then fail.
        if (header != GAF_OK) {
            EXPECT_TRUE(corrupt);
            continue;
        }
        const UINT width = plane.loader.GetWidth();
        const UINT height = plane.loader.GetHeight();
        // Bounds the surface allocated next to about a million pixels, or 4 MB at 4 bytes each.
        ASSERT_LE(width * height, 1024u * 1024u);
        TestSurface surface(width, height, 4);
        GafRowDestination row = surface.Row(argb);
        const GafResult rows = plane.loader.DecodeRows(&row, 1, nullptr, nullptr);
        std::vector<Rgba> pixels;
        const GafResult each = plane.loader.DecodePixels(CollectPixel, &pixels);
        if (corrupt) {
            EXPECT_NE(rows, GAF_OK);
            EXPECT_NE(each, GAF_OK);
            continue;
        }
        if (plane.loader.GetInterlaceMethod() != 0) {
            EXPECT_EQ(rows, GAF_E_UNSUPPORTED_PNG);
            EXPECT_EQ(each, GAF_E_UNSUPPORTED_PNG);
            continue;
        }
        ASSERT_EQ(rows, GAF_OK);
        ASSERT_EQ(each, GAF_OK);
        ASSERT_EQ(pixels.size(), size_t(width) * height);
        // The two decodes are checked against each other, so an error common to both would not
        // show here. The generated pictures above cover that case with known samples.
        EXPECT_EQ(CountWrongPixels(surface, TestFormats()[0], pixels), 0u);
        decoded[name] = pixels;
    }
    // Counted before any early continue, so refused and corrupted files are included. A lost or
    // partly copied folder fails here instead of passing with fewer files.
    EXPECT_EQ(files, 175u);
    // Streams of one picture under different compression levels and IDAT splits.
    for (const char* name : {"z03n2c08", "z06n2c08", "z09n2c08"})
        EXPECT_EQ(decoded[name], decoded["z00n2c08"]) << name;
    for (const char* name : {"oi1n0g16", "oi2n0g16", "oi4n0g16", "oi9n0g16"})
        EXPECT_EQ(decoded[name], decoded["basn0g16"]) << name;
    for (const char* name : {"oi1n2c16", "oi2n2c16", "oi4n2c16", "oi9n2c16"})
        EXPECT_EQ(decoded[name], decoded["basn2c16"]) << name;
}

TEST(PngLoaderTest, PngSuiteDamageCodes)
{
    const struct {
        const char* file;
        GafResult code;
    } cases[] = {
        {"xcsn0g01", GAF_E_DAMAGED},  // IDAT CRC
        {"xhdn0g08", GAF_E_DAMAGED},  // IHDR CRC
        {"xs2n0g01", GAF_E_DAMAGED},  // signature
    };
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    for (const auto& c : cases) {
        PngPlane plane(ReadWholeFile(TestDataPath(std::string("pngsuite/png/") + c.file + ".png").c_str()));
        TestSurface surface(32, 32, 4);
        GafRowDestination row = surface.Row(argb);
        // No ReadHeader comes first, so a bad signature or header checksum has to be reported by
        // the decode itself.
        EXPECT_EQ(plane.loader.DecodeRows(&row, 1, nullptr, nullptr), c.code) << c.file;
    }
}

}  // namespace
