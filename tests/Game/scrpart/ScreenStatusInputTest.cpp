/*
 * Tests the status screen's input: moving between icons and tabs by key and mouse, choosing a tab
 * or going back, and announcing a newly gained will. Each test makes its characters and archive
 * and sets the request's fields before opening, because the screen is opened with them. Some tests
 * send real key and mouse input through the window, others call OnIcon or OnTab directly to reach
 * a choice without navigating. Results are read from the screen's work object, the sheet's icons
 * and tabs, and the request.
 */
#include "Game/scrpart/ScreenStatusInput.h"

#include <gtest/gtest.h>

#include "support/ExclScreenTest.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/SkillShow.h"
#include "fixtures/GameDataWriter.h"

namespace {

class ScreenStatusInputTest : public ExclScreenTest {
protected:
    CScreenStatusInputWork* Input() { return Screen<CScreenStatusInputWork>(); }
};

TEST_F(ScreenStatusInputTest, CancelAndRightClickChooseBackInBothModes)
{
    MakeCharacters(1);
    WriteArchive();
    for (const BYTE key : {VK_ESCAPE, VK_RBUTTON}) {
        for (const int mode : {TSU_INPUT_MODE_KEYS, TSU_INPUT_MODE_MOUSE}) {
            SCOPED_TRACE(testing::Message() << "key " << int(key) << " mode " << mode);
            OpenFast();
            SetMouseInputMode(mode);
            // The click lands at (790, 300), a point over no icon or tab as the hover test below
            // shows, so the button alone must choose Back.
            if (key == VK_RBUTTON)
                InjectMouseButton(window.handle, VK_RBUTTON, true, 790, 300);
            else
                InjectKey(window.handle, key, true);
            Step();
            EXPECT_EQ(Input()->next, EXCL_TAB_BACK);
            EXPECT_EQ(SystemSoundRequest, 2);
            EXPECT_EQ(Sheet()->tabs[EXCL_TAB_BACK].state, EXCL_TAB_SELECTED);
            // The key or button is let go before the next pass, which would otherwise open its
            // screen with it still held.
            if (key == VK_RBUTTON)
                InjectMouseButton(window.handle, VK_RBUTTON, false, 790, 300);
            else
                InjectKey(window.handle, key, false);
            // Ends the manager and runs one frame, so that the next pass opens a new screen.
            EndTask(managerTask);
            Step();
        }
    }
}

TEST_F(ScreenStatusInputTest, TheMouseOverNothingHoversNothing)
{
    MakeCharacters(3);
    WriteArchive();
    OpenFast();
    InjectMouseMove(window.handle, 530, 545);
    Step();
    EXPECT_EQ(Sheet()->icons[1].state, EXCL_ICON_HOVERED) << "icon 1 at 536 - 48 + 34";
    // Hovering has to end when the mouse moves off the icon onto an empty spot.
    InjectMouseMove(window.handle, 790, 300);
    Step();
    for (const CExclCharaIconRender& icon : Sheet()->icons)
        EXPECT_NE(icon.state, EXCL_ICON_HOVERED);
    for (const CScreenNameJumpRender& tab : Sheet()->tabs)
        EXPECT_NE(tab.state, EXCL_TAB_HOVERED);
}

TEST_F(ScreenStatusInputTest, KeysMoveBetweenGroupsAndSkipDisabledTabs)
{
    MakeCharacters(2);
    WriteArchive();
    // Bit n disables tab n. 0x0C is 4 + 8, bits 2 and 3, so Right goes from tab 1 to tab 4 and
    // Left goes back the same way.
    request.mode = 0x0C;  // the profile and permanent will tabs disabled
    OpenFast();
    CScreenStatusInputWork& input = *Input();
    Press(VK_DOWN);
    EXPECT_EQ(input.group, CScreenStatusInputWork::GROUP_TABS);
    EXPECT_EQ(input.current, 0) << "the status tab, though it is the selected one";
    Press(VK_RIGHT);
    EXPECT_EQ(input.current, 1);
    Press(VK_RIGHT);
    EXPECT_EQ(input.current, 4);
    Press(VK_RIGHT);
    EXPECT_EQ(input.current, 4) << "the last enabled tab";
    Press(VK_LEFT);
    EXPECT_EQ(input.current, 1);
    Press(VK_UP);
    EXPECT_EQ(input.group, CScreenStatusInputWork::GROUP_ICONS);
}

TEST_F(ScreenStatusInputTest, FifteenCharactersReachOnlyFourteenIcons)
{
    MakeCharacters(15);
    WriteArchive();
    OpenFast();
    CScreenStatusInputWork& input = *Input();
    // Sixteen presses are more than the fifteen characters need, so the cursor is held at the last
    // icon, index 13, and does not wrap.
    for (int i = 0; i < 16; ++i)
        Press(VK_RIGHT);
    EXPECT_EQ(input.current, 13);
    Press(VK_RETURN);
    EXPECT_EQ(request.current, 13);
    // The last character has index 14 and no icon of its own. Neither the direct change nor the
    // icon call may take the current mark away from icon 13.
    Manager()->ChangeChara(14);
    input.OnIcon(14, true);
    Steps(3);
    EXPECT_EQ(Sheet()->icons[13].state, EXCL_ICON_CURRENT);
}

TEST_F(ScreenStatusInputTest, OnlyTheConstructorLineShowsInTheFirstPlace)
{
    MakeCharacters(1);
    // A level of 0 takes up no room, so the second line moves up to the first place at (520, 350).
    characters[0].trainingAbility = 0;
    characters[0].constructionAbility = 2;
    WriteArchive();
    OpenFast();
    const CScreenStatusInputWork& input = *Input();
    EXPECT_EQ(input.lines[0].level, 0);
    EXPECT_EQ(input.lines[1].level, 2);
    EXPECT_EQ(input.lines[1].param.x, 520);
    EXPECT_EQ(input.lines[1].param.y, 350);
    EXPECT_TRUE(input.frame.param.visible);
}

TEST_F(ScreenStatusInputTest, ThePermanentWillTabNeedsProfilePages)
{
    MakeCharacters(2);
    // An id alone is not enough: this character has a god beast but was given no profile pages,
    // and the tab must refuse it just like the first character.
    characters[1].godBeast.id = 3;
    WriteArchive();
    OpenFast();
    for (const int n : {0, 1}) {
        SCOPED_TRACE(n);
        if (n == 1) {
            Input()->OnIcon(1, true);
            Steps(3);
        }
        // Cleared after the icon change, which may request a sound of its own.
        SystemSoundRequest = -1;
        Input()->OnTab(EXCL_SCREEN_PERMANENT_WILL, true);
        EXPECT_EQ(SystemSoundRequest, 2);
        EXPECT_EQ(Input()->next, CScreenStatusInputWork::NO_NEXT);
    }
}

TEST_F(ScreenStatusInputTest, BackWithOpenKindMinusTwoHoldsTheScreen)
{
    MakeCharacters(1);
    WriteArchive();
    // Back is still accepted with this kind, but the screen stays in its Input state, marks itself
    // as held and leaves the request idle.
    request.openKind = EXCL_OPEN_KIND_HOLD;
    OpenFast();
    Press(VK_ESCAPE);
    Steps(2);
    EXPECT_EQ(Input()->state, STATUS_INPUT_BACK_HELD);
    EXPECT_EQ(Input()->stateFunction, &CScreenStatusInputWork::Input);
    EXPECT_EQ(request.status, EXCL_STATUS_IDLE);
}

TEST_F(ScreenStatusInputTest, ANewWillIsAnnouncedThenTheSkillScreenOpens)
{
    BuildInfo000({{"PermanentWill.bin", TableOf<PermanentWillRow>({{1, "First"}, {2, "Second"}, {3, "Third"}})
                                              .Content()}})
        .main.Write(data.Host("Info000.zpak"));
    // The names come from the archive just written, and will 3 requested below is the last of its
    // three rows.
    ASSERT_EQ(LoadPermanentWillTable(), S_OK);
    ASSERT_EQ(GetPermanentWillTable().GetCount(), 3u);
    LoadDialogSkins();
    MakeCharacters(1);
    WriteArchive();
    request.will = 3;
    ASSERT_EQ(Open(), S_OK);
    InjectKey(window.handle, VK_CONTROL, true);
    // Input() can be null during the first frames, so it is tested before its state is read.
    for (int i = 0; i < 60 && !(Input() && Input()->stateFunction == &CScreenStatusInputWork::WaitMessage); ++i)
        Step();
    InjectKey(window.handle, VK_CONTROL, false);
    ASSERT_EQ(Input()->stateFunction, &CScreenStatusInputWork::WaitMessage);
    ASSERT_NE(Input()->dialogTask, nullptr);
    // Ending the dialog's task takes the place of the player closing the message.
    EndTask(Input()->dialogTask);
    // The manager replaces its screen task here, so the loop asks for the new screen's type
    // through the manager and no longer uses Input().
    for (int i = 0; i < 30 && !(Manager() && ExclWorkOf<CSkillShowWork>(Manager()->screenTask)); ++i)
        Step();
    EXPECT_NE(ExclWorkOf<CSkillShowWork>(Manager()->screenTask), nullptr);
}

}  // namespace

namespace {

TEST_F(ScreenStatusInputTest, TheProfileTabOpensTheProfileScreen)
{
    MakeCharacters(1);
    WriteArchive();
    OpenFast();
    Input()->OnTab(EXCL_SCREEN_PROFILE, true);
    // Leaves enough frames for the status screen to close and the next one to start.
    Steps(60);
    CExclScreenManager* const manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->screenTask, nullptr);
    // The new screen is recognised by its task's name, so renaming that task breaks this check.
    EXPECT_STREQ(manager->screenTask->NameText(), "CTsuProfileWork");
}

}  // namespace
