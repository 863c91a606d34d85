/*
 * Checks the task that loads and shows a character's large pictures, face, role badge and unit
 * mark beside the status sheet. Characters and archive are prepared first; the manager then
 * changes characters while the tests step frames until the picture task is idle with no reload
 * waiting. Transitions go to the task directly through its mode function. Most results are read
 * from sprite fields, a few from the pixels of a drawn frame.
 */
#include "Game/scrpart/StatusCharaLoad.h"

#include <gtest/gtest.h>

#include "Common/Initial.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/CharaPictureLayout.h"
#include "support/ExclScreenTest.h"

namespace {

class StatusCharaLoadTest : public ExclScreenTest {
protected:
    void RunTransition(int mode)
    {
        ASSERT_EQ(TCtrlStatusCharaLoad_SetMode(Sheet()->pictureTask, mode), S_OK);
        // Idle alone could not tell a finished transition from one that has yet to begin, so the
        // ready flag and the transition mode must agree as well. 30 frames bound the wait.
        for (int i = 0; i < 30 && !(Pictures()->stateFunction == &CStatusCharaLoad::Idle && Pictures()->ready &&
                                    Pictures()->transitionMode == EXCL_TRANSITION_NONE);
             ++i)
            Step();
    }
};

TEST_F(StatusCharaLoadTest, BadgeAndMarkFollowTheFlagsRoleAndUnit)
{
    struct Case {
        const char* what;
        DWORD flags;
        int role;
        int unit;
        bool badge;
        LONG badgeTop;
        bool mark;
        RECT markSource;
    };
    // Badge rows are 121 high: role 1 starts at 121, and the all-rounder takes row 3, 363, in
    // place of the role. Marks are 36 by 28: the column is the same number as the badge row, the
    // line is the unit less one, so role 1 in unit 2 gives left 36 and top 28. Without the unit
    // flag, or with a unit out of range, there is no mark.
    const Case cases[] = {
        {"no role, no flag", 0, -1, 2, false, 0, false, {}},
        {"all-rounder", CHARA_FLAG_ALL_ROUNDER | CHARA_FLAG_IN_UNIT, 1, 3, true, 363, true, {108, 56, 144, 84}},
        {"slot 1 of unit 2", CHARA_FLAG_IN_UNIT, 1, 2, true, 121, true, {36, 28, 72, 56}},
        {"in no unit", CHARA_FLAG_IN_UNIT, 0, -1, true, 0, false, {}},
        {"a role past the badges", 0, 7, 2, false, 0, false, {}},
        {"a unit past the marks", CHARA_FLAG_IN_UNIT, 1, 9, true, 121, false, {}},
    };
    MakeCharacters(static_cast<int>(std::size(cases)));
    // One character for each case, so that going through the cases also goes through character
    // changes.
    for (size_t i = 0; i < std::size(cases); ++i) {
        characters[i].flags = cases[i].flags;
        characters[i].roleNumber = cases[i].role;
        characters[i].unitNumber = cases[i].unit;
    }
    WriteArchive();
    OpenFast();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Manager()->ChangeChara(static_cast<int>(i));
        InjectKey(window.handle, VK_CONTROL, true);
        for (int f = 0; f < 10; ++f) {
            Step();
            // A request still waiting means the new character has not been taken up, even if the
            // task looks idle.
            if (!Pictures()->reloadRequested && Pictures()->stateFunction == &CStatusCharaLoad::Idle)
                break;
        }
        InjectKey(window.handle, VK_CONTROL, false);
        const CStatusCharaLoad& pictures = *Pictures();
        EXPECT_EQ(pictures.badge.param.visible != 0, c.badge);
        // A hidden badge or mark has no source worth comparing, so the rectangles are read when it
        // is shown.
        if (c.badge) {
            EXPECT_EQ(pictures.badge.SrcRect().top, c.badgeTop);
        }
        EXPECT_EQ(pictures.mark.param.visible != 0, c.mark);
        if (c.mark) {
            EXPECT_EQ(pictures.mark.SrcRect().left, c.markSource.left);
            EXPECT_EQ(pictures.mark.SrcRect().top, c.markSource.top);
            EXPECT_EQ(pictures.mark.SrcRect().right, c.markSource.right);
            EXPECT_EQ(pictures.mark.SrcRect().bottom, c.markSource.bottom);
        }
    }
    // The mark of slot 1 in unit 2, drawn where the block puts it.
    Manager()->ChangeChara(2);
    InjectKey(window.handle, VK_CONTROL, true);
    // Three frames with fast forward finish the change; the fourth is the one measured.
    Steps(3);
    const screen_test::Picture frame = Step();
    InjectKey(window.handle, VK_CONTROL, false);
    const DWORD mark = ExclMarkColour(1, 2);
    // Lies 4 pixels inside the 36 by 28 mark, clear of its borders. The shifts 16 and 8 below pick
    // the red and green parts of the colour.
    const screen_test::Box box{723 + 4, 273 + 4, 723 + 32, 273 + 24};
    EXPECT_NEAR(frame.Mean(box, 16), (mark >> 16) & 0xFF, 3);
    EXPECT_NEAR(frame.Mean(box, 8), (mark >> 8) & 0xFF, 3);
}

