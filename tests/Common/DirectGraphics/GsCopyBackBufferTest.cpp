/*
 * Tests copying the back buffer into a texture level and filling a rectangle of a texture, on a
 * real graphics test device. Each pixel test first clears its texture to 0, runs one operation,
 * then reads single texels at the edges of the affected area through TexelAt. A further test
 * passes null and uncreated objects and checks both the result codes and the reported errors.
 */
#include <gtest/gtest.h>

#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

DWORD TexelAt(CTexture& texture, const UINT x, const UINT y)
{
    void* bits = nullptr;
    INT pitch = 0;
    EXPECT_EQ(texture.LockRect(0, nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
    // The pitch is in bytes and is divided by 4 to step in DWORDs, so this helper only suits
    // 32-bit formats.
    const DWORD value = static_cast<const DWORD*>(bits)[y * (pitch / 4) + x];
    texture.UnlockRect(0);
    return value;
}

}  // namespace

TEST(GsCopyBackBuffer, CopiesTheClearedBackBufferIntoATextureLevel)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    device.graphics.SetClearColor(RGB(0x20, 0x40, 0x80));
    ASSERT_EQ(device.graphics.Clear(), S_OK);

    CSTexture texture;
    ASSERT_EQ(texture.Create(&device.graphics, 64, D3DFMT_X8R8G8B8), S_OK);
    ASSERT_EQ(texture.FillColor(0), S_OK);
    // A 16 x 8 area placed at (4, 2) covers columns 4 to 19 and rows 2 to 9. The checks below read
    // its first and last texel, then the nearest ones to the right and below, which must still be
    // 0. The mask drops the X byte, which carries no colour.
    const RECT corner{0, 0, 16, 8};
    EXPECT_EQ(GsCopyBackBufferToTexture(&texture, 4, 2, &device.graphics, &corner), S_OK);
    EXPECT_EQ(TexelAt(texture, 4, 2) & 0xFFFFFF, 0x204080u);
    EXPECT_EQ(TexelAt(texture, 19, 9) & 0xFFFFFF, 0x204080u);
    EXPECT_EQ(TexelAt(texture, 20, 2), 0u);
    EXPECT_EQ(TexelAt(texture, 4, 10), 0u);

    // The whole 800 x 600 back buffer does not fit a 64-texel level.
    EXPECT_EQ(GsCopyBackBufferToTexture(&texture, 0, 0, &device.graphics, nullptr), E_INVALIDARG);
}

TEST(GsCopyBackBuffer, RefusesMissingObjects)
{
    ReportRecorder reports;
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    CSTexture uncreated;
    CSTexture texture;
    ASSERT_EQ(texture.Create(&device.graphics, 16, D3DFMT_A8R8G8B8), S_OK);

    EXPECT_EQ(GsCopyBackBufferToTexture(nullptr, 0, 0, &device.graphics, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsCopyBackBufferToTexture(&texture, 0, 0, nullptr, nullptr), E_INVALIDARG);
    // An uncreated texture is E_FAIL for the copy but E_INVALIDARG for the fill below.
    EXPECT_EQ(GsCopyBackBufferToTexture(&uncreated, 0, 0, &device.graphics, nullptr), E_FAIL);
    EXPECT_EQ(GsCopyBackBuffer(nullptr, 0, 0, device.Device(), nullptr), E_INVALIDARG);
    EXPECT_EQ(GsFillTextureRect(nullptr, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsFillTextureRect(&uncreated, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_GE(reports.Count("error"), 6u);
}

TEST(GsFillTextureRect, FillsTheRectangleOfLevelZeroCutToTheTexture)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    CSTexture texture;
    ASSERT_EQ(texture.Create(&device.graphics, 16, D3DFMT_A8R8G8B8), S_OK);
    ASSERT_EQ(texture.FillColor(0), S_OK);
    // Cut to the 16 x 16 level this leaves columns 0 to 2 and rows 10 to 15, since right and
    // bottom are exclusive.
    const RECT rect{-4, 10, 3, 40};
    EXPECT_EQ(GsFillTextureRect(&texture, RGB(0x12, 0x34, 0x56), 0x78, &rect), S_OK);
    EXPECT_EQ(TexelAt(texture, 0, 10), 0x78123456u);
    EXPECT_EQ(TexelAt(texture, 2, 15), 0x78123456u);
    EXPECT_EQ(TexelAt(texture, 3, 10), 0u);
    EXPECT_EQ(TexelAt(texture, 0, 9), 0u);
}
