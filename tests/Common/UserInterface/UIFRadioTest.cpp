#include <gtest/gtest.h>

#include "Common/UserInterface/UIFRadio.h"
#include "support/ReportRecorder.h"
#include "support/UIFNotifyLog.h"

namespace {

using GsUIF::CItem;
using Notes = std::vector<std::string>;
using uif_test::UIFNotifyLog;

constexpr DWORD kClick = 0x1;
constexpr DWORD kLeft = 0x20;
constexpr DWORD kRight = 0x40;
constexpr DWORD kDecide = 0x80;
constexpr DWORD kOff = GsUIF::RADIO_OPTION_DISABLED;

// Three options side by side, 100 x 20 each, on a group at (100, 100).
class UIFRadioTest : public ::testing::Test {
protected:
    UIFRadioTest()
    {
        control.InitRoot();
        panel = log.MakePanel(control);
    }

    CItem* Radio(DWORD flags0 = 0, DWORD flags1 = 0, DWORD flags2 = 0)
    {
        options[0] = {flags0, 0, 0, 100, 20};
        options[1] = {flags1, 100, 0, 100, 20};
        options[2] = {flags2, 200, 0, 100, 20};
        GsUIF::RadioCreateInfo info{GsUIF::RADIO_KEYS_LEFT_RIGHT | GsUIF::RADIO_WHEEL, 3, options};
        const GsUIF::ItemDesc desc{1, GsUIF::STYLE_FOCUSABLE, 100, 100, 300, 20, {}, 0, 0};
        CItem* const radio = control.CreateItem(panel, "Radio", &desc, &info);
        EXPECT_NE(radio, nullptr);
        return radio;
    }

    ReportRecorder reports;
    GsUIF::CControl control;
    UIFNotifyLog log;
    CItem* panel;
    GsUIF::RadioOption options[3];
};

TEST_F(UIFRadioTest, KeyFocusAndKeyMoves)
{
    CItem* const radio = Radio(kOff);
    control.SetFocus(radio, false);
    EXPECT_EQ(log.Take(), (Notes{"7 0 0", "3 0 0"}));
    // Option 0 is highlighted although disabled; the move goes to option 1.
    UIFNotifyLog::Input(radio, kRight, kRight, kRight);
    EXPECT_EQ(log.Take(), (Notes{"24 0 0", "21 1 0", "21 1 0"}));
    // Backward skips the disabled option 0 and wraps to 2; the wheel away from the reader moves back.
    UIFNotifyLog::Input(radio, kLeft, kLeft, kLeft);
    UIFNotifyLog::Wheel(radio, 1);
    EXPECT_EQ(log.Take(), (Notes{"24 1 0", "21 2 0", "21 2 0", "24 2 0", "21 1 0", "21 1 0"}));
    UIFNotifyLog::Input(radio, kDecide, kDecide);
    EXPECT_EQ(log.Take(), (Notes{"26 1 0"}));
}

TEST_F(UIFRadioTest, SingleEnabledOptionOnlyRepeatsItsHighlight)
{
    CItem* const radio = Radio(kOff, 0, kOff);
    control.SetFocus(radio, false);
    UIFNotifyLog::Input(radio, kRight, kRight, kRight);
    log.Take();
    UIFNotifyLog::Input(radio, kRight, kRight, kRight);
    EXPECT_EQ(log.Take(), (Notes{"21 1 0"}));
}

TEST_F(UIFRadioTest, PointerClicksAndLeaving)
{
    CItem* const radio = Radio();
    control.SetFocus(radio, true);
    log.Take();
    UIFNotifyLog::Pointer(radio, 250, 110);
    UIFNotifyLog::Input(radio, kClick, kClick);
    UIFNotifyLog::Input(radio, 0, 0, 0, kClick);
    EXPECT_EQ(log.Take(), (Notes{"21 1 1", "22 1 1", "25 1 1", "21 1 1"}));
    // The choice does not change on a second click.
    UIFNotifyLog::Input(radio, kClick, kClick);
    UIFNotifyLog::Input(radio, 0, 0, 0, kClick);
    EXPECT_EQ(log.Take(), (Notes{"22 1 1", "21 1 1"}));

    // Press, leave, release outside every option.
    UIFNotifyLog::Input(radio, kClick, kClick);
    UIFNotifyLog::Pointer(radio, 250, 300);
    UIFNotifyLog::Input(radio, kClick);
    UIFNotifyLog::Input(radio, 0, 0, 0, kClick);
    EXPECT_EQ(log.Take(), (Notes{"22 1 1", "23 1 1", "24 1 1"}));

    // Leaving every option drops the highlight and decide then does nothing.
    UIFNotifyLog::Pointer(radio, 350, 110);
    UIFNotifyLog::Pointer(radio, 350, 300);
    UIFNotifyLog::Input(radio, kDecide, kDecide);
    EXPECT_EQ(log.Take(), (Notes{"21 2 1", "24 2 1"}));
}

TEST_F(UIFRadioTest, CreationRefusals)
{
    const GsUIF::ItemDesc desc{2, 0, 0, 0, 10, 10, {}, 0, 0};
    GsUIF::RadioCreateInfo one{0, 1, options};
    GsUIF::RadioCreateInfo noList{0, 2, nullptr};
    EXPECT_EQ(control.CreateItem(panel, "Radio", &desc, nullptr), nullptr);
    EXPECT_EQ(control.CreateItem(panel, "Radio", &desc, &one), nullptr);
    EXPECT_EQ(reports.Count("no imp."), 0u);
    EXPECT_EQ(control.CreateItem(panel, "Radio", &desc, &noList), nullptr);
    EXPECT_EQ(reports.Count("no imp."), 1u);
    // The form's report and the control's for each refused creation.
    EXPECT_EQ(reports.Count("error"), 6u);
}

}  // namespace
