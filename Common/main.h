#pragma once
// What start-up and the main loop keep for the rest of the program.

#include "Common/FrameTimer.h"
#include "Common/MouseWheel.h"
#include "Platform/Win32Types.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

// The thread that runs the program, taken at start-up; every "main thread
// only" check compares against it.
DWORD GetMainThreadId();
void SetMainThreadId(DWORD threadId);
bool IsMainThread();

extern FrameTimer g_FrameTimer;

// Window state bits: frames run only while all four are set.
constexpr DWORD WINDOW_STATE_STARTED = 0x1;
constexpr DWORD WINDOW_STATE_DISPLAY_USABLE = 0x2;
constexpr DWORD WINDOW_STATE_DEVICE_USABLE = 0x4;
constexpr DWORD WINDOW_STATE_NOT_MINIMISED = 0x8;
constexpr DWORD WINDOW_STATE_ALL = 0xF;

extern HWND g_MainWindow;
extern HACCEL g_MainAccelerators;
extern DWORD g_WindowState;
// The desktop cannot host the window: the window/full-screen switch is off.
extern bool g_ForcedFullScreen;
extern bool g_HasFocus;
// Set when the window gains the focus, cleared at the end of every frame.
extern bool g_FocusGained;
// The slot a restart continues from; 0 starts a new game.
extern UINT g_StartSlot;
// Frames keep running while the window is inactive, whatever the settings say.
extern BYTE g_RunWhileInactive;

// Ends the program through the main window after showing a pending fatal error.
void RequestQuit();
// The main window's end: run when it is destroyed.
void ShutdownApplication(HWND window);
