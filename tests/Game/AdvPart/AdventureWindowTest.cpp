/*
 * Checks how a running adventure drives its message window and wait icon: which icon mode wins,
 * where the icon is placed, when its animation restarts, and which indexes and kinds are refused.
 * SetUp brings the game to the running state and keeps the work object and window 0, on which the
 * tests then act directly. Icon changes take two steps: SetWaitKind and SetWaitIconForced store
 * the conditions, and UpdateWaitIcon turns them, with the auto, skip and fast-forward flags, into
 * a mode. Text goes in through Say, which builds the byte record that the window reads.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/WaitIcon.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/LittleEndian.h"
#include "support/AdventureTest.h"

namespace {

using namespace AdvPart;

class AdventureWindowTest : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use work
        // and window without checking them again.
        ASSERT_EQ(StartNewGame().back(), RunningState);
        work = Adventure();
        window = work->GetWindowTask(0);
        ASSERT_NE(window, nullptr);
    }
    CTWork_WaitIcon* Icon() const
    {
        CTWork_WaitIcon* icon = nullptr;
        EXPECT_EQ(GetTaskWorkAs(work->WaitIconTask(), &icon), S_OK);
        return icon;
    }
    HRESULT Say(const char* line)
    {
        const DWORD length = static_cast<DWORD>(std::strlen(line));
        // The record is a four-byte little-endian length followed by the characters without a
        // terminating zero: "ab" becomes 02 00 00 00 61 62.
        records.assign(sizeof length, 0);
        StoreLe32(records.data(), length);
        records.insert(records.end(), line, line + length);
        return AdvWindowSetText(window, 1, 0, 0, false, 1, records.data(), {}, 0);
    }

    AdvPart::CTWork_Adventure* work = nullptr;
    CTaskInfo* window = nullptr;
    // Held by the fixture, so the bytes handed to AdvWindowSetText stay in place until the next
    // Say.
    std::vector<BYTE> records;
};

TEST_F(AdventureWindowTest, TheIconFollowsAutoThenSkipThenFastForwardThenTheWaitKind)
{
    struct Row {
        bool autoMode;
        bool skipMode;
        bool fastForward;
        DWORD kind;
        bool forced;
        int mode;
    };
    // The first three rows drop one flag at a time while the weaker ones stay set, which proves
    // the order auto, skip, fast forward. Forcing turns a hidden result into the push icon, but
    // the last row shows that auto still beats it.
    const Row rows[] = {
        {true, true, true, WAIT_KIND_PAGE_END, false, WAIT_ICON_AUTO},
        {false, true, true, WAIT_KIND_PAGE_END, false, WAIT_ICON_SKIP},
        {false, false, true, WAIT_KIND_PAGE_END, false, WAIT_ICON_FAST_FORWARD},
        {false, false, false, WAIT_KIND_VOICE, false, WAIT_ICON_VOICE},
        {false, false, false, WAIT_KIND_LINE_BREAK, false, WAIT_ICON_LINE_BREAK},
        {false, false, false, WAIT_KIND_PAGE_END, false, WAIT_ICON_PAGE_END},
        {false, false, false, WAIT_KIND_PLAIN, false, WAIT_ICON_HIDDEN},
        {false, false, false, WAIT_KIND_NO_ICON, false, WAIT_ICON_HIDDEN},
        {false, false, false, WAIT_KIND_NO_ICON, true, WAIT_ICON_PUSH},
        {false, false, false, WAIT_KIND_PLAIN, true, WAIT_ICON_PUSH},
        {true, false, false, WAIT_KIND_NO_ICON, true, WAIT_ICON_AUTO},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " forced " << row.forced << " mode " << row.mode);
        ASSERT_EQ(work->SetWaitKind(row.kind), S_OK);
        ASSERT_EQ(work->SetWaitIconForced(row.forced), S_OK);
        ASSERT_EQ(work->UpdateWaitIcon(row.autoMode, row.skipMode, row.fastForward), S_OK);
        EXPECT_EQ(work->WaitIconMode(), row.mode);
        EXPECT_EQ(work->WaitIconTask()->IsVisible(), row.mode != WAIT_ICON_HIDDEN);
        // A hidden icon belongs to no window and reports -1; a visible one reports window 0 here.
        EXPECT_EQ(work->WaitIconWindow(), row.mode == WAIT_ICON_HIDDEN ? -1 : 0);
    }
}

TEST_F(AdventureWindowTest, IconPositionsFollowTheAnchorAndTheIconsAlignment)
{
    // The window lies where the text state puts it, (67, 50), 600 x 150; the screen is 800 x 600; the icon 32 x 34.
    struct Row {
        // Three hex digits. The lowest picks the place: 0 the screen, 1 the window, 2 the text
        // end. The next is the vertical anchor and the highest the horizontal one, each 0 for the
        // near edge, 1 for the middle, 2 for the far edge. An anchor digit of 3 gives
        // E_INVALIDARG, a place of 3 gives E_FAIL.
        DWORD option;
        // The first number says which part of the icon lies on the anchor (0 near edge, 1 centre,
        // 2 far edge), the second is an offset added afterwards.
        SkinAlign horizontal;
        SkinAlign vertical;
        bool withWindow;
        HRESULT hr;
        POINT position;
    };
    // For 0x221 with {2, -8} twice, x is 67 + 600 - 32 - 8 = 627 and y is 50 + 150 - 34 - 8 = 158.
    // For 0x121 with {1, 4}, x is 67 + 300 - 16 + 4 = 355, while y is the window's bottom edge,
    // 200.
    const Row rows[] = {
        {0x000, {0, 0}, {0, 0}, true, S_OK, {0, 0}},
        {0x220, {2, -8}, {2, -8}, true, S_OK, {760, 558}},
        {0x110, {1, 0}, {1, 0}, true, S_OK, {384, 283}},
        {0x221, {2, -8}, {2, -8}, true, S_OK, {627, 158}},
        {0x011, {0, 0}, {0, 2}, true, S_OK, {67, 127}},
        {0x121, {1, 4}, {0, 0}, true, S_OK, {355, 200}},
        // Without a window every place is the screen.
        {0x221, {2, -8}, {2, -8}, false, S_OK, {760, 558}},
        {0x012, {0, 0}, {0, 0}, false, S_OK, {0, 300}},
        {0x030, {0, 0}, {0, 0}, true, E_INVALIDARG, {}},
        {0x301, {0, 0}, {0, 0}, true, E_INVALIDARG, {}},
        {0x032, {0, 0}, {0, 0}, true, E_INVALIDARG, {}},
        {0x003, {0, 0}, {0, 0}, true, E_FAIL, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.option << " window " << row.withWindow);
        WaitIconSkin icon{};
        icon.option = row.option;
        icon.areaMargin[0] = row.horizontal;
        icon.areaMargin[1] = row.vertical;
        icon.image = {0, 200, 0, 32, 34};
        POINT position{-1, -1};
        EXPECT_EQ(work->GetWaitIconPosition(&position, row.withWindow ? window : nullptr, &icon), row.hr);
        // The position is compared on success only; the refused rows carry no expected point.
        if (row.hr == S_OK) {
            EXPECT_EQ(position.x, row.position.x);
            EXPECT_EQ(position.y, row.position.y);
        }
    }
}

TEST_F(AdventureWindowTest, AnIconAtTheTextEndFollowsTheLastCharacter)
{
    WaitIconSkin icon{};
    icon.option = 0x22;  // the text end, at the last character's bottom
    icon.image = {0, 200, 0, 32, 34};
    ASSERT_EQ(Say("ab"), S_OK);
    ASSERT_TRUE(SUCCEEDED(AdvWindowShowAllText(window)));
    POINT shortLine{};
    ASSERT_EQ(work->GetWaitIconPosition(&shortLine, window, &icon), S_OK);
    ASSERT_EQ(Say("abab"), S_OK);
    ASSERT_TRUE(SUCCEEDED(AdvWindowShowAllText(window)));
    POINT longLine{};
    ASSERT_EQ(work->GetWaitIconPosition(&longLine, window, &icon), S_OK);

    RECT cell{};
    ASSERT_EQ(AdvWindowGetTextEndRect(window, &cell), S_OK);
    EXPECT_GT(longLine.x, shortLine.x);
    // The horizontal digit of 0x22 is 0, yet x is the cell's right edge: at the text end the icon
    // begins where the last character stops.
    EXPECT_EQ(longLine.x, cell.right);
    EXPECT_EQ(longLine.y, cell.bottom);
    EXPECT_EQ(longLine.y, shortLine.y);
    // The window's corner is at (67, 50), so a cell given in screen coordinates has to lie beyond
    // it on both axes.
    EXPECT_GT(cell.left, 67);
    EXPECT_GT(cell.top, 50);
}

TEST_F(AdventureWindowTest, TheSameWindowAndModeOnlyMoveTheIcon)
{
    ASSERT_EQ(work->SetWaitKind(WAIT_KIND_PAGE_END), S_OK);
    ASSERT_EQ(work->UpdateWaitIcon(false, false, false), S_OK);
    // The frames move the animation off its first cell. At frame 0 the next check could not tell a
    // kept animation from a restarted one.
    Frame();
    Frame();
    Frame();
    Frame();
    const UINT frame = Icon()->GetFrame();
    ASSERT_GT(frame, 0u);
    ASSERT_EQ(work->UpdateWaitIcon(false, false, false), S_OK);
    EXPECT_EQ(Icon()->GetFrame(), frame);
    // A new mode gives the icon its picture anew (the page end's three cells, the break's four).
    ASSERT_EQ(work->SetWaitKind(WAIT_KIND_LINE_BREAK), S_OK);
    ASSERT_EQ(work->UpdateWaitIcon(false, false, false), S_OK);
    EXPECT_EQ(Icon()->GetFrame(), 0u);
}

TEST_F(AdventureWindowTest, FastTextStyleOnNeedsTheSettingAndOffAlwaysPasses)
{
    CTWork_AdvWindow* windowWork = nullptr;
    ASSERT_EQ(GetAdvWindowWork(window, &windowWork), S_OK);
    // A reference into the window's work, so each check below reads the current state.
    const CAdvText& text = windowWork->MessageText();
    g_SystemInf.SetSimpleTextOnFastForward(false);
    ASSERT_EQ(work->SetFastTextStyle(true), S_OK);
    EXPECT_FALSE(text.IsSimpleStyleRequested());
    g_SystemInf.SetSimpleTextOnFastForward(true);
    ASSERT_EQ(work->SetFastTextStyle(true), S_OK);
    EXPECT_TRUE(text.IsSimpleStyleRequested());
    // The style is still requested from the step before while the setting is now off. Switching
    // off must ignore the setting, or the simple style would stick.
    g_SystemInf.SetSimpleTextOnFastForward(false);
    ASSERT_EQ(work->SetFastTextStyle(false), S_OK);
    EXPECT_FALSE(text.IsSimpleStyleRequested());
}

TEST_F(AdventureWindowTest, OnlyWindowZeroAndKnownKindsAndModesAreTaken)
{
    EXPECT_EQ(work->SelectWindow(1), E_INVALIDARG);
    EXPECT_EQ(work->SelectWindow(0), S_OK);
    EXPECT_EQ(work->GetWindowTask(1), nullptr);
    EXPECT_EQ(work->GetCurrentWindowTask(), window);
    // A refused kind leaves the stored one untouched.
    EXPECT_EQ(work->SetWaitKind(5), E_INVALIDARG);
    EXPECT_EQ(work->WaitKind(), WAIT_KIND_PLAIN);
    EXPECT_EQ(work->SetWaitIcon(1, WAIT_ICON_PUSH, true), E_INVALIDARG);
    EXPECT_EQ(work->SetWaitIcon(0, 7, true), E_INVALIDARG);
    // No window: the screen's anchor, the hidden window's set.
    EXPECT_EQ(work->SetWaitIcon(-1, WAIT_ICON_PUSH, true), S_OK);
    EXPECT_EQ(work->WaitIconWindow(), -1);
    // Index 3 is accepted here, although SelectWindow already refuses 1.
    EXPECT_EQ(work->ClearWindowText(3), S_OK);
    EXPECT_EQ(work->GetCurrentTextLength(), 0);
    ASSERT_EQ(Say("abab"), S_OK);
    EXPECT_EQ(work->GetCurrentTextLength(), 4);
}

}  // namespace
