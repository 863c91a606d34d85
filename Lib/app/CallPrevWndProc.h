#pragma once
// Hands a message on to the window procedure a subclass replaced.

#include "Platform/Window/Window.h"

// CallWindowProcA; a missing procedure is reported and answers 0.
LRESULT CallPrevWndProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
