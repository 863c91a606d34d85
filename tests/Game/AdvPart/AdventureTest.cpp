/*
 * Drives the adventure part through its task tree, one Frame at a time, and checks what each stage
 * leaves behind. A test reaches the running state through StartNewGame, or by giving the root task
 * Initial_Restart as its function and calling Frame until State returns the wanted state function.
 * From there it works on the adventure's work object directly or sends requests with NotifyParent,
 * and a request is carried out over the following Frame. Results are read from the work object,
 * from globals such as g_StartSlot, g_PlayTimeCounting and g_AdvObjectManager, and from the
 * recorded reports. The derived fixtures run failure cases or swap the installed data for the
 * sample installation.
 */
#include "Game/AdvPart/Adventure.h"

#include <gtest/gtest.h>

#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/TitlePart/TitlePart.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "support/AdventureTest.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "sample/SampleInstallation.h"
#include "support/GoldenPicture.h"
#include "support/SampleFiles.h"

namespace {

using namespace AdvPart;

TEST_F(AdventureTest, NewGameRunsTheStartSequenceAndTheScriptInTheFrameItRuns)
{
    Root()->SetMoveFunc(Initial_Restart, nullptr);
    std::vector<TaskFunction> states;
    bool rootHiddenDuringSetUp = true;
    bool waitScreenShownUntilResume = true;
    // Starts at -1 so that a run which records no state at all cannot satisfy the later check for
    // 0.
    LONG scriptBeforeRunning = -1;
    // The 120 frames are only a ceiling. The loop ends as soon as Running is reached, and the
    // ASSERT on State after it catches a start that stalls.
    for (int i = 0; i < 120 && State() != RunningState; ++i) {
        // A state lasting several frames is recorded once, because it is compared with the last
        // entry, and a null state is skipped. The vector therefore holds the order of the states,
        // not their duration.
        if (const TaskFunction state = State(); state && (states.empty() || states.back() != state)) {
            states.push_back(state);
            rootHiddenDuringSetUp = rootHiddenDuringSetUp && !g_UIControl.RootItem()->IsVisible();
            // The fade-in is exempt: it is the stage in which the wait screen goes away, so
            // nothing is demanded of it there.
            if (state != WaitFadeInState)
                waitScreenShownUntilResume = waitScreenShownUntilResume && IsWaitScreenShown();
            // Overwritten at each new state, so it ends with the value seen when the fade-in was
            // first observed. The script has not yet written its 7 at that point.
            scriptBeforeRunning = Global(1);
            EXPECT_TRUE(Adventure()->IsSwitchPending());
        }
        Frame();
    }
    const std::vector<TaskFunction> expected = {PrepareFrontState, TransferSoundState, RebuildSceneState,
                                                ResumeEffectsState, WaitFadeInState};
    EXPECT_EQ(states, expected);
    ASSERT_EQ(State(), RunningState);
    EXPECT_TRUE(rootHiddenDuringSetUp);
    EXPECT_TRUE(waitScreenShownUntilResume);
    EXPECT_FALSE(IsWaitScreenShown());
    // The frame that entered Running ran the script's first command.
    EXPECT_EQ(scriptBeforeRunning, 0);
    EXPECT_EQ(Global(1), 7);

    AdvPart::CTWork_Adventure* const work = Adventure();
    EXPECT_FALSE(work->IsSwitchPending());
    EXPECT_TRUE(g_UIControl.RootItem()->IsVisible());
    EXPECT_TRUE(g_PlayTimeCounting);
    EXPECT_FALSE(work->ScenarioTask()->IsPaused());
    EXPECT_TRUE(SystemTrayIsVisible(work->TrayTask()));
    EXPECT_EQ(work->GetCurrentWindowIndex(), 0);
    EXPECT_EQ(work->StartMode(), 0);
    EXPECT_EQ(work->Effects().fade, nullptr);
    AutoSaveEntry entry{};
    // The start alone has already made one auto save, placed in the first automatic slot and
    // marked with the start situation.
    ASSERT_EQ(GetAutoSaveCount(), 1u);
    ASSERT_EQ(GetAutoSaveEntry(0, &entry), S_OK);
    EXPECT_EQ(entry.slot, LOCAL_SAVE_FIRST_AUTO_SLOT);
    EXPECT_EQ(entry.situation, AUTO_SAVE_SITUATION_START);
    // The object manager points at the adventure's own buffer, so the pointer has to be cleared
    // when the adventure goes. The title test checks for that null.
    EXPECT_EQ(g_AdvObjectManager.ImageBuffer(), &work->Images());
    EXPECT_EQ(work->Images().ImageCount(), ADV_IMAGE_COUNT);

    // Nothing moves on from Running by itself.
    Frame();
    EXPECT_EQ(State(), RunningState);
}

TEST_F(AdventureTest, TheTitleRequestReleasesTheWholeAdventure)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    // The adventure, its scenario task, tray, wait icon and window at least.
    EXPECT_GE(CountTasks(Root()), baseline + 5);
    TaskRequest request{AdventureTask(), ADV_PART_TITLE, nullptr};
    AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
    // The notification only switches the root's function. The work is still released by the next
    // Frame, which runs LeaveAdvPart and leaves the root at TMakeTitlePart.
    EXPECT_EQ(Root()->Function(), LeaveAdvPart);
    Frame();
    EXPECT_EQ(Root()->Function(), TMakeTitlePart);
    EXPECT_EQ(Root()->Work(), nullptr);
    EXPECT_FALSE(g_PlayTimeCounting);
    // The title's own tasks are left out of the count.
    Root()->SetMoveFunc(IdleTaskFunction, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(CountTasks(Root()), baseline);
    EXPECT_EQ(g_AdvObjectManager.ImageBuffer(), nullptr);
}

TEST_F(AdventureTest, RestartRequestsStartTheGameWithTheSlotAndOtherTypesChangeNothing)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    // Type 2 comes from the right sender and the next request has a valid type but comes from the
    // tray task. Both are sent before one Frame, and the root staying idle shows that neither was
    // taken.
    TaskRequest other{AdventureTask(), 2, reinterpret_cast<void*>(UINT_PTR{5})};
    AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&other));
    TaskRequest stranger{Adventure()->TrayTask(), ADV_PART_TITLE, nullptr};
    AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&stranger));
    Frame();
    EXPECT_EQ(Root()->Function(), IdleTaskFunction);
    EXPECT_EQ(g_StartSlot, 0u);
    ASSERT_NE(Adventure(), nullptr);

    // The slot number travels in the pointer parameter itself; nothing is pointed to. The 7 must
    // arrive unchanged in g_StartSlot.
    TaskRequest restart{AdventureTask(), ADV_PART_RESTART, reinterpret_cast<void*>(UINT_PTR{7})};
    AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&restart));
    Frame();
    EXPECT_EQ(g_StartSlot, 7u);
    EXPECT_EQ(Root()->Function(), Initial_Restart);
    EXPECT_EQ(Root()->Work(), nullptr);
}

