/*
 * Pumps the main thread's messages one at a time and, once the queue is empty, either blocks for
 * the next one or runs a frame. A frame checks the device, advances g_FrameTimer, samples input,
 * runs the task controller, presents and then sleeps as the pacing asks. The window procedure runs
 * inside the dispatch, so the focus and window-state flags it writes are plain globals read here
 * between messages. Time and waiting go through g_host, which can be swapped.
 */
#include "Common/MainLoop.h"

#include "Common/FrameGraphics.h"
#include "Common/FramePacing.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/KeepAlive.h"
#include "Common/MainWindow.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/SkipMode.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/Tasks/Movie.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/Accelerator.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/ScreenSaver.h"

BYTE g_MouseActive = 0;

namespace {

constexpr DWORD kClickActions = 0x1 | 0x2;
constexpr DWORD kFastForwardAction = 0x1000;
// A keep-alive holds the screen saver off a little longer than its period.
constexpr DWORD kScreenSaverHold = 2 * CKeepAlive::PERIOD;

constexpr MainLoopHost kSystemHost{timeGetTime, Sleep, WaitMessage};
MainLoopHost g_host = kSystemHost;

struct FrameState {
    FrameRateCounter frameRate;
    DWORD displayedFrameRate = 0;
    CKeepAlive keepAlive;
    LPARAM mousePosition = 0;
};
FrameState g_frame;

// The cursor in client coordinates, packed as in a mouse message.
LPARAM ClientCursorPosition()
{
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(g_MainWindow, &point);
    return MAKELPARAM(point.x, point.y);
}

// A held click wins over other actions, and fast-forward alone decides nothing: 0x1001 sets 1,
// 0x1010 sets 0, and 0x1000 keeps what the cursor movement gave.
void UpdateMouseActivity(DWORD held)
{
    if (held & kClickActions)
        g_MouseActive = 1;
    else if (held & ~(kClickActions | kFastForwardAction))
        g_MouseActive = 0;
}

void CountFrame(DWORD now)
{
    g_frame.frameRate.Tick(now);
    if (g_frame.frameRate.framesPerSecond == g_frame.displayedFrameRate)
        return;
    SetWindowTextA(g_MainWindow, GetGameConstString(GCS_GAME_TITLE));
    g_frame.displayedFrameRate = g_frame.frameRate.framesPerSecond;
}

void PaceFrame(DWORD now)
{
    const bool verticalSync = FrameDevice().IsVSyncOn();
    // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFF0 and a now of
    // 0x10 give 32.
    const FramePacing pacing{now - g_FrameTimer.previousStart,
                             CSystemInf::GetFrameInterval(),
                             g_SkipMode != 0,
                             (g_InputPlus.GetActionHeld() & kFastForwardAction) != 0,
                             verticalSync,
                             g_FrameTimer.discardNextStep,
                             IsWaitScreenShown() || g_ThreadWorker.IsBusy()};
    g_host.sleep(GetFrameSleepTime(pacing));
}

}  // namespace

void SetMainLoopHost(const MainLoopHost* host)
{
    g_host = host ? *host : kSystemHost;
}

DWORD GetDisplayedFrameRate()
{
    return g_frame.displayedFrameRate;
}

bool ShouldWaitForMessage()
{
    // Lost focus stops frames only when the setting asks for it and g_RunWhileInactive is clear; a
    // missing state bit or a minimised window stops them regardless.
    const bool paused = !g_HasFocus && g_SystemInf.IsPauseWhenInactive() && !g_RunWhileInactive;
    return paused || (g_WindowState & WINDOW_STATE_ALL) != WINDOW_STATE_ALL || IsIconic(g_MainWindow);
}

int RunMessageLoop()
{
    MSG message;
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            // A message taken as an accelerator must not be dispatched as well, or its key would
            // be handled twice.
            if (!TranslateAcceleratorA(g_MainWindow, g_MainAccelerators, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        } else if (ShouldWaitForMessage()) {
            g_host.waitMessage();
        } else if (!RunFrame()) {
            // Requesting the quit does not leave the loop; only WM_QUIT does, so messages are
            // still served until it arrives.
            RequestQuit();
        }
    }
}

void SampleFrameInput(LPARAM cursor, bool padFlag, bool suppress, DWORD step)
{
    g_InputPlus.SetMousePos(cursor);
    // Compare before storing the new position, or no movement would ever be seen.
    g_MouseActive = cursor != g_frame.mousePosition ? 1 : 0;
    g_frame.mousePosition = cursor;
    g_InputPlus.Update(padFlag, suppress, step);
    UpdateMouseActivity(g_InputPlus.GetActionHeld());
}

bool RunFrame()
{
    IFrameDevice& device = FrameDevice();
    if (FAILED(device.TestCooperativeLevel())) {
        if (const HRESULT hr = device.RestoreLostDevice(); FAILED(hr)) {
            SetExitError(SRC_LOC, EXIT_ERROR_GENERAL, EXIT_ERROR_TYPE_HR, static_cast<DWORD>(hr));
            return false;
        }
        // Still lost: the program goes on, but the whole frame is skipped, timer tick included.
        if (device.IsLost())
            return true;
        device.ClearWasReset();
        // Set here so that the tick below, which spans the time without a device, already sees it.
        g_FrameTimer.discardNextStep = true;
    }

    g_FrameTimer.Tick(g_host.now());
    if (g_PlayTimeCounting)
        AddPlayTime(g_FrameTimer.rawStep);
    g_ThreadWorker.AddWaitTime(g_FrameTimer.rawStep);
    if (!device.HasDevice())
        return false;

    const bool inFront = GetForegroundWindow() == g_MainWindow;
    // g_FocusGained is cleared only at the end of a full frame, so a frame skipped for a lost
    // device leaves it for the next one.
    SampleFrameInput(ClientCursorPosition(), g_HasFocus && inFront, g_FocusGained, g_FrameTimer.timeStep);
    const DWORD held = g_InputPlus.GetActionHeld();
    if (g_frame.keepAlive.Step(g_FrameTimer.rawStep, inFront, held, g_InputPlus.GetActionPressed()))
        HoldOffScreenSaver(kScreenSaverHold);

    VoicePlaybackFadeTick(g_FrameTimer.timeStep);
    if (!g_TaskController || !g_TaskController->Run())
        return false;
    PlayRequestedSystemSound();
    // The failure is not acted on here; the check at the top of the next frame deals with the
    // device.
    if (!IsMoviePlaying() && FAILED(device.Present()))
        device.TestCooperativeLevel();

    CountFrame(g_host.now());
    // The clock is read anew so that the time CountFrame took is part of the pacing.
    PaceFrame(g_host.now());

    EndWheelFrame(g_FrameTimer.timeStep);
    g_InputPlus.EndFrame();
    g_FrameTimer.previousEnd = g_host.now();
    g_FocusGained = false;
    return true;
}
