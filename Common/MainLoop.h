#pragma once
// The main thread's message loop and its frame: window messages first; when
// none waits, either a sleep until one comes or one frame of the game.

#include "Platform/Win32Types.h"

// What the loop takes from the system; tests step their own clock.
struct MainLoopHost {
    DWORD (*now)();
    void (*sleep)(DWORD milliseconds);
    BOOL (*waitMessage)();
};
// Null restores timeGetTime, Sleep and WaitMessage.
void SetMainLoopHost(const MainLoopHost* host);

// Runs until WM_QUIT and answers its exit code.
int RunMessageLoop();
// Whether the loop sleeps in WaitMessage instead of running a frame.
bool ShouldWaitForMessage();
// One frame; false ends the program.
bool RunFrame();
// The frame's input: the cursor in client coordinates packed as in a mouse
// message, the input layer's sampling, then whether the mouse is active.
void SampleFrameInput(LPARAM cursor, bool padFlag, bool suppress, DWORD step);

// 1 when the mouse moved in this frame or a click action is held, 0 when
// another input action is held: the screens switch between mouse and keys by it.
extern BYTE g_MouseActive;
// The last frame rate for which the caption was refreshed.
DWORD GetDisplayedFrameRate();
