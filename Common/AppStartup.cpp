/*
 * Brings the program from its first log line to a booted graphics device, or records and shows why
 * it cannot run. InitApplication works in stages that build on each other: the folders come first
 * because the settings are read from the save folder, the settings place the window, and the boot
 * dialog and device need both the window and the Direct3D object. Fatal failures are recorded as
 * an exit error, and AbandonStartup then shows it and undoes what was loaded. The command-line
 * word "setting" leaves this path after the folders and opens only the settings sheet.
 */
#include "Common/AppStartup.h"

#include <sstream>
#include <string>

#include "Common/AppFolders.h"
#include "Common/AppResources.h"
#include "Common/BootDevice.h"
#include "Common/BootSetting.h"
#include "Common/CursorLoader.h"
#include "Common/DisplayMode.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/MainWindow.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/SaveFilePrompt.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SystemOption/BootSettingDialog.h"
#include "Common/SystemOption/SettingListProp.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/WinUtil.h"
#include "Common/main.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/user/SkipText.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/SystemInfo.h"
#include "Platform/Window/Accelerator.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/ScreenSaver.h"

IDirect3D9* g_Direct3D = nullptr;
HINSTANCE g_Instance = nullptr;

namespace {

constexpr int kWheelStep = 120;
constexpr DWORD kWheelCarryTimeout = 1000;

// Leading blanks are skipped and the rest of the line is ignored, so "  boot x" gives "boot". A
// null or blank command line gives an empty string, which matches no option.
std::string FirstWord(LPCSTR commandLine)
{
    std::istringstream words(commandLine ? commandLine : "");
    std::string word;
    words >> word;
    return word;
}

void LogBootLines()
{
    ReportMessage(SRC_LOC, REPORT_INFO, "\"%s\" boot.", kProgramName);
    ReportMessage(SRC_LOC, REPORT_INFO, "%s : release build", GetGameConstString(GCS_PROGRAM_NAME));
    ReportMessage(SRC_LOC, REPORT_INFO, "ExeEdition:Trial:CD");
    ReportMessage(SRC_LOC, REPORT_INFO, "Main Thread ID : 0x%x", GetCurrentThreadId());
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    ReportMessage(SRC_LOC, REPORT_INFO,
                  "pc spec.\n  active processor mask = 0x%08x \n  number of processer = %u \n"
                  "  processer architecture = %u \n  processer type = %u \n  processer level = 0x%08x \n"
                  "  processer revision = 0x%08x \n",
                  static_cast<DWORD>(info.dwActiveProcessorMask), info.dwNumberOfProcessors,
                  info.wProcessorArchitecture, info.dwProcessorType, info.wProcessorLevel, info.wProcessorRevision);
}

HRESULT LoadVariableDefinitionFile()
{
    CPartialFile file;
    HRESULT hr = OpenArchiveContent(&file, GetGameConstString(GCS_SCENARIO_ARCHIVE),
                                    GetGameConstString(GCS_VARIABLE_DEFINITIONS), nullptr);
    if (SUCCEEDED(hr))
        hr = LoadVariableDefinitions(&file);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Runs the stored position and the desktop's work area through PlaceMainWindow and writes the
// answer back, so the settings hold the position really chosen.
void PlaceStoredWindow(bool centre)
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const POINT placed =
        PlaceMainWindow(centre, POINT{g_SystemInf.GetWindowLeft(), g_SystemInf.GetWindowTop()}, work);
    g_SystemInf.SetWindowPosition(placed.x, placed.y);
}

// The end of a start-up that does not reach the loop.
bool AbandonStartup()
{
    ShowExitError(nullptr);
    // With a window, WM_DESTROY is sent and handled before SendMessageA returns. Without one, the
    // read-text memory and the scenario variables are released here; ShutdownApplication releases
    // the same two.
    if (g_MainWindow) {
        SendMessageA(g_MainWindow, WM_DESTROY, 0, 0);
    } else {
        for (CBitSwitchDynamic& memory : g_ReadTextMemory)
            memory.Clear();
        UnloadScenarioVariables();
    }
    return false;
}

}  // namespace

