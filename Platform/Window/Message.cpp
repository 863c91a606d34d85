/*
 * Moves messages between threads and window procedures. Posting hands a message to the queue of
 * the target thread, while sending runs the window procedure on the owning thread and brings back
 * its result. PeekMessageA serves sent requests and then asks NextMessage, which GetMessageA
 * repeats, with WaitForMessage in between, until something matches. The queues are read and
 * changed under the Waitables() mutex; the quit flag is thread-local. TranslateMessage has to run
 * before the next read, since it puts the typed character at the head of the queue.
 */
#include "Platform/Window/Message.h"

#include <algorithm>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadQueue.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Media/DShow.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/HostEvents.h"
#include "Platform/Window/KeyState.h"
#include "Platform/Window/ScreenSaver.h"
#include "Platform/Window/TimerQueue.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/WindowTable.h"

namespace {

// How often a wait on the video thread looks for the host's events: a display
// delivers them only when SDL is asked.
constexpr DWORD kHostPollInterval = 10;

// Kept outside the queue, so that a quit is reported only when no posted message matches the
// filters.
struct QuitState {
    bool posted = false;
    int exitCode = 0;
};
// Only the thread itself posts or reads its quit.
thread_local QuitState t_quit;

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    // Both bounds are inclusive, and only 0, 0 lifts the filter: a range of 0x0100 to 0 matches
    // nothing.
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// With the waitable lock held.
std::deque<PostedMessage>::iterator FindPosted(ThreadQueue& queue, HWND window, UINT filterMin, UINT filterMax)
{
    // Takes the first match in queue order. A window filter passes over thread messages, whose
    // window is null.
    return std::find_if(queue.posted.begin(), queue.posted.end(), [&](const PostedMessage& posted) {
        return (!window || posted.window == window) && InRange(posted.message, filterMin, filterMax);
    });
}

// With the waitable lock held: the next message within the filters, taken when `remove`.
bool NextMessage(ThreadQueue& queue, HWND window, UINT filterMin, UINT filterMax, bool remove, MSG* message)
{
    // The cursor position stays zero here; PeekMessageA fills it in after the lock is released.
    if (const auto posted = FindPosted(queue, window, filterMin, filterMax); posted != queue.posted.end()) {
        *message = MSG{posted->window, posted->message, posted->wParam, posted->lParam, posted->time, POINT{}};
        if (remove)
            queue.posted.erase(posted);
        return true;
    }
    // The quit obeys the message range but not the window filter, so a read for a single window
    // still sees it.
    if (t_quit.posted && InRange(WM_QUIT, filterMin, filterMax)) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(t_quit.exitCode), 0, MessageClockNow(), POINT{}};
        if (remove)
            t_quit.posted = false;
        return true;
    }
    // Timers come last: one that is due shows up only when neither a posted message nor a quit
    // matched.
    return InRange(WM_TIMER, filterMin, filterMax) &&
           TakeDueTimer(GetCurrentThreadId(), window, MessageClockNow(), remove, message);
}

