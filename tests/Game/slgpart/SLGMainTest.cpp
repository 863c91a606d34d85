/*
 * Checks the strategy map's main task: how it is made or refused, how it answers requests from
 * other tasks, how it hides and shows its children, and how its camera turns, zooms, scrolls and
 * moves. The base fixture starts a worker thread and empties the global task table, so a test
 * starts without tasks of an earlier one. Making the task needs an active scene, hence ActiveMap
 * comes before MakeMain, which then parks the task in a waiting step so that the tests can call
 * its functions directly. Most camera tests instead drive a work object without a task and read
 * the results from g_SLGCtrl.
 */
#include "Game/slgpart/SLGMain.h"

#include <gtest/gtest.h>

#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/KeyState.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceInfoWnd.h"
#include "support/MapWorkTest.h"
#include "support/SlgMapInstallation.h"

namespace {

// The task table, the task controller and the worker thread are globals that outlive a test, so
// both ends of the fixture put them back.
class SLGMainTest : public MapWorkTest {
protected:
    void SetUp() override
    {
        MapWorkTest::SetUp();
        SlgTaskTable = {};
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
    }
    void TearDown() override
    {
        // The controller goes while the worker thread and the task table still exist, and the base
        // fixture comes down last, in the reverse order of set-up.
        g_TaskController.reset();
        g_ThreadWorker.Stop();
        SlgTaskTable = {};
        SLGCommonTextures().Release();
        MapWorkTest::TearDown();
    }
    // A map of three places made the active scene, with what the screen reads around it.
    void ActiveMap()
    {
        slg_main_test::InstallStrategyMap(globals.data, MapSceneFile(MapDesc::WithPlaces(3)));
        ASSERT_EQ(mcrSLGOpenActiveScene("map01.wed"), S_OK);
    }
    // The main task made and its first step held, so that no set-up runs.
    CWork_SlgMain* MakeMain()
    {
        // The third field ends up in eventRunning: 1 leaves it true here, and making the task
        // again with 0 turns it false.
        const SlgMainParam param{parent, &mainSlot, 1};
        EXPECT_EQ(TMakeSlgMain(&param), S_OK);
        // EXPECT does not stop the test, so a failed make comes back as null and callers assert on
        // the result before using it.
        if (!mainSlot)
            return nullptr;
        mainSlot->SetMoveFunc(TMvSlgMain_Wait, nullptr);
        CWork_SlgMain* work = nullptr;
        EXPECT_EQ(GetSlgMainWork(mainSlot, &work), S_OK);
        return work;
    }
    // A task in the slot, shown, with no work of its own.
    CTaskInfo* Probe(int slot)
    {
        // Creating the task on a table entry is what ties it to that slot, and the main task tells
        // senders apart by their slot. It becomes a child of the main task, so MakeMain has to
        // come first.
        CTaskInfo* const task = CreateTaskInfo(SRC_LOC, &SlgTaskTable.tasks[slot], "probe");
        task->SetMoveFunc(IdleTaskFunction, nullptr);
        EXPECT_TRUE(AddTask(mainSlot, task));
        task->Show();
        return task;
    }
    // Packs a request as a child would send it, with a carried in the pointer field and b beside
    // it. The result is the main task's own answer: 1 for an unknown sender, otherwise 0 or the
    // value asked for.
    int Send(CTaskInfo* from, DWORD id, LPARAM a = 0, LPARAM b = 0)
    {
        TaskRequest request{from, id, reinterpret_cast<void*>(a), b};
        return SlgMainNotify(mainSlot, TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
    }

    // The maker writes the task here through the address in SlgMainParam; it stays null when the
    // make is refused.
    CTaskInfo* mainSlot = nullptr;
    // Lies outside SlgTaskTable, so a task created on it belongs to no known slot.
    CTaskInfo* strangerSlot = nullptr;
};

// The two refusals differ: no active scene gives E_INVALIDARG, a scene without places gives
// E_FAIL. Either way the slot stays null and one report is written.
TEST_F(SLGMainTest, WithoutAnActiveSceneOrPlacesNoTaskIsMade)
{
    const SlgMainParam param{parent, &mainSlot, 0};
    EXPECT_EQ(TMakeSlgMain(&param), E_INVALIDARG);
    EXPECT_EQ(mainSlot, nullptr);
    EXPECT_EQ(reports.Count("アクティブなシーンが設定されていません。"), 1u);

    // A map without places has no default to fall back on.
    g_SLGCtrl.SetActiveSceneName("empty.wed");
    EXPECT_EQ(TMakeSlgMain(&param), E_FAIL);
    EXPECT_EQ(mainSlot, nullptr);
    EXPECT_EQ(reports.Count("拠点がありません。[empty.wed]"), 1u);
}

// CheckErr repairs the map and warns instead of failing. A missing default becomes place 0, a
// manned unit standing nowhere is put on place 0, and a unit without characters is taken off its
// place.
TEST_F(SLGMainTest, CheckMendsUnitsAndTheDefaultPlace)
{
    ActiveMap();
    CSLGUnit* unit = nullptr;
    ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("walker", false, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &unit),
              S_OK);
    CharaIn(unit, 0, 10, 10);
    // No character is put in this unit, which makes its stay on place 2 the error to mend.
    CSLGUnit* const empty = UnitOn(&Place(2), false);
    empty->SetName("hollow");
    ASSERT_EQ(CheckErr(), S_OK);
    EXPECT_EQ(g_SLGCtrl.defaultPlace, &Place(0));
    EXPECT_EQ(reports.Count("※ \"P0\" を自動でデフォルト拠点に設定しました。", REPORT_WARNING), 1u);
    EXPECT_EQ(unit->place, &Place(0));
    EXPECT_EQ(reports.Count("ユニット \"walker\" がキャラクタがセットされているのに", REPORT_WARNING), 1u);
    EXPECT_EQ(empty->place, nullptr);
    EXPECT_EQ(reports.Count("ユニット \"hollow\" が拠点に設置されていますが", REPORT_WARNING), 1u);
}

// Making the task while its slot is filled keeps the same task and only takes over the new
// parameters, so pointers held to it stay good.
TEST_F(SLGMainTest, MakerFillsTheTableAndASecondMakeTakesTheTaskAgain)
{
    ActiveMap();
    CWork_SlgMain* const work = MakeMain();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_MAIN], mainSlot);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_PLANE_FILTER], nullptr);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_WAIT_DRAW], nullptr);
    EXPECT_EQ(mainSlot->MvPrio(), 7002u);
    EXPECT_EQ(mainSlot->DrPrio(), 7012u);
    EXPECT_TRUE(work->eventRunning);
    // 256 * 65536 / 60 = 279620.27, rounded down: a 16.16 factor that turns ticks of a 60-tick
    // step into 256ths of it.
    EXPECT_EQ(work->itFractionFactor, 279620u);

    CTaskInfo* const first = mainSlot;
    const SlgMainParam again{parent, &mainSlot, 0};
    ASSERT_EQ(TMakeSlgMain(&again), S_OK);
    EXPECT_EQ(mainSlot, first);
    EXPECT_FALSE(work->eventRunning);
    int children = 0;
    // The child list is a ring with the list itself as its head, so the walk ends on coming back
    // to it. A count of 2 would mean that the second make had linked the task again.
    for (const CChain* node = parent->ChildList().Next(); node && node != &parent->ChildList(); node = node->Next())
        children += CTaskInfo::FromNode(node) == first ? 1 : 0;
    EXPECT_EQ(children, 1);
}

