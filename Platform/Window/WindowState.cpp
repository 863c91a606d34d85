// Showing, placing and focusing windows, and the metrics of the display.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Window/CursorState.h"
#include "Platform/Window/HostEvents.h"
#include "Platform/Window/Letterbox.h"
#include "Platform/Window/PeerWindows.h"
#include "Platform/Window/SdlWindow.h"
#include "Platform/Window/WindowTable.h"
#include "Platform/Window/WindowWatcher.h"

namespace {

constexpr int kCaptionHeight = 19;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kEdge = 2;
// The desktop defaults of the drag and double-click rectangles and of the double-click time.
constexpr int kClickSlack = 4;
constexpr UINT kDoubleClickTime = 500;
constexpr int kScrollArrow = 17;
constexpr UINT kWheelScrollLines = 3;

// Calls that change a window run on its own thread, as Windows sends them there.
template <class Call>
bool RunOnOwnerThread(HWND window, Call call, BOOL* result)
{
    // An owner of 0 is treated like the calling thread: the caller goes on and its own record
    // lookup decides. A forwarded call runs the same function again on the owner thread, where
    // this test is true, so it is not forwarded twice.
    const DWORD owner = WindowThread(window);
    if (owner == 0 || owner == GetCurrentThreadId())
        return false;
    *result = static_cast<BOOL>(SendThreadRequest(owner, [call] { return static_cast<LRESULT>(call()); }));
    return true;
}

// With the table lock held: the top-level window a window belongs to.
HWND TopLevelOf(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    while (record && record->IsChild()) {
        // The handle moves up before the lookup, so a child whose parent has no record gives back
        // that parent's handle. Callers must be ready for a result that is not in the table.
        window = record->parent;
        record = FindWindowRecord(window);
    }
    return window;
}

// With the table lock held: whether the focus lies in the window or one of its children.
bool HoldsFocus(HWND window)
{
    HWND focus = Windows().focus;
    // The climb starts at the focus and goes up through the parents, which is shorter than
    // searching all children. It does not pass from a popup to its owner, so a focused popup does
    // not count as focus in the owner.
    while (focus) {
        if (focus == window)
            return true;
        const WindowRecord* const record = FindWindowRecord(focus);
        focus = record && record->IsChild() ? record->parent : nullptr;
    }
    return false;
}

// The pointer to member picks the field to read, so GetFocus and GetForegroundWindow share one
// locked read.
HWND TableWindow(HWND WindowTable::*which)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    return table.*which;
}

SDL_Window* SdlWindowOf(HWND window)
{
    return WithWindowRecord(window, static_cast<SDL_Window*>(nullptr), [](const WindowRecord& record) { return record.sdl; });
}

// Moves a point by the client area's origin on the screen, one way or the other.
BOOL ShiftByClientOrigin(HWND window, POINT* point, LONG sign)
{
    if (!point)
        return FALSE;
    return WithWindowRecord(window, FALSE, [&](const WindowRecord& record) {
        // With a client origin of (104, 123), client point (10, 10) becomes (114, 133) for sign 1,
        // and sign -1 takes it back.
        const POINT origin = ClientOrigin(record);
        point->x += sign * origin.x;
        point->y += sign * origin.y;
        return TRUE;
    });
}

SIZE DisplaySize()
{
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        // A width above 0 means a full-screen mode is set, and that mode then counts as the
        // display, whatever the desktop's real resolution. Otherwise the desktop mode of display 0
        // answers, or 0 by 0 when video cannot be started.
        if (table.fullScreenSize.cx > 0)
            return table.fullScreenSize;
    }
    SDL_DisplayMode mode{};
    if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return SIZE{0, 0};
    return SIZE{mode.w, mode.h};
}

