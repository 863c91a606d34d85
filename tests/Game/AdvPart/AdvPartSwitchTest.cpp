/*
 * Checks how the adventure hands the screen to the strategy map, to sub-adventures over the map,
 * to battles and to character screens, and how it gets it back. A request sets the adventure's
 * next state, and the frames that follow walk through a chain of state functions until
 * RunningState returns. The tests record that chain with RunSwitch or LoadSlot and compare it with
 * the expected order. They also check what is visible at each stage: windows, tray, images, the
 * paused script and the pending switch.
 */
#include "Game/AdvPart/Adventure.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/TaskSystem/TaskControler.h"
#include "Game/AdvPart/AdvInterlude.h"
#include "Game/AdvPart/AdvSystemMenu.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/GameResult.h"
#include "fixtures/ExclScreenArchive.h"
#include "support/AdventureTest.h"
#include "support/SlgMapInstallation.h"

namespace {

using namespace AdvPart;

// Used for both saving and loading, so LoadSlot reads back what the test has just saved.
constexpr UINT kSlot = 4;

// Waits at once; each wait is ended by the map's request to go on, or left through a label.
constexpr char kStrategyMain[] = R"(
*start
230 "map01.wed" "P0"
102 30000 0
33 v:1 9
102 30000 0
*other
33 v:1 5
102 30000 0
)";

// The script installed here shows its progress in global variable 1: 0 at the first wait, 9 once
// it goes on past that wait, and 5 after the label other.
class AdvPartSwitchTest : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        // A battle stands in for its show.
        SetBattleControlTestHook(&anime);
    }
    void TearDown() override
    {
        SetBattleControlTestHook(nullptr);
        AdventureTest::TearDown();
        g_SLGUnitCtrl.Clear();
    }
    void InstallData() override
    {
        AdventureTest::InstallData();
        InstallMain(kStrategyMain);
        slg_main_test::InstallStrategyMap(data, MapSceneFile(MapDesc::WithPlaces(2).Link(0, 1)));
    }

    // Frames until the adventure is back in Running (or the limit); the states it went through.
    std::vector<TaskFunction> RunSwitch(int limit = 60)
    {
        std::vector<TaskFunction> states;
        for (int i = 0; i < limit; ++i) {
            // A state is noted when it differs from the last one noted, so one that waits for
            // several frames appears once in the list.
            if (const TaskFunction state = State(); state && (states.empty() || states.back() != state))
                states.push_back(state);
            // The first pass does not stop here, so at least one frame runs even if the adventure
            // is already in RunningState when called. If the limit runs out instead, the list ends
            // in another state and the caller's check fails.
            if (State() == RunningState && i > 0)
                break;
            Frame();
        }
        return states;
    }
    // The adventure's own, also while an interlude is the root.
    CWork_SlgMain* Strategy(CTWork_Adventure& adventure)
    {
        CWork_SlgMain* work = nullptr;
        // Takes the adventure as an argument because a caller may hold it while another task is
        // the root.
        return GetSlgMainWork(adventure.StrategyTask(), &work) == S_OK ? work : nullptr;
    }
    CWork_SlgMain* Strategy() { return Strategy(*Adventure()); }
    void StartStrategy()
    {
        ASSERT_EQ(Adventure()->RequestSlgStart(), S_OK);
        ASSERT_EQ(RunSwitch().back(), RunningState);
        ASSERT_TRUE(Adventure()->IsStrategyActive());
    }
    void SendSubAdventure(const char* label, const char* scenario)
    {
        SlgSubAdventureRequest request{label, scenario};
        // With neither label nor scenario the map sends no data, which means go on after the
        // waiting command. With either of them it asks for a jump.
        Adventure()->OnStrategyRequest(TaskRequest{Adventure()->StrategyTask(), SLG_REQUEST_SUB_ADVENTURE,
                                                   label || scenario ? &request : nullptr});
    }
    std::vector<TaskFunction> LoadSlot()
    {
        // The slot number travels inside the pointer itself; it does not point to anything.
        TaskRequest restart{AdventureTask(), ADV_PART_RESTART, reinterpret_cast<void*>(UINT_PTR{kSlot})};
        AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&restart));
        Frame();
        std::vector<TaskFunction> states;
        for (int i = 0; i < 200; ++i) {
            const TaskFunction state = State();
            if (state && (states.empty() || states.back() != state))
                states.push_back(state);
            // A slot saved in a sub-adventure halts in the second of these states until the map
            // asks again, so waiting for RunningState alone would use up all 200 frames.
            if (state == RunningState || state == WaitSubAdventureRequestState)
                break;
            // Remembers a window seen on any frame before the stop, not just at the end.
            // Adventure() is tested first, as there may be none during the restart.
            windowSeen = windowSeen || (Adventure() && Adventure()->GetWindowTask(0));
            Frame();
        }
        return states;
    }
    bool windowSeen = false;

    BattleControlTestHook anime;
};

