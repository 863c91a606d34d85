#pragma once
// The program's one top-level window: its class, its creation and its
// procedure, which feeds input to the input layer, confirms quitting, hides
// the idle cursor, switches between window and full screen and shows message
// boxes on behalf of other threads.

#include "Platform/Window/Window.h"

// Private messages of the main window.
constexpr UINT WM_APP_SWITCH_SCREEN_MODE = WM_APP;
constexpr UINT WM_APP_DESTROY = WM_APP + 1;
constexpr UINT WM_APP_JOB_FINISHED = WM_APP + 2;
// lParam: a MainWindowMessageBoxRecord; answers the button pressed.
constexpr UINT WM_APP_MESSAGE_BOX = WM_APP + 3;

// The accelerator commands.
constexpr WORD IDM_SWITCH_SCREEN_MODE = 40001;  // Alt+Enter
constexpr WORD IDM_QUIT_AT_ONCE = 41485;        // Ctrl+Alt+F4

// The 100 ms timer that ages the input idle time.
constexpr UINT_PTR MAIN_WINDOW_TIMER = 1;

constexpr int MAIN_CLIENT_WIDTH = 800;
constexpr int MAIN_CLIENT_HEIGHT = 600;

// Its cursor is the cursor table's entry of the settings' cursor shape.
ATOM RegisterMainWindowClass(HINSTANCE instance);
// At the stored window position; stores the handle in g_MainWindow.
bool CreateMainWindow(HINSTANCE instance);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Hides the cursor over the client area once the input has been idle for the
// settings' delay; answers whether the cursor was handled.
bool UpdateCursor(HWND window, LRESULT hitTest);
// The same at the cursor's position, when it lies on the 800x600 screen.
void UpdateCursorAtMouse(HWND window);

bool SwitchScreenMode();
void OnSwitchScreenModeMessage(HWND window);
