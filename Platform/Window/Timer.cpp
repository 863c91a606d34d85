/*
 * Keeps the timers of all threads in one list under the waitable lock, with due times on the
 * message clock. SetTimer stores an entry and wakes the waiters; TimeToNextTimer tells a wait how
 * long it may last, and TakeDueTimer turns a due entry into a WM_TIMER message. The time passed to
 * those two must come from the same clock.
 */
#include "Platform/Window/Timer.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadQueue.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Window/TimerQueue.h"
#include "Platform/Window/WindowTable.h"

namespace {

struct Timer {
    HWND window;
    UINT_PTR id;
    DWORD threadId;
    UINT elapse;
    DWORD due;
    TIMERPROC procedure;
};

// Guarded by the waitable lock.
std::vector<Timer>& Timers()
{
    // Never freed, so threads that still run while the process exits find the list intact.
    static auto* const timers = new std::vector<Timer>;
    return *timers;
}

std::atomic<MessageClock> g_clock{nullptr};

// Ids of timers without a window are counted down from the top, away from the ones windows use.
UINT_PTR g_nextThreadTimerId = 0x7FFF;

bool IsDue(const Timer& timer, DWORD now)
{
    // The signed distance survives a wrap of the clock: due 5 and now 0xFFFFFFFF give -6, so the
    // timer is not due yet.
    return static_cast<int32_t>(now - timer.due) >= 0;
}

}  // namespace

DWORD MessageClockNow()
{
    const MessageClock clock = g_clock.load();
    return clock ? clock() : timeGetTime();
}

void SetMessageClock(MessageClock clock)
{
    g_clock.store(clock);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    CurrentThreadQueue();
    if (window && WindowThread(window) != GetCurrentThreadId()) {
        SetLastError(window && IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    elapse = std::max(elapse, USER_TIMER_MINIMUM);
    const DWORD now = MessageClockNow();
    WaitableState& state = Waitables();
    const std::lock_guard lock(state.mutex);
    std::vector<Timer>& timers = Timers();
    if (!window)
        id = g_nextThreadTimerId--;
    const Timer timer{window, id, GetCurrentThreadId(), elapse, now + elapse, procedure};
    const auto same = std::find_if(timers.begin(), timers.end(), [&](const Timer& other) {
        return other.window == window && other.id == id && (window || other.threadId == timer.threadId);
    });
    if (same != timers.end())
        *same = timer;
    else
        timers.push_back(timer);
    // A thread already waiting has to work out its wait again, as the new timer may fall due
    // sooner.
    state.changed.notify_all();
    return window ? id : timer.id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    const std::lock_guard lock(Waitables().mutex);
    const size_t removed = std::erase_if(Timers(), [&](const Timer& timer) {
        // Only the thread that set a timer can end it; another one gets FALSE.
        return timer.window == window && timer.id == id && timer.threadId == GetCurrentThreadId();
    });
    return removed > 0 ? TRUE : FALSE;
}

void KillWindowTimers(HWND window)
{
    const std::lock_guard lock(Waitables().mutex);
    std::erase_if(Timers(), [&](const Timer& timer) { return timer.window == window; });
}

bool TakeDueTimer(DWORD threadId, HWND window, DWORD now, bool remove, MSG* message)
{
    for (Timer& timer : Timers()) {
        if (timer.threadId != threadId || (window && timer.window != window) || !IsDue(timer, now))
            continue;
        *message = MSG{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure), now, POINT{}};
        // Counted from now, not from the old due time, so missed intervals melt into one message:
        // due at 100 with an interval of 10 and taken at 135, it is next due at 145.
        if (remove)
            timer.due = now + timer.elapse;
        return true;
    }
    return false;
}

DWORD TimeToNextTimer(DWORD threadId, DWORD now)
{
    DWORD next = INFINITE;
    for (const Timer& timer : Timers()) {
        if (timer.threadId != threadId)
            continue;
        next = std::min<DWORD>(next, IsDue(timer, now) ? 0 : timer.due - now);
    }
    return next;
}