bool InitLogAndPaths()
{
    char modulePath[MAX_PATH + 1] = {};
    // The size passed is one less than the zeroed buffer, so the path stays terminated even when
    // it is cut off.
    GetModuleFileNameA(nullptr, modulePath, MAX_PATH);
    std::string logPath = modulePath;
    // Keeps the last backslash: "C:\Game\a.exe" becomes "C:\Game\". With no backslash, npos + 1
    // wraps to 0 and the whole string is erased, which leaves the log name relative to the current
    // folder.
    logPath.erase(logPath.find_last_of('\\') + 1);
    OpenLog((logPath + kProgramName + ".log").c_str());
    if (!InitExecutableFolder(modulePath) || GetOwnVersion(modulePath) < 0)
        return false;
    LogBootLines();
    SetPlainReportSink(nullptr);
    SetReportSink(nullptr);
    ProbeCpuFeatures(&g_CpuFeatures);
    CoInitialize(nullptr);
    InitCommonControls();
    // The order matters: the save path is built on the install folder that InitDataFolders sets,
    // and PrepareSaveFolder works on that path. The first failure stops the rest.
    if (!InitDataFolders() || !InitSaveFolderPath() || !PrepareSaveFolder())
        return false;
    ReportMessage(SRC_LOC, REPORT_INFO, "ExeDir : %s", GetAppFolder(AppFolder::Executable));
    ReportMessage(SRC_LOC, REPORT_INFO, "SaveDir : %s", GetAppFolder(AppFolder::Save));
    return true;
}

HRESULT InitSettingsAndWindow(HINSTANCE instance, int)
{
    ReportMessage(SRC_LOC, REPORT_INFO, "app initialization start.");
    CrtSrand(GetTickCount());
    HRESULT hr = LoadVariableDefinitionFile();
    if (FAILED(hr))
        return hr;
    const LPCSTR save = GetAppFolder(AppFolder::Save);
    bool newSettings = false;
    bool newGlobalSave = false;
    if (FAILED(hr = PrepareSystemSettings(save, &newSettings)) || FAILED(hr = PrepareGlobalSave(save, &newGlobalSave)))
        return hr;
    if (FAILED(hr = CheckDisplayMode(g_SystemInf.IsWindowed(), &g_ForcedFullScreen)))
        return hr;
    g_WindowState |= WINDOW_STATE_DISPLAY_USABLE;
    // Makes IsWindowed agree with the forced mode for the code that asks later, such as the branch
    // in StoreBootBlock.
    if (g_ForcedFullScreen)
        g_SystemInf.SetWindowed(false);
    // Freshly made settings have no position chosen by the user, so the window is centred then.
    PlaceStoredWindow(newSettings);

    g_InputPlus.SetClientSize(MAIN_CLIENT_WIDTH, MAIN_CLIENT_HEIGHT);
    SetWheelStep(kWheelStep);
    SetWheelCarryTimeout(kWheelCarryTimeout);

    // Must come before LoadCursors and LoadAcceleratorsA, which ask for these resources by id.
    RegisterAppResources();
    hr = LoadCursors(instance, g_CursorTable);
    if (FAILED(hr))
        return hr;
    // A partial load is a success code that passed the FAILED test above, so the user is warned
    // and start-up continues with substitutes.
    if (hr == CURSORS_PARTIAL)
        MessageBoxFormat(nullptr, MB_ICONWARNING, nullptr,
                         "カーソルを読み込めませんでした。\n一部のカーソルは代替カーソルが使用されます。");
    if (!RegisterMainWindowClass(instance) || !CreateMainWindow(instance))
        return ReportError(SRC_LOC, E_FAIL);
    // ES_CONTINUOUS makes the state last until the next call, so one call here covers the run
    // until shutdown resets it.
    SetThreadExecutionState(g_SystemInf.IsDisplayKeptOn() ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
    SetForegroundWindow(g_MainWindow);
    ReportMessage(SRC_LOC, REPORT_INFO, "window was created.\n");

    const LPCSTR data = GetAppFolder(AppFolder::HdData);
    if (FAILED(hr = LoadEudcDefinitions(data))) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    hr = RegisterFonts(data);
    // Tested before FAILED because a bad font row only costs some characters; other failures end
    // start-up.
    if (hr == E_FONT_ROW_FAILED) {
        MessageBoxFormat(nullptr, MB_ICONWARNING, nullptr,
                         "フォントテーブルの構築に失敗しました。\n一部の文字は正常に表示できません。");
    } else if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    g_MainAccelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_MAIN_ACCELERATORS));
    g_Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    // Direct3DCreate9 answers null instead of an error code, so the exit error is recorded here.
    if (!g_Direct3D) {
        SetExitError(SRC_LOC, EXIT_ERROR_D3D_INIT, EXIT_ERROR_TYPE_NONE, 0);
        return E_FAIL;
    }
    return S_OK;
}

