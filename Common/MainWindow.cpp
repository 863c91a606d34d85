/*
 * Turns window messages into shared state and calls: MainWndProc keeps g_HasFocus and the bits of
 * g_WindowState, which decide in the main loop whether frames run, and passes keys, buttons and
 * the wheel on to input. Closing may ask the player and then goes through the default procedure to
 * WM_DESTROY, while WM_APP_DESTROY destroys the window without asking. The mouse's last hit test
 * is remembered so that the timer and button messages can refresh the cursor. The class has to be
 * registered before the window is created, because both use the same class name string.
 */
#include "Common/MainWindow.h"

#include "Common/CursorTable.h"
#include "Common/FrameGraphics.h"
#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/Tasks/Movie.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gdi/GdiObjects.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/Keyboard.h"
#include "Platform/Window/MessageBox.h"

HCURSOR g_CursorTable[CURSOR_TABLE_SIZE] = {};

namespace {

constexpr DWORD kMainWindowStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr UINT kQuitConfirmation = 8;

// WM_TIMER and the button messages carry no hit test, so the latest WM_NCHITTEST answer is kept
// for them. Leaving the window resets it to HTNOWHERE, for which UpdateCursor does nothing.
struct MouseTracking {
    LRESULT lastHitTest = HTNOWHERE;
    bool tracking = false;
};
MouseTracking g_mouse;
HCURSOR g_classCursor = nullptr;

bool IsAllWindowStateSet()
{
    return (g_WindowState & WINDOW_STATE_ALL) == WINDOW_STATE_ALL;
}

LRESULT OnSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wParam == SIZE_MINIMIZED) {
        g_WindowState &= ~WINDOW_STATE_NOT_MINIMISED;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (wParam != SIZE_RESTORED)
        return DefWindowProcA(window, message, wParam, lParam);
    g_WindowState |= WINDOW_STATE_NOT_MINIMISED;
    if (g_ForcedFullScreen)
        return DefWindowProcA(window, message, wParam, lParam);
    if (g_WindowState & WINDOW_STATE_DISPLAY_USABLE) {
        FrameDevice().TestCooperativeLevel();
    } else {
        MainWindowMessageBox(SRC_LOC, nullptr, MB_ICONINFORMATION, "情報",
                             "１６ビットカラー以上にしてから実行して下さい。");
        // CloseWindow minimises the window and does not destroy it, so the player can change the
        // colour depth and restore it again.
        CloseWindow(window);
    }
    return 0;
}

LRESULT OnClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_SystemInf.IsConfirmEnabled(kQuitConfirmation) &&
        MessageBoxA(window, "ゲームを終了します。\nよろしいですか？", GetGameConstString(GCS_GAME_TITLE),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    // The movie is closed first because the default procedure destroys the window before it
    // returns.
    CloseMovie();
    return DefWindowProcA(window, message, wParam, lParam);
}

// In windowed mode the desktop decides the colour depth. A change to 8 bits clears the usable bit,
// which stops frames in ShouldWaitForMessage, and minimises the window; a later change to 16, 24
// or 32 sets the bit again, and OnSize then accepts the restore.
LRESULT OnDisplayChange(HWND window, WPARAM bitsPerPixel)
{
    if (!g_SystemInf.IsWindowed())
        return 0;
    if (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) {
        g_WindowState |= WINDOW_STATE_DISPLAY_USABLE;
        FrameDevice().TestCooperativeLevel();
    } else {
        g_WindowState &= ~WINDOW_STATE_DISPLAY_USABLE;
        CloseWindow(window);
    }
    return 0;
}

