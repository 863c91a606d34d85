#pragma once
// Timers: WM_TIMER comes to the queue of the thread that set the timer once
// its interval has passed, after every other message, and once only until it
// is taken, however long that takes.

#include "Platform/Window/Window.h"

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
constexpr UINT USER_TIMER_MINIMUM = 10;

// Setting a window's timer id again restarts it; without a window the id is
// the timer's own. With a procedure, DispatchMessageA calls it.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
