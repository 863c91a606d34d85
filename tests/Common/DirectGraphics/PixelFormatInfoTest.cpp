#include "Common/DirectGraphics/PixelFormatInfo.h"

#include <gtest/gtest.h>

#include <iterator>

#include "Common/DirectGraphics/GsCopy.h"

// Each format keeps the channels its name gives, at its size: the primaries and
// an alpha step survive a conversion into the format and back, an X format reads
// back opaque.
TEST(PixelFormatInfo, EachFormatCarriesTheChannelsOfItsName)
{
    struct Case {
        D3DFORMAT format;
        UINT bytes;
        bool alpha;
    };
    const Case cases[] = {{D3DFMT_A8R8G8B8, 4, true}, {D3DFMT_X8R8G8B8, 4, false}, {D3DFMT_R5G6B5, 2, false},
                          {D3DFMT_X1R5G5B5, 2, false}, {D3DFMT_A4R4G4B4, 2, true}, {D3DFMT_X4R4G4B4, 2, false}};
    const DWORD pixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF, 0xFF000000};
    constexpr UINT kCount = std::size(pixels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        PixelFormatInfo info{};
        ASSERT_TRUE(GetPixelFormatInfo(c.format, &info));
        EXPECT_EQ(info.bytesPerPixel, c.bytes);
        BYTE converted[kCount * 4] = {};
        DWORD back[kCount] = {};
        ASSERT_TRUE(ConvertPixelRows(1, c.format, sizeof pixels, converted, sizeof converted,
                                     reinterpret_cast<const BYTE*>(pixels), D3DFMT_A8R8G8B8, kCount));
        ASSERT_TRUE(ConvertPixelRows(1, D3DFMT_A8R8G8B8, sizeof converted, reinterpret_cast<BYTE*>(back),
                                     sizeof back, converted, c.format, kCount));
        EXPECT_EQ(back[0], 0xFFFF0000u);
        EXPECT_EQ(back[1], 0xFF00FF00u);
        EXPECT_EQ(back[2], 0xFF0000FFu);
        EXPECT_EQ(back[3], c.alpha ? 0x00FFFFFFu : 0xFFFFFFFFu);
        EXPECT_EQ(back[4], 0xFF000000u);
        // Nothing is written past the pixels of the format's size.
        for (UINT i = kCount * c.bytes; i < sizeof converted; ++i)
            EXPECT_EQ(converted[i], 0) << i;
    }
}

TEST(PixelFormatInfo, RefusesOtherFormatsAndAMissingOutput)
{
    PixelFormatInfo info{3, 1, 1, 1, 1};
    EXPECT_FALSE(GetPixelFormatInfo(D3DFMT_A1R5G5B5, &info));
    EXPECT_EQ(info.bytesPerPixel, 0u);
    EXPECT_EQ(info.redMask, 0u);
    EXPECT_FALSE(GetPixelFormatInfo(D3DFMT_R8G8B8, &info));
    EXPECT_FALSE(GetPixelFormatInfo(D3DFMT_A8R8G8B8, nullptr));
}
