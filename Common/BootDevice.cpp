/*
 * Brings the program up around its Direct3D 9 device. BootDevice shows the main window and creates
 * the device from the boot settings, then starts the UI root, the worker thread, the task
 * controller, the automatic save state, input, sound and the window timer, in that order. A
 * failing step ends the boot at once without undoing the earlier ones, except that game pads may
 * fail unnoticed. The lost and reset callbacks are registered before the device exists and hand
 * the event to g_TaskController.
 */
#include "Common/BootDevice.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DisplayMode.h"
#include "Common/Initial.h"
#include "Common/MainWindow.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/Window/Timer.h"

CDI g_DI;
// Global because g_InputPlus is given the addresses of these elements.
CJoyStick g_JoySticks[GAME_PAD_SLOT_COUNT];
bool g_GamePadsInUse = false;

namespace {

constexpr DWORD kKeyRepeatDelay = 400;
constexpr DWORD kKeyRepeatInterval = 33;
// In milliseconds, so about ten timer messages a second.
constexpr UINT kMainWindowTimerPeriod = 100;

// The driver version packs four 16-bit numbers into 64 bits: a HighPart of 0x0006000E prints as
// 6.14, and LowPart supplies the last two.
void LogAdapterIdentifier(const D3DADAPTER_IDENTIFIER9& id)
{
    const GUID& g = id.DeviceIdentifier;
    ReportMessage(SRC_LOC, REPORT_INFO,
                  "AdapterIdentifier :\n  Driver=\"%s\"\n  Description=\"%s\"\n  DeviceName=\"%s\"\n"
                  "  DriverVersion=%u.%u.%u.%u\n  VendorId=0x%08x\n  DeviceId=0x%08x\n  SubSysId=0x%08x\n"
                  "  Revision=0x%08x\n"
                  "  DeviceIdentifier={%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\n  WHQLLevel=0x%08x\n",
                  id.Driver, id.Description, id.DeviceName, static_cast<UINT>(id.DriverVersion.u.HighPart >> 16),
                  static_cast<UINT>(id.DriverVersion.u.HighPart & 0xFFFF),
                  static_cast<UINT>(id.DriverVersion.u.LowPart >> 16),
                  static_cast<UINT>(id.DriverVersion.u.LowPart & 0xFFFF), id.VendorId, id.DeviceId, id.SubSysId,
                  id.Revision, g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7], id.WHQLLevel);
}

