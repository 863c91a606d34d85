#pragma once
// Where the host's mouse events last put the cursor.

#include "Platform/Window/Window.h"

struct AniCursorFrame;

// The mouse moved over (or, captured, beyond) the window at a point on the screen.
void NoteCursorOverWindow(HWND window, POINT screen);
// The mouse left the window.
void NoteCursorLeft(HWND window);
// The window the mouse is over, or null.
HWND WindowUnderCursor();
// The picture of a cursor as DrawIcon paints it: a file cursor's first
// step, or the drawing of a system cursor; null for a null cursor.
const AniCursorFrame* CursorImage(HCURSOR cursor);
