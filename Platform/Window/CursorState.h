#pragma once
// Where the host's mouse events last put the cursor.

#include "Platform/Win32Types.h"

// The mouse moved over (or, captured, beyond) the window at a point on the screen.
void NoteCursorOverWindow(HWND window, POINT screen);
// The mouse left the window.
void NoteCursorLeft(HWND window);
// The window the mouse is over, or null.
HWND WindowUnderCursor();
