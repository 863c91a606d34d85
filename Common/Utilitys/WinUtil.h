#pragma once
// Thin helpers over the window and version services: the single-instance
// guard, window centring for dialogs, dialog check boxes, tooltips and the
// program's own version number. They run on the thread that owns the windows.

#include "Platform/Win32Types.h"

// True when this process is the only instance: it then holds the named mutex
// for the rest of its life. Otherwise the running instance's window (found by
// class name and title, the title may be null) is restored when minimised and
// its last active pop-up brought to the front; false also when the mutex
// cannot be made.
bool CheckSingleInstance(LPCSTR mutexName, LPCSTR className, LPCSTR windowTitle);

// The window's client rectangle in screen coordinates.
bool GetClientRectOnScreen(HWND window, RECT* rect);
// Moves the window, keeping its size, to the middle of the largest window area
// (SM_CXMAXTRACK by SM_CYMAXTRACK).
void CenterWindowOnScreen(HWND window, BOOL repaint);
// Moves the window, keeping its size and z-order, so that its centre lies on
// the centre of the reference window.
void CenterWindowOver(HWND reference, HWND window);
// Centres the window over its parent (the work area when it has none), then
// shifts it into the work area, the left and top edges winning, and puts it at
// the top of the z-order.
void CenterWindowInParent(HWND window);

bool GetDlgCheck(HWND dialog, int controlId);
void SetDlgCheck(HWND dialog, int controlId, bool checked);

// A tooltip window owned by the window: shown also for inactive windows, for
// up to 30 s after 200 ms, at most 800 pixels wide. Null when it cannot be made.
HWND CreateToolTipWindow(HINSTANCE instance, HWND owner);
// Gives the control's whole client area the tip text.
bool AddToolTip(HWND toolTip, HWND control, LPCSTR text);

// The file version of the program file as one number, a byte per part from
// the first in the top byte; -1 when the file has none or it is not four parts
// of at most 255.
LONG GetOwnVersion(LPCSTR executablePath);