// The host window follows the record: the client area at its place and size.
void PlaceSdlWindow(HWND window)
{
    SDL_Window* sdl = nullptr;
    POINT origin{};
    SIZE size{};
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        const WindowRecord* const record = FindWindowRecord(window);
        // In full screen the host window covers the desktop, so the record's rectangle must not
        // resize it. LeaveFullScreen clears the flag before it calls this for the same reason.
        if (!record || !record->sdl || record->fullScreen)
            return;
        sdl = record->sdl;
        origin = ClientOrigin(*record);
        size = ClientSize(*record);
    }
    // SDL refuses a width or height below 1, so an empty client area still gets a host window of
    // one pixel.
    SDL_SetWindowSize(sdl, std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
    SDL_SetWindowPosition(sdl, origin.x, origin.y);
}

}  // namespace

// The space the frame takes on each side, as left, top, right and bottom, not a rectangle on the
// screen. WS_OVERLAPPEDWINDOW gives a frame of 4 and a caption of 19, so {4, 23, 4, 4}. A caption
// without a sizing frame gives {3, 22, 3, 3}.
RECT NonClientInsets(DWORD style, DWORD exStyle)
{
    int frame = 0;
    if ((style & WS_THICKFRAME) != 0)
        frame = kSizingFrame;
    else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
        frame = kDialogFrame;
    else if ((style & WS_BORDER) != 0)
        frame = 1;
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
        frame += kEdge;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask must match. Testing for
    // any bit would give a caption to a window that merely has a border.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return RECT{frame, frame + caption, frame, frame};
}

