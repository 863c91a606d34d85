#include "Common/SystemOption/TextPage.h"

#include <gtest/gtest.h>

#include "Common/SystemOption/SoundPage.h"
#include "support/SettingSheetTest.h"
#include "support/SteppedMessageClock.h"

namespace {

class TextPageTest : public SettingSheetTest {
protected:
    void SetUp() override
    {
        SettingSheetTest::SetUp();
        g_SystemInf.SetConfirmEnabled(9, false);
        g_SystemInf.SetConfirmEnabled(10, false);
        g_SystemInf.SetLastSettingPage(2);
    }
    // One 16 ms tick of the page's timer; answers the squares shown after it.
    int Tick(HWND page) const
    {
        clock.Step(TEXT_PAGE_TICK);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return static_cast<int>(Text(page, IDC_TEXT_PREVIEW).size() / 2);
    }
    // Ticks until the line holds `count` squares; answers how many it took.
    int TicksUntil(HWND page, int count) const
    {
        for (int ticks = 1; ticks <= 1000; ++ticks)
            if (Tick(page) == count)
                return ticks;
        return -1;
    }

    SteppedMessageClock clock{1000};
};

TEST_F(TextPageTest, ThePreviewTypesHoldsAndStartsAgainWithTheDefaults)
{
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        EXPECT_EQ(Text(page, IDC_TEXT_PREVIEW), "");
        const int typing = TicksUntil(page, 30);
        EXPECT_NEAR(typing * 16, 30 + 600, 32);
        const int shown = TicksUntil(page, 0);
        EXPECT_EQ(shown * 16, 4400 + 32);  // the hold and the pause, in whole ticks
        EXPECT_EQ(TicksUntil(page, 1), 4);  // the empty line for the pause, then the first square
        Press(frame, IDCANCEL);
    }));
}

TEST_F(TextPageTest, SpeedZeroShowsTheWholeLineInOneTick)
{
    g_SystemInf.SetTextSpeed(0);
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        EXPECT_EQ(TicksUntil(page, 30), 3);  // two of the pause, one of typing
        Press(frame, IDCANCEL);
    }));
}

TEST_F(TextPageTest, MovingTheSpeedWhileTheLineStandsClearsItAndTheHoldStartsOver)
{
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        ASSERT_GT(TicksUntil(page, 30), 0);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(Tick(page), 30);
        EXPECT_TRUE(UserScroll(GetDlgItem(page, IDC_TEXT_SPEED), 5));
        EXPECT_EQ(Tick(page), 0);
        // The wait goes on from zero with the empty line: 4400 ms, then the pause.
        int ticks = 1;
        while (Tick(page) == 0 && ticks < 1000)
            ++ticks;
        EXPECT_EQ(ticks * 16, 4400 + 32 + 32 + 48);
        EXPECT_TRUE(UserScroll(GetDlgItem(page, IDC_TEXT_OPACITY), 256));
        Press(frame, IDOK);
    }));
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 50u);
    EXPECT_EQ(g_SystemInf.GetWindowOpacity(), 255u);
}

TEST_F(TextPageTest, TheBoxesWriteTheirFields)
{
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        for (const int box : {IDC_TEXT_DECORATION, IDC_TEXT_SKIP_BY_CHOICE, IDC_TEXT_AUTO_BY_CLICK, IDC_TEXT_SKIP_UNREAD})
            EXPECT_TRUE(UserClick(GetDlgItem(page, box)));
        Press(frame, IDOK);
    }));
    EXPECT_FALSE(g_SystemInf.IsTextDecorationEnabled());
    EXPECT_FALSE(g_SystemInf.IsSkipCancelledByChoice());
    EXPECT_FALSE(g_SystemInf.IsAutoCancelledByClick());
    EXPECT_TRUE(g_SystemInf.IsSkipUnreadEnabled());
    EXPECT_TRUE(g_SystemInf.IsAutoCancelledByChoice());
}

}  // namespace
