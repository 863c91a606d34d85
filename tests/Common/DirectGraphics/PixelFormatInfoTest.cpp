#include "Common/DirectGraphics/PixelFormatInfo.h"

#include <gtest/gtest.h>

TEST(PixelFormatInfo, DescribesTheSixFormats)
{
    struct Case {
        D3DFORMAT format;
        PixelFormatInfo expected;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
        {D3DFMT_X8R8G8B8, {4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
        {D3DFMT_R5G6B5, {2, 0xF800, 0x07E0, 0x001F, 0}},
        {D3DFMT_X1R5G5B5, {2, 0x7C00, 0x03E0, 0x001F, 0}},
        {D3DFMT_A4R4G4B4, {2, 0x0F00, 0x00F0, 0x000F, 0xF000}},
        {D3DFMT_X4R4G4B4, {2, 0x0F00, 0x00F0, 0x000F, 0}},
    };
    for (const Case& c : cases) {
        PixelFormatInfo info{};
        ASSERT_TRUE(GetPixelFormatInfo(c.format, &info)) << c.format;
        EXPECT_EQ(info.bytesPerPixel, c.expected.bytesPerPixel);
        EXPECT_EQ(info.redMask, c.expected.redMask);
        EXPECT_EQ(info.greenMask, c.expected.greenMask);
        EXPECT_EQ(info.blueMask, c.expected.blueMask);
        EXPECT_EQ(info.alphaMask, c.expected.alphaMask);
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