// Screen position of the client area's top left. The table lock must be held, because the parents
// are looked up on the way. A child's rectangle is relative to its parent's client area: with the
// parent's client origin at (104, 123), a frameless child at (10, 20) gives (114, 143).
POINT ClientOrigin(const WindowRecord& record)
{
    const RECT insets = NonClientInsets(record.style, record.exStyle);
    POINT origin{record.rect.left + insets.left, record.rect.top + insets.top};
    if (record.IsChild()) {
        if (const WindowRecord* const parent = FindWindowRecord(record.parent)) {
            const POINT parentOrigin = ClientOrigin(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

SIZE ClientSize(const WindowRecord& record)
{
    const RECT insets = NonClientInsets(record.style, record.exStyle);
    // A window smaller than its frame has an empty client area, not a negative one. With insets
    // {4, 23, 4, 4}, a window of 10 by 20 gives 2 by 0, since 20 - 23 - 4 is below zero.
    return SIZE{std::max<LONG>(0, record.rect.right - record.rect.left - insets.left - insets.right),
                std::max<LONG>(0, record.rect.bottom - record.rect.top - insets.top - insets.bottom)};
}

namespace {

// What the SDL window shows, letterboxed as the picture is there: the display in
// full screen, else the client area (the same when a window is not resized by the
// desktop). `corner`: the client position of the top left of what it shows.
struct SdlPlacement {
    Letterbox letterbox;
    POINT corner{};
};

// Shared by both conversions below, so that they use the same scale and offset. It reads the
// table's full-screen size directly and so needs the table lock held.
SdlPlacement PlacementOf(const WindowRecord& record)
{
    int width = 0;
    int height = 0;
    if (record.sdl)
        SDL_GetWindowSize(record.sdl, &width, &height);
    const SIZE area{width, height};
    if (!record.fullScreen)
        return SdlPlacement{FitCentred(ClientSize(record), area), POINT{0, 0}};
    const POINT origin = ClientOrigin(record);
    // The display's top left lies at minus the client origin in client coordinates. With the
    // client area at (4, 23) on the screen, the corner is (-4, -23), and client (0, 0) shows 4
    // right of and 23 below it.
    return SdlPlacement{FitCentred(Windows().fullScreenSize, area), POINT{-origin.x, -origin.y}};
}

}  // namespace

POINT ClientFromSdl(const WindowRecord& record, float x, float y)
{
    // The host's pixel stands for its middle, as the client pixel does on the way there.
    const SdlPlacement placement = PlacementOf(record);
    // Rounding down rather than toward zero keeps positions left of or above the picture outside
    // it: -0.3 becomes -1, where a plain cast would make it 0, the first pixel inside.
    return POINT{placement.corner.x + static_cast<LONG>(std::floor(placement.letterbox.PictureX(x + 0.5))),
                 placement.corner.y + static_cast<LONG>(std::floor(placement.letterbox.PictureY(y + 0.5)))};
}

SDL_FPoint SdlFromClient(const WindowRecord& record, POINT client)
{
    // The middle of the client pixel, so that the way back lands on it.
    const SdlPlacement placement = PlacementOf(record);
    return SDL_FPoint{static_cast<float>(placement.letterbox.AreaX(client.x - placement.corner.x + 0.5)),
                      static_cast<float>(placement.letterbox.AreaY(client.y - placement.corner.y + 0.5))};
}

void MoveFocus(HWND window)
{
    HWND previous = nullptr;
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        previous = table.focus;
        // Asking for the focus that is already set sends nothing, so handlers may repeat the call
        // without starting an endless exchange of messages.
        if (previous == window)
            return;
        // The new focus is stored before either message goes out, so a procedure that calls
        // GetFocus while handling WM_KILLFOCUS already sees the new window. The messages are sent
        // after the lock is released, since the procedures call back into functions that take it.
        table.focus = window;
    }
    // The window that had the focus may have been destroyed in the meantime, so it is checked
    // before it is told.
    if (previous && IsWindow(previous))
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

// Makes the top-level window above the given one the foreground window, then gives it the focus
// unless something inside it has it already. Passing a child activates its top-level window but
// does not focus the child; SetFocus does that in a second step.
void ActivateWindow(HWND window)
{
    HWND top = nullptr;
    HWND previous = nullptr;
    bool focused = false;
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        if (!FindWindowRecord(window))
            return;
        top = TopLevelOf(window);
        previous = std::exchange(table.foreground, top);
        // An owned window is the one its owner brings back to the front.
        const auto activated = table.windows.find(top);
        // The parent of a window that is not a child is its owner. GetLastActivePopup reads what
        // is stored here.
        if (activated != table.windows.end() && !activated->second->IsChild()) {
            const auto owner = table.windows.find(activated->second->parent);
            if (owner != table.windows.end())
                owner->second->lastActivePopup = top;
        }
        // If a control of this window already has the focus, it keeps it; moving the focus to the
        // top would take it away from the control.
        focused = HoldsFocus(top);
    }
    if (previous != top) {
        if (previous && IsWindow(previous))
            SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
        SendMessageA(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    }
    if (!focused)
        MoveFocus(top);
}

void DeactivateWindow(HWND window)
{
    bool focused = false;
    bool wasForeground = false;
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        wasForeground = table.foreground == window;
        // The foreground is cleared only when this window holds it. ActivateWindow stores
        // top-level windows there, so when ShowWindow hides a child, just the focus part below
        // takes effect.
        if (wasForeground)
            table.foreground = nullptr;
        focused = HoldsFocus(window);
    }
    if (wasForeground)
        SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    if (focused)
        MoveFocus(nullptr);
}

void ChangeMinimised(HWND window, bool minimised)
{
    SIZE size{};
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        WindowRecord* const record = FindWindowRecord(window);
        // A repeated report of the same state ends here, so WM_SIZE and the change of activation
        // happen once per real change.
        if (!record || record->minimised == minimised)
            return;
        record->minimised = minimised;
        // Minimising leaves the record's rectangle alone, so the size read here on restoring is
        // the one the window had before it was minimised.
        size = ClientSize(*record);
    }
    if (minimised) {
        // A window is deactivated before it hears that it is minimised. Restoring goes the other
        // way round: it learns its size first and is activated afterwards.
        DeactivateWindow(window);
        SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
    } else {
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.cx, size.cy));
        ActivateWindow(window);
    }
}

