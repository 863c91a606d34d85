#include "Platform/Gdi/DesktopDC.h"

#include <gtest/gtest.h>

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Window/Window.h"

TEST(DesktopDC, AMemoryContextOfTheDesktopTellsItsSizeAndDepthAndTakesObjects)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(GetDeviceCaps(dc, BITSPIXEL), 16);
    EXPECT_NE(SelectObject(dc, GetStockObject(WHITE_PEN)), nullptr);
    // Only the desktop's kind is made.
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    EXPECT_TRUE(DeleteDC(dc));

    EXPECT_FALSE(DeleteDC(nullptr));
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
}
