// Window classes, the window table, creation and destruction, long values and
// the default window procedure.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Platform/Dialog/ControlClasses.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/NamedMutex.h"
#include "Platform/Kernel/ThreadQueue.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/ClassCursor.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/HostEvents.h"
#include "Platform/Window/PeerWindows.h"
#include "Platform/Window/SdlWindow.h"
#include "Platform/Window/SystemClass.h"
#include "Platform/Window/TimerQueue.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/WindowTable.h"
#include "Platform/Window/WindowWatcher.h"

namespace {

// Stand in for the size when CreateWindowExA is given CW_USEDEFAULT as the width; the height
// passed with it is then ignored.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Folds only the letters A to Z, whatever the locale. The lengths are compared first, so the walk
// over `other` never runs past its end.
bool SameClassName(const std::string& name, const char* other)
{
    return name.size() == std::strlen(other) &&
           std::equal(name.begin(), name.end(), other, [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
           });
}

// The atom test has to come first: a name made by MAKEINTRESOURCEA is a small number in a pointer,
// and reading it as a string would touch an invalid address.
bool ClassNamed(const WindowClass& windowClass, LPCSTR name)
{
    return IS_INTRESOURCE(name) ? windowClass.atom == ResourceIdOf(name) : SameClassName(windowClass.name, name);
}

// With the table lock held. A class is named by its name or by its atom.
std::shared_ptr<WindowClass> FindClass(LPCSTR name)
{
    // AddClass refuses a name that is already here, so at most one class can match. No error is
    // set when none does; each caller that needs one sets its own.
    for (const std::shared_ptr<WindowClass>& windowClass : Windows().classes) {
        if (ClassNamed(*windowClass, name))
            return windowClass;
    }
    return nullptr;
}

// The host's window starts hidden at the client area's place; ShowWindow shows it.
bool CreateSdlWindow(WindowRecord& record, LPCSTR title)
{
    // A failure of either call is reported with the same error, and nothing has been created yet
    // that would have to be undone.
    if (!StartVideo() || !ClaimVideoThread()) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    const POINT origin = ClientOrigin(record);
    const SIZE size = ClientSize(record);
    const std::string utf8 = Cp932ToUtf8(title ? title : "");
    // A frame larger than the window leaves a client area of zero or less; SDL is then asked for
    // one pixel.
    const int width = std::max<int>(size.cx, 1);
    const int height = std::max<int>(size.cy, 1);
    // Without a display the drawing surface keeps the size it was made with, so
    // it starts as large as the screen; drawing and reading keep to its corner.
    SDL_DisplayMode screen{};
    const char* const driver = SDL_GetCurrentVideoDriver();
    // The screen's size counts only when the display mode could be read; otherwise the window is
    // made at its own size like any other. With a 1024x768 screen, a 640x480 client area is made
    // as 1024x768 and set back to 640x480 just below.
    const bool offscreen = driver && SDL_strcasecmp(driver, "offscreen") == 0 && SDL_GetDesktopDisplayMode(0, &screen) == 0;
    record.sdl = SDL_CreateWindow(utf8.c_str(), origin.x, origin.y, offscreen ? std::max(width, screen.w) : width,
                                  offscreen ? std::max(height, screen.h) : height,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (record.sdl && offscreen)
        SDL_SetWindowSize(record.sdl, width, height);
    // Creating a window with SDL_WINDOW_OPENGL loads the OpenGL library, so this waits for the
    // first such window to succeed and then runs once for the process. The plain window made below
    // does not trigger it.
    static std::once_flag openGlLoaded;
    if (record.sdl)
        std::call_once(openGlLoaded, KeepLoadedLibraries);
    // A host without OpenGL still gets its windows.
    if (!record.sdl)
        record.sdl = SDL_CreateWindow(utf8.c_str(), origin.x, origin.y, width, height, SDL_WINDOW_HIDDEN);
    if (!record.sdl) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Kept in the record so that FindWindowOfSdlId can compare ids without a call into SDL.
    record.sdlId = SDL_GetWindowID(record.sdl);
    return true;
}

// With the table lock held.
ATOM AddClass(const WNDCLASSA& windowClass, bool system)
{
    // The lookup and the insertion happen under one hold of the lock, so two threads cannot both
    // register the same name. Class extra bytes, instance, icon and menu name are not kept.
    WindowTable& table = Windows();
    if (FindClass(windowClass.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto added = std::make_shared<WindowClass>();
    added->name = windowClass.lpszClassName;
    added->atom = table.nextAtom++;
    added->style = windowClass.style;
    // Each window copies this at creation, so replacing one window's procedure leaves the class
    // and its other windows alone.
    added->procedure = windowClass.lpfnWndProc;
    added->windowExtra = windowClass.cbWndExtra;
    added->cursor = windowClass.hCursor;
    added->background = windowClass.hbrBackground;
    added->system = system;
    table.classes.push_back(added);
    return added->atom;
}

ATOM RegisterClassOf(const WNDCLASSA* windowClass, bool system)
{
    // A new class needs a real name, since its atom is given out here. A negative count of extra
    // bytes must be refused now: CreateWindowExA casts it to size_t, where -1 would become an
    // enormous size.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !windowClass->lpfnWndProc || windowClass->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::lock_guard guard(Windows().lock);
    return AddClass(*windowClass, system);
}

// Posted messages go with their window, as DestroyWindow flushes them on Windows.
void DropPostedMessages(HWND window, DWORD threadId)
{
    // The queues have their own lock. RemoveWindow calls this after letting go of the table lock,
    // so the two are not nested here. A thread without a queue has nothing to drop.
    const std::lock_guard lock(Waitables().mutex);
    if (ThreadQueue* const queue = FindThreadQueue(threadId))
        std::erase_if(queue->posted, [window](const PostedMessage& posted) { return posted.window == window; });
}

// Takes the window out of the table first and then clears what refers to it. An unknown handle
// changes nothing.
void RemoveWindow(HWND window)
{
    // Declared outside the locked block so that the record outlives its table entry: the thread id
    // is still read from it at the end.
    std::shared_ptr<WindowRecord> removed;
    WindowTable& table = Windows();
    {
        const std::lock_guard guard(table.lock);
        const auto found = table.windows.find(window);
        if (found == table.windows.end())
            return;
        removed = found->second;
        table.windows.erase(found);
        // Focus and foreground must not keep naming a window that is no longer in the table.
        if (table.focus == window)
            table.focus = nullptr;
        if (table.foreground == window)
            table.foreground = nullptr;
        // A window destroyed in full screen gives the display back.
        if (removed->fullScreen)
            table.fullScreenSize = SIZE{0, 0};
        if (removed->sdl)
            SDL_DestroyWindow(removed->sdl);
    }
    KillWindowTimers(window);
    DropPostedMessages(window, removed->threadId);
}

// Gives children and owned windows alike, since `parent` holds the owner of a top-level window;
// callers tell them apart by WS_CHILD. The handles are copied so that DestroyWindow can run
// procedures and change the table while it walks the list.
std::vector<HWND> WindowsWithParent(HWND parent)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    std::vector<HWND> found;
    for (const auto& [handle, record] : table.windows)
        if (record->parent == parent)
            found.push_back(handle);
    return found;
}

// A window's long value by index, read or replaced under the table lock.
bool AccessLong(HWND window, int index, size_t width, LONG_PTR* value, bool replace)
{
    // `value` carries the new value in and the old one out. On failure it is left as it was and
    // the last error is set. `width` matters only for the extra bytes; a negative index exchanges
    // the whole field.
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    WindowRecord* const record = FindWindowRecord(window);
    if (!record)
        return false;
    // The old value is saved before the field is written, because `*value` is both the source and
    // the place of the answer.
    const auto exchange = [&](auto& field) {
        const LONG_PTR old = static_cast<LONG_PTR>(field);
        if (replace)
            field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
        *value = old;
    };
    if (index >= 0) {
        // The whole value must fit, not just its first byte. With 12 extra bytes, an 8-byte value
        // at index 4 ends at 12 and is allowed; at index 8 it would end at 16 and is refused.
        if (static_cast<size_t>(index) + width > record->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return false;
        }
        // Bytes are put together one by one, lowest first, so an index need not be aligned: 78 56
        // 34 12 reads as 0x12345678. A value of LONG's width is sign-extended, so four bytes of FF
        // come back as -1 and not as 4294967295.
        BYTE* const bytes = record->extra.data() + index;
        uint64_t old = 0;
        for (size_t i = 0; i < width; ++i)
            old |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        if (replace)
            for (size_t i = 0; i < width; ++i)
                bytes[i] = static_cast<BYTE>(static_cast<uint64_t>(*value) >> (8 * i));
        *value = width == sizeof(LONG) ? static_cast<LONG_PTR>(static_cast<LONG>(old)) : static_cast<LONG_PTR>(old);
        return true;
    }
    switch (index) {
    // Visibility and minimising live in their own flags, and `style` never holds their bits.
    // Reading merges them in: a visible window stored as 0x80000000 answers 0x90000000. Writing
    // strips them, so a new style can neither show nor minimise a window; that is left to
    // ShowWindow.
    case GWL_STYLE: {
        const DWORD state = (record->visible ? WS_VISIBLE : 0) | (record->minimised ? WS_MINIMIZE : 0);
        const LONG_PTR old = static_cast<LONG>(record->style | state);
        if (replace)
            record->style = static_cast<DWORD>(*value) & ~(WS_VISIBLE | WS_MINIMIZE);
        *value = old;
        return true;
    }
    case GWL_EXSTYLE:
        exchange(record->exStyle);
        return true;
    case GWLP_USERDATA:
        exchange(record->userData);
        return true;
    case GWLP_ID:
        exchange(record->id);
        return true;
    // Takes effect with the next message, as CallWindowProcedure looks the procedure up each time.
    // The old one goes back to the caller, who can pass messages on to it with CallWindowProcA.
    case GWLP_WNDPROC: {
        const LONG_PTR old = reinterpret_cast<LONG_PTR>(record->procedure);
        if (replace)
            record->procedure = reinterpret_cast<WNDPROC>(*value);
        *value = old;
        return true;
    }
    case GWLP_HINSTANCE: {
        const LONG_PTR old = reinterpret_cast<LONG_PTR>(record->instance);
        if (replace)
            record->instance = reinterpret_cast<HINSTANCE>(*value);
        *value = old;
        return true;
    }
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
}

LONG_PTR GetLong(HWND window, int index, size_t width)
{
    // A stored zero and a failure look the same to the caller; only the last error tells them
    // apart, and success does not clear it.
    LONG_PTR value = 0;
    return AccessLong(window, index, width, &value, false) ? value : 0;
}

LONG_PTR SetLong(HWND window, int index, size_t width, LONG_PTR value)
{
    if (!AccessLong(window, index, width, &value, true))
        return 0;
    // Sent after AccessLong has released the table lock. By now `value` holds the old long value,
    // which is the answer.
    if (index == GWL_STYLE)
        NotifyWindowChanged(window);
    return value;
}

// The point of a hit test (screen coordinates) against the window's client area and caption.
LRESULT HitTest(HWND window, LPARAM point)
{
    // The right and bottom edges lie outside: with the client area at x 100 and 640 wide, 739 is
    // inside and 740 is not. Of the frame, only the part above the client area counts as caption;
    // the side and bottom borders answer HTNOWHERE.
    return WithWindowRecord(window, HTNOWHERE, [point](const WindowRecord& record) {
        const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
        const POINT origin = ClientOrigin(record);
        const SIZE size = ClientSize(record);
        if (at.x >= origin.x && at.x < origin.x + size.cx && at.y >= origin.y && at.y < origin.y + size.cy)
            return HTCLIENT;
        const bool inWindow = at.x >= record.rect.left && at.x < record.rect.right && at.y >= record.rect.top &&
                              at.y < record.rect.bottom;
        return inWindow && at.y < origin.y ? HTCAPTION : HTNOWHERE;
    });
}

bool SetClassCursor(HWND window)
{
    // Read from the class on every call, so a cursor set with SetClassLongPtrA shows at the next
    // WM_SETCURSOR for every window of the class.
    const HCURSOR cursor = WithWindowRecord(window, static_cast<HCURSOR>(nullptr),
                                            [](const WindowRecord& record) { return record.windowClass->cursor; });
    if (!cursor)
        return false;
    SetCursor(cursor);
    return true;
}

}  // namespace

WindowTable& Windows()
{
    // Never destroyed: threads may still look windows up while the process exits.
    static WindowTable* const table = new WindowTable;
    return *table;
}

// Takes no lock itself: the caller must hold the table lock and may use the pointer only while
// holding it, as another thread could otherwise remove the record. The error is set here, so
// callers can simply return.
WindowRecord* FindWindowRecord(HWND window)
{
    const auto found = Windows().windows.find(window);
    if (found == Windows().windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

// The caller holds the table lock here too. Windows without an SDL window are skipped before their
// id is compared. Finding none is no error.
WindowRecord* FindWindowOfSdlId(Uint32 sdlId)
{
    for (const auto& [handle, record] : Windows().windows)
        if (record->sdl && record->sdlId == sdlId)
            return record.get();
    return nullptr;
}

// Children and windows already being destroyed are passed over. The class name is compared
// ignoring case, the title exactly.
HWND FindOwnWindow(LPCSTR className, LPCSTR windowName)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    for (const auto& [handle, record] : table.windows) {
        if (record->IsChild() || record->destroying)
            continue;
        if ((!className || ClassNamed(*record->windowClass, className)) && (!windowName || record->text == windowName))
            return handle;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    // The table lock is released again before other processes are asked, and they are asked only
    // when this one has no match.
    const HWND own = FindOwnWindow(className, windowName);
    return own ? own : FindPeerWindow(className, windowName);
}

DWORD WindowThread(HWND window)
{
    return WithWindowRecord(window, DWORD{0}, [](const WindowRecord& record) { return record.threadId; });
}

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is fetched first and called after the access to the record has ended, so it
    // may use or even destroy the window. An unknown window answers 0.
    const WNDPROC procedure = WithWindowRecord(window, static_cast<WNDPROC>(nullptr),
                                               [](const WindowRecord& record) { return record.procedure; });
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // The size is compared with the 32-bit constant and not with sizeof, which is larger where
    // pointers take 8 bytes.
    if (!windowClass || windowClass->cbSize != WNDCLASSEXA_SIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Filled by position, so the order must follow WNDCLASSA. The small icon is dropped.
    const WNDCLASSA plain{windowClass->style,         windowClass->lpfnWndProc, windowClass->cbClsExtra,
                          windowClass->cbWndExtra,    windowClass->hInstance,   windowClass->hIcon,
                          windowClass->hCursor,       windowClass->hbrBackground, windowClass->lpszMenuName,
                          windowClass->lpszClassName};
    return RegisterClassOf(&plain, false);
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    return RegisterClassOf(windowClass, false);
}

ATOM RegisterSystemClassA(const WNDCLASSA* windowClass)
{
    return RegisterClassOf(windowClass, true);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (!className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    // The class is compared by identity below. A window being destroyed still counts as a user of
    // it until RemoveWindow has taken it out of the table.
    const std::shared_ptr<WindowClass> found = FindClass(className);
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    const bool inUse = std::any_of(table.windows.begin(), table.windows.end(),
                                   [&](const auto& entry) { return entry.second->windowClass == found; });
    if (inUse) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Still under the lock of the check above, so no window of the class can appear in between.
    std::erase(table.classes, found);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    // The system's classes are there before the first window, as on Windows.
    static std::once_flag systemClasses;
    // Must run before the table lock is taken below, because registering a class takes that lock
    // itself.
    std::call_once(systemClasses, RegisterControlClasses);
    // The queue comes first: the window's messages go to it.
    CurrentThreadQueue();
    if (!className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_shared<WindowRecord>();
    WindowTable& table = Windows();
    {
        const std::lock_guard guard(table.lock);
        record->windowClass = FindClass(className);
        if (!record->windowClass) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // Only a child needs an existing parent; the owner of a top-level window is not checked.
        // FindWindowRecord has already set the error.
        if ((style & WS_CHILD) != 0 && !FindWindowRecord(parent))
            return nullptr;
        // A default x also discards the y that was passed.
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = 0;
        }
        if (width == CW_USEDEFAULT) {
            width = kDefaultWidth;
            height = kDefaultHeight;
        }
        // Handles are counted up and not handed out again here, so an old handle is not found
        // instead of naming a newer window. A creation that fails further on has used up its
        // number.
        record->handle = reinterpret_cast<HWND>(table.nextHandle);
        table.nextHandle += 2;
        record->threadId = GetCurrentThreadId();
        record->procedure = record->windowClass->procedure;
        record->parent = parent;
        // The two state bits are taken out because the record keeps them as flags. A top-level
        // window stays invisible until ShowWindow at the end.
        record->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
        record->exStyle = exStyle;
        record->instance = instance;
        record->extra.assign(static_cast<size_t>(record->windowClass->windowExtra), 0);
        // A picture static names its resource in place of a text.
        record->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
        record->rect = RECT{x, y, x + width, y + height};
        // Children and system classes get no SDL window. For the others a failure returns before
        // the record enters the table, so there is nothing to remove.
        if (record->IsChild()) {
            record->id = reinterpret_cast<LONG_PTR>(menu);
            record->visible = (style & WS_VISIBLE) != 0;
        } else if (!record->windowClass->system && !CreateSdlWindow(*record, windowName)) {
            return nullptr;
        }
        // The window has to be in the table before its first message, or CallWindowProcedure would
        // not find its procedure.
        table.windows.emplace(record->handle, record);
    }
    const HWND window = record->handle;
    // The procedure sees the style as the caller gave it, with WS_VISIBLE and WS_MINIMIZE. A class
    // named by atom is passed as null, since there is no string to point to.
    CREATESTRUCTA create{parameter, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, IS_INTRESOURCE(className) ? nullptr : className, exStyle};
    // A FALSE from WM_NCCREATE skips WM_CREATE. DestroyWindow still sends WM_DESTROY and
    // WM_NCDESTROY, so a procedure must cope with them after refusing its own creation.
    if (CallWindowProcedure(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == FALSE ||
        CallWindowProcedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE and still reported success.
    // `record` is shared, so reading it below stays valid.
    if (!IsWindow(window))
        return nullptr;
    // The process that holds its single-instance guard lets a second one find its window.
    if (record->sdl && HoldsNamedMutex())
        OfferWindowsToPeers();
    SendPlacementMessages(window, true, true);
    NotifyWindowChanged(window);
    // Both bits are masked so that only a visible top-level window matches; a child got its flag
    // when the record was filled.
    if ((style & (WS_VISIBLE | WS_CHILD)) == WS_VISIBLE)
        ShowWindow(window, (style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED : SW_SHOW);
    return window;
}

// Owned windows go before their owner; children get WM_DESTROY after their
// parent. The owner of the foreground window becomes the foreground window.
BOOL DestroyWindow(HWND window)
{
    // Remembered now, because the record that names the owner is gone by the time the owner is
    // activated.
    HWND owner = nullptr;
    {
        WindowTable& table = Windows();
        const std::lock_guard guard(table.lock);
        WindowRecord* const record = FindWindowRecord(window);
        if (!record)
            return FALSE;
        if (record->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A procedure that calls DestroyWindow again while handling WM_DESTROY ends up here, so
        // the messages are not sent twice.
        if (record->destroying)
            return TRUE;
        record->destroying = true;
        record->visible = false;
        if (!record->IsChild())
            owner = record->parent;
    }
    NotifyWindowChanged(window);
    // Destroying one owned window may take others in the list with it. Their handles are then
    // unknown, the style reads as 0, and the nested call returns FALSE without harm.
    for (const HWND other : WindowsWithParent(window))
        if ((GetWindowLongA(other, GWL_STYLE) & WS_CHILD) == 0)
            DestroyWindow(other);
    // Done while the window is still in the table and before it hears WM_DESTROY.
    if (GetFocus() == window)
        MoveFocus(nullptr);
    CallWindowProcedure(window, WM_DESTROY, 0, 0);
    // Listed afresh, as the handling of WM_DESTROY may have destroyed or created children.
    for (const HWND child : WindowsWithParent(window))
        DestroyWindow(child);
    CallWindowProcedure(window, WM_NCDESTROY, 0, 0);
    NotifyWindowDestroyed(window);
    // Asked before RemoveWindow, which clears the foreground window and would make the answer
    // false every time.
    const bool foreground = GetForegroundWindow() == window;
    RemoveWindow(window);
    if (foreground && owner)
        ActivateWindow(owner);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    // A window being destroyed still counts as one until RemoveWindow, so this is TRUE even during
    // WM_NCDESTROY.
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    return table.windows.contains(window) ? TRUE : FALSE;
}

LONG GetWindowLongA(HWND window, int index)
{
    // The result is cut to a LONG; a procedure, an instance or any other pointer needs the Ptr
    // form to come back whole.
    return static_cast<LONG>(GetLong(window, index, sizeof(LONG)));
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetLong(window, index, sizeof(LONG), value));
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    return GetLong(window, index, sizeof(LONG_PTR));
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetLong(window, index, sizeof(LONG_PTR), value);
}

int GetClassNameA(HWND window, LPSTR name, int capacity)
{
    if (!name || capacity <= 0)
        return 0;
    const std::string className = WithWindowRecord(
        window, std::string(), [](const WindowRecord& record) { return record.windowClass->name; });
    // One byte is reserved for the terminator: with a capacity of 4, "BUTTON" becomes "BUT" and
    // the answer is 3. An unknown window leaves an empty string and answers 0.
    const size_t length = std::min(className.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(name, className.data(), length);
    name[length] = '\0';
    return static_cast<int>(length);
}

ULONG_PTR GetClassLongPtrA(HWND window, int index)
{
    if (index != GCL_HBRBACKGROUND && index != GCLP_HCURSOR) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return WithWindowRecord(window, ULONG_PTR{0}, [index](const WindowRecord& record) {
        return index == GCLP_HCURSOR ? reinterpret_cast<ULONG_PTR>(record.windowClass->cursor)
                                     : reinterpret_cast<ULONG_PTR>(record.windowClass->background);
    });
}

ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value)
{
    if (index != GCLP_HCURSOR) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    const WindowRecord* const record = FindWindowRecord(window);
    if (!record)
        return 0;
    // The class is changed through the table's own pointer, so the new cursor holds for all its
    // windows. A class with windows cannot be unregistered, which is why it is found here. The old
    // cursor is the answer.
    for (const std::shared_ptr<WindowClass>& windowClass : table.classes)
        if (windowClass.get() == record->windowClass.get())
            return reinterpret_cast<ULONG_PTR>(std::exchange(windowClass->cursor, reinterpret_cast<HCURSOR>(value)));
    return 0;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the procedure it is given, whatever the window's current one is. That lets a
    // replacement pass a message to the procedure it replaced without being called again itself.
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Must not be 0, or CreateWindowExA would destroy the window again. WM_CREATE may fall through
    // to the default, as only -1 refuses there.
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return DefaultTextMessage(window, message, wParam, lParam);
    // A procedure that handles this message without passing it on therefore gets no WM_MOVE or
    // WM_SIZE from here. Each flag suppresses one of the two.
    case WM_WINDOWPOSCHANGED: {
        const auto* const position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position)
            SendPlacementMessages(window, (position->flags & SWP_NOCLIENTMOVE) == 0,
                                  (position->flags & SWP_NOCLIENTSIZE) == 0);
        return 0;
    }
    // Each parent that leaves the message to this default passes it on in turn, until a procedure
    // handles it or a top-level window answers 0.
    case WM_MOUSEWHEEL: {
        const HWND parent = WithWindowRecord(window, static_cast<HWND>(nullptr), [](const WindowRecord& record) {
            return record.IsChild() ? record.parent : nullptr;
        });
        return parent ? SendMessageA(parent, message, wParam, lParam) : 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is masked to 0xF060, which is
        // SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Goes through WM_CLOSE and not straight to DestroyWindow, so that the window's
            // procedure can decline to close.
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN) != 0)
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST:
        return HitTest(window, lParam);
    case WM_SETCURSOR:
        return LOWORD(lParam) == HTCLIENT && SetClassCursor(window) ? TRUE : FALSE;
    // Nothing is erased here; the answer only says whether the class has a background brush.
    case WM_ERASEBKGND:
        return WithWindowRecord(window, LRESULT{0}, [](const WindowRecord& record) {
            return record.windowClass->background ? LRESULT{1} : LRESULT{0};
        });
    default:
        return 0;
    }
}
