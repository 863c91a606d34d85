/*
 * Tests the conversion of GAF results, the owner tag check, saving a surface as PNG and loading
 * mosaic areas from a container. The picture tests build their input themselves: Fill paints a
 * surface pixel by pixel and StoreWithMosaic writes a container with two pictures. Results are
 * read back through the PNG loader or the area set and compared with values worked out from the
 * same formulas. Loading areas has three outcomes: a filled set, a set cleared because the picture
 * has none, and a failure that leaves the set as it was.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Common/Utilitys/Gaf004Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Lib/user/gaf004/GafKey.h"
#include "fixtures/MosaicAreaWriter.h"
#include "support/PictureLoadTest.h"

namespace {

TEST(Gaf004UtilityTest, ResultCodesAsHResults)
{
    // Many codes share one HRESULT, so the conversion cannot be reversed. Codes that have a Win32
    // counterpart become 0x8007xxxx, such as 41 to 0x80070002 for a file not found, and the
    // unknown code -1 falls back to E_FAIL.
    const struct {
        GafResult code;
        DWORD hr;
    } cases[] = {
        {0, 0},           {1, 0x80004005},  {2, 0x8007000E},  {4, 0x80070057},  {5, 0x8007000D},
        {6, 0x8007006E},  {7, 0x8007049C},  {9, 0x8007049C},  {10, 0x8007001E}, {11, 0x8007001D},
        {16, 0x80040203}, {17, 0x8007049C}, {18, 0x80004005}, {19, 0x8007049C}, {20, 0x800704C7},
        {21, 0x80070019}, {24, 0x8007049C}, {26, 0x8007049C}, {28, 0x80004005}, {31, 0x8007049C},
        {33, 0x80004005}, {34, 0x8007049C}, {37, 0x80004005}, {38, 0x80004001}, {39, 0x80070005},
        {40, 0x80070020}, {41, 0x80070002}, {42, 0x80070003}, {43, 0x80004005}, {static_cast<GafResult>(-1), 0x80004005},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<DWORD>(GafResultToHResult(c.code)), c.hr) << c.code;
}

// The comparison is exact: a changed letter case, an extra character, an empty tag and a null tag
// are all refused.
TEST(Gaf004UtilityTest, OnlyTheTwoOwnerTagsExactly)
{
    EXPECT_TRUE(IsGafOwnerTagAccepted(GAF_OWNER_TAG_EDITION));
    EXPECT_TRUE(IsGafOwnerTagAccepted(GAF_OWNER_TAG_SHARED));
    std::string changed = GAF_OWNER_TAG_EDITION;
    changed[1] = static_cast<char>(changed[1] ^ 0x20);  // one letter in the other case
    EXPECT_FALSE(IsGafOwnerTagAccepted(changed.c_str()));
    EXPECT_FALSE(IsGafOwnerTagAccepted((std::string(GAF_OWNER_TAG_SHARED) + "X").c_str()));
    EXPECT_FALSE(IsGafOwnerTagAccepted(""));
    EXPECT_FALSE(IsGafOwnerTagAccepted(nullptr));
}

}  // namespace

namespace {

class Gaf004PictureTest : public PictureLoadTest {
protected:
    // A surface whose pixel at (x, y) is `pixel(x, y)`.
    void Fill(CSSurface& surface, UINT width, UINT height, D3DFORMAT format, DWORD (*pixel)(UINT, UINT)) const
    {
        ASSERT_EQ(surface.Create(&g_Graphics, width, height, format), S_OK);
        void* bits = nullptr;
        INT pitch = 0;
        ASSERT_EQ(surface.LockRect(nullptr, 0, &bits, &pitch), S_OK);
        const UINT bytes = format == D3DFMT_R5G6B5 ? 2 : 4;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                // Rows are stepped by the pitch, which may be larger than width * bytes.
                BYTE* at = static_cast<BYTE*>(bits) + y * pitch + x * bytes;
                const DWORD value = pixel(x, y);
                // Writes the low byte first, as the pixel lies in memory, so one loop serves the
                // 2-byte and the 4-byte format.
                for (UINT i = 0; i < bytes; ++i)
                    at[i] = static_cast<BYTE>(value >> (8 * i));
            }
        ASSERT_EQ(surface.UnlockRect(), S_OK);
    }
    // Saves into thumb.png through an open handle and returns the bytes written. The file is
    // closed before it is read back. The HRESULT goes out through a pointer because the return
    // value carries the bytes.
    std::vector<BYTE> Saved(CSurface& surface, const RECT* rect, HRESULT* result) const
    {
        CRWFile file;
        EXPECT_EQ(file.Open(data.Game("thumb.png").c_str(), false, true, true), S_OK);
        *result = SaveSurfaceAsPng(file.GetHandle(), &surface, rect);
        file.Close();
        return data.ReadBytes("thumb.png");
    }
    // The decoded pixels, with the stream's size and colour type.
    static std::vector<Rgba> Decoded(const std::vector<BYTE>& png, UINT* width, UINT* height, UINT* colorType)
    {
        MemoryPlane<CPngLoader> plane(png);
        // The header has to be read first, since the size and the colour type come from it.
        EXPECT_EQ(plane.loader.ReadHeader(), GAF_OK);
        *width = plane.loader.GetWidth();
        *height = plane.loader.GetHeight();
        *colorType = plane.loader.GetColorType();
        std::vector<Rgba> pixels;
        EXPECT_EQ(plane.loader.DecodePixels(CollectPixel, &pixels), GAF_OK);
        return pixels;
    }

    // A picture of the two given chunks after its colour plane.
    void StoreWithMosaic(const std::vector<BYTE>& mosaic, const std::string& tag = GAF_OWNER_TAG_EDITION) const
    {
        GafContainer container;
        container.ownerTag = tag;
        container.pictures = {PngPicture(MakeTestPng(2, 8, 4, 4, 41)), PngPicture(MakeTestPng(2, 8, 4, 4, 42))};
        container.pictures[1].chunks.push_back(GafRawChunk("MOZ_", mosaic));
        StoreContainer("mosaic.4ag", container);
    }
    HRESULT LoadMosaic(UINT index, CEsMosaicArea& set) const
    {
        return LoadMosaicAreasFromFile(data.Game("mosaic.4ag").c_str(), index, nullptr, 0, &set);
    }
};

// On a surface of 100 by 75 no channel overflows its byte: the largest values are 198, 222 and
// 173.
DWORD Pattern(UINT x, UINT y)
{
    // Alpha 0 everywhere: the PNG is still opaque.
    return DWORD(x * 2) << 16 | DWORD(y * 3) << 8 | DWORD(x + y);
}

TEST_F(Gaf004PictureTest, SavedPngIsTheClippedRectangleOpaque)
{
    struct Case {
        D3DFORMAT format;
        DWORD (*pixel)(UINT, UINT);
        Rgba (*expected)(UINT, UINT);
    };
    // The 16-bit channels are widened by a shift alone, so a full red of 31 becomes 248 and a full
    // green of 63 becomes 252, not 255. The remainders keep each value within its 5 or 6 bits, as
    // x runs up to 99 and y up to 74.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, Pattern, [](UINT x, UINT y) { return Rgba{BYTE(x * 2), BYTE(y * 3), BYTE(x + y), 255}; }},
        {D3DFMT_R5G6B5, [](UINT x, UINT y) { return DWORD(x % 32) << 11 | DWORD(y % 64) << 5 | DWORD((x + y) % 32); },
         [](UINT x, UINT y) { return Rgba{BYTE((x % 32) << 3), BYTE((y % 64) << 2), BYTE(((x + y) % 32) << 3), 255}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CSSurface surface;
        Fill(surface, 100, 75, c.format, c.pixel);
        // Clipped to the surface, this leaves 0 to 50 on both axes. The PNG is thus 50 by 50, not
        // 60 by 60, and its first pixel is the surface's pixel (0, 0).
        const RECT corner{-10, -10, 50, 50};
        HRESULT hr = E_FAIL;
        const std::vector<BYTE> png = Saved(surface, &corner, &hr);
        ASSERT_EQ(hr, S_OK);
        UINT width = 0, height = 0, colorType = 0;
        const std::vector<Rgba> pixels = Decoded(png, &width, &height, &colorType);
        EXPECT_EQ(width, 50u);
        EXPECT_EQ(height, 50u);
        EXPECT_EQ(colorType, GAF_PNG_RGBA);
        std::vector<Rgba> expected;
        for (UINT y = 0; y < 50; ++y)
            for (UINT x = 0; x < 50; ++x)
                expected.push_back(c.expected(x, y));
        EXPECT_EQ(pixels, expected);
    }

    CSSurface surface;
    Fill(surface, 100, 75, D3DFMT_A8R8G8B8, Pattern);
    HRESULT hr = E_FAIL;
    UINT width = 0, height = 0, colorType = 0;
    // A null rectangle saves the whole surface.
    const std::vector<Rgba> whole = Decoded(Saved(surface, nullptr, &hr), &width, &height, &colorType);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(width, 100u);
    EXPECT_EQ(height, 75u);
    ASSERT_EQ(whole.size(), 7500u);
    // The last pixel is x = 99, y = 74, which gives 99 * 2 = 198, 74 * 3 = 222 and 99 + 74 = 173.
    EXPECT_EQ(whole[74 * 100 + 99], (Rgba{198, 222, 173, 255}));

    // The left edge equals the surface's width, so nothing is left after clipping and the save
    // fails instead of writing an empty picture.
    const RECT outside{100, 0, 120, 10};
    Saved(surface, &outside, &hr);
    EXPECT_EQ(hr, E_INVALID_DATA);
    EXPECT_EQ(SaveSurfaceAsPng(INVALID_HANDLE_VALUE, &surface, nullptr), E_INVALIDARG);
}

TEST_F(Gaf004PictureTest, MosaicAreasOfAPicture)
{
    // Each area is a shape number followed by x, y, width and height. The checks below read the
    // first area's x and the second one's height, so both order and fields must survive.
    StoreWithMosaic(WriteMosaicBlock({{0, {10, 20, 3, 4}}, {0, {30, 40, 5, 6}}}));
    CEsMosaicArea set;
    ASSERT_EQ(set.Create(8, 100, 100), 0);
    ASSERT_EQ(LoadMosaic(1, set), S_OK);
    ASSERT_EQ(set.Count(), 2u);
    EXPECT_EQ(set.begin()->x, 10);
    EXPECT_EQ(std::next(set.begin())->height, 6);

    // No mosaic chunk: the set is cleared.
    EXPECT_EQ(LoadMosaic(0, set), S_FALSE);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(LoadMosaicAreasFromFile(data.Game("mosaic.4ag").c_str(), 0, nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(Gaf004PictureTest, UnsupportedOrDamagedMosaicLeavesTheSet)
{
    CEsMosaicArea set;
    ASSERT_EQ(set.Create(8, 100, 100), 0);
    // One area is put in beforehand so that a failed load that cleared or extended the set would
    // show at the end.
    const EsMosaicAreaRecord kept{0, 1, 2, 3, 4, 0.0f};
    ASSERT_EQ(set.Add(&kept), 0);

    // The first area is valid and the second has shape 1, which is not supported. The whole block
    // is refused, so the valid area must not reach the set either.
    StoreWithMosaic(WriteMosaicBlock({{0, {10, 20, 3, 4}}, {1, {0, 0, 5, 5}}}));
    EXPECT_EQ(LoadMosaic(1, set), E_DAMAGED_DATA);
    EXPECT_EQ(reports.Count("モザイク情報にサポートしない形状が含まれています。: index=1"), 1u);

    std::vector<BYTE> damaged = WriteMosaicBlock({{0, {10, 20, 3, 4}}});
    // Flipping the last byte damages a block that would otherwise load.
    damaged.back() ^= 0xFF;
    StoreWithMosaic(damaged);
    EXPECT_EQ(LoadMosaic(1, set), E_DAMAGED_DATA);

    // The mosaic block is intact here. The load fails because the last letter of the owner tag is
    // in the other case, and the result is E_FAIL, not E_DAMAGED_DATA.
    std::string tag = GAF_OWNER_TAG_SHARED;
    tag.back() = static_cast<char>(tag.back() ^ 0x20);
    StoreWithMosaic(WriteMosaicBlock({{0, {10, 20, 3, 4}}}), tag);
    EXPECT_EQ(LoadMosaic(1, set), E_FAIL);

    ASSERT_EQ(set.Count(), 1u);
    EXPECT_EQ(set.begin()->x, 1);
}

}  // namespace