TEST_F(SLGMainTest, NotificationsFollowTheSenderSlot)
{
    ActiveMap();
    CWork_SlgMain* const work = MakeMain();
    ASSERT_NE(work, nullptr);
    CTaskInfo* const stranger = CreateTaskInfo(SRC_LOC, &strangerSlot, "stranger");
    // An unknown sender is answered with 1 and changes nothing, so menuResult keeps its initial
    // -1.
    EXPECT_EQ(Send(stranger, SLG_REQUEST_MENU_RESULT, 5, 6), 1);
    EXPECT_EQ(work->menuResult, -1);

    CTaskInfo* const menu = Probe(SLG_SLOT_MENU);
    // The second function is the step to follow the wait; the menu's answer is what brings it in.
    mainSlot->SetMoveFunc(TMvSlgMain_Wait, TMvSlgMain_StartEvents);
    EXPECT_EQ(Send(menu, SLG_REQUEST_MENU_RESULT, 5, 6), 0);
    EXPECT_EQ(work->menuResult, 5);
    EXPECT_EQ(work->menuValue, 6);
    EXPECT_EQ(mainSlot->Function(), TMvSlgMain_StartEvents);

    CTaskInfo* const places = Probe(SLG_SLOT_PLACE_DRAW);
    Send(places, SLG_REQUEST_PLACE_MARKERS_READY);
    EXPECT_TRUE(work->placeDrawReady);
    Send(places, SLG_REQUEST_PLACE_MARKERS_NOT_READY);
    EXPECT_FALSE(work->placeDrawReady);

    CTaskInfo* const window = Probe(SLG_SLOT_PLACE_INFO_WND);
    work->tickAccumulator = 0;
    EXPECT_EQ(Send(window, SLG_REQUEST_CONSTRUCTION_PART), 0);
    work->tickAccumulator = 59;
    // The part of the running step in 256ths: 59 * 279620 / 65536 = 251.7, cut to 251. An
    // accumulator of 0 gives 0.
    EXPECT_EQ(Send(window, SLG_REQUEST_CONSTRUCTION_PART), 251);
    // This task was created but not added to a parent, so the test has to release it itself.
    ReleaseTask(stranger, SRC_LOC);
}