BOOL ShowWindow(HWND window, int command)
{
    if (IsPeerWindow(window))
        return PeerShowWindow(window, command);
    BOOL forwarded = FALSE;
    if (RunOnOwnerThread(window, [=] { return ShowWindow(window, command); }, &forwarded))
        return forwarded;
    bool wasVisible = false;
    bool wasMinimised = false;
    bool child = false;
    SDL_Window* sdl = nullptr;
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        WindowRecord* const record = FindWindowRecord(window);
        if (!record)
            return FALSE;
        wasVisible = record->visible;
        wasMinimised = record->minimised;
        // Minimise commands count as showing too, so a minimised window stays visible to
        // IsWindowVisible.
        record->visible = command != SW_HIDE;
        child = record->IsChild();
        sdl = record->sdl;
    }
    // Sent for a real change of visibility only: showing a visible window again sends no
    // WM_SHOWWINDOW, though the steps below still run.
    if (wasVisible != (command != SW_HIDE))
        SendMessageA(window, WM_SHOWWINDOW, command != SW_HIDE ? TRUE : FALSE, 0);
    // A child is only shown or hidden: it is neither activated nor minimised.
    if (child)
        command = command == SW_HIDE ? SW_HIDE : SW_SHOWNA;
    switch (command) {
    case SW_HIDE:
        if (sdl)
            SDL_HideWindow(sdl);
        DeactivateWindow(window);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // The record already counts as visible, so a hidden SDL window is shown first and then
        // minimised.
        if (sdl) {
            SDL_ShowWindow(sdl);
            SDL_MinimizeWindow(sdl);
        }
        ChangeMinimised(window, true);
        break;
    // Every other command lands here, the maximise command and unknown values included, and shows
    // the window restored.
    default:
        if (sdl) {
            SDL_ShowWindow(sdl);
            // Uses the state read before the change, so a window that was not minimised is not
            // asked to restore.
            if (wasMinimised)
                SDL_RestoreWindow(sdl);
        }
        if (!child)
            ChangeMinimised(window, false);
        if (command != SW_SHOWNA && command != SW_SHOWNOACTIVATE)
            ActivateWindow(window);
        break;
    }
    NotifyWindowChanged(window);
    // The result is the earlier visibility, not success: showing a hidden window answers FALSE.
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    return IsWindow(window);
}

BOOL CloseWindow(HWND window)
{
    // The window is checked here because ShowWindow's result tells the earlier visibility and
    // cannot serve as a sign of success.
    if (!IsWindow(window))
        return FALSE;
    ShowWindow(window, SW_MINIMIZE);
    return TRUE;
}

BOOL OpenIcon(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    ShowWindow(window, SW_RESTORE);
    return TRUE;
}

BOOL IsIconic(HWND window)
{
    if (IsPeerWindow(window))
        return PeerIsIconic(window);
    return WithWindowRecord(window, FALSE, [](const WindowRecord& record) { return record.minimised ? TRUE : FALSE; });
}

BOOL IsZoomed(HWND)
{
    return FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    const WindowRecord* record = FindWindowRecord(window);
    // Climbs until a window that is not a child is found visible. A hidden ancestor, or one
    // without a record, ends the loop and answers FALSE.
    while (record && record->visible) {
        if (!record->IsChild())
            return TRUE;
        record = FindWindowRecord(record->parent);
    }
    return FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    BOOL forwarded = FALSE;
    if (RunOnOwnerThread(window, [=] { return EnableWindow(window, enable); }, &forwarded))
        return forwarded;
    bool wasDisabled = false;
    bool focused = false;
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        WindowRecord* const record = FindWindowRecord(window);
        if (!record)
            return FALSE;
        wasDisabled = (record->style & WS_DISABLED) != 0;
        // True when the request matches the present state, such as disabling a window that is
        // already disabled. Negating enable turns any nonzero BOOL into the same value, so it can
        // be compared with a bool. No message is sent then.
        if (wasDisabled == !enable)
            return wasDisabled ? TRUE : FALSE;
        record->style = enable ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
        // Disabling a parent also takes the focus from a control inside it, because HoldsFocus
        // climbs from the focused window.
        focused = !enable && HoldsFocus(window);
    }
    if (focused)
        MoveFocus(nullptr);
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    NotifyWindowChanged(window);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    return WithWindowRecord(window, FALSE,
                            [](const WindowRecord& record) { return (record.style & WS_DISABLED) == 0 ? TRUE : FALSE; });
}

