/*
 * Holds the window, timer and focus state the rest of the program shares, and runs the program
 * from start to exit. WinMain lets one instance through, initialises, gives the task controller's
 * root its first move function and stays in the message loop until that returns an exit code. The
 * closing steps at the end run whether or not initialisation succeeded.
 */
#include "Common/main.h"

#include "Common/AppStartup.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/InitialTask.h"
#include "Common/MainLoop.h"
#include "Common/MainWindow.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/Utilitys/WinUtil.h"
#include "Lib/app/Report.h"
#include "Platform/Entry/WinMain.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/SystemInfo.h"

FrameTimer g_FrameTimer;
HWND g_MainWindow = nullptr;
HACCEL g_MainAccelerators = nullptr;
DWORD g_WindowState = 0;
UINT g_StartSlot = 0;
BYTE g_RunWhileInactive = 0;
bool g_ForcedFullScreen = false;
bool g_HasFocus = false;
bool g_FocusGained = false;

namespace {

DWORD g_mainThreadId = 0;

}  // namespace

DWORD GetMainThreadId()
{
    return g_mainThreadId;
}

void SetMainThreadId(DWORD threadId)
{
    g_mainThreadId = threadId;
}

bool IsMainThread()
{
    return GetCurrentThreadId() == g_mainThreadId;
}

void RequestQuit()
{
    ShowExitError(g_MainWindow);
    // Posted rather than sent, so RequestQuit returns first and the message loop handles the
    // destroy later.
    PostMessageA(g_MainWindow, WM_APP_DESTROY, 0, 0);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showMode)
{
    // A second start only brings the running instance to the front.
    const char* const instanceKey = GetGameConstString(GCS_INSTANCE_KEY);
    if (!CheckSingleInstance(instanceKey, instanceKey, nullptr))
        return 0;
    int exitCode = 0;
    if (InitApplication(instance, commandLine, showMode)) {
        g_TaskController->Root()->SetMoveFunc(Initial_Start, nullptr);
        // These two bits make 0x5, not the full 0xF: frames still wait for the display and
        // not-minimised bits.
        g_WindowState |= WINDOW_STATE_STARTED | WINDOW_STATE_DEVICE_USABLE;
        ReportMessage(SRC_LOC, REPORT_INFO, "main massage loop - enter");
        // Asks Windows for 1 ms timer resolution; it must be paired with timeEndPeriod of the same
        // value.
        timeBeginPeriod(1);
        exitCode = RunMessageLoop();
        timeEndPeriod(1);
        ReportMessage(SRC_LOC, REPORT_INFO, "main massage loop - leave");
    }
    ShowExitError(nullptr);
    // A run that ends on a fatal error tells its caller so.
    if (WasExitErrorShown() && exitCode == 0)
        exitCode = 1;
    CoUninitialize();
    EndLog();
    return exitCode;
}
