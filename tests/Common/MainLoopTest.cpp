/*
 * Runs the main loop frame by frame on a scripted clock and a test device, and checks pacing,
 * device loss, the caption, the screen saver hold and when the loop waits for messages. The "Game"
 * task notes the time step it is given and then moves the clock on by workTime, which thus plays
 * the cost of a frame. The sleeps the loop asks for are recorded, so expected values can be worked
 * out to the millisecond. Much of the state is global, so tests and TearDown have to put it back.
 */
#include <gtest/gtest.h>

#include "Common/GameConstString.h"
#include "Common/ScenarioControl/SkipMode.h"
#include "Common/Tasks/WaitScreen.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/Window/ScreenSaver.h"
#include "support/MainWindowTest.h"

namespace {

constexpr DWORD kFastForward = 0x1000;
constexpr DWORD kDecide = 0x80;

class MainLoopTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        game = MakeTask("Game", 10, 10);
        // The step is noted before the clock moves, so it covers the frame before: 10 ms of work
        // and 23 ms of sleep give 33.
        Work(game)->onMove = [this](CTaskInfo*) {
            steps.push_back(g_FrameTimer.timeStep);
            Step(workTime);
            return TaskContinue;
        };
        // A task added in a frame first runs in the next one.
        ASSERT_TRUE(RunFrame());
        // Drops what the warm-up frame recorded, so that counts in the test bodies start from
        // zero.
        steps.clear();
        sleeps().clear();
        device.presents = 0;
    }
    void TearDown() override
    {
        g_SkipMode = 0;
        // The pointer may refer to a task made by the test, so it is cleared before the base class
        // tears down.
        g_WaitScreenTask = nullptr;
        MainWindowTest::TearDown();
    }
    void Frames(int count)
    {
        // A failing ASSERT_TRUE leaves only this helper; the calling test goes on.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(RunFrame());
    }

public:
    // Public because lambdas in the test bodies reach workTime through a MainLoopTest reference,
    // which protected access would not allow.
    CTaskInfo* game = nullptr;
    DWORD workTime = 10;
    std::vector<DWORD> steps;
};

TEST_F(MainLoopTest, FramesComeAtTheIntervalWithTheStepCappedAndDiscarded)
{
    Frames(3);
    EXPECT_EQ(steps, (std::vector<DWORD>{33, 33, 33}));
    EXPECT_EQ(sleeps(), (std::vector<DWORD>{23, 23, 23}));

    workTime = 250;  // a stall
    // The first of these frames still gets a step of 33. The second follows 250 ms of work and 4
    // ms of sleep, so its 254 is capped to 100.
    Frames(2);
    EXPECT_EQ(steps.back(), 100u);
    const DWORD runTime = g_FrameTimer.totalRaw;
    g_FrameTimer.discardNextStep = true;
    Frames(1);  // the discarded frame is late and sleeps the least
    EXPECT_EQ(steps.back(), 0u);
    EXPECT_EQ(sleeps().back(), 4u);
    // The raw total grows by the full 254 ms, although the game was given a step of 0.
    EXPECT_EQ(g_FrameTimer.totalRaw, runTime + 254);
    EXPECT_EQ(device.presents, 6);
}

TEST_F(MainLoopTest, LateFramesSleepFourMilliseconds)
{
    struct Case {
        const char* name;
        void (*arrange)(MainLoopTest&);
    };
    // Each row sets one condition that stops the loop from sleeping out the interval. Without it a
    // frame with 10 ms of work would sleep 23.
    const Case cases[] = {
        {"vertical sync", [](MainLoopTest& t) { t.device.verticalSync = true; }},
        {"skip mode", [](MainLoopTest&) { g_SkipMode = 1; }},
        {"fast-forward held",
         [](MainLoopTest&) {
             g_InputPlus.AssignKeyCode(kFastForward, 0, 'F');
             Keys({{'F', true}});
         }},
        {"late frame", [](MainLoopTest& t) { t.workTime = 40; }},
    };
    for (const Case& c : cases) {
        c.arrange(*this);
        Frames(1);
        EXPECT_EQ(sleeps().back(), 4u) << c.name;
        // Undoes what any of the rows may have set, so that the next row is tested alone.
        device.verticalSync = false;
        g_SkipMode = 0;
        Keys({{'F', false}});
        g_InputPlus.ClearAssignments();
        workTime = 10;
    }
}