// Updates the record under the lock, then the host window, then visibility, and finally tells the
// window's procedure. Handlers that ask for the window's place therefore get the new one.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    BOOL forwarded = FALSE;
    if (RunOnOwnerThread(window, [=] { return SetWindowPos(window, insertAfter, x, y, width, height, flags); },
                         &forwarded))
        return forwarded;
    bool resized = false;
    bool moved = false;
    WINDOWPOS position{window, insertAfter, x, y, width, height, flags};
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        WindowRecord* const record = FindWindowRecord(window);
        if (!record)
            return FALSE;
        const SIZE before = ClientSize(*record);
        const POINT origin = ClientOrigin(*record);
        RECT& rect = record->rect;
        if ((flags & SWP_NOMOVE) == 0) {
            // The right and bottom edges move by the same distance before left and top are
            // overwritten. Moving {10, 10, 110, 60} to x = 50 adds 40 to the right edge, giving
            // 150, and the width stays 100.
            rect.right += x - rect.left;
            rect.bottom += y - rect.top;
            rect.left = x;
            rect.top = y;
        }
        // This comes after the move, so the new size is measured from the new left and top.
        if ((flags & SWP_NOSIZE) == 0) {
            rect.right = rect.left + width;
            rect.bottom = rect.top + height;
        }
        const SIZE size = ClientSize(*record);
        const POINT after = ClientOrigin(*record);
        // Client areas are compared before and after, and the outcome goes into the flags below. A
        // call that changes nothing still sends WM_WINDOWPOSCHANGED, with both no-change flags
        // set.
        resized = size.cx != before.cx || size.cy != before.cy;
        moved = after.x != origin.x || after.y != origin.y;
        // The structure carries the rectangle as it now is, not the arguments: with SWP_NOMOVE the
        // passed x and y are ignored and the present position is reported.
        position = WINDOWPOS{window, insertAfter, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                             flags | (resized ? 0 : SWP_NOCLIENTSIZE) | (moved ? 0 : SWP_NOCLIENTMOVE)};
    }
    PlaceSdlWindow(window);
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    // The structure lives on this stack frame, so the message must be sent and finished here;
    // posting it would leave a dangling pointer.
    SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    NotifyWindowChanged(window);
    return TRUE;
}

// The callers say what changed; this reads the present place and size and sends WM_MOVE before
// WM_SIZE.
void SendPlacementMessages(HWND window, bool moved, bool resized)
{
    POINT place{};
    SIZE size{};
    const bool found = WithWindowRecord(window, false, [&](const WindowRecord& record) {
        const RECT insets = NonClientInsets(record.style, record.exStyle);
        // The place is relative to the parent's client area for a child and to the screen for a
        // top-level window, which is why ClientOrigin, which adds the parents, is not used.
        place = POINT{record.rect.left + insets.left, record.rect.top + insets.top};
        size = ClientSize(record);
        // A minimised window gets no SIZE_RESTORED; ChangeMinimised sends that once it is
        // restored.
        resized = resized && !record.minimised;
        return true;
    });
    if (found && moved)
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(place.x, place.y));
    if (found && resized)
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.cx, size.cy));
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithWindowRecord(window, FALSE, [&](const WindowRecord& record) {
        // A child's rectangle is relative to its parent, so the screen position is found by taking
        // the insets back off the client origin. A child at (10, 20) with a border of 1, in a
        // parent whose client origin is (104, 123), has its client at (115, 144) and its window at
        // (114, 143).
        const POINT origin = ClientOrigin(record);
        const RECT insets = NonClientInsets(record.style, record.exStyle);
        const LONG left = origin.x - insets.left;
        const LONG top = origin.y - insets.top;
        *rect = RECT{left, top, left + record.rect.right - record.rect.left, top + record.rect.bottom - record.rect.top};
        return TRUE;
    });
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithWindowRecord(window, FALSE, [&](const WindowRecord& record) {
        const SIZE size = record.minimised ? SIZE{0, 0} : ClientSize(record);
        *rect = RECT{0, 0, size.cx, size.cy};
        return TRUE;
    });
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    return ShiftByClientOrigin(window, point, 1);
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return ShiftByClientOrigin(window, point, -1);
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    // Null windows keep the origin (0, 0), the screen's. Null points are accepted with a count of
    // 0, when just the offset is wanted.
    if ((from && !ClientToScreen(from, &fromOrigin)) || (to && !ClientToScreen(to, &toOrigin)) || (!points && count))
        return 0;
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The low word is the horizontal shift and the high word the vertical one. Two windows with
    // the same origin give 0, the same value as a failure.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    // A null window succeeds, but nobody is notified.
    if (!window)
        return TRUE;
    if (!IsWindow(window))
        return FALSE;
    NotifyWindowChanged(window);
    return TRUE;
}

