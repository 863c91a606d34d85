/*
 * Writes picture containers with a test writer, opens them through the loader and compares decoded
 * pixels, chunk contents and error codes with independently computed expectations. Access has two
 * stages: a content key made from the file name opens the container and its header, then an owner
 * key made from the header's owner tag gives access to the pictures. The fixture helpers run these
 * stages in order, and tests about missing keys stop between them. Damage to the header refuses
 * the open, while damage inside a picture shows up when that picture is read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Utilitys/Gaf004Utility.h"
#include "Lib/user/gaf004/Gaf004Loader.h"
#include "Lib/user/gaf004/GafKey.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/LogReader.h"
#include "support/PlaneDecoding.h"
#include "support/TempFolder.h"

namespace {

constexpr UINT kWidth = 12;
constexpr UINT kHeight = 7;

// Eleven bytes that must come back unchanged from the raw chunk reader.
const std::vector<BYTE> kMosaic = {'M', 'O', 'Z', '0', 1, 0, 0, 0, 9, 8, 7};

// The pictures every test here starts from: an RGBA colour plane, a grey alpha
// plane, two name tags, a comment, an origin and mosaic areas.
struct Sample {
    Sample()
        : colour(MakeTestPng(6, 8, kWidth, kHeight, 21)),
          alpha(MakeTestPng(0, 8, kWidth, kHeight, 22)),
          colourStream(EncodePng(colour)),
          alphaStream(EncodePng(alpha))
    {
    }
    // Planes and mosaic areas are numbered in the order they stand here: colour 0, alpha 1, mosaic
    // 2. The tags are numbered separately, 0 for "colour" and 1 for "alpha", so a plane's position
    // is also the number of its name. The origin travels behind the colour stream.
    GafPicture Picture() const
    {
        const POINT origin{5, -3};
        GafPicture picture;
        picture.chunks = {GafTextChunk("FTAG", "colour"),
                          GafPlaneChunk("PICT", colourStream, GafPlaneWord(GAF_PLANE_PNG), &origin),
                          GafTextChunk("CMNT", "a comment"),
                          GafPlaneChunk("EXAL", alphaStream, GafPlaneWord(GAF_PLANE_PNG)),
                          GafTextChunk("FTAG", "alpha"),
                          GafRawChunk("MOZ_", kMosaic)};
        return picture;
    }
    GafContainer Container() const
    {
        GafContainer container;
        // The second picture uses the grey stream as its colour plane and has no alpha plane,
        // comment, tags or mosaic, which gives the readers their absent cases.
        container.pictures = {Picture(), GafPlanesPicture(alphaStream, GAF_PLANE_PNG)};
        return container;
    }
    // The colour plane with the alpha plane's grey as alpha.
    std::vector<Rgba> Combined() const
    {
        std::vector<Rgba> pixels = ExpectedPixels(colour);
        const std::vector<Rgba> grey = ExpectedPixels(alpha);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i].a = grey[i].r;
        return pixels;
    }

    // Members are initialised in the order of declaration, and the streams are encoded from these
    // two pictures, so the pictures must stay declared first.
    TestPng colour;
    TestPng alpha;
    std::vector<BYTE> colourStream;
    std::vector<BYTE> alphaStream;
};

// The report sink is a plain function without a context, so what it collects has to live at file
// level.
std::mutex g_sinkMutex;
std::vector<std::pair<UINT, std::string>> g_reports;

void RecordReport(UINT level, const char* text)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_reports.emplace_back(level, text);
}

class Gaf004LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        // The list outlives the fixture, so reports of an earlier test are dropped before the sink
        // is set.
        g_reports.clear();
        SetReportSink(RecordReport);
        ASSERT_TRUE(OpenLog(folder.Game("HoshizueTrial.log").c_str()));
    }
    void TearDown() override
    {
        // The sink is taken out before the log ends, so nothing reported during EndLog reaches the
        // list.
        SetReportSink(nullptr);
        EndLog();
    }

    std::string Store(const std::vector<BYTE>& bytes, const char* name = "pict.4ag")
    {
        folder.WriteBytes(name, bytes);
        return folder.Game(name);
    }
    // Opens the file with the content key of its name, as every caller does.
    GafResult Open(const std::vector<BYTE>& bytes, const char* name = "pict.4ag")
    {
        // The name matters beyond locating the file: the key is derived from it, so the bytes must
        // have been written for the same name.
        const std::string path = Store(bytes, name);
        BYTE key[GAF_KEY_MAX];
        const UINT length = MakeContentKey(path.c_str(), key);
        return loader.OpenFile(path.c_str(), key, length);
    }
    // Open, header, owner-tag check, owner key.
    GafResult OpenKeyed(const std::vector<BYTE>& bytes, const char* name = "pict.4ag")
    {
        // GAF_OK is zero, so a failed open returns its code here and the steps below see an open
        // container.
        if (const GafResult result = Open(bytes, name))
            return result;
        GafHeader header{};
        // The caller states the record size it knows. A header left at size 0 is refused with
        // GAF_E_RECORD_SIZE.
        header.size = GAF_HEADER_SIZE;
        EXPECT_EQ(loader.GetHeader(&header), GAF_OK);
        const char* tag = reinterpret_cast<const char*>(header.descriptor);
        EXPECT_TRUE(IsGafOwnerTagAccepted(tag));
        BYTE key[GAF_KEY_MAX];
        // MakeGafKey fills the buffer and returns its length while the arguments are evaluated, so
        // the key is complete before SetKey runs.
        return loader.SetKey(key, MakeGafKey(tag, key));
    }
    GafPictureInfo Info(UINT index)
    {
        GafPictureInfo info{};
        info.size = GAF_PICTURE_INFO_SIZE;
        EXPECT_EQ(loader.GetPictureInfo(index, &info), GAF_OK);
        return info;
    }
    GafResult DecodeArgb(UINT index, TestSurface& surface)
    {
        // The masks stand in the order red, green, blue, alpha.
        const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        const GafDestination destination = surface.Destination(argb);
        return loader.DecodePictureEx(index, &destination, 1, nullptr, nullptr);
    }

    TempFolder folder;
    CGaf004Loader loader;
    Sample sample;
};

TEST_F(Gaf004LoaderTest, HeaderAndPictureInformation)
{
    ASSERT_EQ(OpenKeyed(WriteGafContainer(sample.Container(), "pict.4ag").bytes), GAF_OK);
    EXPECT_EQ(loader.GetPictureCount(), 2u);
    GafHeader header{};
    header.size = GAF_HEADER_SIZE;
    ASSERT_EQ(loader.GetHeader(&header), GAF_OK);
    EXPECT_EQ(header.version, GAF_CONTAINER_VERSION);
    EXPECT_EQ(header.pictureCount, 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(header.descriptor), GAF_OWNER_TAG_EDITION);

    const GafPictureInfo info = Info(0);
    EXPECT_EQ(info.index, 0u);
    EXPECT_EQ(info.colour.width, kWidth);
    EXPECT_EQ(info.colour.height, kHeight);
    EXPECT_EQ(info.colour.colorModel, GAF_PNG_RGBA);
    // The alpha bit on the colour plane comes from its RGBA model. The alpha plane below reports
    // flags 0 although it is a PNG too.
    EXPECT_EQ(info.colour.flags, GafPlaneWord(GAF_PLANE_PNG) | GAF_PLANE_HAS_ALPHA);
    EXPECT_EQ(info.colour.dataLength, sample.colourStream.size() + 14);  // the origin record follows the stream
    EXPECT_EQ(info.alpha.colorModel, GAF_PNG_GREY);
    EXPECT_EQ(info.alpha.flags, 0u);
    EXPECT_EQ(info.alpha.dataLength, sample.alphaStream.size());
    const GafPictureDirectory& directory = info.directory;
    EXPECT_EQ(directory.colourPosition, 0);
    EXPECT_EQ(directory.alphaPosition, 1);
    EXPECT_EQ(directory.mosaicPosition, 2);
    EXPECT_EQ(directory.tagCount, 2u);
    EXPECT_EQ(directory.mosaic.length, kMosaic.size());
    // The directory gives the stored length, two bytes more than the nine characters of the text.
    EXPECT_EQ(directory.comment.length, 9u + 2u);

    const GafPictureInfo second = Info(1);
    EXPECT_EQ(second.colour.colorModel, GAF_PNG_GREY);
    // An absent plane reads as zero in size and offset, but an absent position is -1, because 0 is
    // a valid position.
    EXPECT_EQ(second.alpha.width, 0u);
    EXPECT_EQ(second.directory.alpha.offset, 0u);
    EXPECT_EQ(second.directory.mosaicPosition, -1);
}

TEST_F(Gaf004LoaderTest, ChunkReaders)
{
    ASSERT_EQ(OpenKeyed(WriteGafContainer(sample.Container(), "pict.4ag").bytes), GAF_OK);
    char text[16];
    // The filler proves that the reader writes the terminator itself: without it the comparison
    // would run on into the x bytes.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(loader.ReadChunk(0, text, sizeof text), GAF_OK);
    EXPECT_STREQ(text, "a comment");
    // The text and its terminator must fit.
    EXPECT_EQ(loader.ReadChunk(0, text, 9), GAF_E_BUFFER);
    EXPECT_EQ(loader.ReadChunk(0, text, 10), GAF_OK);
    // A picture without the chunk gives an absent code, while a tag number past the last one,
    // tested below, gives an index code.
    EXPECT_EQ(loader.ReadChunk(1, text, sizeof text), GAF_E_ABSENT);

    ASSERT_EQ(loader.ReadTagChunk(0, 1, text, sizeof text), GAF_OK);
    EXPECT_STREQ(text, "alpha");
    EXPECT_EQ(loader.ReadTagChunk(0, 0, text, 6), GAF_E_BUFFER);  // "colour" is 6 bytes
    ASSERT_EQ(loader.ReadTagChunk(0, 0, text, 7), GAF_OK);
    EXPECT_STREQ(text, "colour");
    EXPECT_EQ(loader.ReadTagChunk(0, 2, text, sizeof text), GAF_E_INDEX);

    // Raw data has no terminator, so a buffer of exactly 11 bytes is enough and 10 are refused.
    std::vector<BYTE> mosaic(kMosaic.size());
    ASSERT_EQ(loader.ReadChunkRaw(0, mosaic.data(), static_cast<UINT>(mosaic.size())), GAF_OK);
    EXPECT_EQ(mosaic, kMosaic);
    EXPECT_EQ(loader.ReadChunkRaw(0, mosaic.data(), static_cast<UINT>(mosaic.size() - 1)), GAF_E_BUFFER);
    EXPECT_EQ(loader.ReadChunkRaw(1, mosaic.data(), static_cast<UINT>(mosaic.size())), GAF_E_ABSENT);

    // The plane reader returns the stream together with the 14-byte origin record behind it. That
    // record starts with its own tag, so bytes -14 to -10 from the end read "ORGN".
    std::vector<BYTE> plane(sample.colourStream.size() + 14);
    ASSERT_EQ(loader.ReadPlane(0, plane.data(), static_cast<UINT>(plane.size())), GAF_OK);
    EXPECT_TRUE(std::equal(sample.colourStream.begin(), sample.colourStream.end(), plane.begin()));
    EXPECT_EQ(std::string(plane.end() - 14, plane.end() - 10), "ORGN");
    EXPECT_EQ(loader.ReadPlane(0, plane.data(), static_cast<UINT>(plane.size() - 1)), GAF_E_BUFFER);
    // The alpha plane was written without an origin, so its data is the PNG stream alone.
    std::vector<BYTE> alpha(sample.alphaStream.size());
    ASSERT_EQ(loader.ReadPlaneAlt(0, alpha.data(), static_cast<UINT>(alpha.size())), GAF_OK);
    EXPECT_EQ(alpha, sample.alphaStream);
    EXPECT_EQ(loader.ReadPlaneAlt(1, alpha.data(), static_cast<UINT>(alpha.size())), GAF_E_ABSENT);
}

// The colour pass, then the alpha pass into the alpha bits only; opaque
// destinations and destinations without an alpha mask take the colour plane alone.
TEST_F(Gaf004LoaderTest, RowDecodeMergesTheAlphaPlane)
{
    ASSERT_EQ(OpenKeyed(WriteGafContainer(sample.Container(), "pict.4ag").bytes), GAF_OK);
    // The entries must agree with the bytes per pixel of the surfaces below: 4 for the first two
    // formats, 1 for the alpha-only one.
    const TestFormat& argb = TestFormats()[0];
    const TestFormat& xrgb = TestFormats()[1];
    const TestFormat& a8 = TestFormats()[9];
    TestSurface merged(kWidth, kHeight, 4);
    TestSurface opaque(kWidth, kHeight, 4);
    TestSurface colourOnly(kWidth, kHeight, 4);
    TestSurface alphaOnly(kWidth, kHeight, 1);
    // One call fills four destinations from the same decode, so a pass meant for one of them must
    // not disturb the others.
    GafDestination destinations[4] = {merged.Destination(argb.masks), opaque.Destination(argb.masks),
                                      colourOnly.Destination(xrgb.masks), alphaOnly.Destination(a8.masks)};
    // Same masks as the first destination; the flag alone keeps the alpha plane out, and the
    // colour plane's own alpha remains.
    destinations[1].flags = GAF_DESTINATION_OPAQUE;
    ASSERT_EQ(loader.DecodePictureEx(0, destinations, 4, nullptr, nullptr), GAF_OK);
    const std::vector<Rgba> colour = ExpectedPixels(sample.colour);
    EXPECT_EQ(CountWrongPixels(merged, argb, sample.Combined()), 0u);
    EXPECT_EQ(CountWrongPixels(opaque, argb, colour), 0u);
    EXPECT_EQ(CountWrongPixels(colourOnly, xrgb, colour), 0u);
    EXPECT_EQ(CountWrongPixels(alphaOnly, a8, sample.Combined()), 0u);

    // A picture without an alpha plane.
    TestSurface plain(kWidth, kHeight, 4);
    // The grey plane serves as colour here, so the expected pixels come from the picture that
    // elsewhere supplies the alpha.
    ASSERT_EQ(DecodeArgb(1, plain), GAF_OK);
    EXPECT_EQ(CountWrongPixels(plain, argb, ExpectedPixels(sample.alpha)), 0u);
}

struct Progress {
    std::vector<std::pair<UINT, UINT>> calls;
    // A static function fits the loader's plain callback type, and the context pointer brings the
    // object back.
    static void Note(UINT row, UINT height, void* context)
    {
        static_cast<Progress*>(context)->calls.emplace_back(row, height);
    }
};

TEST_F(Gaf004LoaderTest, PixelDecodeIntoEveryKind)
{
    ASSERT_EQ(OpenKeyed(WriteGafContainer(sample.Container(), "pict.4ag").bytes), GAF_OK);
    // For the byte kinds the four numbers are byte positions of red, green, blue and alpha, not
    // bit masks. Red at byte 2 and blue at byte 0 read back as 0xAARRGGBB from a little-endian
    // word.
    const DWORD bgra[4] = {2, 1, 0, 3};
    const DWORD a1r5g5b5[4] = {0x7C00, 0x3E0, 0x1F, 0x8000};
    const DWORD r5g6b5[4] = {0xF800, 0x7E0, 0x1F, 0};
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const DWORD none[4] = {};
    std::vector<TestSurface> surfaces;
    const struct {
        DWORD kind;
        UINT bytes;
        const DWORD* masks;
    } kinds[] = {{GAF_DESTINATION_RGBA_BYTES, 4, bgra}, {GAF_DESTINATION_RGB_BYTES4, 4, bgra},
                 {GAF_DESTINATION_RGB_BYTES3, 3, bgra}, {GAF_DESTINATION_MASK16, 2, a1r5g5b5},
                 {GAF_DESTINATION_MASK16_RGB, 2, r5g6b5}, {GAF_DESTINATION_LUMINANCE, 1, none},
                 {GAF_DESTINATION_ALPHA, 1, none},       {GAF_DESTINATION_MASKED, 4, argb}};
    for (const auto& kind : kinds)
        surfaces.emplace_back(kWidth, kHeight, kind.bytes);
    // The destinations are taken after the last surface is in place. Growing the vector moves the
    // surface objects, and a destination taken earlier could refer to an old one.
    std::vector<GafDestination> destinations;
    for (size_t i = 0; i < surfaces.size(); ++i)
        destinations.push_back(surfaces[i].Destination(kinds[i].masks, kinds[i].kind));
    Progress progress;
    ASSERT_EQ(loader.DecodePicture(0, destinations.data(), static_cast<UINT>(destinations.size()), Progress::Note,
                                   &progress),
              GAF_OK);
    // One call per row, with the row counting up from 0 to 6 and the height given as 7 each time.
    ASSERT_EQ(progress.calls.size(), kHeight);
    for (UINT y = 0; y < kHeight; ++y)
        EXPECT_EQ(progress.calls[y], std::make_pair(y, kHeight));

    // The alpha plane is not used by the per-pixel decode.
    const std::vector<Rgba> colour = ExpectedPixels(sample.colour);
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) {
            const Rgba& p = colour[y * kWidth + x];
            EXPECT_EQ(surfaces[0].Pixel(x, y), DWORD(p.a) << 24 | DWORD(p.r) << 16 | DWORD(p.g) << 8 | p.b);
            // The top byte is the same for each pixel whatever p.a holds, so this kind does not
            // store the picture's alpha.
            EXPECT_EQ(surfaces[1].Pixel(x, y), 0xA5000000u | DWORD(p.r) << 16 | DWORD(p.g) << 8 | p.b);
            EXPECT_EQ(surfaces[2].Pixel(x, y), DWORD(p.r) << 16 | DWORD(p.g) << 8 | p.b);
            EXPECT_EQ(surfaces[3].Pixel(x, y), TestFormats()[6].pack(p));
            EXPECT_EQ(surfaces[4].Pixel(x, y), TestFormats()[4].pack(p));
            // The weights add up to 65536, so the shift by 16 keeps the range: white gives (255 *
            // 65536) >> 16 = 255 and black gives 0.
            EXPECT_EQ(surfaces[5].Pixel(x, y), (19595u * p.r + 38469u * p.g + 7472u * p.b) >> 16);
            EXPECT_EQ(surfaces[6].Pixel(x, y), p.a);
            EXPECT_EQ(surfaces[7].Pixel(x, y), TestFormats()[0].pack(p));
        }

    // Without a progress callback only kind 7 is accepted.
    EXPECT_EQ(loader.DecodePicture(0, destinations.data(), 1, nullptr, nullptr), GAF_E_INVALID);
    // Entry 7 is the masked kind, the last in the list above; entry 0 is a byte kind.
    EXPECT_EQ(loader.DecodePicture(0, &destinations[7], 1, nullptr, nullptr), GAF_OK);
}

TEST_F(Gaf004LoaderTest, OnePixelWideAndJpegPlanes)
{
    // One pixel per row is the narrowest picture a row loop can meet.
    const TestPng narrow = MakeTestPng(2, 8, 1, 5, 4);
    TestJpeg jpeg;
    jpeg.width = 19;
    jpeg.height = 6;
    jpeg.samples = PatternBytes(19 * 6 * 3, 5);
    // Copied once the colour samples are set, then cut to one component: 19 * 6 = 114 of the 342
    // bytes.
    TestJpeg grey = jpeg;
    grey.components = 1;
    grey.samples.resize(19 * 6);
    const std::vector<BYTE> colour = EncodeJpeg(jpeg);
    const std::vector<BYTE> alpha = EncodeJpeg(grey);
    GafContainer container;
    container.pictures = {GafPlanesPicture(EncodePng(narrow), GAF_PLANE_PNG),
                          GafPlanesPicture(colour, GAF_PLANE_JPEG, alpha)};
    ASSERT_EQ(OpenKeyed(WriteGafContainer(container, "pict.4ag").bytes), GAF_OK);

    TestSurface column(1, 5, 4);
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    GafDestination destination = column.Destination(argb);
    ASSERT_EQ(loader.DecodePicture(0, &destination, 1, nullptr, nullptr), GAF_OK);
    EXPECT_EQ(CountWrongPixels(column, TestFormats()[0], ExpectedPixels(narrow)), 0u);

    const GafPictureInfo info = Info(1);
    EXPECT_EQ(info.colour.colorModel, GAF_JPEG_RGB);
    EXPECT_EQ(info.alpha.colorModel, GAF_JPEG_GREY);
    // An RGB plane has no alpha of its own, so the alpha bit stays clear even though the picture
    // has a separate alpha plane.
    EXPECT_EQ(info.colour.flags, GafPlaneWord(GAF_PLANE_JPEG));
    TestSurface surface(19, 6, 4);
    ASSERT_EQ(DecodeArgb(1, surface), GAF_OK);
    // JPEG loses detail, so the expected pixels come from a reference decode of the same streams
    // and not from the samples that were encoded.
    const DecodedJpeg rgb = DecodeJpegReference(colour);
    const DecodedJpeg a = DecodeJpegReference(alpha);
    std::vector<Rgba> expected;
    // Pixel i takes three colour samples from 3 * i on and a single grey sample at i as its alpha.
    for (size_t i = 0; i < 19 * 6; ++i)
        expected.push_back({rgb.samples[3 * i], rgb.samples[3 * i + 1], rgb.samples[3 * i + 2], a.samples[i]});
    EXPECT_EQ(CountWrongPixels(surface, TestFormats()[0], expected), 0u);
}

// A container may start anywhere in a file: offsets count from where the handle stood.
TEST_F(Gaf004LoaderTest, ContainerInsideAFile)
{
    std::vector<BYTE> file(1000, 0x5A);
    const std::vector<BYTE> container = WriteGafContainer(sample.Container(), "inner.4ag").bytes;
    file.insert(file.end(), container.begin(), container.end());
    const std::string path = Store(file, "outer.bin");
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The loader takes the current position as the start of the container, so the handle has to be
    // moved past the 1000 filler bytes first.
    ASSERT_NE(SetFilePointer(handle, 1000, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    BYTE key[GAF_KEY_MAX];
    // The key belongs to the name the container was written for, not to outer.bin. The folder in
    // front of the name does not change it, since the writer used the bare name.
    ASSERT_EQ(loader.OpenHandle(handle, key, MakeContentKey("data\\inner.4ag", key)), GAF_OK);
    BYTE ownerKey[GAF_KEY_MAX];
    ASSERT_EQ(loader.SetKey(ownerKey, MakeGafKey(GAF_OWNER_TAG_EDITION, ownerKey)), GAF_OK);
    const GafPictureInfo info = Info(0);
    EXPECT_GT(info.directory.colour.offset, 1000u);  // file positions
    TestSurface surface(kWidth, kHeight, 4);
    ASSERT_EQ(DecodeArgb(0, surface), GAF_OK);
    EXPECT_EQ(CountWrongPixels(surface, TestFormats()[0], sample.Combined()), 0u);
    // The loader is closed before the handle is tried again, to show that Close does not close a
    // handle it was given.
    loader.Close();
    // The handle stays the caller's.
    EXPECT_NE(SetFilePointer(handle, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    CloseHandle(handle);
}

TEST_F(Gaf004LoaderTest, CountedChunksRepeatsAndUnknownTags)
{
    const TestPng other = MakeTestPng(0, 8, 3, 3, 9);
    GafPicture picture;
    // Holds an unknown tag, a repeated plane, four names and a repeated mosaic chunk. The unknown
    // tag takes no position: the mosaic gets 0 and the first plane 1.
    picture.chunks = {GafRawChunk("MOZ_", kMosaic),
                      GafRawChunk("ABCD", {1, 2, 3}),
                      GafPlaneChunk("PICT", sample.alphaStream, GafPlaneWord(GAF_PLANE_PNG)),
                      GafPlaneChunk("PICT", EncodePng(other), GafPlaneWord(GAF_PLANE_PNG)),
                      GafTextChunk("FTAG", "one"),
                      GafTextChunk("FTAG", "two"),
                      GafTextChunk("FTAG", "three"),
                      GafTextChunk("FTAG", "four"),
                      GafRawChunk("MOZ_", {5})};
    GafContainer container;
    container.pictures = {picture, GafPicture{}};
    ASSERT_EQ(OpenKeyed(WriteGafContainer(container, "pict.4ag").bytes), GAF_OK);
    const GafPictureInfo info = Info(0);
    EXPECT_EQ(info.directory.mosaicPosition, 0);
    EXPECT_EQ(info.directory.colourPosition, 1);  // the name of the picture is tag 1
    EXPECT_EQ(info.directory.alphaPosition, -1);
    EXPECT_EQ(info.colour.width, kWidth);         // the first "PICT" counts
    // Four names were written but three are kept, so number 2 is the last that can be read and
    // number 3 is an index error.
    EXPECT_EQ(info.directory.tagCount, 3u);
    char text[8];
    EXPECT_EQ(loader.ReadTagChunk(0, 2, text, sizeof text), GAF_OK);
    EXPECT_STREQ(text, "three");
    EXPECT_EQ(loader.ReadTagChunk(0, 3, text, sizeof text), GAF_E_INDEX);
    // The first mosaic chunk wins as well: 11 bytes, not the single byte of the later one.
    EXPECT_EQ(info.directory.mosaic.length, kMosaic.size());

    // A picture with no planes at all.
    const GafPictureInfo empty = Info(1);
    // A picture without chunks still has valid information; it reports zero sizes and position -1,
    // and the absence becomes an error when a plane is read or decoded.
    EXPECT_EQ(empty.colour.width, 0u);
    EXPECT_EQ(empty.colour.dataLength, 0u);
    EXPECT_EQ(empty.directory.colourPosition, -1);
    BYTE buffer[4];
    EXPECT_EQ(loader.ReadPlane(1, buffer, sizeof buffer), GAF_E_ABSENT);
    TestSurface surface(1, 1, 4);
    EXPECT_EQ(DecodeArgb(1, surface), GAF_E_ABSENT);
}

TEST_F(Gaf004LoaderTest, DamagedHeadersAreRefused)
{
    const GafContainer good = sample.Container();
    const GafImage image = WriteGafContainer(good, "pict.4ag");
    // Besides the result, each refused open must leave no pictures visible. The bytes are stored
    // under the same name as before, so a call replaces the file of the previous one.
    auto openWith = [&](const std::vector<BYTE>& bytes) {
        const GafResult result = Open(bytes);
        EXPECT_EQ(loader.GetPictureCount(), 0u);
        return result;
    };

    GafContainer magic = good;
    // The writer completes the container around the changed field, so the check of that one field
    // is what refuses it.
    magic.magic = "GAF5";
    EXPECT_EQ(openWith(WriteGafContainer(magic, "pict.4ag").bytes), GAF_E_FORMAT);

    GafContainer version = good;
    version.version = 0x0301;
    EXPECT_EQ(openWith(WriteGafContainer(version, "pict.4ag").bytes), GAF_E_CONTAINER_VERSION);
    GafHeader header{};
    header.size = GAF_HEADER_SIZE;
    ASSERT_EQ(loader.GetHeader(&header), GAF_OK);
    EXPECT_EQ(header.version, 0x0301);  // already read when refused

    // Changing a finished image leaves the stored CRC and its data in disagreement, unlike the
    // containers rebuilt by the writer.
    std::vector<BYTE> crc = image.bytes;
    crc[image.headerCrc] ^= 1;
    EXPECT_EQ(openWith(crc), GAF_E_FORMAT);
    std::vector<BYTE> filler = image.bytes;
    // The byte just before the offset table is still part of the checked header.
    filler[image.offsetTable - 1] ^= 0x80;
    EXPECT_EQ(openWith(filler), GAF_E_FORMAT);

    // One cut falls two bytes into the offset table, the other inside the first field. Both count
    // as read errors, not as a wrong format.
    EXPECT_EQ(openWith(std::vector<BYTE>(image.bytes.begin(), image.bytes.begin() + image.offsetTable + 2)),
              GAF_E_READ);
    EXPECT_EQ(openWith(std::vector<BYTE>(image.bytes.begin(), image.bytes.begin() + 3)), GAF_E_READ);

    // More pictures than the file could hold.
    GafContainer count = good;
    count.declaredCount = 0x40000000;
    EXPECT_EQ(openWith(WriteGafContainer(count, "pict.4ag").bytes), GAF_E_FORMAT);

    // The content key comes from the file's name: a renamed container does not open.
    EXPECT_NE(openWith(WriteGafContainer(good, "other.4ag").bytes), GAF_OK);

    // The calls above left a different container under this name, so the intact one is written
    // back first.
    const std::string path = Store(image.bytes);
    EXPECT_EQ(loader.OpenFile(path.c_str(), nullptr, 0), GAF_E_NO_KEY);
    BYTE key[GAF_KEY_MAX];
    const UINT length = MakeContentKey(path.c_str(), key);
    EXPECT_EQ(loader.OpenFile(folder.Game("missing.4ag").c_str(), key, length), GAF_E_FILE_NOT_FOUND);
    EXPECT_EQ(loader.OpenHandle(INVALID_HANDLE_VALUE, key, length), GAF_E_INVALID);
    EXPECT_EQ(loader.OpenFile(path.c_str(), key, length), GAF_OK);
    // A failed open leaves the loader closed.
    EXPECT_EQ(loader.OpenFile(path.c_str(), nullptr, 0), GAF_E_NO_KEY);
    EXPECT_EQ(loader.GetPictureCount(), 0u);
}

TEST_F(Gaf004LoaderTest, DamagedPicturesGiveTheirCodes)
{
    const GafContainer good = sample.Container();
    const GafImage image = WriteGafContainer(good, "pict.4ag");
    // Stored bytes of the first picture, damaged in place.
    auto flipped = [&](size_t at, BYTE bits = 1) {
        std::vector<BYTE> bytes = image.bytes;
        bytes[at] ^= bits;
        return bytes;
    };
    const GafPictureLayout& first = image.pictures[0];
    // Chunks of the first picture: 0 FTAG, 1 PICT, 2 CMNT, 3 EXAL, 4 FTAG, 5 MOZ_.
    auto withChunk = [&](size_t index, const GafChunk& chunk) {
        GafContainer container = good;
        container.pictures[0].chunks[index] = chunk;
        return WriteGafContainer(container, "pict.4ag").bytes;
    };
    std::vector<BYTE> damagedPng = sample.colourStream;
    const size_t idat = FindPngChunk(damagedPng, "IDAT");
    // A PNG chunk is a 4-byte big-endian length, a 4-byte type, the data and a CRC. The two low
    // length bytes suffice for a stream this small: with 0x01 and 0x23 the data is 291 bytes long
    // and the CRC starts at idat + 8 + 291.
    damagedPng[idat + 8 + (size_t(damagedPng[idat + 2]) << 8 | damagedPng[idat + 3])] ^= 0x10;  // its CRC
    std::vector<BYTE> zeroWidth = sample.colourStream;
    const size_t ihdr = FindPngChunk(zeroWidth, "IHDR");
    // The width is the first field of the IHDR data, 8 bytes into the chunk. The CRC is repaired
    // afterwards, so the zero width itself is what gets refused.
    std::fill_n(zeroWidth.begin() + ihdr + 8, 4, 0);
    FixPngChunkCrc(zeroWidth, ihdr);
    TestPng interlaced = sample.colour;
    interlaced.interlaced = true;
    // One column narrower than the colour plane; the two planes of a picture have to agree in
    // size.
    const TestPng small = MakeTestPng(0, 8, kWidth - 1, kHeight, 3);
    TestPng paletted = MakeTestPng(3, 8, kWidth, kHeight, 3);
    // Three bytes per entry, so 30 bytes leave indices from 10 upwards without a colour.
    paletted.palette.resize(30);  // ten entries for indices up to 255
    TestJpeg cmyk;
    cmyk.width = kWidth;
    cmyk.height = kHeight;
    cmyk.components = 4;
    cmyk.samples = PatternBytes(kWidth * kHeight * 4, 2);
    // The closing IEND chunk takes 12 bytes, so a cut of 30 also removes 18 bytes in front of it.
    const std::vector<BYTE> cutStream(sample.colourStream.begin(), sample.colourStream.end() - 30);

    GafContainer setTag = good;
    setTag.pictures[0].setTag = "DSEX";
    GafContainer chunkCount = good;
    // A count with the top bit set would be negative as a signed number. The length of the long
    // chunk below uses the same value.
    chunkCount.pictures[0].declaredChunkCount = 0x80000001;
    GafChunk longChunk = GafTextChunk("FTAG", "colour");
    longChunk.declaredLength = 0x80000001;
    GafChunk lowBits = GafPlaneChunk("PICT", sample.colourStream, 0x00000001);

    // The offsets follow the layout: a chunk header is 10 bytes with its CRC at 8 and 9, hence +9,
    // and a plane starts with a 4-byte word whose CRC follows, hence 10 + 4. A plane word of 0
    // reads as PNG and GafPlaneWord(1) as JPEG, while GafPlaneWord(2) names no known kind. The
    // code tells the layers apart: damaged container data, a failing image library, an unsupported
    // picture or a file that ends early.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        GafResult code;
        bool cut = false;  // the second picture is gone too
    } cases[] = {
        {"set CRC", flipped(first.block + 8), GAF_E_DAMAGED},
        {"set tag", WriteGafContainer(setTag, "pict.4ag").bytes, GAF_E_DAMAGED},
        {"chunk count", WriteGafContainer(chunkCount, "pict.4ag").bytes, GAF_E_DAMAGED},
        {"chunk CRC", flipped(first.chunks[2] + 9), GAF_E_DAMAGED},
        {"chunk length", withChunk(0, longChunk), GAF_E_FORMAT},
        {"short plane", withChunk(1, GafRawChunk("PICT", {1, 2, 3, 4, 5})), GAF_E_DAMAGED},
        {"plane word CRC", flipped(first.chunks[1] + 10 + 4), GAF_E_DAMAGED},
        {"plane word", withChunk(1, lowBits), GAF_E_DAMAGED},
        {"plane kind", withChunk(1, GafPlaneChunk("PICT", sample.colourStream, GafPlaneWord(2))), GAF_E_PLANE_KIND},
        {"PNG stream", withChunk(1, GafPlaneChunk("PICT", damagedPng, 0)), GAF_E_DAMAGED},
        {"PNG header", withChunk(1, GafPlaneChunk("PICT", zeroWidth, 0)), GAF_E_PNG_LIBRARY},
        {"cut PNG stream", withChunk(1, GafPlaneChunk("PICT", cutStream, 0)), GAF_E_READ},
        {"interlaced", withChunk(1, GafPlaneChunk("PICT", EncodePng(interlaced), 0)), GAF_E_UNSUPPORTED_PNG},
        {"alpha size", withChunk(3, GafPlaneChunk("EXAL", EncodePng(small), 0)), GAF_E_DAMAGED},
        {"palette index", withChunk(1, GafPlaneChunk("PICT", EncodePng(paletted), 0)), GAF_E_DAMAGED},
        {"JPEG stream", withChunk(1, GafPlaneChunk("PICT", PatternBytes(500, 1), GafPlaneWord(1))),
         GAF_E_JPEG_LIBRARY},
        {"CMYK", withChunk(1, GafPlaneChunk("PICT", EncodeJpeg(cmyk), GafPlaneWord(1))), GAF_E_PLANE_KIND},
        {"cut file", std::vector<BYTE>(image.bytes.begin(), image.bytes.begin() + first.chunks[3]), GAF_E_READ, true},
    };
    for (const auto& c : cases) {
        // The open succeeds in each case, the cut file included, because it does not look into the
        // pictures.
        ASSERT_EQ(OpenKeyed(c.bytes), GAF_OK) << c.what;
        TestSurface surface(kWidth, kHeight, 4);
        EXPECT_EQ(DecodeArgb(0, surface), c.code) << c.what;
        // The container stays open and its other picture usable (the cut file has lost it).
        TestSurface second(kWidth, kHeight, 4);
        EXPECT_EQ(DecodeArgb(1, second), c.cut ? GAF_E_READ : GAF_OK) << c.what;
    }

    // A damaged comment: the text's CRC.
    ASSERT_EQ(OpenKeyed(flipped(first.chunks[2] + 10 + 3)), GAF_OK);
    char text[16];
    EXPECT_EQ(loader.ReadChunk(0, text, sizeof text), GAF_E_DAMAGED);
    EXPECT_EQ(GafResultToHResult(GAF_E_DAMAGED), static_cast<HRESULT>(0x8007049C));
}

TEST_F(Gaf004LoaderTest, OperationsNeedAnOpenContainerAKeyAndAnIndex)
{
    char buffer[64];
    GafPictureInfo info{};
    info.size = GAF_PICTURE_INFO_SIZE;
    TestSurface surface(kWidth, kHeight, 4);
    // Without a container the missing open is reported first, although no key has been set either.
    EXPECT_EQ(loader.GetPictureInfo(0, &info), GAF_E_NOT_OPEN);
    EXPECT_EQ(loader.ReadChunk(0, buffer, sizeof buffer), GAF_E_NOT_OPEN);
    EXPECT_EQ(DecodeArgb(0, surface), GAF_E_NOT_OPEN);
    EXPECT_EQ(loader.GetPictureCount(), 0u);

    // Opens with the content key alone. The container is open, but each call that touches a
    // picture asks for the owner key.
    ASSERT_EQ(Open(WriteGafContainer(sample.Container(), "pict.4ag").bytes), GAF_OK);
    EXPECT_EQ(loader.GetPictureInfo(0, &info), GAF_E_NO_KEY);
    EXPECT_EQ(loader.ReadChunk(0, buffer, sizeof buffer), GAF_E_NO_KEY);
    EXPECT_EQ(loader.ReadTagChunk(0, 0, buffer, sizeof buffer), GAF_E_NO_KEY);
    EXPECT_EQ(loader.ReadChunkRaw(0, buffer, sizeof buffer), GAF_E_NO_KEY);
    EXPECT_EQ(loader.ReadPlane(0, buffer, sizeof buffer), GAF_E_NO_KEY);
    EXPECT_EQ(loader.ReadPlaneAlt(0, buffer, sizeof buffer), GAF_E_NO_KEY);
    EXPECT_EQ(DecodeArgb(0, surface), GAF_E_NO_KEY);
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    GafDestination destination = surface.Destination(argb);
    EXPECT_EQ(loader.DecodePicture(0, &destination, 1, nullptr, nullptr), GAF_E_NO_KEY);

    BYTE key[GAF_KEY_MAX];
    const UINT length = MakeGafKey(GAF_OWNER_TAG_EDITION, key);
    EXPECT_EQ(loader.SetKey(key, 1), GAF_E_ARGUMENT);  // no usable modulus
    EXPECT_EQ(loader.SetKey(nullptr, length), GAF_E_ARGUMENT);
    // The key may come before the open and survives a close.
    loader.Close();
    ASSERT_EQ(loader.SetKey(key, length), GAF_OK);
    // Open is used instead of OpenKeyed, so the decode can succeed only with the key set
    // beforehand.
    ASSERT_EQ(Open(WriteGafContainer(sample.Container(), "pict.4ag").bytes), GAF_OK);
    EXPECT_EQ(DecodeArgb(0, surface), GAF_OK);
    // A wrong owner key deciphers nothing useful.
    BYTE other[GAF_KEY_MAX];
    ASSERT_EQ(loader.SetKey(other, MakeGafKey(GAF_OWNER_TAG_SHARED, other)), GAF_OK);
    EXPECT_NE(DecodeArgb(0, surface), GAF_OK);
    // Puts the right key back without reopening; the checks below need it to get as far as the
    // index and the arguments.
    ASSERT_EQ(loader.SetKey(key, length), GAF_OK);

    // The same index past the end has three codes: absent from the information call, index from
    // the chunk reader and the row decode, argument from the per-pixel decode. Callers cannot test
    // for a single one.
    EXPECT_EQ(loader.GetPictureInfo(2, &info), GAF_E_ABSENT);
    EXPECT_EQ(loader.ReadChunk(2, buffer, sizeof buffer), GAF_E_INDEX);
    EXPECT_EQ(DecodeArgb(2, surface), GAF_E_INDEX);
    EXPECT_EQ(loader.DecodePicture(2, &destination, 1, nullptr, nullptr), GAF_E_ARGUMENT);
    EXPECT_EQ(loader.DecodePicture(0, nullptr, 1, nullptr, nullptr), GAF_E_ARGUMENT);
    EXPECT_EQ(loader.DecodePicture(0, &destination, 0, nullptr, nullptr), GAF_E_ARGUMENT);
    EXPECT_EQ(loader.GetPictureInfo(0, nullptr), GAF_E_ARGUMENT);
    // The size must match GAF_PICTURE_INFO_SIZE; the header below fails the same way because its
    // size is still 0.
    info.size = 127;
    EXPECT_EQ(loader.GetPictureInfo(0, &info), GAF_E_RECORD_SIZE);
    GafHeader header{};
    EXPECT_EQ(loader.GetHeader(&header), GAF_E_RECORD_SIZE);
    EXPECT_EQ(loader.GetHeader(nullptr), GAF_E_ARGUMENT);

    GafDestination luminance = destination;
    // The row decode does not take this kind, although DecodePicture writes it.
    luminance.kind = GAF_DESTINATION_LUMINANCE;
    EXPECT_EQ(loader.DecodePictureEx(0, &luminance, 1, nullptr, nullptr), GAF_E_ARGUMENT);
    GafDestination wrongSize = destination;
    wrongSize.size = GAF_ROW_DESTINATION_SIZE;
    EXPECT_EQ(loader.DecodePictureEx(0, &wrongSize, 1, nullptr, nullptr), GAF_E_RECORD_SIZE);
    EXPECT_EQ(loader.DecodePicture(0, &wrongSize, 1, nullptr, nullptr), GAF_E_RECORD_SIZE);

    loader.Close();
    header.size = GAF_HEADER_SIZE;
    // Reading the header of a closed loader is not an error: it succeeds and gives version 0 and
    // no pictures.
    ASSERT_EQ(loader.GetHeader(&header), GAF_OK);
    EXPECT_EQ(header.version, 0u);
    EXPECT_EQ(header.pictureCount, 0u);
}

BOOL AlwaysCancel(void*)
{
    // Ignores its context, so it can be passed along with a null one.
    return TRUE;
}

TEST_F(Gaf004LoaderTest, CancelIsLoggedOnlyAtTheNoticeLevel)
{
    ASSERT_EQ(OpenKeyed(WriteGafContainer(sample.Container(), "pict.4ag").bytes), GAF_OK);
    TestSurface surface(kWidth, kHeight, 4);
    const DWORD argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const GafDestination destination = surface.Destination(argb);
    // At the first poll, and inside the plane decode.
    for (UINT allowed : {0u, 4u, 9u}) {
        // Emptied for each round, so the check that something was reported cannot pass on an
        // earlier round's entries.
        g_reports.clear();
        CancelAfter cancel{allowed};
        EXPECT_EQ(loader.DecodePictureEx(0, &destination, 1, CancelAfter::Poll, &cancel), GAF_E_CANCELLED);
        ASSERT_FALSE(g_reports.empty());
        // Each report of a cancelled decode must stay at the notice level and speak of the cancel.
        // A report at another level would present the user's cancel as a failure.
        for (const auto& [level, text] : g_reports) {
            EXPECT_EQ(level, REPORT_NOTICE) << text;
            EXPECT_NE(text.find("cancel"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(loader.DecodePictureEx(0, &destination, 1, AlwaysCancel, nullptr), GAF_E_CANCELLED);
    // 0x8007 marks a Win32 code in an HRESULT, and 0x4C7 is 1223, ERROR_CANCELLED.
    EXPECT_EQ(GafResultToHResult(GAF_E_CANCELLED), static_cast<HRESULT>(0x800704C7));
    const LogContents log = ReadLogFile(folder.Host("HoshizueTrial.log"));
    ASSERT_TRUE(log.headerValid);
    // The notices reached the sink but left no record in the log file.
    EXPECT_TRUE(log.records.empty());
}

TEST(Gaf004LoaderFactoryTest, VersionsAndWin32Errors)
{
    IGaf004Loader* loader = nullptr;
    // The two refused versions have different codes, one for the range and one for the bits. The
    // version is followed by a check of the output pointer, which must not be null.
    EXPECT_EQ(CreateGaf004Loader(0xA0001, &loader), GAF_E_VERSION_RANGE);
    EXPECT_EQ(CreateGaf004Loader(0xB0201, &loader), GAF_E_VERSION_BITS);
    EXPECT_EQ(CreateGaf004Loader(GAF_INTERFACE_VERSION, nullptr), GAF_E_INVALID);
    ASSERT_EQ(CreateGaf004Loader(GAF_INTERFACE_VERSION, &loader), GAF_OK);
    EXPECT_EQ(loader->GetPictureCount(), 0u);
    // An object from the factory is handed back through this call and not deleted by the caller.
    ReleaseGafInterface(loader);

    EXPECT_EQ(GafErrorFromWin32(ERROR_FILE_NOT_FOUND), GAF_E_FILE_NOT_FOUND);
    EXPECT_EQ(GafErrorFromWin32(ERROR_ACCESS_DENIED), GAF_E_ACCESS_DENIED);
    EXPECT_EQ(GafErrorFromWin32(ERROR_SHARING_VIOLATION), GAF_E_SHARING);
    // A missing folder has no code of its own and falls back to the general open error, unlike a
    // missing file.
    EXPECT_EQ(GafErrorFromWin32(ERROR_PATH_NOT_FOUND), GAF_E_OPEN);
}

}  // namespace
