/*
 * Checks the adventure's general script commands by their effects: captions, settings, button
 * waits, the staff roll, movies, the save prompt and the return to the title. A test starts a
 * listing with Play and then steps frames, with or without held input. Most listings end by
 * writing 7 to global variable 1, so that variable tells whether the script got past the command
 * under test. AdvSavePromptTest adds the dialog and save screen files that a prompt needs, and the
 * fatal cases check that bad commands end the game with their own result code.
 */
#include "Game/AdvPart/ScriptHandlers/AdvGenericCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/Tasks/Movie.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Game/AdvPart/AdvSystemMenu.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/StaffRole/StaffRole.h"
#include "Lib/app/GameResult.h"
#include "Platform/Media/MediaTesting.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/MovieWriter.h"
#include "support/AdventureScriptTest.h"
#include "support/SaveLoadSkinFiles.h"
#include "support/SaveScreenDriver.h"

namespace {

using namespace AdvPart;

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// "rv" is local slot 0.
class AdvGenericCommandsTest : public AdventureScriptTest {
protected:
    void TearDown() override
    {
        // The movie is closed and the clock set back first, so that a test that stops halfway
        // leaves neither to the next one.
        CloseMovie();
        MediaUseSteppedClock(false);
        AdventureScriptTest::TearDown();
    }
    // Hides the base class's Play. A failed assertion here leaves only this helper, not the test
    // that called it.
    void Play(const std::string& listing) { ASSERT_TRUE(PlayAfterStart(listing)); }
    void Frames(int count, DWORD held = 0)
    {
        for (int i = 0; i < count; ++i)
            Frame(held);
    }
};

TEST_F(AdvGenericCommandsTest, CaptionsAreCutTo36BytesAndStackedTenDeep)
{
    // 15 characters times 9 is 135 bytes, one below the length that the fatal cases refuse.
    const std::string longest = Repeat("0123456789abcde", 9);  // 135 bytes
    std::string listing = "55 \"" + longest + "\"\n" + Repeat("56\n", 10) + "55 \"top\"\n" + Repeat("57\n", 10) +
                          "56\n56\n58\n59 77\n33 v:1 7\n";
    // Ten pushes save the long caption, "top" replaces it and ten pops bring it back. Two more
    // pushes make the depth 2, and 58 must bring it to 0 again.
    Play(listing);
    Frame();
    ASSERT_EQ(Global(1), 7);
    // Compares exactly 36 bytes, so the check does not depend on how the caption is terminated.
    EXPECT_EQ(std::string(g_LocalSceneParam.GetCaption(), 36), longest.substr(0, 36));
    EXPECT_EQ(g_LocalSceneParam.GetCaptionDepth(), 0u);
    EXPECT_EQ(g_LocalSceneParam.GetRecord().scriptParam, 77u);
}

TEST_F(AdvGenericCommandsTest, SettingsScenesAndTheAutoSaveSituation)
{
    g_SystemInf.SetScreenEffectEnabled(true);
    // v:32768 reads local slot 0, where 107 and 170 leave their answers; each is copied to a
    // global before the next command overwrites it. 174 reads back what 173 set: 5 comes out as 2,
    // and 1 as 1.
    Play("107 0\n33 v:1 v:32768\n107 3\n33 v:2 v:32768\n168 19\n168 20\n170\n33 v:3 v:32768\n169\n173 5\n174 v:4\n173 1\n174 v:5\n"
         "33 v:6 7\n");
    Frame();
    ASSERT_EQ(Global(6), 7);
    EXPECT_EQ(Global(1), 1);
    EXPECT_EQ(Global(2), 0);
    EXPECT_EQ(reports.Count("設定番号が不正です。: val=3"), 1u);
    // The shift binds tighter than the mask, so this tests bit 19, the scene marked by "168 19".
    // Scene 20 is refused with the message below.
    EXPECT_EQ(GetGlobalSaveRecord().sceneViewed[0] >> 19 & 1, 1u);
    EXPECT_EQ(reports.Count("シーン番号が不正です。"), 1u);
    // Normal play is no direct start.
    EXPECT_EQ(Global(3), 0);
    EXPECT_EQ(Global(4), 2);
    EXPECT_EQ(Global(5), 1);
    EXPECT_FALSE(Adventure()->IsSwitchPending());
}

TEST_F(AdvGenericCommandsTest, TheScreenEffectSettingReadsOff)
{
    g_SystemInf.SetScreenEffectEnabled(false);
    // Slot 0 starts at 5, so the 0 read afterwards must come from the command and not from a fresh
    // variable.
    Play("33 v:32768 5\n107 0\n33 v:1 v:32768\n33 v:2 7\n");
    Frame();
    ASSERT_EQ(Global(2), 7);
    EXPECT_EQ(Global(1), 0);
}

TEST_F(AdvGenericCommandsTest, TheAdventuresEndLeavesForTheTitleWithoutGoingOn)
{
    Play("171\n33 v:1 7\n");
    Frame();
    EXPECT_TRUE(Adventure()->IsSwitchPending());
    EXPECT_EQ(State(), AdvPart::LeaveForTitleState);
    Frame();
    // The command after 171 must not run, not even in the frame after the switch was requested.
    EXPECT_EQ(Global(1), 0);
}

TEST_F(AdvGenericCommandsTest, TheButtonWaitInAutoModeTurnsItOffAndWaitsForAClick)
{
    Play("104 0\n33 v:1 7\n");
    AutoModeFlag = 1;
    SkipModeFlag = 1;
    Frame();
    EXPECT_EQ(AutoModeFlag, 0);
    EXPECT_EQ(SkipModeFlag, 0);
    EXPECT_TRUE(Adventure()->IsWaitIconForced());
    EXPECT_TRUE(Adventure()->WaitIconTask()->IsVisible());
    Frames(5);
    EXPECT_EQ(Global(1), 0);
    Frame(uif_test::kLeftClick);
    EXPECT_FALSE(Adventure()->IsWaitIconForced());
    // The click ends the wait and clears the icon, but the next command runs only in the following
    // frame.
    EXPECT_EQ(Global(1), 0);
    Frame();
    EXPECT_EQ(Global(1), 7);
}

TEST_F(AdvGenericCommandsTest, AHeldFastForwardPassesOnlyTheWaitThatLetsIt)
{
    // With 0 a held fast forward leaves the wait standing; with 1 it passes it.
    for (const LONG passModes : {0, 1}) {
        SCOPED_TRACE(passModes);
        Play("104 " + std::to_string(passModes) + "\n33 v:1 7\n");
        // Held from before the wait.
        Frame(tray_test::kFastForward);
        Frames(3, tray_test::kFastForward);
        EXPECT_EQ(Global(1), passModes == 0 ? 0 : 7);
        // Ends this round's adventure and gives it frames to go. The variable is then cleared,
        // since a 7 left over would make the next round look passed at once.
        ReleaseTaskWork(Root());
        Frames(3);
        GetGlobalVariables()->Slots()[1] = 0;
    }
}

TEST_F(AdvGenericCommandsTest, TheStaffRollRunsOverTheAdventureWithItsTexturesLockedOut)
{
    Play("166 0\n33 v:1 7\n");
    // The staff roll's root stands in for the adventure's while it runs.
    CTaskInfo* const root = Root();
    // Taken before the roll starts, because Root() returns another task while it runs.
    CTWork_Adventure* const adventure = Adventure();
    Frame();
    EXPECT_TRUE(adventure->AreTexturesSuspended());
    EXPECT_TRUE(adventure->IsHardSuspension());
    // While the roll holds its hard suspension, another screen cannot suspend the adventure as
    // well.
    EXPECT_EQ(adventure->SuspendForScreen(false), E_WRONG_THREAD);
    Frames(4);
    EXPECT_NE(Root(), root);
    EXPECT_EQ(Global(1), 0);
    EXPECT_TRUE(adventure->AreTexturesSuspended());
    // Any input ends it.
    Frame(uif_test::kDecide);
    Frames(3);
    EXPECT_EQ(Root(), root);
    EXPECT_EQ(Global(1), 7);
    EXPECT_FALSE(adventure->AreTexturesSuspended());
    EXPECT_FALSE(adventure->IsHardSuspension());
}

TEST_F(AdvGenericCommandsTest, TheMovieHoldsTheScriptUntilItsTaskHasEnded)
{
    // With the stepped clock the movie's time moves by MediaAdvanceClock, so playback does not
    // depend on how fast the test runs.
    MediaUseSteppedClock(true);
    ASSERT_TRUE(WriteMovie(data.Host("mv0007.bin"), MovieSpec{.frames = 6, .sound = false}));
    Play("172 7 0\n33 v:1 7\n172 9 1\n33 v:1 8\n");
    AutoModeFlag = 1;
    Frame();
    EXPECT_EQ(AutoModeFlag, 0);
    CUmeWork_Movie* movie = nullptr;
    // The movie is the scenario's command work, and its task is a child of the scenario task, so
    // the script cannot go on before it ends.
    ASSERT_EQ(GetCommandWork(Scenario(), &movie), S_OK);
    ASSERT_NE(movie->task, nullptr);
    EXPECT_EQ(movie->task->Parent(), Adventure()->ScenarioTask());
    int frames = 0;
    for (; frames < 60 && Global(1) != 7; ++frames) {
        // The decoders catch up before the clock moves, so that each step finds its picture ready.
        MediaWaitForDecoders(5000);
        MediaAdvanceClock(400000);
        Frame();
    }
    EXPECT_EQ(Global(1), 7);
    // The movie has six pictures, so an earlier end would mean that some were dropped.
    EXPECT_GE(frames, 6);
    EXPECT_TRUE(exitBoxes.empty());
    // A movie that cannot be opened is announced and skipped.
    for (int frame = 0; frame < 10 && Global(1) != 8; ++frame)
        Frame();
    EXPECT_EQ(Global(1), 8);
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_EQ(exitBoxes[0], "ムービーファイルを開くことができませんでした。スキップします。");
}

// The save prompt's query over the adventure, answered by a click on one of its buttons.
class AdvSavePromptTest : public AdvGenericCommandsTest {
protected:
    // Writes the dialog pictures before the skin and textures are set up from them, then adds the
    // save and load screens' skins.
    void SetUp() override
    {
        AdvGenericCommandsTest::SetUp();
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        WriteSaveLoadSkins(data);
    }
    void TearDown() override
    {
        // The adventure goes first, so that no dialog or save screen is left when its textures and
        // skins are released.
        AdvGenericCommandsTest::TearDown();
        ReleaseDialogTextures();
        ReleaseSaveLoadSkins();
    }
    CTWork_QueryDialog* Dialog()
    {
        return ChildWork<CTWork_QueryDialog>(Root());
    }
    // Frames until the query waits for its answer, then a click on the button.
    void Answer(UINT button)
    {
        for (int frame = 0; frame < 20 && (!Dialog() || Dialog()->State() != 4u); ++frame)
            Frame();
        ASSERT_NE(Dialog(), nullptr);
        ASSERT_EQ(Dialog()->State(), 4u);
        const GsUIF::CItem* const item = Dialog()->GetButton(button).item;
        // One frame moves the cursor onto the button without a key, so the press that follows
        // lands on a button already under the cursor.
        Frame(0, item->ScreenX() + 20, item->ScreenY() + 5);
        Press(uif_test::kLeftClick, item->ScreenX() + 20, item->ScreenY() + 5);
    }
    // Frames until the script has gone past the prompt; a save screen that comes up is
    // counted and closed by cancel.
    void FramesUntilPassed()
    {
        bool onScreen = false;
        for (int frame = 0; frame < 90 && Global(1) != 7; ++frame) {
            // Counts a screen when it appears, not in each frame it stays up; onScreen holds the
            // state of the frame before.
            if (SaveScreen() && !onScreen) {
                ++saveScreens;
                // The prompt asked for the capture of the frame before the screen.
                EXPECT_EQ(MakeSaveThumbnails(), S_OK);
            }
            onScreen = SaveScreen() != nullptr;
            // Cancel is sent on even frames only, so the key is released in between and the next
            // one is a new press.
            Frame(onScreen && frame % 2 == 0 ? uif_test::kCancel : 0);
        }
    }
    int saveScreens = 0;
};

TEST_F(AdvSavePromptTest, OnlyAYesOpensTheSaveScreenAndTheScriptGoesOnWhenItHasClosed)
{
    for (const UINT button : {CTWork_QueryDialog::kNo, CTWork_QueryDialog::kYes}) {
        SCOPED_TRACE(button);
        // Both answers run in one fixture, so the count starts again for each; No must leave it at
        // 0 and Yes must make it 1.
        saveScreens = 0;
        Play("167\n33 v:1 7\n");
        Answer(button);
        FramesUntilPassed();
        EXPECT_EQ(Global(1), 7);
        EXPECT_EQ(saveScreens, button == CTWork_QueryDialog::kYes ? 1 : 0);
        ReleaseTaskWork(Root());
        Frames(3);
        GetGlobalVariables()->Slots()[1] = 0;
    }
}

TEST_F(AdvSavePromptTest, AQueryThatCannotBeAskedSavesNothing)
{
    // The leading 102 holds the script for the first frame, which leaves room to create the staff
    // roll before 167 asks its question.
    Play("102 33 0\n167\n33 v:1 7\n");
    // Another screen waits to become the root when the prompt asks.
    Frame();
    ASSERT_EQ(TMakeStaffRoleInter(0), S_OK);
    Frame();
    EXPECT_EQ(reports.Count("hr=0x80040200"), 1u);
    Frames(2);
    // This input ends the staff roll, after which the script must still go on to its last command
    // without a save screen.
    Frame(uif_test::kDecide);
    FramesUntilPassed();
    EXPECT_EQ(Global(1), 7);
    EXPECT_EQ(saveScreens, 0);
}

// A listing that must end the game, with the result expected in the exit report.
struct FatalCase {
    std::string listing;
    HRESULT exit;
};

class AdvGenericFatalTest : public AdvGenericCommandsTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(AdvGenericFatalTest, EndsTheGameWithTheFailure)
{
    Play(GetParam().listing + "33 v:1 7\n");
    // The first step already ends the game, and the command after the bad one must leave the
    // variable at 0.
    EXPECT_FALSE(Step());
    EXPECT_EQ(Global(1), 0);
    char exit[40];
    // Builds the exit report's text, so the count proves that this very failure ended the game and
    // not some other.
    snprintf(exit, sizeof exit, "type=3, code=0x%08x", static_cast<unsigned>(GetParam().exit));
    EXPECT_EQ(reports.Count(exit), 1u);
}

// A caption of 136 bytes, one without text, the eleventh push and a pop of an empty stack.
INSTANTIATE_TEST_SUITE_P(Cases, AdvGenericFatalTest,
                         ::testing::Values(FatalCase{"55 \"" + std::string(136, 'c') + "\"\n", E_INVALIDARG},
                                           FatalCase{"55 5\n", E_FAIL},
                                           FatalCase{Repeat("56\n", 11), E_FAIL},
                                           FatalCase{"57\n", E_NO_MORE_ITEMS}));

}  // namespace