TEST_F(MainLoopTest, WhileLoadingOnlyVerticalSyncCounts)
{
    g_WaitScreenTask = MakeTask("WaitScreen", 0, 0);
    Frames(1);
    g_SkipMode = 1;
    Frames(1);
    // Skip mode is on, yet the frame sleeps its full 33 - 10 = 23 ms.
    EXPECT_EQ(sleeps().back(), 23u);
    device.verticalSync = true;
    Frames(1);
    EXPECT_EQ(sleeps().back(), 4u);
}

// A job that holds the worker until the test lets it go.
class HeldJob : public IThreadJob {
public:
    HeldJob(HANDLE started, HANDLE release) : m_started(started), m_release(release) {}
    DWORD Run(IThreadJobHandlerInterface&) override
    {
        // Tells the test that the job is really running and not merely queued.
        SetEvent(m_started);
        WaitForSingleObject(m_release, INFINITE);
        return 0;
    }

private:
    const HANDLE m_started;
    const HANDLE m_release;
};

TEST_F(MainLoopTest, WhileTheWorkerRunsAJobOnlyVerticalSyncCounts)
{
    // Both events are manual-reset and start unset, so a signal stays visible however late the
    // other side begins to wait.
    const HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), 0u);
    std::unique_ptr<IThreadJob> job = std::make_unique<HeldJob>(started, release);
    DWORD jobId = 0;
    ASSERT_EQ(g_ThreadWorker.AddJob(&jobId, job, 1000), 0u);
    // Without this wait the frame below could run before the worker is busy. The time limit keeps
    // a worker that never starts from hanging the test.
    ASSERT_EQ(WaitForSingleObject(started, 5000), WAIT_OBJECT_0);

    g_SkipMode = 1;
    Frames(1);
    EXPECT_EQ(sleeps().back(), 23u);
    device.verticalSync = true;
    Frames(1);
    EXPECT_EQ(sleeps().back(), 4u);

    // The release must come before WaitJob, because the job waits on it without a limit. The
    // handles are closed only after the worker has stopped, since the job uses them.
    SetEvent(release);
    g_ThreadWorker.WaitJob(jobId);
    device.verticalSync = false;
    Frames(1);
    EXPECT_EQ(sleeps().back(), 4u);  // skip mode again, once the job is done
    g_ThreadWorker.Stop();
    CloseHandle(started);
    CloseHandle(release);
}

TEST_F(MainLoopTest, LostDeviceSkipsFramesUntilItComesBack)
{
    Frames(1);
    device.lost = device.staysLost = true;
    Frames(3);
    EXPECT_EQ(steps.size(), 1u);  // nothing ran
    // One restore attempt for each of the three skipped frames; the single present belongs to the
    // frame before the loss.
    EXPECT_EQ(device.restores, 3);
    EXPECT_EQ(device.presents, 1);

    device.staysLost = false;
    // If this half second were only capped, the next step would be 100. The 0 expected below shows
    // that it is dropped altogether.
    Step(500);
    Frames(1);
    EXPECT_EQ(device.wasResetCleared, 1);
    EXPECT_EQ(steps.back(), 0u);  // the time lost is not played
}

TEST_F(MainLoopTest, FailedRecoveryEndsTheProgramWithItsError)
{
    device.lost = true;
    device.restoreResult = E_OUTOFMEMORY;
    EXPECT_FALSE(RunFrame());
    // Moves the recorded failure into boxes; 0x8007000E is the E_OUTOFMEMORY set above.
    ShowExitError(nullptr);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("hr8007000e"), std::string::npos) << ::testing::PrintToString(boxes);
}

