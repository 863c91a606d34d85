/*
 * Clicks an edit item through its input events and checks what editing changes: the input method,
 * the caret position and the control's capture. The first two live outside the control, so the
 * fixture turns the input method off before each test and destroys the caret afterwards. One test
 * ends editing by taking the focus away, the other by a second click.
 */
#include <gtest/gtest.h>

#include "Common/UserInterface/UIFEdit.h"
#include "Platform/Window/Caret.h"
#include "Platform/Window/Keyboard.h"
#include "support/UIFNotifyLog.h"

namespace {

using GsUIF::CItem;
using Notes = std::vector<std::string>;
using uif_test::UIFNotifyLog;

constexpr DWORD kClick = 0x1;

// Whether the input method is on, leaving it as it was.
bool ImeOn()
{
    // The call returns the previous state, so reading it means switching it off first and then
    // putting the returned value back.
    const BOOL on = WINNLSEnableIME(nullptr, FALSE);
    WINNLSEnableIME(nullptr, on);
    return on != FALSE;
}

bool CaretAt(LONG x, LONG y)
{
    POINT point{};
    return GetCaretPos(&point) && point.x == x && point.y == y;
}

class UIFEditTest : public ::testing::Test {
protected:
    UIFEditTest()
    {
        control.InitRoot();
        panel = log.MakePanel(control);
        const GsUIF::ItemDesc desc{1, GsUIF::STYLE_FOCUSABLE, 40, 60, 200, 18, {}, 0, 0};
        edit = control.CreateItem(panel, "Edit", &desc, nullptr);
        WINNLSEnableIME(nullptr, FALSE);
    }
    ~UIFEditTest() override { DestroyCaret(); }

    GsUIF::CControl control;
    UIFNotifyLog log;
    CItem* panel;
    CItem* edit;
};

TEST_F(UIFEditTest, EditingShowsTheCaretUntilTheFocusLeaves)
{
    ASSERT_NE(edit, nullptr);
    control.SetFocus(edit, true);
    UIFNotifyLog::Input(edit, kClick, kClick);
    EXPECT_TRUE(ImeOn());
    EXPECT_TRUE(CaretAt(40, 60));
    EXPECT_TRUE(control.IsCaptured());

    control.SetFocus(nullptr, false);
    EXPECT_FALSE(ImeOn());
    EXPECT_FALSE(CaretAt(40, 60));
    EXPECT_EQ(log.Take(), (Notes{"7 0 1", "2 0 0", "8 0 0", "6 0 0"}));
}

TEST_F(UIFEditTest, ClicksAfterTheEndOnlyRepeatTheEndSteps)
{
    control.SetFocus(edit, false);
    UIFNotifyLog::Input(edit, kClick, kClick);
    UIFNotifyLog::Input(edit, kClick, kClick);
    EXPECT_FALSE(ImeOn());
    EXPECT_FALSE(CaretAt(40, 60));
    EXPECT_FALSE(control.IsCaptured());
    // The focus has not moved since the second click ended editing, and a third click must still
    // not start it again.
    UIFNotifyLog::Input(edit, kClick, kClick);
    EXPECT_FALSE(ImeOn());
    EXPECT_FALSE(CaretAt(40, 60));
}

}  // namespace
