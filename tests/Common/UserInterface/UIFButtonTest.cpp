#include <gtest/gtest.h>

#include "Common/UserInterface/UIFButton.h"
#include "support/UIFTestTree.h"

namespace {

using namespace uif_test;
using GsUIF::CItem;
using Events = std::vector<std::string>;

// Button 1 lies at 100..199 x 100..149 inside a recording panel that hears its notifications.
constexpr LONG kOnX = 150;
constexpr LONG kOnY = 120;
constexpr LONG kOff = 400;
constexpr DWORD kButtonStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;

class UIFButtonTest : public ::testing::Test, public UIFTestTree {
protected:
    UIFButtonTest() { panel = Make(nullptr, Desc(50, 0, 0, 0, 800, 600)); }

    CItem* Button(WORD id, BYTE holdPress = 0, BYTE rightClick = 0, LONG x = 100, LONG y = 100)
    {
        GsUIF::ButtonCreateInfo info{holdPress, rightClick};
        const std::array<DWORD, 4> navigation = {0xFFFFFFFF, GsUIF::NAV_NEXT_SIBLING, 0xFFFFFFFF, 0xFFFFFFFF};
        CItem* const button = Make(panel, Desc(id, kButtonStyle, x, y, 100, 50, navigation), "Button", &info);
        EXPECT_NE(button, nullptr);
        return button;
    }

    // The panel's notifications, as codes.
    Events Notes() const { return Only(" n"); }

    CItem* panel;
};

TEST_F(UIFButtonTest, PointerClicksGiveTheNotificationSequences)
{
    CItem* const button = Button(1);
    // Press, leave, return, release: a click.
    Frame(0, kOnX, kOnY);
    Frame(kLeftClick, kOnX, kOnY);
    EXPECT_TRUE(control.IsCaptured());
    Frame(kLeftClick, kOff, kOff);
    EXPECT_EQ(control.FocusedItem(), button);
    Frame(kLeftClick, kOnX + 10, kOnY);
    Frame(0, kOnX + 10, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n7 1", "50 n2 1", "50 n4 1", "50 n5 1", "50 n4 1", "50 n9 1"}));
    EXPECT_EQ(control.FocusedItem(), button);
    EXPECT_FALSE(control.IsCaptured());

    // Press, leave, release: the focus goes and no click comes.
    events.clear();
    Frame(kLeftClick, kOnX, kOnY);
    Frame(kLeftClick, kOff, kOff);
    Frame(0, kOff, kOff);
    Frame(0, kOff, kOff);
    EXPECT_EQ(Notes(), (Events{"50 n4 1", "50 n5 1", "50 n8 1", "50 n6 1"}));
    EXPECT_EQ(control.FocusedItem(), nullptr);

    // A right click does nothing without the right-click byte.
    events.clear();
    Frame(0, kOnX, kOnY);
    Frame(kRightClick, kOnX, kOnY);
    Frame(0, kOnX, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n7 1", "50 n2 1"}));
}

TEST_F(UIFButtonTest, RightClickByteCompletesWhenNeitherClickIsHeld)
{
    Button(1, 0, 1);
    Frame(0, kOnX, kOnY);
    events.clear();
    Frame(kRightClick, kOnX, kOnY);
    Frame(kRightClick | kLeftClick, kOnX, kOnY);
    Frame(kLeftClick, kOnX, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n4 1"}));
    Frame(0, kOnX, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n4 1", "50 n9 1"}));
}

TEST_F(UIFButtonTest, DecideAndCancelKeys)
{
    CItem* const button = Button(1);
    CItem* const next = Button(2, 0, 0, 300, 100);
    Frame(0, kOff, kOff);
    ASSERT_TRUE(button->SetFocus(false));
    events.clear();
    Frame(kDecide, kOff, kOff);
    Frame(0, kOff, kOff);
    EXPECT_EQ(Notes(), (Events{"50 n10 1"}));
    // The decide key passes through no pressed state: a click press still starts one.
    Frame(kLeftClick, kOnX, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n10 1", "50 n4 1"}));
    Frame(0, kOnX, kOnY);

    // Cancel keeps the focus when the parent answers 0, and gives it up otherwise.
    events.clear();
    Frame(kCancel, kOnX, kOnY);
    Frame(0, kOnX, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n14 1"}));
    EXPECT_EQ(control.FocusedItem(), button);
    Answer(panel, GsUIF::EV_NOTIFY, GsUIF::NT_CANCEL, 1);
    events.clear();
    Frame(kCancel, kOnX, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n14 1", "50 n8 1", "50 n6 1"}));
    EXPECT_EQ(control.FocusedItem(), nullptr);

    // A direction key moves on as the default procedure does.
    ASSERT_TRUE(button->SetFocus(false));
    events.clear();
    Frame(kDown, kOnX, kOnY);
    EXPECT_EQ(control.FocusedItem(), next);
    EXPECT_EQ(Notes(), (Events{"50 n8 1", "50 n6 1", "50 n7 2", "50 n3 2"}));
}

TEST_F(UIFButtonTest, HiddenButtonTakesOnlyTheCancelKey)
{
    CItem* const button = Button(1);
    ASSERT_TRUE(button->SetFocus(false));
    // Hidden while keeping the focus (a parent vetoing the loss).
    Answer(panel, GsUIF::EV_NOTIFY, GsUIF::NT_FOCUS_LOSING, 1);
    button->Show(false);
    ASSERT_EQ(control.FocusedItem(), button);
    events.clear();
    for (const DWORD key : {kDecide, kLeftClick, kCancel}) {
        GsUIF::ItemInputInfo input{key, key, key, 0};
        button->SendEvent(GsUIF::EV_INPUT, &input);
    }
    EXPECT_EQ(Notes(), (Events{"50 n14 1"}));
}

TEST_F(UIFButtonTest, HoldPressButtonsPressOnArrivalAndLoseThePressOnLeaving)
{
    CItem* const entry = Button(1, 1);
    Button(2, 1, 0, 100, 150);
    // The click went down elsewhere; held onto the entry, it presses without capture.
    Frame(kLeftClick, kOff, kOff);
    Frame(kLeftClick, kOnX, kOnY);
    EXPECT_EQ(control.FocusedItem(), entry);
    EXPECT_FALSE(control.IsCaptured());
    Frame(kLeftClick, kOnX + 5, kOnY);
    Frame(0, kOnX + 5, kOnY);
    EXPECT_EQ(Notes(), (Events{"50 n7 1", "50 n2 1", "50 n4 1", "50 n9 1"}));

    // Held across to the next entry: the first loses the focus and the press, the second presses.
    events.clear();
    Frame(kLeftClick, kOnX, kOnY);
    Frame(kLeftClick, kOnX, kOnY + 50);
    Frame(0, kOnX, kOnY + 50);
    EXPECT_EQ(Notes(), (Events{"50 n4 1", "50 n8 1", "50 n6 1", "50 n7 2", "50 n2 2", "50 n4 2", "50 n9 2"}));
}

}  // namespace