TEST_F(AdvPartSwitchTest, TheStrategyPartComesInPlaceOfTheScreenAndSubAdventuresComeOverIt)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    // The strategy part and its sub-adventures run inside this same adventure, so the reference
    // stays good for the whole test.
    CTWork_Adventure& work = *Adventure();
    // Without the strategy part only its start is taken.
    EXPECT_EQ(work.RequestSlgEnd(), E_FAIL);
    EXPECT_EQ(work.RequestAdvResume(), E_FAIL);
    EXPECT_EQ(work.RequestSceneReset(), E_FAIL);
    EXPECT_NE(work.ReleaseSlgMessageWait(), S_OK);
    EXPECT_FALSE(work.IsSwitchPending());

    ASSERT_EQ(work.RequestSlgStart(), S_OK);
    EXPECT_TRUE(work.IsSwitchPending());
    // The first frame clears the adventure's own screen and pauses the script; the map task is
    // made on the second.
    Frame();
    EXPECT_EQ(work.TrayTask(), nullptr);
    EXPECT_EQ(work.GetWindowTask(0), nullptr);
    EXPECT_TRUE(work.ScenarioTask()->IsPaused());
    Frame();
    ASSERT_TRUE(IsTaskActive(work.StrategyTask()));
    // The map is not set up in the frame it was made: the load wait is asked again.
    EXPECT_EQ(State(), WaitStrategyLoadState);
    Frame();
    EXPECT_EQ(State(), WaitStrategyLoadState);
    EXPECT_TRUE(work.IsSwitchPending());
    Frame();
    EXPECT_EQ(State(), RunningState);
    EXPECT_FALSE(work.IsSwitchPending());
    EXPECT_TRUE(work.IsStrategyReady());
    EXPECT_FALSE(work.ScenarioTask()->IsPaused());
    EXPECT_EQ(work.StrategyTask()->Function(), TMvSlgMain_LoadWaitWindows);
    EXPECT_TRUE(Strategy()->eventRunning);
    // The strategy part is already active, so a second start is refused.
    EXPECT_EQ(work.RequestSlgStart(), E_FAIL);

    // Opens a sub-adventure over the map. It gets its own, separate image count, while window and
    // tray come back.
    ASSERT_EQ(work.RequestSceneReset(), S_OK);
    EXPECT_EQ(RunSwitch(), (std::vector<TaskFunction>{BeginSubAdventureState, BuildSubAdventureState, RunningState}));
    EXPECT_TRUE(work.IsSubAdventureActive());
    EXPECT_EQ(work.Images().ImageCount(), ADV_SUB_IMAGE_COUNT);
    EXPECT_NE(work.GetWindowTask(0), nullptr);
    EXPECT_TRUE(SystemTrayIsVisible(work.TrayTask()));
    EXPECT_FALSE(work.IsSwitchPending());

    // The way back from the sub-adventure: its window goes and the map carries on.
    ASSERT_EQ(work.RequestAdvResume(), S_OK);
    EXPECT_EQ(RunSwitch(), (std::vector<TaskFunction>{EndSubAdventureState, BackToStrategyState, RunningState}));
    EXPECT_FALSE(work.IsSubAdventureActive());
    EXPECT_EQ(work.GetWindowTask(0), nullptr);

    ASSERT_EQ(work.RequestSlgEnd(), S_OK);
    // The strategy part stops counting as ready with the request itself, before a frame has run;
    // the task goes away in the frames of RunSwitch.
    EXPECT_FALSE(work.IsStrategyReady());
    EXPECT_EQ(RunSwitch(), (std::vector<TaskFunction>{EndStrategyState, RebuildAfterStrategyState, RunningState}));
    EXPECT_FALSE(work.IsStrategyActive());
    EXPECT_EQ(work.StrategyTask(), nullptr);
    // The full set of images is back, not the set a sub-adventure uses.
    EXPECT_EQ(work.Images().ImageCount(), ADV_IMAGE_COUNT);
    EXPECT_NE(work.GetWindowTask(0), nullptr);
    EXPECT_FALSE(work.ScenarioTask()->IsPaused());
}

