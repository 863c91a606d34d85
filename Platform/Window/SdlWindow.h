#pragma once
// What the rest of the platform layer reaches of a window's SDL side. Only
// Platform/ includes this.

#include "Platform/Win32Types.h"

struct SDL_Window;

// The SDL window of a top-level window, or null.
SDL_Window* GetSdlWindow(HWND window);
// Full screen stands for a change of display mode to `mode`: the display measures
// as it, the window is placed to cover it, and the host window shows it over the
// real display letterboxed (Letterbox.h), as the device's picture is; the mouse
// comes back through the same placement. A full-screen window takes a new mode.
BOOL EnterFullScreen(HWND window, SIZE mode);
// The real display again; the host window goes where the window's record has it.
BOOL LeaveFullScreen(HWND window);
// Keeps every shared library now loaded (the OpenGL driver's among them) until
// the process ends: unloaded at exit, the driver leaves its allocations behind
// for leak checkers to report. Called once a window can render with OpenGL.
void KeepLoadedLibraries();