LRESULT OnHitTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // TME_LEAVE is a one-shot request: after WM_MOUSELEAVE the flag is false again and the next
    // hit test renews it.
    if (!g_mouse.tracking) {
        TRACKMOUSEEVENT track{TRACKMOUSEEVENT_SIZE, TME_LEAVE, window, 0};
        if (!TrackMouseEvent(&track))
            ReportError(SRC_LOC);
        g_mouse.tracking = true;
    }
    g_mouse.lastHitTest = DefWindowProcA(window, message, wParam, lParam);
    return g_mouse.lastHitTest;
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDM_SWITCH_SCREEN_MODE:
        if (!g_ForcedFullScreen)
            SendMessageA(window, WM_APP_SWITCH_SCREEN_MODE, 0, 0);
        return 0;
    case IDM_QUIT_AT_ONCE:
        // Posted, so the window is destroyed only after this command has returned; the
        // confirmation in OnClose is not passed.
        PostMessageA(window, WM_APP_DESTROY, 0, 0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT OnSysCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows uses the low four bits itself: a double click on the caption sends 0xF032, and only
    // the masked 0xF030 equals SC_MAXIMIZE.
    switch (wParam & 0xFFF0) {
    case SC_MAXIMIZE:
        // OnSwitchScreenModeMessage ignores a minimised window, so it is restored first.
        if (IsIconic(window))
            OpenIcon(window);
        if (!g_ForcedFullScreen)
            SendMessageA(window, WM_APP_SWITCH_SCREEN_MODE, 0, 0);
        return 0;
    case SC_KEYMENU:
        // Alt and F10 never open the system menu.
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT OnPowerBroadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case PBT_APMQUERYSUSPEND:
    case PBT_APMQUERYSTANDBY:
        if (g_SystemInf.IsSuspendRefused())
            return BROADCAST_QUERY_DENY;
        break;
    case PBT_APMSUSPEND:
    case PBT_APMSTANDBY:
        ReportMessage(SRC_LOC, REPORT_INFO, "APM suspend.");
        break;
    case PBT_APMRESUMECRITICAL:
        ReportMessage(SRC_LOC, REPORT_INFO, "APM resume critical.");
        break;
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMESTANDBY:
        ReportMessage(SRC_LOC, REPORT_INFO, "APM resume suspend.");
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ShowRequestedMessageBox(HWND window, LPARAM lParam)
{
    // The record is read through the sender's pointer, so it has to stay alive until the box is
    // closed. An answer of 0 is never a button: it means no record or a failed MessageBoxA.
    const auto* const record = reinterpret_cast<const MainWindowMessageBoxRecord*>(lParam);
    if (!record)
        return 0;
    return MessageBoxA(window, record->text, record->caption, record->style);
}

}  // namespace

ATOM RegisterMainWindowClass(HINSTANCE instance)
{
    // The handle is copied here, so the cursor table has to be filled earlier. A shape outside the
    // table leaves the cursor null, which UpdateCursor reports as an error.
    const UINT shape = g_SystemInf.GetCursorShape();
    g_classCursor = shape < CURSOR_TABLE_SIZE ? g_CursorTable[shape] : nullptr;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = WNDCLASSEXA_SIZE;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    // The host draws the window's icon; the program carries no icon resource.
    windowClass.hCursor = g_classCursor;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = GetGameConstString(GCS_INSTANCE_KEY);
    const ATOM atom = RegisterClassExA(&windowClass);
    if (atom == 0)
        ReportError(SRC_LOC);
    return atom;
}

bool CreateMainWindow(HINSTANCE instance)
{
    // Creation already sends messages such as WM_CREATE to MainWndProc, before g_MainWindow is
    // assigned; handlers reached then have to use their window parameter.
    g_MainWindow = CreateWindowExA(WS_EX_LEFT, GetGameConstString(GCS_INSTANCE_KEY),
                                   GetGameConstString(GCS_GAME_TITLE), kMainWindowStyle, g_SystemInf.GetWindowLeft(),
                                   g_SystemInf.GetWindowTop(), MAIN_CLIENT_WIDTH, MAIN_CLIENT_HEIGHT, nullptr, nullptr,
                                   instance, nullptr);
    return g_MainWindow != nullptr;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        WINNLSEnableIME(window, FALSE);
        g_WindowState |= WINDOW_STATE_NOT_MINIMISED;
        return 0;
    case WM_DESTROY:
        ShutdownApplication(window);
        return 0;
    case WM_SIZE:
        return OnSize(window, message, wParam, lParam);
    case WM_SETFOCUS:
        g_HasFocus = true;
        g_FocusGained = true;
        if (g_SystemInf.IsPauseWhenInactive())
            PlayMovieIfStopped();
        break;
    case WM_KILLFOCUS:
        g_HasFocus = false;
        if (g_SystemInf.IsPauseWhenInactive())
            StopMovieIfPlaying();
        break;
    case WM_CLOSE:
        return OnClose(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        // The device presents the window's content itself; the platform's
        // back buffer offers no device context to copy from, so the copy is skipped.
        if (IsAllWindowStateSet())
            return 0;
        // Until all state bits are set, the default procedure fills the window with the class's
        // black brush.
        break;
    case WM_SETCURSOR:
        if (UpdateCursor(window, LOWORD(lParam)))
            return TRUE;
        break;
    case WM_DISPLAYCHANGE:
        return OnDisplayChange(window, wParam);
    case WM_NCHITTEST:
        return OnHitTest(window, message, wParam, lParam);
    case WM_MOUSELEAVE:
        g_mouse = MouseTracking{};
        return 0;
    case WM_KEYDOWN:
        if (wParam < 256)
            g_InputPlus.OnKeyDown(wParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        g_InputPlus.OnMouseButtonDown(message);
        UpdateCursorAtMouse(window);
        break;
    case WM_MOUSEWHEEL:
        OnMouseWheel(wParam);
        return 0;
    case WM_TIMER:
        // This handler ages the idle time only with the focus, so the cursor's hide delay does not
        // run down here while another window is used.
        if (wParam == MAIN_WINDOW_TIMER && g_HasFocus) {
            g_InputPlus.UpdateIdleTime();
            UpdateCursorAtMouse(window);
            return 0;
        }
        break;
    case WM_COMMAND:
        return OnCommand(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        return OnSysCommand(window, message, wParam, lParam);
    case WM_POWERBROADCAST:
        return OnPowerBroadcast(window, message, wParam, lParam);
    case WM_APP_SWITCH_SCREEN_MODE:
        OnSwitchScreenModeMessage(window);
        return 0;
    case WM_APP_DESTROY:
        DestroyWindow(window);
        return 0;
    case WM_APP_MESSAGE_BOX:
        return ShowRequestedMessageBox(window, lParam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool UpdateCursor(HWND, LRESULT hitTest)
{
    if (!g_HasFocus || hitTest != HTCLIENT)
        return false;
    if (g_InputPlus.GetIdleTime() >= g_SystemInf.GetCursorHideDelay(false)) {
        SetCursor(nullptr);
        return true;
    }
    if (!g_classCursor) {
        ShowCursor(TRUE);
        return ReportError(SRC_LOC, false);
    }
    SetCursor(g_classCursor);
    return true;
}

void UpdateCursorAtMouse(HWND window)
{
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    // lastHitTest may still say client area after the cursor has moved out, so the position is
    // tested again: x 799 counts, 800 does not.
    if (point.x >= 0 && point.x < MAIN_CLIENT_WIDTH && point.y >= 0 && point.y < MAIN_CLIENT_HEIGHT)
        UpdateCursor(window, g_mouse.lastHitTest);
}

void OnSwitchScreenModeMessage(HWND window)
{
    if (IsIconic(window))
        return;
    // With the bit clear ShouldWaitForMessage holds back frames. After a failed switch it stays
    // clear, so no frame runs before the posted destroy message arrives.
    g_WindowState &= ~WINDOW_STATE_DEVICE_USABLE;
    if (SwitchScreenMode()) {
        g_WindowState |= WINDOW_STATE_DEVICE_USABLE;
        return;
    }
    ReportError(SRC_LOC);
    PostMessageA(window, WM_APP_DESTROY, 0, 0);
}

// Toggles the stored mode first, then brings the device into line. Going to full screen saves the
// window's normal position, and coming back hands it to the device.
bool SwitchScreenMode()
{
    SuspendMovie();
    const bool windowed = !g_SystemInf.IsWindowed();
    g_SystemInf.SetWindowed(windowed);
    if (windowed) {
        FrameDevice().SetWindowedPosition(g_SystemInf.GetWindowLeft(), g_SystemInf.GetWindowTop());
    } else {
        WINDOWPLACEMENT placement{};
        placement.length = WINDOWPLACEMENT_SIZE;
        GetWindowPlacement(g_MainWindow, &placement);
        g_SystemInf.SetWindowPosition(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
    }
    IFrameDevice& device = FrameDevice();
    // Direct3D cannot reset a device that is still lost. The new mode is already in the settings,
    // and RunFrame's own check takes up the device later.
    if (device.TestCooperativeLevel() == D3DERR_DEVICELOST)
        return true;
    if (const HRESULT hr = device.Reset(!windowed); FAILED(hr)) {
        SetExitError(SRC_LOC, EXIT_ERROR_GENERAL, EXIT_ERROR_TYPE_HR, static_cast<DWORD>(hr));
        return false;
    }
    ResumeMovie();
    return true;
}
