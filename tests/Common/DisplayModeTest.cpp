/*
 * Checks the decision between window and full screen for various desktops, and the placement of
 * the main window. Message boxes are replaced by a recorder that supplies the answers and keeps
 * what was shown.
 */
#include <gtest/gtest.h>

#include "Common/DisplayMode.h"
#include "Lib/app/GameResult.h"
#include "support/MessageBoxRecorder.h"

namespace {

TEST(DisplayModeTest, DesktopsThatCannotHostTheWindowForceFullScreenAfterTheirQuestion)
{
    RECT frame{0, 0, 800, 600};
    // The outer size of a window whose client area is 800 x 600. A desktop of exactly this size
    // still passes; one pixel less in either direction brings up the question.
    AdjustWindowRectEx(&frame, MAIN_WINDOWED_STYLE, FALSE, 0);
    const UINT fitWidth = static_cast<UINT>(frame.right - frame.left);
    const UINT fitHeight = static_cast<UINT>(frame.bottom - frame.top);
    // 16 bits per pixel pass and 15 do not. Too few colours raise the question even when full
    // screen was requested, as the 8-bit case shows. Answering no still reports full screen as
    // forced, along with the cancelled result.
    const struct {
        UINT width, height, bits;
        bool windowed;
        int answer;  // 0: no question expected
        HRESULT result;
        bool forced;
    } cases[] = {
        {1920, 1080, 32, true, 0, S_OK, false},
        {fitWidth, fitHeight, 16, true, 0, S_OK, false},
        {1920, 1080, 15, true, IDYES, S_OK, true},
        {1920, 1080, 8, false, IDNO, E_USER_CANCELLED, true},
        {fitWidth - 1, fitHeight, 32, true, IDYES, S_OK, true},
        {fitWidth, fitHeight - 1, 32, true, IDNO, E_USER_CANCELLED, true},
        {800, 600, 32, false, 0, S_OK, true},  // full screen asked anyway: silently
    };
    for (const auto& c : cases) {
        MessageBoxRecorder boxes;
        if (c.answer)
            boxes.answers.push_back(c.answer);
        bool forced = false;
        EXPECT_EQ(CheckDisplayModeOf(c.width, c.height, c.bits, c.windowed, &forced), c.result)
            << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_EQ(forced, c.forced) << c.width << "x" << c.height << "x" << c.bits;
        ASSERT_EQ(boxes.boxes.size(), c.answer ? 1u : 0u) << c.width << "x" << c.height << "x" << c.bits;
        if (c.answer) {
            EXPECT_EQ(boxes.boxes[0].type & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONQUESTION);
        }
    }
}

TEST(DisplayModeTest, StoredPositionIsKeptInsideTheWorkAreaAndNewSettingsCentre)
{
    // The right and bottom edges lie outside the area, so the last allowed position is 1289, 1043.
    // Each coordinate is clamped separately: {5000, 1043} changes only in x.
    const RECT work{10, 20, 1290, 1044};
    const struct {
        POINT stored, placed;
    } cases[] = {
        {{100, 200}, {100, 200}},
        {{-5, 19}, {10, 20}},
        {{1290, 1044}, {1289, 1043}},
        {{5000, 1043}, {1289, 1043}},
    };
    for (const auto& c : cases) {
        const POINT placed = PlaceMainWindow(false, c.stored, work);
        EXPECT_EQ(placed.x, c.placed.x) << c.stored.x;
        EXPECT_EQ(placed.y, c.placed.y) << c.stored.y;
    }
    const POINT centred = PlaceMainWindow(true, POINT{0, 0}, work);
    EXPECT_EQ(centred.x, (1290 - 2 * GetSystemMetrics(SM_CXDLGFRAME) - 800) >> 1);
    EXPECT_EQ(centred.y, (1044 - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYDLGFRAME) - 600) >> 1);
}

}  // namespace