// No window has a menu, so the menu flag adds nothing.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // For a client area of {0, 0, 640, 480} with WS_CAPTION and no sizing frame, the insets {3,
    // 22, 3, 3} give {-3, -22, 643, 483}, a window of 646 by 505.
    const RECT insets = NonClientInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    if (!placement) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT rect{};
    // The rectangle is also right for a minimised window, because minimising does not change the
    // record's rectangle.
    if (!GetWindowRect(window, &rect))
        return FALSE;
    const bool minimised = IsIconic(window);
    const bool visible = IsWindowVisible(window);
    *placement = WINDOWPLACEMENT{WINDOWPLACEMENT_SIZE,
                                 0,
                                 static_cast<UINT>(minimised ? SW_SHOWMINIMIZED : visible ? SW_SHOWNORMAL : SW_HIDE),
                                 POINT{-1, -1},
                                 POINT{-1, -1},
                                 rect};
    return TRUE;
}

HWND SetFocus(HWND window)
{
    const HWND previous = GetFocus();
    if (!window) {
        MoveFocus(nullptr);
        return previous;
    }
    // A window of another thread, or one that does not exist, is refused with null and the focus
    // stays where it was. Null is also the answer when nothing had the focus before.
    if (WindowThread(window) != GetCurrentThreadId())
        return nullptr;
    // Activation comes first because it may put the focus on the top-level window; the next call
    // then moves it to the window asked for. In the other order a handler of WM_ACTIVATE would run
    // after the final focus was set.
    ActivateWindow(window);
    MoveFocus(window);
    return previous;
}

HWND GetFocus()
{
    return TableWindow(&WindowTable::focus);
}

BOOL SetForegroundWindow(HWND window)
{
    if (IsPeerWindow(window))
        return PeerSetForegroundWindow(window);
    if (!IsWindow(window))
        return FALSE;
    // The host window is raised on the video thread only. On another thread the foreground record
    // and the messages still change.
    if (SDL_Window* const sdl = SdlWindowOf(window); sdl && IsVideoThread())
        SDL_RaiseWindow(sdl);
    ActivateWindow(window);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return TableWindow(&WindowTable::foreground);
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return DisplaySize().cx;
    case SM_CYSCREEN:
        return DisplaySize().cy;
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXHSCROLL:
        return kScrollArrow;
    case SM_CXFRAME:
        return kSizingFrame;
    case SM_CXEDGE:
        return kEdge;
    case SM_CXMAXTRACK:
        // A sizing frame of 4 on both sides is added: a display 1920 wide gives 1928.
        return DisplaySize().cx + 2 * kSizingFrame;
    case SM_CYMAXTRACK:
        return DisplaySize().cy + 2 * kSizingFrame;
    case SM_CXDRAG:
    case SM_CYDRAG:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return kClickSlack;
    // An index not listed gives 0 and leaves the last error alone, so a caller cannot tell it from
    // a metric of 0.
    default:
        return 0;
    }
}

