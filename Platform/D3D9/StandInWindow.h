#pragma once
// Windows for the Direct3D layer's tests until the window layer makes them: the
// handle is the SDL window itself.

#include "Platform/Win32Types.h"

// A hidden window that OpenGL can draw into; null when SDL cannot make one.
HWND CreateStandInWindow(int width, int height);
void DestroyStandInWindow(HWND window);
