#pragma once
// The table behind every HWND, shared by the files of the window layer.
// Lock order: the table lock may be held while calling SDL, and SDL's event
// filter never takes it; it is never taken while the waitable lock is held.
// Window procedures are always called without it.

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Window/Window.h"

struct WindowClass {
    std::string name;
    ATOM atom;
    UINT style;
    WNDPROC procedure;
    int windowExtra;
    HCURSOR cursor;
    HBRUSH background;
    bool system = false;  // a dialog's or a control's: never an SDL window
};

struct WindowRecord {
    HWND handle;
    std::shared_ptr<const WindowClass> windowClass;
    DWORD threadId;
    WNDPROC procedure;
    HWND parent;    // a child's parent, a top-level window's owner
    LONG_PTR id = 0;  // a child's
    DWORD style;    // WS_VISIBLE and WS_MINIMIZE come from the state below
    DWORD exStyle;
    HINSTANCE instance;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::string text;
    RECT rect;      // on the screen; a child's in its parent's client area
    bool visible = false;
    bool minimised = false;
    bool destroying = false;
    bool trackingLeave = false;
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    bool fullScreen = false;
    HWND lastActivePopup = nullptr;  // of an owner: the owned window activated last

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

struct WindowTable {
    std::mutex lock;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    std::map<HWND, std::shared_ptr<WindowRecord>> windows;
    uintptr_t nextHandle = 0x10010;
    HWND focus = nullptr;
    HWND foreground = nullptr;
    // While a window is full screen the display measures as the mode it took.
    SIZE fullScreenSize{0, 0};
};

WindowTable& Windows();

// With the table lock held: the record, or null with ERROR_INVALID_WINDOW_HANDLE.
// The windows are ordered by handle, which is their order of creation.
WindowRecord* FindWindowRecord(HWND window);
// Reads or changes the window's record under the table lock; `missing` when
// there is no such window (ERROR_INVALID_WINDOW_HANDLE).
template <class Result, class Access>
Result WithWindowRecord(HWND window, Result missing, Access access)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    WindowRecord* const record = FindWindowRecord(window);
    return record ? access(*record) : missing;
}
// With the table lock held: the window whose SDL window has that id, or null.
WindowRecord* FindWindowOfSdlId(Uint32 sdlId);

// The frame the metrics give a window of that style around its client area.
RECT NonClientInsets(DWORD style, DWORD exStyle);
// With the table lock held: the client area's origin on the screen and its size.
POINT ClientOrigin(const WindowRecord& record);
SIZE ClientSize(const WindowRecord& record);
// With the table lock held: between client coordinates and the SDL window's
// own, which differ when full screen or the desktop scales what the window shows.
POINT ClientFromSdl(const WindowRecord& record, float x, float y);
SDL_FPoint SdlFromClient(const WindowRecord& record, POINT client);

// A top-level window of this process by class name (or atom) and title, either null for any.
HWND FindOwnWindow(LPCSTR className, LPCSTR windowName);

// The thread that owns the window, 0 when there is none.
DWORD WindowThread(HWND window);
// Calls the window's procedure on this thread; 0 when the window is gone.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Focus and activation, sending WM_KILLFOCUS and WM_SETFOCUS as they change.
void MoveFocus(HWND window);
void ActivateWindow(HWND window);
void DeactivateWindow(HWND window);
// Minimises or restores in the window's own state (WM_SIZE, focus) without asking the host.
void ChangeMinimised(HWND window, bool minimised);

// Flags of WM_WINDOWPOSCHANGED that tell the default procedure what stayed.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
// WM_MOVE with the client area's place (in the parent's client area for a
// child) and, unless the window is minimised, WM_SIZE with its size.
void SendPlacementMessages(HWND window, bool moved, bool resized);
// The default procedure's WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
LRESULT DefaultTextMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