TEST_F(MainLoopTest, CaptionIsSetOnlyWhenTheFrameRateChanges)
{
    char caption[64] = {};
    Frames(62);  // at least one full second at 30 frames
    EXPECT_EQ(GetDisplayedFrameRate(), 30u);
    // Any caption written by the frame code would replace this marker, so its survival proves that
    // none was. The 31 frames take 1023 ms, enough for another rate to be worked out.
    SetWindowTextA(g_MainWindow, "marker");
    Frames(31);  // the same rate again
    GetWindowTextA(g_MainWindow, caption, sizeof caption);
    EXPECT_STREQ(caption, "marker");

    workTime = 40;  // 44 ms frames
    // At 44 ms a frame, one second holds 22 whole frames. 46 frames last 2024 ms, so a full second
    // at the new rate is covered even if the first one is mixed.
    Frames(46);
    EXPECT_EQ(GetDisplayedFrameRate(), 22u);
    GetWindowTextA(g_MainWindow, caption, sizeof caption);
    EXPECT_STREQ(caption, GetGameConstString(GCS_GAME_TITLE));
}

TEST_F(MainLoopTest, HeldActionKeepsTheDisplayAwakeWhileInFront)
{
    g_InputPlus.AssignKeyCode(kDecide, 0, 'D');
    Frames(1);
    EXPECT_FALSE(IsScreenSaverHeldOff());
    Keys({{'D', true}});
    Frames(1);
    EXPECT_TRUE(IsScreenSaverHeldOff());
    Keys({{'D', false}});
    Frames(70);  // over two seconds without input: the hold runs out
    PumpMessages();
    EXPECT_FALSE(IsScreenSaverHeldOff());
}

TEST_F(MainLoopTest, WaitsForMessagesWhenFramesCannotRun)
{
    struct Case {
        const char* name;
        void (*arrange)();
        bool waits;
    };
    // The loop waits when a state bit is missing or the window is minimised. Lost focus alone is
    // not enough: pausing while inactive must be on and g_RunWhileInactive must be 0.
    const Case cases[] = {
        {"all set, focused", [] {}, false},
        {"no focus", [] { g_HasFocus = false; }, false},
        {"no focus, paused while inactive",
         [] {
             g_HasFocus = false;
             g_SystemInf.SetPauseWhenInactive(true);
         },
         true},
        {"no focus, paused while inactive, told to run on",
         [] {
             g_HasFocus = false;
             g_SystemInf.SetPauseWhenInactive(true);
             g_RunWhileInactive = 1;
         },
         false},
        {"paused while inactive, focused", [] { g_SystemInf.SetPauseWhenInactive(true); }, false},
        {"start-up not finished", [] { g_WindowState &= ~WINDOW_STATE_STARTED; }, true},
        {"display unusable", [] { g_WindowState &= ~WINDOW_STATE_DISPLAY_USABLE; }, true},
        {"device unusable", [] { g_WindowState &= ~WINDOW_STATE_DEVICE_USABLE; }, true},
        {"minimised", [] { CloseWindow(g_MainWindow); }, true},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(ShouldWaitForMessage(), c.waits) << c.name;
        // The window is restored and its messages are handled first, so whatever that does to the
        // globals is overwritten by the lines below.
        OpenIcon(g_MainWindow);
        PumpMessages();
        g_HasFocus = true;
        g_SystemInf.SetPauseWhenInactive(false);
        g_RunWhileInactive = 0;
        g_WindowState = WINDOW_STATE_ALL;
    }
}

TEST_F(MainLoopTest, LoopWaitsInsteadOfRunningFrames)
{
    g_WindowState &= ~WINDOW_STATE_STARTED;
    EXPECT_EQ(RunMessageLoop(), 0);  // the scripted wait posts the quit
    EXPECT_EQ(waits(), 1);
    EXPECT_TRUE(steps.empty());
}

TEST_F(MainLoopTest, FailingFrameEndsTheLoopThroughTheWindow)
{
    // The failure shows as a destroyed window, not in the loop's return value, which is still 0.
    Work(game)->onMove = [](CTaskInfo*) { return -1; };
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(g_MainWindow));
    EXPECT_EQ(waits(), 0);
}

TEST_F(MainLoopTest, WheelNotchesLastOneFrame)
{
    // The wheel distance sits in the high word; 240 is two notches of 120.
    SendMessageA(g_MainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    int seen = 0;
    Work(game)->onMove = [&seen](CTaskInfo*) {
        seen = GetWheelNotches();
        return TaskContinue;
    };
    Frames(1);
    EXPECT_EQ(seen, 2);
    Frames(1);
    EXPECT_EQ(seen, 0);
}

}  // namespace
