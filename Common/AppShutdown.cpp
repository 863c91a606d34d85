/*
 * Takes the running program down in one pass: tasks and objects end first, then the settings and
 * the global save are written, then textures, sound, fonts and input are released, and last the
 * message loop is told to quit. The writes come while the window and the graphics object can still
 * tell the position and format to be stored. The texture and vertex buffer releases come before
 * the device is destroyed, and the device goes before the Direct3D object that made it.
 */
#include <functional>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/AppFolders.h"
#include "Common/AppStartup.h"
#include "Common/BackLogControl/BackLog.h"
#include "Common/BootDevice.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/InitialTask.h"
#include "Common/MainWindow.h"
#include "Common/Menu/MenuBase.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/SystemTray.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Common/main.h"
#include "Game/slgpart/BloomTexture.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/ThreadWorker.h"
#include "Lib/user/SkipText.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/ScreenSaver.h"
#include "Platform/Window/Timer.h"

namespace {

constexpr DWORD kShutdownPause = 500;

// Writes until it succeeds or the user answers No to the question of the row.
void SaveWithRetry(const std::function<HRESULT()>& save, UINT questionRow)
{
    for (;;) {
        const HRESULT hr = save();
        if (SUCCEEDED(hr))
            return;
        // Each failed try is logged before the question; answering No gives up this save only, and
        // the shutdown goes on.
        ReportErrorHResult(SRC_LOC, hr);
        if (MessageBoxFormat(nullptr, MB_YESNO | MB_ICONQUESTION, nullptr, "%s", GetGameConstString(questionRow)) !=
            IDYES)
            return;
    }
}

// Copies the window position and screen format into g_SystemInf, so it must run before
// SaveSystemSettings writes them out.
void StoreBootBlock(HWND window)
{
    SystemBootSetting boot = g_SystemInf.GetBootSetting();
    if (g_SystemInf.IsWindowed()) {
        WINDOWPLACEMENT placement{};
        placement.length = WINDOWPLACEMENT_SIZE;
        // rcNormalPosition is the restored rectangle, so a window minimised at exit still stores
        // its usual place. If the call fails, the position already in the settings stays.
        if (GetWindowPlacement(window, &placement))
            g_SystemInf.SetWindowPosition(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
        boot.screenFormat = 0;
    } else {
        boot.screenFormat = g_Graphics.GetBackBufferFormat();
    }
    g_SystemInf.SetBootSetting(&boot);
}

}  // namespace

void ShutdownApplication(HWND window)
{
    KillTimer(window, MAIN_WINDOW_TIMER);
    // Tasks hear of the shutdown while they still exist; the controller is reset only further
    // down.
    if (g_TaskController)
        g_TaskController->Broadcast(TASK_NOTIFY_SHUTDOWN, 0);

    g_WindowState = 0;
    g_AdvObjectManager.DeleteAllObjects();
    GlobalSoundManager.DeleteAllObjects();
    g_TaskController.reset();
    g_ThreadWorker.Stop();
    ReportMessage(SRC_LOC, REPORT_INFO, "worker thread stopped.");

    StoreBootBlock(window);
    const LPCSTR save = GetAppFolder(AppFolder::Save);
    SaveWithRetry([save] { return SaveSystemSettings(save); }, GCS_SETTINGS_WRITE_RETRY);
    SaveWithRetry([save] { return SaveGlobalSave(save); }, GCS_GLOBAL_SAVE_WRITE_RETRY);

    GlobalSoundManager.Release();
    g_AdvObjectManager.Release();
    g_UIControl.DestroyRoot();
    GsMenu::ReleaseMenuBase();
    UnloadScenarioVariables();
    ResetAutoSaveState();
    for (CBitSwitchDynamic& memory : g_ReadTextMemory)
        memory.Clear();
    ReleaseStaticSe();
    ReleaseDialogTextures();
    ReleaseBackLogTexture();
    ReleaseSystemTrayTexture();
    ReleaseWindowSkins();
    ReleaseWaitIconTexture();
    ReleaseSaveLoadSkins();
    ReleaseSaveScreenCapture();
    ReleaseTransManager();
    Sleep(kShutdownPause);

    ReleaseScreenWorkTexture();
    ReleaseBloomTextures();
    ReleaseSpriteVertexBuffer();
    g_Graphics.DestroyDevice();
    // The pointer is null when start-up ended before Direct3DCreate9 succeeded.
    if (g_Direct3D) {
        g_Direct3D->Release();
        g_Direct3D = nullptr;
    }
    ShutdownSound();
    ReleaseFonts();
    ReleaseEudc();
    g_InputPlus.ClearAssignments();
    for (CJoyStick& pad : g_JoySticks)
        pad.Release();
    g_DI.Release();

    g_MainWindow = nullptr;
    // ES_CONTINUOUS alone withdraws the request to keep the display on that start-up may have
    // made.
    SetThreadExecutionState(ES_CONTINUOUS);
    PostQuitMessage(0);
}
