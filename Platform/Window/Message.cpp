#include "Platform/Window/Message.h"

#include <algorithm>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadQueue.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Window/Window.h"

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!PostToThreadQueue(threadId, PostedMessage{nullptr, message, wParam, lParam, timeGetTime()})) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window) {
        const DWORD thread = GetWindowThreadProcessId(window, nullptr);
        if (thread == 0 || !PostToThreadQueue(thread, PostedMessage{window, message, wParam, lParam, timeGetTime()})) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        return TRUE;
    }
    CurrentThreadQueue();
    return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    ThreadQueue& queue = CurrentThreadQueue();
    std::unique_lock lock(Waitables().mutex);
    RunSentRequests(lock, queue);
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    const auto found = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const PostedMessage& posted) {
        return (!window || posted.window == window) &&
               (anyMessage || (posted.message >= filterMin && posted.message <= filterMax));
    });
    if (found == queue.posted.end())
        return FALSE;
    if (message)
        *message = MSG{found->window, found->message, found->wParam, found->lParam, found->time, POINT{0, 0}};
    if (removeMessage & PM_REMOVE)
        queue.posted.erase(found);
    return TRUE;
}

BOOL WaitMessage()
{
    ThreadQueue& queue = CurrentThreadQueue();
    std::unique_lock lock(Waitables().mutex);
    WaitUntil(lock, &queue, INFINITE, [&] { return !queue.posted.empty(); });
    return TRUE;
}
