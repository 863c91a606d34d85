#pragma once
// What the rest of the platform layer reaches of a window's SDL side. Only
// Platform/ includes this.

#include "Platform/Win32Types.h"

struct SDL_Window;

// The SDL window of a top-level window, or null.
SDL_Window* GetSdlWindow(HWND window);
// Full screen covers the display with the window and scales its client area
// into it, keeping the proportions; the display then measures as that client
// area, as after a change of display mode. Off puts the window back as it was.
BOOL SetWindowFullScreen(HWND window, BOOL fullScreen);
// Keeps every shared library now loaded (the OpenGL driver's among them) until
// the process ends: unloaded at exit, the driver leaves its allocations behind
// for leak checkers to report. Called once a window can render with OpenGL.
void KeepLoadedLibraries();