TEST_F(StatusCharaLoadTest, AGPicture700HighIsShown600High)
{
    MakeCharacters(1);
    std::vector<ExclNamedPicture> named = excl_test::CharacterPictures("tall", true, 700);
    characters[0].SetSubName("tall");
    BuildExclScreenArchive(ExclTestSharedPictures(), named).main.Write(data.Host("SG000.zpak"));
    OpenFast();
    // The size keeps the picture's real height; the source rectangle is what stops at 600.
    EXPECT_EQ(Pictures()->gSize.cy, 700);
    EXPECT_EQ(Pictures()->gPicture.SrcRect().bottom, 600);
}

TEST_F(StatusCharaLoadTest, TransitionsBringThePicturesBack)
{
    MakeCharacters(1);
    WriteArchive();
    OpenFast();
    // The order matters: brightening undoes the dimming and showing undoes the hiding, so each
    // pair ends at full white again.
    RunTransition(EXCL_TRANSITION_DIM);
    EXPECT_EQ(Pictures()->copies[0].param.colour, 0xFF808080u);
    RunTransition(EXCL_TRANSITION_BRIGHTEN);
    EXPECT_EQ(Pictures()->copies[0].param.colour, 0xFFFFFFFFu);
    RunTransition(EXCL_TRANSITION_HIDE);
    EXPECT_EQ(Pictures()->visible, 0);
    RunTransition(EXCL_TRANSITION_SHOW);
    EXPECT_EQ(Pictures()->visible, 1);
    EXPECT_EQ(Pictures()->copies[0].param.colour, 0xFFFFFFFFu);
    // The alpha is kept with 16 fraction bits, so the whole part is read after the shift.
    EXPECT_EQ(Pictures()->faceAlpha.value >> 16, 255);
}

TEST_F(StatusCharaLoadTest, AModeSetDuringTheOpeningReplacesIt)
{
    MakeCharacters(1);
    WriteArchive();
    // Opened without fast forward, because the opening has to be still running when the mode is
    // set.
    ASSERT_EQ(Open(), S_OK);
    for (int i = 0; i < 20 && !(Pictures() && Pictures()->stateFunction == &CStatusCharaLoad::Opening); ++i)
        Step();
    ASSERT_EQ(Pictures()->stateFunction, &CStatusCharaLoad::Opening);
    TCtrlStatusCharaLoad_SetMode(Sheet()->pictureTask, EXCL_TRANSITION_DIM);
    // A single frame is enough to leave the opening for the transition; the task does not finish
    // the opening first.
    Step();
    EXPECT_EQ(Pictures()->stateFunction, &CStatusCharaLoad::Transition);
    EXPECT_EQ(Pictures()->mode, EXCL_TRANSITION_DIM);
}

TEST_F(StatusCharaLoadTest, AChangeShowsTheLowPicturesAtOnceAndEndsOnTheLatest)
{
    MakeCharacters(3);
    WriteArchive();
    OpenFast();
    const POINT at = CharaPictureLayout(2);
    Manager()->ChangeChara(1);
    // The next frame draws the low picture, four times its size, where the full one stood.
    const screen_test::Picture low = Step();
    EXPECT_NE(Pictures()->drawFunction, &CStatusCharaLoad::DrawNormal);
    const screen_test::Box box{at.x + 10, at.y + 10, at.x + 90, at.y + 190};
    // The two pictures differ in colour: high red with low green can come from the low one alone.
    EXPECT_GT(low.Mean(box, 16), 150);
    EXPECT_LT(low.Mean(box, 8), 100) << "the low picture's colour, not the full one's";
    // The second change comes while the first is still loading, so the task has to drop character
    // 1 on its way to 2.
    Manager()->ChangeChara(2);
    for (int i = 0; i < 60; ++i) {
        Step();
        if (!Pictures()->reloadRequested && Pictures()->stateFunction == &CStatusCharaLoad::Idle)
            break;
    }
    EXPECT_EQ(Pictures()->character, &characters[2]);
    EXPECT_NE(Pictures()->pictureLoader.FindEntryByName("SG000.zpak", "k2.png"), nullptr);
    // The loader may not hold on to the picture of the character that was passed over.
    EXPECT_EQ(Pictures()->pictureLoader.FindEntryByName("SG000.zpak", "k1.png"), nullptr);
    EXPECT_EQ(Pictures()->copies[0].SrcRect().bottom, 200);
}

TEST_F(StatusCharaLoadTest, AMissingFaceIsADamagedInstallation)
{
    MakeCharacters(1);
    // The false leaves the face picture out of the archive.
    BuildExclScreenArchive(ExclTestSharedPictures(), excl_test::CharacterPictures("k0", false))
        .main.Write(data.Host("SG000.zpak"));
    ASSERT_EQ(Open(), S_OK);
    bool ran = true;
    // Steps by hand because the result of Run is what counts: the missing face has to make it
    // false within 20 frames.
    for (int i = 0; i < 20 && ran; ++i) {
        InputFrame();
        g_ThreadWorker.WaitJob(0xFFFFFFFF);
        ran = Controller().Run();
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(reports.Count("the face \"fck0.png\" cannot be loaded"), 1u);
    // The report alone opens no box; the exit error shown at the end has to.
    ShowExitError(nullptr);
    ASSERT_FALSE(exitBoxes.empty());
}

}  // namespace