// Serves the requests sent to the thread and, on the video thread, turns the
// host's events into messages, until a message within the filters waits.
void WaitForMessage(HWND window, UINT filterMin, UINT filterMax)
{
    ThreadQueue& queue = CurrentThreadQueue();
    const bool video = IsVideoThread();
    MSG ignored;
    // Only probes: with `remove` false the message stays for the PeekMessageA that follows.
    const auto waiting = [&] { return NextMessage(queue, window, filterMin, filterMax, false, &ignored); };
    for (;;) {
        if (video) {
            ReleaseExpiredScreenSaverHold();
            PresentVideoWindows();
            ProcessHostEvents(waiting);
        }
        std::unique_lock lock(Waitables().mutex);
        // A host event ends the wait but not the loop. It must first go through ProcessHostEvents,
        // and may yield nothing within the filters.
        const auto ready = [&] { return waiting() || (video && HostEventsWaiting()); };
        // Sleeps no longer than the next timer allows. On the video thread a timer 25 ms away
        // still gives min(25, 10) = 10.
        DWORD timeout = TimeToNextTimer(GetCurrentThreadId(), MessageClockNow());
        if (video)
            timeout = std::min(timeout, kHostPollInterval);
        WaitUntil(lock, &queue, timeout, ready);
        // Checked again because the wait also ends on a timeout or a host event, without a
        // matching message.
        if (waiting())
            return;
    }
}

}  // namespace

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!PostToThreadQueue(threadId, PostedMessage{nullptr, message, wParam, lParam, MessageClockNow()})) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window) {
        // Makes sure the calling thread has a queue, without which the post to itself would fail.
        CurrentThreadQueue();
        return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    }
    const DWORD owner = WindowThread(window);
    if (owner == 0)
        return FALSE;
    if (!PostToThreadQueue(owner, PostedMessage{window, message, wParam, lParam, MessageClockNow()})) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD owner = WindowThread(window);
    if (owner == 0)
        return 0;
    if (owner == GetCurrentThreadId())
        return CallWindowProcedure(window, message, wParam, lParam);
    // The arguments are copied into the request, but what lParam points to stays the sender's; it
    // remains valid because the sender blocks until the call is done.
    return SendThreadRequest(owner, [=] { return CallWindowProcedure(window, message, wParam, lParam); });
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    ThreadQueue& queue = CurrentThreadQueue();
    MSG found{};
    if (IsVideoThread()) {
        ReleaseExpiredScreenSaverHold();
        ProcessHostEvents([&] { return NextMessage(queue, window, filterMin, filterMax, false, &found); });
    }
    {
        std::unique_lock lock(Waitables().mutex);
        // Requests run before the queue is searched, so a message they post can be found by this
        // same call, and they run even when nothing is found.
        RunSentRequests(lock, queue);
        if (!NextMessage(queue, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0, &found))
            return FALSE;
    }
    // The cursor position is that of the reading, not of the posting.
    GetCursorPos(&found.pt);
    // A null `message` with PM_REMOVE still takes the message off the queue.
    if (message)
        *message = found;
    return TRUE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // -1 counts as true, so a loop that tests only for nonzero does not end on it.
        return -1;
    }
    while (!PeekMessageA(message, window, filterMin, filterMax, PM_REMOVE))
        WaitForMessage(window, filterMin, filterMax);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage()
{
    WaitForMessage(nullptr, 0, 0);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    CurrentThreadQueue();
    // A second call before the quit is read replaces the exit code.
    t_quit = QuitState{true, exitCode};
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    const BYTE key = static_cast<BYTE>(message->wParam);
    const bool control = IsKeyDown(VK_CONTROL);
    // Virtual keys of letters equal their capitals, so Ctrl+C gives 0x43 - 0x41 + 1 = 3.
    const bool letter = key >= 'A' && key <= 'Z';
    char character = 0;
    // Ctrl with a letter types its control character; Ctrl with Alt types nothing.
    if (control && !IsKeyDown(VK_MENU))
        character = letter ? static_cast<char>(key - 'A' + 1) : 0;
    else if (!control) {
        // Caps Lock shifts the letters only.
        const bool shifted = IsKeyDown(VK_SHIFT) != (letter && IsKeyToggled(VK_CAPITAL));
        // Shift and Caps Lock cancel out on a letter: both together type it unshifted.
        character = CharacterOfVirtualKey(key, shifted, VideoKeyboardLayout());
    }
    if (character == 0)
        return FALSE;
    // The character comes next, before anything posted after the key.
    ThreadQueue& queue = CurrentThreadQueue();
    WaitableState& state = Waitables();
    const std::lock_guard lock(state.mutex);
    const UINT typed = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The cast to BYTE keeps a character above 0x7F from being sign-extended in wParam: 0xB1 stays
    // 0xB1.
    queue.posted.push_front(PostedMessage{message->hwnd, typed,
                                          static_cast<BYTE>(character), message->lParam, message->time});
    state.changed.notify_all();
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message)
        return 0;
    // A timer message with a nonzero lParam carries its callback there. That is called in place of
    // the window procedure, even when hwnd is null.
    if (message->message == WM_TIMER && message->lParam != 0) {
        reinterpret_cast<void (*)(HWND, UINT, UINT_PTR, DWORD)>(message->lParam)(message->hwnd, WM_TIMER,
                                                                                  message->wParam, message->time);
        return 0;
    }
    // Thread messages have no window to go to, and a window procedure runs only on its own thread;
    // both cases are dropped with 0.
    if (!message->hwnd || WindowThread(message->hwnd) != GetCurrentThreadId())
        return 0;
    return CallWindowProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}
