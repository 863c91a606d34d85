#pragma once
// The SDL window behind a window handle, for the platform layer's own use.

#include "Platform/Win32Types.h"

struct SDL_Window;

// Null for a handle that names no window.
SDL_Window* SdlWindowFromHwnd(HWND window);
