#pragma once
// What start-up and the main loop keep for the rest of the program.

#include "Platform/Win32Types.h"

// The thread that runs the program, taken at start-up; every "main thread
// only" check compares against it.
DWORD GetMainThreadId();
void SetMainThreadId(DWORD threadId);
bool IsMainThread();

// The frame timer as the rest of the program reads and sets it.
struct FrameTimer {
    // When set, the next frame's time step is 0 (after a long operation).
    bool discardNextStep = false;
    // Milliseconds the current frame advances animations by.
    DWORD timeStep = 0;
};
extern FrameTimer g_FrameTimer;

// Whole wheel notches of the current frame.
int GetWheelNotches();