// Needs g_MainWindow to exist already. Apart from creating the device, it sets the windowed flag
// in g_SystemInf, which the present parameters and the graphics mode below are taken from.
HRESULT CreateGraphicsDevice(IDirect3D9* direct3d, const BootSetting& boot)
{
    const HWND window = g_MainWindow;
    g_Graphics.SetWindowStyles(CGraphics::MODE_WINDOWED, MAIN_WINDOWED_STYLE, 0);
    g_Graphics.SetWindowStyles(CGraphics::MODE_FULLSCREEN, MAIN_FULL_SCREEN_STYLE, MAIN_FULL_SCREEN_EX_STYLE);
    // The window gets the windowed style and its saved position whichever mode is booted, and is
    // on screen before the device is created.
    g_Graphics.ApplyWindowStyle(window, CGraphics::MODE_WINDOWED, BOOT_SCREEN_WIDTH, BOOT_SCREEN_HEIGHT, false);
    SetWindowPos(window, nullptr, g_SystemInf.GetWindowLeft(), g_SystemInf.GetWindowTop(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(window);

    D3DFORMAT backBufferFormat = static_cast<D3DFORMAT>(boot.ScreenFormat);
    D3DFORMAT screenFormat = backBufferFormat;
    // A ScreenFormat of 0 means windowed. The back buffer format then stays D3DFMT_UNKNOWN, with
    // which Direct3D 9 takes the current display format, while the full-screen format has to be
    // looked up in the device list. Any other value selects full screen and serves as both
    // formats.
    if (boot.ScreenFormat == 0) {
        g_SystemInf.SetWindowed(true);
        const CDeviceInfo* const info = g_DeviceInfoList.FindByAdapter(static_cast<INT>(boot.AdapterID));
        screenFormat = info ? info->GetPreferredScreenFormat(static_cast<D3DDEVTYPE>(boot.DeviceType)) : D3DFMT_UNKNOWN;
        if (screenFormat == D3DFMT_UNKNOWN)
            return ReportError(SRC_LOC, E_FAIL);
    } else {
        g_SystemInf.SetWindowed(false);
    }
    ReportMessage(SRC_LOC, REPORT_INFO, "BootMode : adapter=%u, type=%u, screen=%u, texture=%u", boot.AdapterID,
                  boot.DeviceType, boot.ScreenFormat, boot.TextureFormat);
    D3DADAPTER_IDENTIFIER9 identifier{};
    // The identifier is wanted for the log alone, so a failure here does not stop the boot.
    if (SUCCEEDED(direct3d->GetAdapterIdentifier(boot.AdapterID, 0, &identifier)))
        LogAdapterIdentifier(identifier);

    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = boot.Width;
    parameters.BackBufferHeight = boot.Height;
    parameters.BackBufferFormat = backBufferFormat;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = g_SystemInf.IsWindowed();
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    // Direct3D 9 does not let multisampled back buffers be locked, so this flag depends on
    // D3DMULTISAMPLE_NONE above.
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    parameters.PresentationInterval = boot.VSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    // D3DCREATE_MULTITHREADED makes Direct3D guard its calls with a lock, which is required as
    // soon as more than one thread uses the device.
    const DWORD behaviour = (boot.HardwareTnL ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                              : D3DCREATE_SOFTWARE_VERTEXPROCESSING) |
                            D3DCREATE_MULTITHREADED;

    g_Graphics.Reset(g_SystemInf.IsWindowed() ? CGraphics::MODE_WINDOWED : CGraphics::MODE_FULLSCREEN, false);
    g_Graphics.SetWindowedPosition(g_SystemInf.GetWindowLeft(), g_SystemInf.GetWindowTop());
    g_Graphics.SetResetCallbacks(OnDeviceLost, OnDeviceReset, nullptr);
    SCreateDeviceParam param;
    param.direct3d = direct3d;
    param.adapter = boot.AdapterID;
    param.deviceType = static_cast<D3DDEVTYPE>(boot.DeviceType);
    param.focusWindow = window;
    param.behaviorFlags = behaviour;
    // Points to a local variable, valid only until this function returns.
    param.parameters = &parameters;
    param.fullScreenFormat = screenFormat;
    param.defaultTextureFormat = static_cast<D3DFORMAT>(boot.TextureFormat);
    param.textureFilter = boot.TextureFilter;
    param.mipmapsAllowed = boot.MipMap != 0;
    const HRESULT hr = g_Graphics.CreateDevice(param);
    if (FAILED(hr)) {
        // An unavailable mode gets an exit error of its own, apart from other device failures;
        // both carry the HRESULT.
        SetExitError(SRC_LOC, hr == D3DERR_NOTAVAILABLE ? EXIT_ERROR_MODE_UNSUPPORTED : EXIT_ERROR_DEVICE_INIT,
                     EXIT_ERROR_TYPE_HR, static_cast<DWORD>(hr));
        return hr;
    }
    // Direct3D gives a rounded estimate, used here for the log only.
    const UINT memory = g_Graphics.GetDevice()->GetAvailableTextureMem();
    char size[BYTE_SIZE_TEXT_SIZE];
    FormatByteSize(size, memory);
    ReportMessage(SRC_LOC, REPORT_INFO, "AvailableTextureMem : %sB ( %u byte )", size, memory);
    return S_OK;
}

// DirectInput is initialised even when pads are not in use, since Init is tested first. A pad
// keeps its own index: if pad 0 fails its setup and pad 1 succeeds, slot 1 is filled and slot 0 is
// left alone.
void SetUpGamePads(HINSTANCE instance)
{
    if (FAILED(g_DI.Init(instance)) || !g_GamePadsInUse)
        return;
    for (UINT i = 0; i < g_DI.GetCount() && i < GAME_PAD_SLOT_COUNT; ++i)
        if (g_JoySticks[i].Setup(g_DI.GetJoyStick(i), g_MainWindow, false))
            g_InputPlus.SetPad(i, &g_JoySticks[i]);
}

}  // namespace

// Reports failure while there is no task controller, as during the device creation in BootDevice,
// and when the broadcast itself fails.
bool OnDeviceLost(CGraphics*, LPVOID)
{
    if (!g_TaskController || !g_TaskController->BroadcastDeviceLost())
        return ReportError(SRC_LOC, false);
    return true;
}

bool OnDeviceReset(CGraphics*, LPVOID)
{
    if (!g_TaskController || !g_TaskController->BroadcastDeviceReset())
        return ReportError(SRC_LOC, false);
    return true;
}

HRESULT BootDevice(HINSTANCE instance, IDirect3D9* direct3d, const BootSetting& boot)
{
    HRESULT hr = CreateGraphicsDevice(direct3d, boot);
    if (FAILED(hr))
        return hr;
    // Comes after the device creation, so settings with which no device could be made are not
    // stored here.
    StoreBootRecordInSettings(boot, &g_SystemInf);
    if (!g_UIControl.InitRoot())
        return ReportError(SRC_LOC, E_FAIL);
    const DWORD worker = g_ThreadWorker.Start(g_MainWindow, WM_APP_JOB_FINISHED);
    if (worker != TWR_OK)
        return ThreadWorkerErrorToHResult(worker);
    // The controller is handed the UI control and the graphics object, so both are set up before
    // it.
    g_TaskController = std::make_unique<CTaskController>();
    if (!g_TaskController->Init(&g_UIControl, &g_Graphics))
        return E_FAIL;
    // The ring continues from the automatic saves on disk, oldest overwritten next.
    RebuildAutoSaveState();
    SetUpGamePads(instance);
    g_InputPlus.SetKeyRepeat(kKeyRepeatDelay, kKeyRepeatInterval);
    ApplyKeyAssignToInput(&g_InputPlus, &g_KeyAssignInfo);
    // The static sounds are loaded only once the sound system is up.
    if (!InitSound(g_MainWindow) || !LoadStaticSe())
        return ReportError(SRC_LOC, E_FAIL);
    // Started last, so that no tick of this timer arrives while the parts above are still being
    // set up.
    SetTimer(g_MainWindow, MAIN_WINDOW_TIMER, kMainWindowTimerPeriod, nullptr);
    return S_OK;
}