bool RunSettingMode()
{
    const LPCSTR save = GetAppFolder(AppFolder::Save);
    // A failed load is treated as missing settings: defaults are set, the window is centred, and
    // the save below creates the file.
    if (FAILED(LoadSystemSettings(save))) {
        MessageBoxFormat(nullptr, MB_ICONINFORMATION, nullptr, "システム設定が見つかりませんでした。\n新規に作成します。");
        ReportMessage(SRC_LOC, REPORT_INFO, "system setting is newly created.\n");
        ResetSystemSettings();
        PlaceStoredWindow(true);
    }
    g_GamePadsInUse = g_SystemInf.IsGamePadEnabled();
    // The sheet works on the global settings and key assignments, and the file is written after it
    // closes, whatever its outcome.
    RunSettingListProp(nullptr, &g_SystemInf, &g_KeyAssignInfo, true);
    SaveSystemSettings(save);
    return true;
}

bool InitApplication(HINSTANCE instance, LPCSTR commandLine, int showMode)
{
    InitLog();
    g_Instance = instance;
    SetMainThreadId(GetCurrentThreadId());
    if (!InitLogAndPaths()) {
        SetExitError(SRC_LOC, EXIT_ERROR_GENERAL, EXIT_ERROR_TYPE_NONE, 0);
        return AbandonStartup();
    }
    const std::string word = FirstWord(commandLine);
    if (word == "setting") {
        ReportMessage(SRC_LOC, REPORT_INFO, "command line option : setting");
        RunSettingMode();
        // False does not mean failure here; it only keeps the main loop from running.
        return false;
    }
    const bool forceBootDialog = word == "boot";
    if (forceBootDialog)
        ReportMessage(SRC_LOC, REPORT_INFO, "command line option : boot");

    const HRESULT hr = InitSettingsAndWindow(instance, showMode);
    // This code also satisfies FAILED, so it is tested first. No exit error is recorded for it,
    // which keeps a refused prompt quiet.
    if (hr == E_USER_CANCELLED) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return AbandonStartup();
    }
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return AbandonStartup();
    }

    g_GamePadsInUse = g_SystemInf.IsGamePadEnabled();
    BootSetting boot{};
    GetBootRecordFromSettings(g_SystemInf, g_ForcedFullScreen, &boot);
    if (forceBootDialog)
        g_SystemInf.SetBootDialogEnabled(true);
    int centre[2] = {};
    if (!ShowBootSettingDialog(instance, g_MainWindow, g_Direct3D, &boot, &g_DeviceInfoList, centre))
        return AbandonStartup();
    LogBootSetting(boot);
    // The dialog answers with a centre point while the settings store the top left corner. With an
    // 800 by 600 client, a centre of (960, 540) is stored as (560, 240).
    g_SystemInf.SetWindowPosition(centre[0] - MAIN_CLIENT_WIDTH / 2, centre[1] - MAIN_CLIENT_HEIGHT / 2);
    SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));

    const HRESULT booted = BootDevice(instance, g_Direct3D, boot);
    if (FAILED(booted)) {
        SetExitErrorHr(SRC_LOC, booted);
        return AbandonStartup();
    }
    return true;
}