// Hiding has to remember which children were visible. The second hide finds them hidden already
// and must not overwrite that memory, or the later show would bring nothing back.
TEST_F(SLGMainTest, HidingTwiceAndShowingOnceShowsEachChildOnce)
{
    ActiveMap();
    ASSERT_NE(MakeMain(), nullptr);
    CTaskInfo* const shown = Probe(SLG_SLOT_UNIT_DRAW);
    CTaskInfo* const hidden = Probe(SLG_SLOT_STATE_PANEL);
    hidden->Hide();
    ASSERT_EQ(SLGMainSetVisible(mainSlot, FALSE), S_OK);
    ASSERT_EQ(SLGMainSetVisible(mainSlot, FALSE), S_OK);
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_FALSE(mainSlot->IsVisible());
    ASSERT_EQ(SLGMainSetVisible(mainSlot, TRUE), S_OK);
    EXPECT_TRUE(mainSlot->IsVisible());
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    // The first show used up the remembered state, so a child hidden since then stays hidden
    // through a second show.
    shown->Hide();
    ASSERT_EQ(SLGMainSetVisible(mainSlot, TRUE), S_OK);
    EXPECT_FALSE(shown->IsVisible()) << "shown once only";
    EXPECT_EQ(SLGMainSetVisible(nullptr, TRUE), E_INVALIDARG);
}

TEST_F(SLGMainTest, EntriesRefuseAMissingTaskAndMoveTheSteps)
{
    EXPECT_EQ(TCtrlChild_ReleaseMessageWait(nullptr), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_StopSlgMain(nullptr), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_StartLoadWait(nullptr), E_INVALIDARG);
    // Fails while no main task exists. The same call with the same null succeeds further down,
    // once the task is made, so the null argument is not the reason.
    EXPECT_EQ(mcrSLGSaveDataLoad(nullptr, 3), E_FAIL);
    ActiveMap();
    CWork_SlgMain* const work = MakeMain();
    ASSERT_NE(work, nullptr);
    mainSlot->SetMoveFunc(TMvSlgMain_LoadWait, nullptr);
    // A refused load leaves the current step as it was, which the next check relies on.
    EXPECT_EQ(TCtrlChild_StartLoadWait(mainSlot), E_FAIL) << "the scene is not open";
    EXPECT_EQ(mainSlot->Function(), TMvSlgMain_LoadWait);
    ASSERT_EQ(TCtrlChild_ReleaseMessageWait(mainSlot), S_OK);
    EXPECT_FALSE(work->eventRunning);
    ASSERT_EQ(TCtrlChild_StopSlgMain(mainSlot), S_OK);
    EXPECT_EQ(mainSlot->Function(), TMvSlgMain_Wait);
    // Drops requests queued so far, so the list compared below holds the load request alone.
    Requests().clear();
    ASSERT_EQ(mcrSLGSaveDataLoad(nullptr, 3), S_OK);
    EXPECT_EQ(TakeRequestIds(), (std::vector<DWORD>{SLG_REQUEST_LOAD}));
}

// Deferred steps come out in the order they were set and then give null. Popping the screen return
// also resets its value, here from 7 to 0.
TEST_F(SLGMainTest, StepRegistersPopInOrder)
{
    CWork_SlgMain work;
    work.SetDeferredSteps(TMvSlgMain_LoadWait, TMvSlgMain_LoadScene);
    EXPECT_EQ(work.PopDeferredStep(), TMvSlgMain_LoadWait);
    EXPECT_EQ(work.PopDeferredStep(), TMvSlgMain_LoadScene);
    EXPECT_EQ(work.PopDeferredStep(), nullptr);
    work.SetScreenReturn(TMvSlgMain_OpenMap, 7);
    EXPECT_EQ(work.PopScreenReturn(), TMvSlgMain_OpenMap);
    EXPECT_EQ(work.screenReturnValue, 0u);
}