TEST_F(AdventureTest, OnlyTheAdventurePartAnswersTheSlotSave)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    CRWFile file;
    ASSERT_EQ(file.Open(saves.Game("body.bin").c_str(), true, true, true), S_OK);
    // The request reaches the adventure: without its scenario task the save fails.
    CTaskInfo* const scenario = Adventure()->ScenarioTask();
    EXPECT_EQ(g_TaskController->WriteSaveData(&file), S_OK);
    EndTaskDetach(scenario);
    EXPECT_NE(g_TaskController->WriteSaveData(&file), S_OK);

    TaskRequest request{AdventureTask(), ADV_PART_TITLE, nullptr};
    AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
    Frame();
    // The same call succeeds once the adventure has left, so the failure before it came from the
    // adventure and not from the file.
    EXPECT_EQ(g_TaskController->WriteSaveData(&file), S_OK);
}

TEST_F(AdventureTest, CoveringScreensReleaseAndRestoreTheTexturesAndTheHardFormLocksThemOut)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    AdvPart::CTWork_Adventure* const work = Adventure();
    CVTexture* const image = work->Images().Image(0)->Video();
    CVTexture* const menu = work->MenuTexture();
    // The two pointers are captured once and their flags read at each call. This relies on the
    // texture objects staying in place while they are suspended.
    const auto released = [image, menu] {
        return std::vector<bool>{image->IsTempReleased(), menu->IsTempReleased()};
    };

    // Suspending only marks the textures as pending. They count as released after
    // FlushTempReleases, so the two checks have to stand on either side of that call.
    ASSERT_EQ(work->SuspendForScreen(false), S_OK);
    EXPECT_TRUE(work->AreTexturesSuspended());
    EXPECT_TRUE(image->IsReleasePending());
    EXPECT_TRUE(menu->IsReleasePending());
    // The graphics object's safe point after the frame's draw pass.
    ASSERT_EQ(g_Graphics.FlushTempReleases(), S_OK);
    EXPECT_EQ(released(), (std::vector<bool>{true, true}));
    // The running state brings a soft suspension back by itself.
    Frame();
    EXPECT_FALSE(work->AreTexturesSuspended());
    EXPECT_EQ(released(), (std::vector<bool>{false, false}));

    // A hard suspension outlasts the kind of frame that ended the soft one. While it lasts, soft
    // calls in both directions return E_WRONG_THREAD and leave it in force, until
    // ResumeFromScreen(true) lifts it.
    ASSERT_EQ(work->SuspendForScreen(true), S_OK);
    ASSERT_EQ(g_Graphics.FlushTempReleases(), S_OK);
    Frame();
    EXPECT_TRUE(work->AreTexturesSuspended());
    EXPECT_EQ(released(), (std::vector<bool>{true, true}));
    EXPECT_EQ(work->SuspendForScreen(false), E_WRONG_THREAD);
    EXPECT_EQ(work->ResumeFromScreen(false), E_WRONG_THREAD);
    EXPECT_TRUE(work->IsHardSuspension());
    ASSERT_EQ(work->ResumeFromScreen(true), S_OK);
    EXPECT_FALSE(work->AreTexturesSuspended());
    EXPECT_FALSE(work->IsHardSuspension());
    EXPECT_EQ(released(), (std::vector<bool>{false, false}));
}

