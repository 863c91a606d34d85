#pragma once
// The thread message queue: posted messages and the calls that read them. A
// thread gets its queue at its first message call and keeps it until it ends.
// Reading the queue (PeekMessageA, WaitMessage) also runs the requests other
// threads sent to the thread (Platform/Kernel/ThreadRequests.h), as sent
// messages are delivered on Windows. A message posted to a window goes to the
// queue of the thread that made it; messages without one are thread messages.

#include "Platform/Win32Types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Fails with ERROR_INVALID_THREAD_ID when the thread has no queue.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// A null window posts a thread message to the calling thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The first message in posting order that passes the filters: the window (null:
// any) and the message range (0, 0: any).
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
// Returns once a posted message is waiting.
BOOL WaitMessage();
