#include "Platform/Window/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Dialog/ControlClasses.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadQueue.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Window/WindowTable.h"

namespace {

constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;

// Desktop metrics of the stand-in display.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kCaptionHeight = 19;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kEdge = 2;
constexpr int kScrollArrow = 17;

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC procedure;
    int extraBytes;
};

// Kept for the window; the window layer's clock makes them fire.
struct Timer {
    UINT interval;
};

struct WindowRecord {
    HWND handle;
    std::string className;
    WNDPROC procedure;
    HWND parent;  // the parent of a child, the owner of a top-level window
    DWORD style;
    DWORD exStyle;
    LONG_PTR id;
    HINSTANCE instance;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    RECT rect;  // in the parent's client coordinates, on the screen for a top-level window
    RECT normalRect;
    std::string text;
    std::vector<HWND> children;
    std::map<UINT_PTR, Timer> timers;
    DWORD thread = 0;
    bool destroying = false;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

bool SameClassName(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

class Table {
public:
    std::mutex lock;
    std::vector<WindowClass> classes;
    std::map<HWND, std::unique_ptr<WindowRecord>> windows;
    std::vector<HWND> topLevel;
    uintptr_t nextHandle = 0x10010;
    HWND focus = nullptr;
    IWindowWatcher* watcher = nullptr;


    WindowRecord* Find(HWND window)
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = windows.find(window);
        return found == windows.end() ? nullptr : found->second.get();
    }

    WindowClass* FindClass(const char* name)
    {
        for (WindowClass& windowClass : classes) {
            if (SameClassName(windowClass.name, name))
                return &windowClass;
        }
        return nullptr;
    }
};

Table& Windows()
{
    static Table table;
    return table;
}

WindowRecord* Lookup(HWND window)
{
    WindowRecord* record = Windows().Find(window);
    if (record == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record;
}

void Changed(HWND window)
{
    if (IWindowWatcher* watcher = Windows().watcher)
        watcher->WindowChanged(window);
}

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
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return RECT{frame, frame + caption, frame, frame};
}

RECT NonClientInsets(const WindowRecord& record)
{
    return NonClientInsets(record.style, record.exStyle);
}

// The screen position of the window's client origin.
POINT ClientOrigin(const WindowRecord& record)
{
    const RECT insets = NonClientInsets(record);
    POINT origin{record.rect.left + insets.left, record.rect.top + insets.top};
    if (record.IsChild()) {
        if (const WindowRecord* parent = Windows().Find(record.parent)) {
            const POINT parentOrigin = ClientOrigin(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

void SendSizeAndMove(HWND window, const WindowRecord& record, WPARAM sizeType)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    if (record.IsChild())
        ScreenToClient(record.parent, &origin);
    SendMessageA(window, WM_SIZE, sizeType, MAKELPARAM(client.right, client.bottom));
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

WPARAM SizeType(DWORD style)
{
    if ((style & WS_MINIMIZE) != 0)
        return SIZE_MINIMIZED;
    return (style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Messages posted to a window go with it, as in Windows.
void DropQueuedFor(HWND window, DWORD thread)
{
    std::unique_lock lock(Waitables().mutex);
    if (ThreadQueue* queue = FindThreadQueue(thread))
        std::erase_if(queue->posted, [window](const PostedMessage& message) { return message.window == window; });
}

// Children get WM_DESTROY after their parent and are freed before it, as in Windows.
void DestroyTree(HWND window)
{
    Table& table = Windows();
    WindowRecord* record = table.Find(window);
    if (record == nullptr || record->destroying)
        return;
    record->destroying = true;
    std::vector<HWND> owned;
    {
        const std::lock_guard<std::mutex> guard(table.lock);
        for (const auto& [handle, other] : table.windows) {
            if (!other->IsChild() && other->parent == window)
                owned.push_back(handle);
        }
    }
    for (HWND ownedWindow : owned)
        DestroyTree(ownedWindow);
    record->style &= ~WS_VISIBLE;
    Changed(window);
    SendMessageA(window, WM_DESTROY, 0, 0);
    for (HWND child : std::vector<HWND>(record->children))
        DestroyTree(child);
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    if (table.focus == window)
        table.focus = nullptr;
    if (IWindowWatcher* watcher = table.watcher)
        watcher->WindowDestroyed(window);
    DropQueuedFor(window, record->thread);
    std::unique_ptr<WindowRecord> gone;
    {
        const std::lock_guard<std::mutex> guard(table.lock);
        const auto found = table.windows.find(window);
        gone = std::move(found->second);
        table.windows.erase(found);
        std::erase(table.topLevel, window);
        if (gone->IsChild()) {
            const auto parent = table.windows.find(gone->parent);
            if (parent != table.windows.end())
                std::erase(parent->second->children, window);
        }
    }
}

bool InSubtree(HWND root, HWND window)
{
    for (HWND current = window; current != nullptr;) {
        if (current == root)
            return true;
        const WindowRecord* record = Windows().Find(current);
        if (record == nullptr || !record->IsChild())
            return false;
        current = record->parent;
    }
    return false;
}

}  // namespace

void SetWindowWatcher(IWindowWatcher* watcher)
{
    Windows().watcher = watcher;
}

void NotifyWindowChanged(HWND window)
{
    Changed(window);
}

UINT GetWindowTimerInterval(HWND window, UINT_PTR id)
{
    const WindowRecord* record = Windows().Find(window);
    if (record == nullptr)
        return 0;
    const auto found = record->timers.find(id);
    return found == record->timers.end() ? 0 : found->second.interval;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Table& table = Windows();
    const std::lock_guard<std::mutex> guard(table.lock);
    if (table.FindClass(windowClass->lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    table.classes.push_back(WindowClass{windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc,
                                        std::max(0, windowClass->cbWndExtra)});
    return static_cast<ATOM>(0xC000 + table.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (className == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Table& table = Windows();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto removed = std::erase_if(
        table.classes, [className](const WindowClass& windowClass) { return SameClassName(windowClass.name, className); });
    if (removed == 0) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    static std::once_flag systemClasses;
    std::call_once(systemClasses, RegisterControlClasses);
    Table& table = Windows();
    if (className == nullptr || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((style & WS_CHILD) != 0 && Windows().Find(parent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (x == CW_USEDEFAULT) {
        x = 100;
        y = 100;
    }
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    // The window's thread gets its queue with its first window.
    CurrentThreadQueue();
    auto record = std::make_unique<WindowRecord>();
    HWND window;
    {
        const std::lock_guard<std::mutex> guard(table.lock);
        const WindowClass* windowClass = table.FindClass(className);
        if (windowClass == nullptr) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        window = reinterpret_cast<HWND>(table.nextHandle);
        table.nextHandle += 4;
        record->handle = window;
        record->className = windowClass->name;
        record->procedure = windowClass->procedure;
        record->extra.assign(static_cast<size_t>(windowClass->extraBytes), 0);
    }
    record->parent = parent;
    record->style = style;
    record->exStyle = exStyle;
    record->id = (style & WS_CHILD) != 0 ? reinterpret_cast<LONG_PTR>(menu) : 0;
    record->instance = instance;
    record->thread = GetCurrentThreadId();
    record->rect = RECT{x, y, x + width, y + height};
    record->normalRect = record->rect;
    WindowRecord* inserted = record.get();
    {
        const std::lock_guard<std::mutex> guard(table.lock);
        table.windows.emplace(window, std::move(record));
        if (inserted->IsChild())
            table.windows.at(parent)->children.push_back(window);
        else
            table.topLevel.push_back(window);
    }
    CREATESTRUCTA create{parameter, instance,          menu,      parent,    height, width,
                         y,         x,                 static_cast<LONG>(style), windowName, className, exStyle};
    if (SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        DestroyTree(window);
        return nullptr;
    }
    if (windowName != nullptr)
        inserted->text = windowName;
    if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyTree(window);
        return nullptr;
    }
    if (!IsWindow(window))
        return nullptr;
    SendSizeAndMove(window, *inserted, SizeType(inserted->style));
    Changed(window);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    if (Lookup(window) == nullptr)
        return FALSE;
    DestroyTree(window);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return window != nullptr && Windows().Find(window) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
    const WindowRecord* record = Windows().Find(window);
    if (record == nullptr)
        return 0;
    if (processId != nullptr)
        *processId = GetCurrentProcessId();
    return record->thread;
}

HWND GetParent(HWND window)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return nullptr;
    return record->IsChild() || (record->style & WS_POPUP) != 0 ? record->parent : nullptr;
}

BOOL IsChild(HWND parent, HWND window)
{
    return window != parent && IsWindow(window) && InSubtree(parent, window);
}

int GetClassNameA(HWND window, LPSTR name, int capacity)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || name == nullptr || capacity <= 0)
        return 0;
    const size_t length = std::min(record->className.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(name, record->className.data(), length);
    name[length] = '\0';
    return static_cast<int>(length);
}

HWND GetWindow(HWND window, UINT relation)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return nullptr;
    switch (relation) {
    case GW_CHILD:
        return record->children.empty() ? nullptr : record->children.front();
    case GW_OWNER:
        return record->IsChild() ? nullptr : record->parent;
    case GW_HWNDNEXT: {
        if (!record->IsChild())
            return nullptr;
        const WindowRecord* parent = Windows().Find(record->parent);
        const auto self = std::find(parent->children.begin(), parent->children.end(), window);
        return self + 1 == parent->children.end() ? nullptr : *(self + 1);
    }
    default:
        return nullptr;
    }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    return record->procedure(window, message, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETTEXT:
        record->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        Changed(window);
        return TRUE;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (out == nullptr || wParam == 0)
            return 0;
        const size_t length = std::min(record->text.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(out, record->text.data(), length);
        out[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((position->flags & SWP_NOSIZE) == 0 || (position->flags & SWP_NOMOVE) == 0)
            SendSizeAndMove(window, *record, SizeType(record->style));
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        return record->IsChild() ? SendMessageA(record->parent, message, wParam, lParam) : 0;
    default:
        return 0;
    }
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG_PTR) > record->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR value;
        std::memcpy(&value, record->extra.data() + index, sizeof value);
        return value;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_USERDATA:
        return record->userData;
    case GWL_STYLE:
        return static_cast<LONG>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(record->exStyle);
    case GWLP_ID:
        return record->id;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(record->parent);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    const LONG_PTR previous = GetWindowLongPtrA(window, index);
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG_PTR) > record->extra.size())
            return 0;
        std::memcpy(record->extra.data() + index, &value, sizeof value);
        return previous;
    }
    switch (index) {
    case GWLP_WNDPROC:
        if (value != 0)
            record->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_USERDATA:
        record->userData = value;
        break;
    case GWL_STYLE:
        record->style = static_cast<DWORD>(value);
        Changed(window);
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_ID:
        record->id = value;
        break;
    default:
        return 0;
    }
    return previous;
}

LONG GetWindowLongA(HWND window, int index)
{
    const WindowRecord* record = Lookup(window);
    if (record != nullptr && index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG) > record->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG value;
        std::memcpy(&value, record->extra.data() + index, sizeof value);
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    WindowRecord* record = Lookup(window);
    if (record != nullptr && index >= 0) {
        const LONG previous = GetWindowLongA(window, index);
        if (static_cast<size_t>(index) + sizeof(LONG) <= record->extra.size())
            std::memcpy(record->extra.data() + index, &value, sizeof value);
        return previous;
    }
    return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

BOOL ShowWindow(HWND window, int command)
{
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    const DWORD before = record->style;
    DWORD style = before & ~(WS_MINIMIZE | WS_MAXIMIZE);
    switch (command) {
    case SW_HIDE:
        style = before & ~WS_VISIBLE;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        style |= WS_MINIMIZE | WS_VISIBLE;
        break;
    case SW_MAXIMIZE:
        style |= WS_MAXIMIZE | WS_VISIBLE;
        break;
    case SW_SHOW:
    case SW_SHOWNOACTIVATE:
        style = before | WS_VISIBLE;
        break;
    default:
        style |= WS_VISIBLE;
        break;
    }
    record->style = style;
    if ((style & WS_VISIBLE) != (before & WS_VISIBLE))
        SendMessageA(window, WM_SHOWWINDOW, (style & WS_VISIBLE) != 0, 0);
    if (IsWindow(window) && (style & (WS_MINIMIZE | WS_MAXIMIZE)) != (before & (WS_MINIMIZE | WS_MAXIMIZE)))
        SendSizeAndMove(window, *record, SizeType(style));
    Changed(window);
    return (before & WS_VISIBLE) != 0;
}

BOOL IsWindowVisible(HWND window)
{
    for (HWND current = window; current != nullptr;) {
        const WindowRecord* record = Windows().Find(current);
        if (record == nullptr || (record->style & WS_VISIBLE) == 0)
            return FALSE;
        current = record->IsChild() ? record->parent : nullptr;
    }
    return window != nullptr;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    const bool wasDisabled = (record->style & WS_DISABLED) != 0;
    if (wasDisabled == (enable == FALSE))
        return wasDisabled;
    record->style = enable != FALSE ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
    if (enable == FALSE && InSubtree(window, Windows().focus))
        SetFocus(nullptr);
    SendMessageA(window, WM_ENABLE, enable != FALSE, 0);
    Changed(window);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    const WindowRecord* record = Lookup(window);
    return record != nullptr && (record->style & WS_DISABLED) == 0;
}

BOOL IsIconic(HWND window)
{
    const WindowRecord* record = Lookup(window);
    return record != nullptr && (record->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND window)
{
    const WindowRecord* record = Lookup(window);
    return record != nullptr && (record->style & WS_MAXIMIZE) != 0;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    RECT rect = record->rect;
    if ((flags & SWP_NOMOVE) == 0)
        OffsetRect(&rect, x - rect.left, y - rect.top);
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = rect.left + std::max(0, width);
        rect.bottom = rect.top + std::max(0, height);
    }
    record->rect = rect;
    if ((record->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0)
        record->normalRect = rect;
    if ((flags & SWP_SHOWWINDOW) != 0 && (record->style & WS_VISIBLE) == 0)
        ShowWindow(window, SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    WINDOWPOS position{window, insertAfter, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags};
    SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    Changed(window);
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle)
{
    if (rect == nullptr)
        return FALSE;
    const RECT insets = NonClientInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    *rect = record->rect;
    if (record->IsChild()) {
        if (const WindowRecord* parent = Windows().Find(record->parent)) {
            const POINT origin = ClientOrigin(*parent);
            OffsetRect(rect, origin.x, origin.y);
        }
    }
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    const RECT insets = NonClientInsets(*record);
    const LONG width = record->rect.right - record->rect.left - insets.left - insets.right;
    const LONG height = record->rect.bottom - record->rect.top - insets.top - insets.bottom;
    *rect = RECT{0, 0, std::max<LONG>(0, width), std::max<LONG>(0, height)};
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || placement == nullptr)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = (record->style & WS_MINIMIZE) != 0   ? SW_SHOWMINIMIZED
                         : (record->style & WS_MAXIMIZE) != 0 ? SW_MAXIMIZE
                         : (record->style & WS_VISIBLE) != 0  ? SW_SHOWNORMAL
                                                              : SW_HIDE;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = record->normalRect;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || point == nullptr)
        return FALSE;
    const POINT origin = ClientOrigin(*record);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || point == nullptr)
        return FALSE;
    const POINT origin = ClientOrigin(*record);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from != nullptr && !ClientToScreen(from, &fromOrigin))
        return 0;
    if (to != nullptr && !ClientToScreen(to, &toOrigin))
        return 0;
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    if (window != nullptr && Lookup(window) == nullptr)
        return FALSE;
    if (window != nullptr)
        Changed(window);
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (Lookup(window) == nullptr)
        return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextA(HWND window, LPSTR text, int capacity)
{
    if (text == nullptr || capacity <= 0)
        return 0;
    text[0] = '\0';
    if (Lookup(window) == nullptr)
        return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    return Lookup(window) == nullptr ? 0 : static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND SetFocus(HWND window)
{
    Table& table = Windows();
    if (window != nullptr && Lookup(window) == nullptr)
        return nullptr;
    const HWND previous = table.focus;
    if (previous == window)
        return previous;
    table.focus = window;
    if (previous != nullptr && IsWindow(previous))
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr && table.focus == window)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    return Windows().focus;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return kScreenWidth;
    case SM_CYSCREEN:
        return kScreenHeight;
    case SM_CXHSCROLL:
        return kScrollArrow;
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXDLGFRAME:
        return kDialogFrame;
    case SM_CXFRAME:
        return kSizingFrame;
    case SM_CXEDGE:
        return kEdge;
    default:
        return 0;
    }
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void*)
{
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    const std::lock_guard<std::mutex> guard(Windows().lock);
    record->timers[id] = Timer{elapse};
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    const std::lock_guard<std::mutex> guard(Windows().lock);
    return record->timers.erase(id) != 0;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (rect == nullptr)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (rect == nullptr)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (rect == nullptr)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}