UINT GetDoubleClickTime()
{
    return kDoubleClickTime;
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID parameter, UINT)
{
    if (!parameter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
    case SPI_GETWORKAREA: {
        const SIZE display = DisplaySize();
        // Starts as the whole display, which remains the answer in full screen or when video
        // cannot be started. Otherwise SDL narrows it to what the desktop leaves free.
        SDL_Rect usable{0, 0, display.cx, display.cy};
        bool fullScreen = false;
        {
            WindowTable& table = Windows();
            const std::lock_guard guard(table.lock);
            fullScreen = table.fullScreenSize.cx > 0;
        }
        if (!fullScreen && StartVideo())
            SDL_GetDisplayUsableBounds(0, &usable);
        *static_cast<RECT*>(parameter) = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(parameter) = kWheelScrollLines;
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    // Requests with any flag besides TME_LEAVE are refused as a whole, so hovering cannot be
    // tracked.
    if (!track || track->cbSize != TRACKMOUSEEVENT_SIZE || (track->dwFlags & ~TME_LEAVE) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const HWND window = track->hwndTrack;
    const bool over = WindowUnderCursor() == window;
    if (!WithWindowRecord(window, false, [&](WindowRecord& record) {
            // A call without TME_LEAVE switches tracking off. With the mouse elsewhere tracking is
            // not switched on either; the message is posted below instead.
            record.trackingLeave = (track->dwFlags & TME_LEAVE) != 0 && over;
            return true;
        }))
        return FALSE;
    if ((track->dwFlags & TME_LEAVE) != 0 && !over)
        PostMessageA(window, WM_MOUSELEAVE, 0, 0);
    return TRUE;
}

SDL_Window* GetSdlWindow(HWND window)
{
    return SdlWindowOf(window);
}

namespace {

// Marks the window in or out of full screen; *changed is its SDL window when the state changes.
// False for a window without one, or off the video thread.
bool MarkFullScreen(HWND window, bool on, SIZE mode, SDL_Window** changed)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    WindowRecord* const record = FindWindowRecord(window);
    // The caller must be on the video thread, because it goes on to change the SDL window.
    if (!record || !record->sdl || !IsVideoThread())
        return false;
    *changed = record->fullScreen != on ? record->sdl : nullptr;
    // Leaving a window that is not full screen leaves the display as it is.
    if (on || record->fullScreen)
        table.fullScreenSize = on ? mode : SIZE{0, 0};
    // Set last, since both tests above need the old state. Entering again with another mode stores
    // the new size but leaves *changed null, as the SDL window is already in full screen.
    record->fullScreen = on;
    return true;
}

}  // namespace

BOOL EnterFullScreen(HWND window, SIZE mode)
{
    SDL_Window* sdl = nullptr;
    if (mode.cx <= 0 || mode.cy <= 0 || !MarkFullScreen(window, true, mode, &sdl))
        return FALSE;
    // Desktop full screen keeps the desktop's own resolution; the requested mode is just the size
    // of the picture that PlacementOf fits into it. When the window is already in full screen, sdl
    // is null and a new mode goes straight to SetWindowPos.
    if (sdl && SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        // Undoes the marking, so that the table does not go on reporting the refused mode as the
        // display size.
        LeaveFullScreen(window);
        return FALSE;
    }
    // As a change of display mode does, the window is made to cover the new display.
    return SetWindowPos(window, nullptr, 0, 0, mode.cx, mode.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL LeaveFullScreen(HWND window)
{
    SDL_Window* sdl = nullptr;
    if (!MarkFullScreen(window, false, SIZE{0, 0}, &sdl))
        return FALSE;
    // The window was not in full screen, which counts as success, and its placement is left alone.
    if (!sdl)
        return TRUE;
    if (SDL_SetWindowFullscreen(sdl, 0) != 0)
        return FALSE;
    // The host window takes the rectangle the record has now, normally the one given on entering.
    // No earlier windowed position is saved or restored, so a caller that wants it back must set
    // it.
    PlaceSdlWindow(window);
    return TRUE;
}