TEST_F(AdventureTest, FirstRunningFrameShowsTheTrayTheWindowAndItsIcon)
{
    Root()->SetMoveFunc(Initial_Restart, nullptr);
    // Stops at the fade-in, so that the window and the wait kind can be set before the first
    // running frame uses them.
    for (int i = 0; i < 40 && State() != WaitFadeInState; ++i)
        Frame();
    ASSERT_EQ(State(), WaitFadeInState);
    // Pins the opacity, so that the golden picture does not depend on the value the setting had
    // before.
    g_SystemInf.SetWindowOpacity(255);
    ASSERT_EQ(Adventure()->ShowWindow(false), S_OK);
    // The line break's icon sits at the window's lower right corner.
    ASSERT_EQ(Adventure()->SetWaitKind(WAIT_KIND_LINE_BREAK), S_OK);
    // Running once the wait screen has faded out.
    for (int i = 0; i < 120 && State() != RunningState; ++i)
        Frame();
    ASSERT_EQ(State(), RunningState);
    Frame();
    EXPECT_EQ(Adventure()->WaitIconMode(), WAIT_ICON_LINE_BREAK);
    EXPECT_TRUE(MatchesGoldenScreen(g_Graphics.GetDevice(), RECT{0, 0, 800, 600}, 4, "Adventure.ppm", 8));
}

class AdventureDataTest : public AdventureTest {};