TEST_F(AdvPartSwitchTest, TheMapsRequestGoesOnAfterTheWaitingCommandOrJumps)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    // Not in the strategy part: reported, nothing done.
    const size_t errors = reports.Count("error");
    SendSubAdventure(nullptr, nullptr);
    EXPECT_EQ(reports.Count("error"), errors + 1);
    EXPECT_EQ(State(), RunningState);

    StartStrategy();
    CTWork_Adventure& work = *Adventure();
    // Releasing the wait ends the map's event but does not move the script: variable 1 is still 0
    // until the map sends its request.
    ASSERT_EQ(work.ReleaseSlgMessageWait(), S_OK);
    EXPECT_FALSE(Strategy()->eventRunning);
    EXPECT_TRUE(work.IsStrategyWaitReleased());
    EXPECT_EQ(Global(1), 0);
    // No label, so the script continues behind its first wait and stores 9.
    SendSubAdventure(nullptr, nullptr);
    EXPECT_EQ(State(), JumpFromStrategyState);
    Frame();
    EXPECT_EQ(State(), RunningState);
    EXPECT_EQ(Global(1), 9);
    EXPECT_FALSE(work.IsStrategyWaitReleased());

    // With a label the script jumps to other and stores 5 there.
    SendSubAdventure("other", nullptr);
    Frame();
    Frame();
    EXPECT_EQ(Global(1), 5);

    // A sub-adventure already running: reported, nothing done.
    ASSERT_EQ(work.RequestSceneReset(), S_OK);
    ASSERT_EQ(RunSwitch().back(), RunningState);
    SendSubAdventure("start", nullptr);
    EXPECT_EQ(State(), RunningState);
}

TEST_F(AdvPartSwitchTest, TheMapsLoadAndTitleRequestsGoToTheLoadResultAndTheTitle)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    StartStrategy();
    // The map's load screen closed without a slot: the script goes on.
    SLGMainRequestParent(Adventure()->StrategyTask(), SLG_REQUEST_LOAD, reinterpret_cast<void*>(INT_PTR{-1}));
    // No frame has run since the request, so the state changes within the call. The -1 sent as the
    // pointer value comes back as the result word.
    EXPECT_EQ(State(), LoadResultState);
    EXPECT_EQ(Adventure()->ResultWord(), -1);
    EXPECT_EQ(RunSwitch().back(), RunningState);
    SLGMainRequestParent(Adventure()->StrategyTask(), SLG_REQUEST_TITLE, nullptr);
    EXPECT_EQ(State(), LeaveForTitleState);
}

TEST_F(AdvPartSwitchTest, ASlotOfTheStrategyPartGoesBackToTheMapWithoutTheAdventureScreen)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    StartStrategy();
    // Saved while the map is up, so the slot records that the game was in the strategy part.
    ASSERT_EQ(SaveLocalSaveBlank(kSlot), S_OK);
    // The restart goes straight to the map: no state that builds the adventure screen appears, and
    // windowSeen confirms that no window turned up on the way.
    const std::vector<TaskFunction> expected = {StartInStrategyState, HideForStrategyState, CreateStrategyState,
                                                WaitStrategyLoadState, ResumeFromLoadInStrategyState, RunningState};
    EXPECT_EQ(LoadSlot(), expected);
    EXPECT_FALSE(windowSeen);
    CTWork_Adventure& work = *Adventure();
    EXPECT_TRUE(work.IsStrategyActive());
    EXPECT_FALSE(work.IsStartingIntoStrategy());
    EXPECT_FALSE(work.IsSwitchPending());
    EXPECT_FALSE(work.ScenarioTask()->IsPaused());
    EXPECT_TRUE(g_UIControl.RootItem()->IsVisible());
    EXPECT_EQ(GetAutoSaveCount(), 1u);
}