// The camera of a work on a scene without lock areas, limits as the scene reader's defaults.
class SLGMainCameraTest : public SLGMainTest {
protected:
    void SetUp() override
    {
        SLGMainTest::SetUp();
        // The look-at point outlives a model reset.
        std::fill(std::begin(g_SLGCtrl.lookAt), std::end(g_SLGCtrl.lookAt), 0.0f);
        // Pitch starts 10 above its minimum of 40 and yaw 10 short of a full turn, so a turn of
        // 16.5 crosses both marks.
        g_SLGCtrl.cameraAngles[0] = 50.0f;
        g_SLGCtrl.cameraAngles[1] = 350.0f;
        g_SLGCtrl.cameraDistance = 800.0f;
    }
    void TearDown() override
    {
        // The notch count is a global; left set, it would zoom in a later test.
        g_wheelNotches = 0;
        SLGMainTest::TearDown();
    }
    // A drag with the button started at (x0, y0), then one frame to (x1, y1).
    void Drag(DWORD button, LONG x0, LONG y0, LONG x1, LONG y1)
    {
        // The press comes 10 to the left of the start, and the move to the start with the button
        // held makes it a drag. The last frame then carries the whole distance from (x0, y0) to
        // (x1, y1).
        work.Update({x0 - 10, y0, button, button, 0, 0});
        work.Update({x0, y0, 0, button, 0, 16});
        work.Update({x1, y1, 0, button, 0, 32});
    }
    // Passes the key change through one input frame, because g_InputPlus takes it up on Update.
    // The key stays down until a call with false.
    static void PressKey(BYTE key, bool down)
    {
        SetKeyState(key, 0, down);
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
    }
    CWork_SlgMain work;
};

// Moving 100 left and 100 down turns both angles by 16.5. Pitch would fall from 50 to 33.5 and is
// held at 40, while yaw goes from 350 to 366.5 without wrapping at 360.
TEST_F(SLGMainCameraTest, RightDragTurnsPitchWithinItsLimitsAndYawPastAFullTurn)
{
    g_FrameTimer.timeStep = 16;
    Drag(SLG_MOUSE_RIGHT, 400, 200, 300, 300);
    ASSERT_TRUE(work.IsRightDrag());
    ASSERT_EQ(CameraRotate(nullptr, work), S_OK);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraAngles[0], 40.0f) << "16.5 down stops at the minimum";
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraAngles[1], 366.5f);
    g_SLGCtrl.cameraAngles[0] = 70.0f;
    // A frame without movement, so that the next one differs by 100 down alone: 70 - 16.5 = 53.5.
    work.Update({300, 300, 0, SLG_MOUSE_RIGHT, 0, 32});
    work.Update({300, 400, 0, SLG_MOUSE_RIGHT, 0, 48});
    ASSERT_EQ(CameraRotate(nullptr, work), S_OK);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraAngles[0], 53.5f);
    EXPECT_TRUE(work.cameraChanged);
}

// Two notches add 80 to 800. Twenty more would reach 880 + 800 = 1680 and are held at 1500.
// Neither the long frame nor fast forward scales the step.
TEST_F(SLGMainCameraTest, WheelZoomsFortyANotchAlsoInFastMode)
{
    g_FrameTimer.timeStep = 100;
    HoldFastForward(true);
    g_wheelNotches = 2;
    ASSERT_EQ(CameraDistance(nullptr, work), S_OK);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraDistance, 880.0f);
    g_wheelNotches = 20;
    ASSERT_EQ(CameraDistance(nullptr, work), S_OK);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraDistance, 1500.0f) << "the maximum distance";
}

TEST_F(SLGMainCameraTest, CameraDirectionPutsTheEyeByPitchAndYaw)
{
    SceneCameraBlock camera;
    InitCameraMatrices(camera);
    camera.target = D3DXVECTOR3(10, 0, 20);
    // At a pitch of 90 the arm has almost no horizontal part, so the yaw drops out and the eye
    // stands 100 above the target, near (10, 100, 20).
    SlgSetCameraDirection(&camera, 90.0f, 180.0f, 100.0f);
    EXPECT_NEAR(camera.eye.x, 10.0f, 0.01f);
    EXPECT_NEAR(camera.eye.y, 100.0f, 0.2f);
    EXPECT_NEAR(camera.eye.z, 20.0f, 0.2f);
    EXPECT_NEAR(camera.distance, 100.0f, 0.2f);
}