TEST_F(AdventureDataTest, AMissingOrDamagedMainEndsTheGameWithTheScenarioName)
{
    std::filesystem::remove(data.Host("CDFiles/main.cd3"));
    EXPECT_TRUE(RunUntilFailure());
    EXPECT_EQ(reports.Count("ファイル開くの失敗 : main(0x00000000)"), 1u);
    EXPECT_EQ(reports.Count("ExitErrorReprot entry : error=3, type=3, code=0x80070002"), 1u);

    // Clears away the first failed run, its work and its exit error, before the game is started a
    // second time in the same test.
    ReleaseTaskWork(Root());
    ShowExitError(nullptr);
    std::vector<BYTE> damaged = CompileCd3Source(kAdventureMain).Build().bytes;
    // Cutting a properly built file in half keeps its beginning intact, so the failure comes from
    // data that ends too early.
    damaged.resize(damaged.size() / 2);
    data.WriteBytes("CDFiles/main.cd3", damaged);
    // The recorder still holds the first run's reports, so the second run is judged by growth. The
    // exact code for damaged data is left open; one more exit report is required.
    const size_t recorded = reports.Count("type=3, code=");
    EXPECT_TRUE(RunUntilFailure());
    EXPECT_EQ(reports.Count("ファイル開くの失敗 : main(0x00000000)"), 2u);
    EXPECT_EQ(reports.Count("type=3, code="), recorded + 1);
}

TEST_F(AdventureDataTest, AMissingTrayOrMenuPictureEndsTheGameWithTheDataError)
{
    for (const char* const missing : {"wnd/SystemTray.4ag", "wnd/MenuItemAdv.png"}) {
        SCOPED_TRACE(missing);
        // The bytes are kept and written back after the run, so that each round fails over its own
        // missing file alone.
        const std::vector<BYTE> kept = data.ReadBytes(missing);
        std::filesystem::remove(data.Host(missing));
        const size_t before = reports.Count(ExitEntry(E_FILE_NOT_FOUND));
        EXPECT_TRUE(RunUntilFailure());
        EXPECT_EQ(reports.Count(ExitEntry(E_FILE_NOT_FOUND)), before + 1);
        // The failure strikes in the first state of the start sequence, which is where the tray
        // and the menu picture are needed.
        EXPECT_EQ(State(), PrepareFrontState);
        data.WriteBytes(missing, kept);
        ReleaseTaskWork(Root());
        ShowExitError(nullptr);
    }
}

// The story's start on the sample installation: its skin, tray, menu picture and "main".
class AdventureOnTheSampleTest : public AdventureTest {
protected:
    void InstallData() override
    {
        // Being a static local, the sample is built once, at the first call, and then written out
        // anew for each test. The base version is not called, so its data is not installed here.
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(data, files);
    }
};

TEST_F(AdventureOnTheSampleTest, TheStoryStartsWithItsTrayAndPutsUpItsPictures)
{
    const AdvWindow::CSkinDatabase::CSkinData* const skin = g_SkinDatabase.FindWindowSkin("Normal");
    ASSERT_NE(skin, nullptr);
    for (const bool hidden : {false, true})
        for (UINT kind = 0; kind < WAIT_ICON_KIND_COUNT; ++kind)
            EXPECT_NE(skin->GetWaitIcon(kind, hidden)->frameCount, 0) << kind << " hidden " << hidden;

    ASSERT_EQ(StartNewGame().back(), RunningState);
    EXPECT_TRUE(SystemTrayIsVisible(Adventure()->TrayTask()));
    EXPECT_NE(Adventure()->MenuTexture(), nullptr);
    // Both objects must exist at the same time within 60 frames. Which frame puts them up is left
    // open.
    for (int i = 0; i < 60 && !(g_AdvObjectManager.FindObject(1) && g_AdvObjectManager.FindObject(11)); ++i)
        Frame();
    EXPECT_NE(g_AdvObjectManager.FindObject(1), nullptr);
    EXPECT_NE(g_AdvObjectManager.FindObject(11), nullptr);
}

}  // namespace