TEST_F(AdvPartSwitchTest, AStartInTheStrategyPartThatIsRefusedEndsTheGame)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    StartStrategy();
    // Starts the strategy part although it is already running. RequestSlgStart answers that with
    // E_FAIL, which is the code 0x80004005 in the report below.
    AdventureTask()->SetMoveFunc(StartInStrategyState, nullptr);
    // The frame is driven by hand here, because the false result of Run, which ends the game, is
    // what the test is after.
    uif_test::g_clock += step;
    g_FrameTimer.timeStep = step;
    EXPECT_FALSE(g_TaskController->Run());
    EXPECT_EQ(reports.Count("ExitErrorReprot entry : error=1, type=3, code=0x80004005"), 1u);
    ReleaseTaskWork(Root());
    ShowExitError(nullptr);
}

TEST_F(AdvPartSwitchTest, ASlotOfASubAdventureWaitsForTheMapToAskForItAgain)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    StartStrategy();
    ASSERT_EQ(Adventure()->RequestSceneReset(), S_OK);
    ASSERT_EQ(RunSwitch().back(), RunningState);
    // An object created in the sub-adventure, to be found again after loading as proof that the
    // slot restored it.
    ASSERT_NE(g_AdvObjectManager.CreateObject(21, 3, 0, "kept"), nullptr);
    const DWORD position = g_LocalSceneParam.GetScriptPos();
    ASSERT_EQ(SaveLocalSaveBlank(kSlot), S_OK);

    EXPECT_EQ(LoadSlot().back(), WaitSubAdventureRequestState);
    // A few more frames show that the state really waits and is not just passed through.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(State(), WaitSubAdventureRequestState);
    EXPECT_EQ(Adventure()->GetWindowTask(0), nullptr);
    EXPECT_TRUE(Adventure()->IsSwitchPending());

    // The map asks with a label, but the adventure is resuming from a slot, so the label is not
    // followed: the saved script position stays and variable 1 remains 0 instead of becoming 5.
    SendSubAdventure("other", nullptr);
    const std::vector<TaskFunction> expected = {WaitSubAdventureRequestState, BeginSubAdventureState,
                                                BuildSubAdventureState, ResumeFromLoadInStrategyState, RunningState};
    EXPECT_EQ(RunSwitch(), expected);
    CTWork_Adventure& work = *Adventure();
    EXPECT_TRUE(work.IsSubAdventureActive());
    EXPECT_NE(work.GetWindowTask(0), nullptr);
    EXPECT_EQ(work.Images().ImageCount(), ADV_SUB_IMAGE_COUNT);
    EXPECT_NE(g_AdvObjectManager.FindObject(21), nullptr);
    // No jump: the script goes on from its saved place.
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), position);
    EXPECT_EQ(Global(1), 0);
}