TEST_F(SLGMainCameraTest, MovesLastTheirTimeAndAFinishedMoveToTheTargetEndsAtOnce)
{
    ActiveMap();
    CWork_SlgMain* const main = MakeMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->InitCameraCounter(nullptr, 0, FALSE), E_INVALIDARG);
    Place(1).data->position[0] = 100.0f;
    ASSERT_EQ(main->InitCameraCounter(&Place(1), 0, FALSE), S_OK);
    EXPECT_FLOAT_EQ(main->lookAtCounters[0].endTime, 0.1f) << "0 ms lasts 100 ms";
    EXPECT_EQ(main->cameraTargetPlace, &Place(1));
    EXPECT_EQ(IsSlgCameraCounterEnd(mainSlot), 0);
    // The camera already has this place as its target, so the move counts as ended at once
    // although 500 ms are asked for.
    ASSERT_EQ(main->InitCameraCounter(&Place(1), 500, TRUE), S_OK);
    EXPECT_EQ(IsSlgCameraCounterEnd(mainSlot), 1);
    EXPECT_EQ(IsSlgCameraCounterEnd(nullptr), E_INVALIDARG);
}

TEST_F(SLGMainCameraTest, WithoutAutoScrollOnlyTheKeysScrollFromTheTopEdge)
{
    // The setting is global, so its value is kept here and put back at the end.
    const bool autoScroll = g_SystemInf.IsAutoScrollEnabled();
    g_SystemInf.SetAutoScrollEnabled(false);
    g_FrameTimer.timeStep = 100;
    g_InputPlus.AssignKeyCode(SLG_ACTION_UP, 0, 'U');
    // A height of 5 is within the top edge, which would scroll if auto scroll were on.
    SetCursorPos(400, 5);
    ASSERT_EQ(CameraScroll(nullptr, work), S_OK);
    EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[2], 0.0f) << "the edge alone does nothing";
    EXPECT_FALSE(work.cameraChanged);

    SetCursorPos(400, 30);
    PressKey('U', true);
    ASSERT_EQ(CameraScroll(nullptr, work), S_OK);
    EXPECT_FLOAT_EQ(work.cursorY, 19.0f) << "the key cursor stops at 19";
    EXPECT_TRUE(g_SlgCursorMovedByKeys);
    EXPECT_TRUE(work.cameraChanged);
    // Up is turned by the yaw of 350 and can spread over x and z, so the squared length is tested
    // instead of one axis.
    EXPECT_NE(g_SLGCtrl.lookAt[0] * g_SLGCtrl.lookAt[0] + g_SLGCtrl.lookAt[2] * g_SLGCtrl.lookAt[2], 0.0f);
    PressKey('U', false);
    g_SystemInf.SetAutoScrollEnabled(autoScroll);
}

TEST_F(SLGMainCameraTest, ASnapHoldsTheCursorForAHundredMilliseconds)
{
    ActiveMap();
    ASSERT_NE(MakeMain(), nullptr);
    CWork_SlgMain* held = nullptr;
    ASSERT_EQ(GetSlgMainWork(mainSlot, &held), S_OK);
    SLGSetMapCamera(&held->scene.Scene().Camera());
    // Static, so that the lambda can read it without a capture.
    static DWORD now = 1000;
    SetSlgCursorClock([] { return now; });
    SetCursorPos(200, 200);
    // The snap compares against the last position read, so this read has to come first for the
    // mouse to count as still.
    ASSERT_EQ(SlgReadCursor(*held), S_OK);
    ASSERT_EQ(SlgSnapCursor(*held, 5.0f, 300.0f), S_OK);
    EXPECT_TRUE(held->cursorWarpPending);
    EXPECT_FLOAT_EQ(held->cursorX, 19.0f) << "a still mouse snaps inside the key cursor's box";
    SetCursorPos(600, 500);
    // At 99 ms the cursor is pulled back from 600 to 19; one more millisecond makes 100 and ends
    // the hold.
    now += 99;
    ASSERT_EQ(mcrFreeCamera(mainSlot, FALSE, FALSE, FALSE), S_OK);
    POINT point{};
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 19) << "held";
    now += 1;
    ASSERT_EQ(mcrFreeCamera(mainSlot, FALSE, FALSE, FALSE), S_OK);
    EXPECT_FALSE(held->cursorWarpPending);
    // The clock is global too, so the test's own is taken out again.
    SetSlgCursorClock(nullptr);
}

}  // namespace
