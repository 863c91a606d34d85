// The adventure task's message window 0 and its wait icon.

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/AdvTextAccess.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/Utility_Text.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/SystemTray.h"
#include "Common/WindowControl/WaitIcon.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/Report.h"

namespace AdvPart {

namespace {

// The icon's option packs three nibbles: the low one picks what the anchor is measured from, bits
// 4 to 7 align it vertically and bits 8 to 11 horizontally. An option of 0x210 means the screen,
// vertical middle, right edge.
constexpr DWORD kAnchorPlaceMask = 0xF;
constexpr DWORD kPlaceScreen = 0;
constexpr DWORD kPlaceWindow = 1;
constexpr DWORD kPlaceTextEnd = 2;

// Alignment codes of an anchor: begin, middle, end.
constexpr DWORD kAlignLast = 2;

// The start, the middle or the end of a range by its alignment code.
LONG Along(const LONG start, const LONG length, const DWORD code)
{
    // Every code other than 0 and 1 gives the end, so the callers reject codes above kAlignLast
    // first. A start of 100 and a length of 50 give 100, 125 or 150.
    return code == 0 ? start : code == 1 ? start + length / 2 : start + length;
}

// The icon's mode for the reader's modes and the wait kind.
int ModeOf(const bool autoMode, const bool skipMode, const bool fastForward, const DWORD waitKind)
{
    // The order of the tests is the priority: auto mode wins over skip, skip over fast-forward,
    // and the wait kind counts only when none of them is on.
    if (autoMode)
        return WAIT_ICON_AUTO;
    if (skipMode)
        return WAIT_ICON_SKIP;
    if (fastForward)
        return WAIT_ICON_FAST_FORWARD;
    switch (waitKind) {
    case WAIT_KIND_VOICE:
        return WAIT_ICON_VOICE;
    case WAIT_KIND_LINE_BREAK:
        return WAIT_ICON_LINE_BREAK;
    case WAIT_KIND_PAGE_END:
        return WAIT_ICON_PAGE_END;
    default:
        return WAIT_ICON_HIDDEN;
    }
}

}  // namespace

HRESULT CTWork_Adventure::SelectWindow(const int index)
{
    // Window 0 is the only one accepted; another index is reported and leaves the selection as it
    // was.
    if (index != 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_currentWindow = 0;
    return S_OK;
}

CTaskInfo* CTWork_Adventure::GetWindowTask(const int index) const
{
    if (index != 0) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return nullptr;
    }
    return m_windowTask;
}

HRESULT CTWork_Adventure::ShowWindow(const bool animate)
{
    return m_windowTask ? AdvWindowShow(m_windowTask, animate) : S_OK;
}

HRESULT CTWork_Adventure::HideWindow(const bool animate)
{
    return m_windowTask ? AdvWindowHide(m_windowTask, animate) : S_OK;
}

bool CTWork_Adventure::IsWindowInMotion() const
{
    return AdvWindowIsInMotion(m_windowTask);
}

HRESULT CTWork_Adventure::FinishWindowMotion()
{
    AdvWindowFinishMotion(m_windowTask);
    return S_OK;
}

HRESULT CTWork_Adventure::ClearWindowText(const int index)
{
    // Here -1 is taken like 0, and any other index succeeds without doing anything, unlike in
    // SelectWindow.
    if (index != -1 && index != 0)
        return S_OK;
    return AdvWindowClearText(m_windowTask);
}

HRESULT CTWork_Adventure::ResetWindowText()
{
    // This comes before the activity check, so it happens even when there is no active window
    // task. The window's refresh then runs only if its clear request succeeded.
    ClearAdvText(-1);
    if (!IsTaskActive(m_windowTask))
        return S_OK;
    HRESULT hr = AdvWindowRequestClear(m_windowTask);
    if (SUCCEEDED(hr))
        hr = AdvWindowRefreshText(m_windowTask);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::SetFastTextStyle(const bool on)
{
    // The setting is asked only when switching on. Switching off goes through regardless, so a
    // simple style applied earlier can still be removed after the setting changes.
    if (on && !g_SystemInf.IsSimpleTextOnFastForward())
        return S_OK;
    return m_windowTask ? AdvWindowSetSimpleText(m_windowTask, on) : S_OK;
}

HRESULT CTWork_Adventure::SetWaitKind(const DWORD kind)
{
    // A kind above the page end is refused and the stored one stays in force.
    if (kind > WAIT_KIND_PAGE_END)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_waitKind = kind;
    return S_OK;
}

HRESULT CTWork_Adventure::SetWaitIconForced(const bool forced)
{
    m_waitIconForced = forced;
    return S_OK;
}

HRESULT CTWork_Adventure::UpdateWaitIcon(const bool autoMode, const bool skipMode, const bool fastForward)
{
    int mode = ModeOf(autoMode, skipMode, fastForward, m_waitKind);
    // Forcing only fills the gap when no icon would show; a mode or wait kind that has its own
    // icon keeps it.
    if (m_waitIconForced && mode == WAIT_ICON_HIDDEN)
        mode = WAIT_ICON_PUSH;
    const HRESULT hr = SetWaitIcon(m_currentWindow, mode, true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::SetWaitIconState(const bool forced, const DWORD kind)
{
    // Both members must be stored before UpdateWaitIcon runs, because it reads them to choose the
    // icon.
    SetWaitIconForced(forced);
    HRESULT hr = SetWaitKind(kind);
    if (SUCCEEDED(hr))
        hr = UpdateWaitIcon(AutoModeFlag != 0, SkipModeFlag != 0, IsFastForwardHeld());
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::SetWaitIcon(const int window, const int mode, const bool show)
{
    // Hiding is handled ahead of the window checks, so it works without a window task. Resetting
    // the remembered window and mode makes the next visible icon load its image instead of only
    // moving.
    if (mode == WAIT_ICON_HIDDEN) {
        HideTask(m_waitIconTask);
        m_waitIconMode = WAIT_ICON_HIDDEN;
        m_waitIconWindow = -1;
        return S_OK;
    }
    CTaskInfo* windowTask = nullptr;
    bool shown = false;
    // Window -1 stands for no window: windowTask stays null and the icon is then placed against
    // the screen.
    if (window != -1) {
        if (window != 0 || mode < 0 || mode > WAIT_ICON_VOICE)
            return ReportError(SRC_LOC, E_INVALIDARG);
        windowTask = m_windowTask;
        if (!windowTask)
            return ReportError(SRC_LOC, E_INVALIDARG);
        shown = windowTask->IsVisible() && AdvWindowIsShown(windowTask);
    }
    const WaitIconSkin* icon = nullptr;
    AdvWindow::CSkinVTextureList* textures = nullptr;
    // Even without a window of its own the icon takes its skin from the message window, so
    // m_windowTask steps in here but not in the position call below.
    HRESULT hr = AdvWindowGetWaitIcon(windowTask ? windowTask : m_windowTask, &icon, &textures, shown,
                                      static_cast<UINT>(mode));
    POINT position{};
    if (SUCCEEDED(hr))
        hr = GetWaitIconPosition(&position, windowTask, icon);
    if (SUCCEEDED(hr)) {
        // An unchanged window and mode need only a new position, which follows the text end as it
        // moves; the image is set again only when one of the two differs.
        if (window == m_waitIconWindow && mode == m_waitIconMode)
            hr = WaitIconSetPosition(m_waitIconTask, position.x, position.y);
        else
            hr = WaitIconSetImage(m_waitIconTask, icon, textures, position.x, position.y);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (show)
        ShowTask(m_waitIconTask);
    // Recorded only once the calls above succeeded, so a failed change is not mistaken for the
    // icon on display.
    m_waitIconWindow = window;
    m_waitIconMode = mode;
    return S_OK;
}

HRESULT CTWork_Adventure::GetScreenAnchor(POINT* const anchor, const DWORD code) const
{
    // The place nibble is not read here, since GetWaitIconPosition has already used it.
    const DWORD vertical = (code >> 4) & 0xF;
    const DWORD horizontal = (code >> 8) & 0xF;
    if (vertical > kAlignLast || horizontal > kAlignLast)
        return ReportError(SRC_LOC, E_INVALIDARG);
    anchor->y = Along(0, static_cast<LONG>(g_Graphics.GetBackBufferHeight()), vertical);
    anchor->x = Along(0, static_cast<LONG>(g_Graphics.GetBackBufferWidth()), horizontal);
    return S_OK;
}

HRESULT CTWork_Adventure::GetWindowAnchor(POINT* const anchor, CTaskInfo* const window, const DWORD code) const
{
    POINT position{};
    SIZE size{};
    const HRESULT hr = AdvWindowGetPlacement(window, &position, &size);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // For a window at (100, 400) sized 600 by 200, code 0x211 gives vertical 1 and horizontal 2,
    // so the anchor is (700, 500).
    const DWORD vertical = (code >> 4) & 0xF;
    const DWORD horizontal = (code >> 8) & 0xF;
    if (vertical > kAlignLast || horizontal > kAlignLast)
        return ReportError(SRC_LOC, E_INVALIDARG);
    anchor->y = Along(position.y, size.cy, vertical);
    anchor->x = Along(position.x, size.cx, horizontal);
    return S_OK;
}

HRESULT CTWork_Adventure::GetTextEndAnchor(POINT* const anchor, CTaskInfo* const window, const DWORD code) const
{
    RECT cell{};
    const HRESULT hr = AdvWindowGetTextEndRect(window, &cell);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Only the vertical nibble counts here; x is the right edge of the cell whatever the
    // horizontal nibble says.
    const DWORD vertical = (code & 0xFF) >> 4;
    if (vertical > kAlignLast)
        return ReportError(SRC_LOC, E_INVALIDARG);
    anchor->x = cell.right;
    anchor->y = Along(cell.top, cell.bottom - cell.top, vertical);
    return S_OK;
}

HRESULT CTWork_Adventure::GetWaitIconPosition(POINT* const position, CTaskInfo* const window,
                                              const WaitIconSkin* const icon) const
{
    if (!position || !icon)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Without a window the other places have nothing to refer to, so the option's place nibble is
    // overridden by the screen.
    const DWORD place = window ? icon->option & kAnchorPlaceMask : kPlaceScreen;
    POINT anchor{};
    HRESULT hr = E_FAIL;
    switch (place) {
    case kPlaceScreen:
        hr = GetScreenAnchor(&anchor, icon->option);
        break;
    case kPlaceWindow:
        hr = GetWindowAnchor(&anchor, window, icon->option);
        break;
    case kPlaceTextEnd:
        hr = GetTextEndAnchor(&anchor, window, icon->option);
        break;
    default:
        return ReportError(SRC_LOC, E_FAIL);
    }
    if (FAILED(hr))
        return hr;
    // Both candidates are passed on, the icon starting at the anchor and the icon ending there: an
    // anchor at 700 and a width of 32 give 700 and 668.
    position->x = ResolveSkinAlignment(anchor.x, anchor.x - icon->image.width, icon->areaMargin[0]);
    position->y = ResolveSkinAlignment(anchor.y, anchor.y - icon->image.height, icon->areaMargin[1]);
    return S_OK;
}

int CTWork_Adventure::GetCurrentTextLength() const
{
    if (m_currentWindow != 0) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return 0;
    }
    // A missing window counts as empty text and is not reported, while a failed count is reported
    // and also gives 0, so StartAutoWait still gets a number.
    if (!m_windowTask)
        return 0;
    int count = 0;
    const HRESULT hr = AdvWindowGetTextCharCount(m_windowTask, &count);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return 0;
    }
    return count;
}

HRESULT CTWork_Adventure::StartAutoWait()
{
    // The tray task is required here, but a missing message window is not an error: the wait is
    // then worked out for 0 characters.
    if (!m_trayTask)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    SystemTraySetAutoWait(m_trayTask, CalcAutoPageWait(static_cast<UINT>(GetCurrentTextLength())));
    return S_OK;
}

HRESULT CTWork_Adventure::IsTrayCommandPending(bool* const pending)
{
    DWORD command = TRAY_NOTHING;
    const HRESULT hr = SystemTrayPoll(m_trayTask, &command, false);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The caller may pass null when only the result of the poll matters.
    if (pending)
        *pending = command != TRAY_NOTHING;
    return S_OK;
}

}  // namespace AdvPart
