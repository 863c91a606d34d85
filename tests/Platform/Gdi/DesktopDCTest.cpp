/*
 * Checks device contexts that need no bitmap of the caller's: a memory context made from the null
 * handle, and the contexts GetDC gives for the screen and for a window. The two kinds end
 * differently, the first through DeleteDC and the second through ReleaseDC.
 */
#include "Platform/Gdi/DesktopDC.h"

#include <gtest/gtest.h>

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Window/Window.h"
#include "support/RecordingWindow.h"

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

TEST(DesktopDC, ScreenAndWindowContextsHoldTheirFontUntilReleased)
{
    const RecordingWindow window;
    for (const HWND owner : {static_cast<HWND>(nullptr), window.handle}) {
        const HDC dc = GetDC(owner);
        ASSERT_NE(dc, nullptr);
        const HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Face");
        const HGDIOBJ previous = SelectObject(dc, font);
        EXPECT_EQ(previous, GetStockObject(SYSTEM_FONT));
        // Putting the old font back returns the test's own font, which proves the context held it,
        // and leaves the font unselected for DeleteObject below.
        EXPECT_EQ(SelectObject(dc, previous), font);
        EXPECT_EQ(ReleaseDC(owner, dc), 1);
        DeleteObject(font);
    }
    // A made-up handle belongs to no window, so it gets null instead of the screen's context.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
    const HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0) << "only what GetDC gave";
    EXPECT_TRUE(DeleteDC(memory));
}
