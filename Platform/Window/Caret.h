#pragma once
// The system caret of a window: its size, position and visibility. It is not
// drawn over the window's picture; it carries the text-input rectangle, so
// that an input method's candidate window follows it.

#include "Platform/Win32Types.h"

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

// Replaces the caret; a hidden caret of the size at (0, 0). Only a null bitmap (a solid caret) is kept.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
// Client coordinates of the caret's window; FALSE without a caret.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
BOOL ShowCaret(HWND window);
BOOL DestroyCaret();
