#pragma once
// The timers as the message queue reads them. All of it is guarded by the
// waitable lock, so that a wait can see a timer fall due.

#include "Platform/Window/Message.h"

// With the waitable lock held: the first due timer of the thread within the
// filters, as a WM_TIMER message; taking it restarts its interval.
bool TakeDueTimer(DWORD threadId, HWND window, DWORD now, bool remove, MSG* message);
// With the waitable lock held: milliseconds until the thread's next timer is due (0: one is), or INFINITE.
DWORD TimeToNextTimer(DWORD threadId, DWORD now);
// Drops the timers of a window being destroyed.
void KillWindowTimers(HWND window);
// The clock of the queue (timeGetTime unless a test set its own).
DWORD MessageClockNow();
