#include "Common/main.h"

#include <string>

#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Lib/app/CRC.h"
#include "Lib/app/Report.h"
#include "Platform/Entry/WinMain.h"
#include "Common/MainWindow.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/Timer.h"

FrameTimer g_FrameTimer;
HWND g_MainWindow = nullptr;
HACCEL g_MainAccelerators = nullptr;
DWORD g_WindowState = 0;
bool g_ForcedFullScreen = false;
bool g_HasFocus = false;
bool g_FocusGained = false;

namespace {

DWORD g_mainThreadId = 0;

// The log lives beside the executable: the program path with its file name replaced.
std::string LogPathBesideExecutable()
{
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + kProgramName + ".log";
}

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
    PostMessageA(g_MainWindow, WM_APP_DESTROY, 0, 0);
}

void ShutdownApplication(HWND window)
{
    KillTimer(window, MAIN_WINDOW_TIMER);
    g_WindowState = 0;
    g_MainWindow = nullptr;
    PostQuitMessage(0);
}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InitLog();
    SetMainThreadId(GetCurrentThreadId());
    OpenLog(LogPathBesideExecutable().c_str());
    ReportMessage(SRC_LOC, REPORT_INFO, "\"%s\" boot.", kProgramName);
    ReportMessage(SRC_LOC, REPORT_INFO, "%s : release build", GetGameConstString(GCS_PROGRAM_NAME));
    ReportMessage(SRC_LOC, REPORT_INFO, "ExeEdition:Trial:CD");
    ReportMessage(SRC_LOC, REPORT_INFO, "Main Thread ID : 0x%x", GetCurrentThreadId());
    SetPlainReportSink(nullptr);
    SetReportSink(nullptr);
    ProbeCpuFeatures(&g_CpuFeatures);
    ShowExitError(nullptr);
    EndLog();
    return 0;
}
