#pragma once
// Window classes, windows and their procedures. A top-level window is an SDL
// window whose client area is the window's client area; without a display
// (SDL_VIDEODRIVER=offscreen) it exists all the same. Dialogs and controls
// are windows of the same table, but never SDL windows: the dialog view
// (Platform/Dialog) shows them. Every window belongs to
// the thread that made it; the SDL windows all live on one thread, the first
// that made one. Screen coordinates are those of the host's desktop; the frame
// around the client area is the one the metrics below describe, whatever the
// host's window manager draws.

#include "Platform/Win32Types.h"
#include "Platform/Window/Message.h"

struct HMENU__;
using HMENU = HMENU__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
using ATOM = WORD;

#define CALLBACK
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))
#define IS_INTRESOURCE(name) ((reinterpret_cast<ULONG_PTR>(name) >> 16) == 0)
// The id a MAKEINTRESOURCEA name carries.
inline WORD ResourceIdOf(LPCSTR name)
{
    return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
}

// ---- styles ----
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ---- classes ----
struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
// The record's size as the game's 32-bit build fills it in.
constexpr UINT WNDCLASSEXA_SIZE = 48;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// Class names compare ignoring case; a second class of one name fails with
// ERROR_CLASS_ALREADY_EXISTS.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
ATOM RegisterClassA(const WNDCLASSA* windowClass);
// Fails while windows of the class exist (ERROR_CLASS_HAS_WINDOWS).
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// ---- windows ----
// What WM_CREATE carries in lParam.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Sends WM_NCCREATE and WM_CREATE; FALSE from the first or -1 from the second
// destroys the window again and fails. Then WM_SIZE and WM_MOVE give the
// window its place; WS_VISIBLE shows a top-level window (a child is visible
// at once). A child's menu is its id (GWLP_ID).
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
// Only the window's own thread may destroy it; sends WM_DESTROY, then to the
// children, then WM_NCDESTROY. What was posted to the window goes with it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// A child's parent, a popup's owner, else null.
HWND GetParent(HWND window);
// A top-level window by class name (or atom) and title, either null for any:
// one of this process first, else one that another process of ours offers
// (Platform/Window/PeerWindows.h). IsIconic, ShowWindow, GetLastActivePopup
// and SetForegroundWindow also take the handle of such a window.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// The window's owned window that was activated last, when it is still shown
// and enabled; else the window itself.
HWND GetLastActivePopup(HWND window);
// Whether the window is a child, grandchild ... of the parent.
BOOL IsChild(HWND parent, HWND window);
// Children in creation order: GW_CHILD gives the first, GW_HWNDNEXT the next sibling.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND window, UINT relation);
int GetClassNameA(HWND window, LPSTR name, int capacity);
// Of the class values only the background brush is kept; another index answers
// 0 with ERROR_INVALID_INDEX.
constexpr int GCL_HBRBACKGROUND = -10;
ULONG_PTR GetClassLongPtrA(HWND window, int index);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Closing a window (WM_CLOSE) destroys it; Alt+F4 and the host's close button
// close it through WM_SYSCOMMAND SC_CLOSE; SC_MINIMIZE and SC_RESTORE minimise
// and restore; a mouse over the client area sets the class cursor. It keeps
// the window text (WM_SETTEXT, WM_GETTEXT), answers WM_WINDOWPOSCHANGED with
// WM_MOVE and WM_SIZE, and hands a child's wheel to its parent.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- long values; non-negative indexes are byte offsets into the extra bytes ----
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// A bad index or an offset beyond the extra bytes answers 0 with ERROR_INVALID_INDEX.
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// ---- showing, placing and focus ----
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

// Windows are not maximised: the maximise commands show the window restored.
// Minimising sends WM_SIZE SIZE_MINIMIZED and takes the focus away; restoring
// sends SIZE_RESTORED with the client size. Showing a top-level window
// activates it unless told not to; a change of visibility sends WM_SHOWWINDOW.
BOOL ShowWindow(HWND window, int command);
// Repaints nothing: the game draws through its device, never in WM_PAINT.
BOOL UpdateWindow(HWND window);
// Minimises (not closes) the window; OpenIcon restores it.
BOOL CloseWindow(HWND window);
BOOL OpenIcon(HWND window);
BOOL IsIconic(HWND window);
// Always FALSE: see ShowWindow.
BOOL IsZoomed(HWND window);
// Whether the window and every parent above it are shown.
BOOL IsWindowVisible(HWND window);
// A disabled window (WS_DISABLED) takes no input from the host and loses the
// focus; a change sends WM_ENABLE. Answers whether it was disabled.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// What WM_WINDOWPOSCHANGED carries in lParam.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
// What WM_GETMINMAXINFO carries in lParam.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
// Sends WM_WINDOWPOSCHANGED; its default sends WM_MOVE when the client area
// moved and WM_SIZE when its size changed. The z-order is left to the host.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);
// Empty while the window is minimised.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// From one window's client coordinates to another's (null: the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Grows a client rectangle to the window rectangle of these styles.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// Nothing is painted here; the dialog view hears of the change and shows it again.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
constexpr UINT WINDOWPLACEMENT_SIZE = 44;
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);

// Through WM_SETTEXT and WM_GETTEXT. The caption of a top-level window is
// shown by the host (CP932 text).
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int capacity);
int GetWindowTextLengthA(HWND window);

// The keyboard focus (WM_KILLFOCUS to the old window, WM_SETFOCUS to the new)
// and the foreground window follow the calls and the host's focus events.
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

// ---- metrics of the display ----
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
// The largest window size: the display and a sizing frame around it.
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;
// How far the mouse moves before a press becomes a drag.
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
int GetSystemMetrics(int index);
// Milliseconds between the two clicks of a double click.
UINT GetDoubleClickTime();

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);

// ---- leaving the window ----
constexpr DWORD TME_LEAVE = 0x00000002;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
constexpr DWORD TRACKMOUSEEVENT_SIZE = 16;
// Posts WM_MOUSELEAVE once the mouse leaves the window (at once when it is not over it).
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// ---- rectangles ----
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// The right and bottom edges are outside.
BOOL PtInRect(const RECT* rect, POINT point);