TEST_F(AdvPartSwitchTest, ABattleTakesTheScreenAndTheDisplayObjectsAndLeavesItsResultInRv)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    CTWork_Adventure& work = *Adventure();
    // The new game made the six player units; enemy unit 1 is made here.
    CSLGUnit* const party = GetPartyUnit(1);
    ASSERT_NE(party, nullptr);
    CSLGUnit* enemy = nullptr;
    ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("e", true, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &enemy),
              S_OK);
    // A display object that must be gone once the battle takes the screen, and must not return
    // afterwards.
    ASSERT_NE(g_AdvObjectManager.CreateObject(21, 3, 0, "before"), nullptr);
    BattleParam* param = nullptr;
    ASSERT_EQ(work.RequestBattle(&param), S_OK);
    ASSERT_NE(param, nullptr);
    param->firstIsParty = 1;
    param->firstUnit = 1;
    param->secondUnit = 1;
    EXPECT_TRUE(work.IsSwitchPending());
    // One frame clears the window and the display objects and makes the interlude the next root.
    Frame();
    EXPECT_EQ(g_AdvObjectManager.FindObject(21), nullptr);
    EXPECT_EQ(work.GetWindowTask(0), nullptr);
    // The interlude is the root from the end of that frame; the adventure waits under it.
    CTaskInfo* const interlude = g_TaskController->Root();
    AdvPart::CTWork_BattleOnAdv* battleOnAdv = nullptr;
    ASSERT_EQ(GetTaskWorkAs(interlude, &battleOnAdv), S_OK);
    Frame();
    CBattle* battle = nullptr;
    ASSERT_EQ(GetBattleWork(battleOnAdv->battleTask, &battle), S_OK);
    EXPECT_EQ(battle->unitA, party);
    EXPECT_EQ(battle->unitB, enemy);
    // The adventure already stands in the state it will run on its return, but does not get to it
    // while the battle is root.
    EXPECT_EQ(work.Task()->Function(), RebuildAfterBattleState);

    // Both units are empty and an empty side stands: the block's turn limit 0 leaves it undecided.
    for (int i = 0; i < 30 && g_TaskController->Root() == interlude; ++i)
        Frame();
    ASSERT_NE(g_TaskController->Root(), interlude);
    // Starts with the state set before the battle, which runs now that the adventure is root
    // again.
    EXPECT_EQ(RunSwitch(), (std::vector<TaskFunction>{RebuildAfterBattleState, ResumeAfterBattleState, RunningState}));
    EXPECT_EQ(*g_LocalScenarioVariable.FindSlot("rv"), BATTLE_RESULT_OTHER);
    EXPECT_NE(work.GetWindowTask(0), nullptr);
    EXPECT_EQ(g_AdvObjectManager.FindObject(21), nullptr);
    EXPECT_FALSE(work.IsSwitchPending());
    EXPECT_FALSE(work.ScenarioTask()->IsPaused());
}

TEST_F(AdvPartSwitchTest, CharacterScreensOverTheMapMakeItReleaseAndRestoreItsTextures)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    StartStrategy();
    CSLGCharacter* const hero = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "hero");
    // The id that RequestStatusInter asks for below.
    hero->id = 3;
    data.WriteBytes("SG000.zpak",
                    BuildExclScreenArchive(ExclTestSharedPictures(), {{"fc.png", FlatPicture(8, 8, 0xFFFFFFFF).Png()}})
                        .main.bytes);
    CTWork_Adventure& work = *Adventure();
    ASSERT_EQ(work.RequestStatusInter(3), S_OK);
    EXPECT_EQ(work.InterludeKind(), ADV_INTERLUDE_STATUS);
    CTaskInfo* const map = g_TaskController->Root();
    // The switch takes several frames; the root changes when the interlude takes over from the
    // adventure.
    for (int i = 0; i < 30 && g_TaskController->Root() == map; ++i)
        Frame();
    EXPECT_EQ(work.Task()->Function(), FadeInAfterStatusState);
    // While the screens are up the map is marked as released and the adventure's textures are
    // suspended. Both must be undone after the return, as checked at the end.
    EXPECT_EQ(Strategy(work)->screenReleaseState, 1u);
    EXPECT_TRUE(work.AreTexturesSuspended());
    CTaskInfo* const interlude = g_TaskController->Root();
    AdvPart::CTWork_AdvStatusInter* inter = nullptr;
    ASSERT_EQ(GetTaskWorkAs(interlude, &inter), S_OK);
    // The screen task is made in the interlude's first step, so it can be read after this frame
    // and not before.
    Frame();
    CExclScreenManager* screen = nullptr;
    ASSERT_EQ(GetExclScreenWork(inter->screenTask, &screen), S_OK);
    ASSERT_NE(screen->request, nullptr);
    EXPECT_EQ(screen->request->characters, (std::vector<IBaseCharaInfo*>{hero}));

    // Closes the screen as a player would, after which the adventure becomes root again and fades
    // back in.
    EndTask(inter->screenTask);
    for (int i = 0; i < 10 && g_TaskController->Root() == interlude; ++i)
        Frame();
    EXPECT_EQ(RunSwitch().back(), RunningState);
    EXPECT_EQ(Strategy(work)->screenReleaseState, 0u);
    EXPECT_FALSE(work.AreTexturesSuspended());
    // The fade back in has finished and left no effect behind.
    EXPECT_EQ(work.Effects().fade, nullptr);
    EXPECT_FALSE(work.IsSwitchPending());
}

}  // namespace
