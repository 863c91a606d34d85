/*
 * Exercises the message queue of the Win32-style window layer: sends and posts across threads,
 * timers, quitting and waiting. A worker thread sends to a window owned by the test thread, which
 * has to serve the request while it waits in WaitServingThreadRequests or GetMessageA, and the
 * answer travels back through SendArgs. The timer test works on a stepped clock, so that due times
 * are exact. The tests share the queue of the thread they run on, so a message left behind by one
 * could be found by another.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Window/Timer.h"
#include "support/Event.h"
#include "support/RecordingWindow.h"
#include "support/SteppedMessageClock.h"

namespace {

// Lives on the test's stack and is written by the worker, so the test has to wait for the worker
// before it reads answer or leaves the scope.
struct SendArgs {
    HWND window;
    LRESULT answer = 0;
    HANDLE sent = nullptr;
};

// The message box of the main window is asked for this way from the worker.
DWORD SendFromThread(LPVOID parameter)
{
    auto* const args = static_cast<SendArgs*>(parameter);
    args->answer = SendMessageA(args->window, WM_APP + 3, 7, 9);
    // Signalled before the post below, so whoever has received WM_APP + 4 finds the event already
    // set and the answer stored.
    if (args->sent)
        SetEvent(args->sent);
    PostMessageA(args->window, WM_APP + 4, 0, 0);
    return 0;
}

// Written by the window procedure and compared with the test thread's id, which shows that the
// owner ran the procedure and not the sending worker.
std::atomic<DWORD> g_answeringThread{0};

LRESULT CALLBACK AnswerOnOwnThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 3) {
        g_answeringThread = GetCurrentThreadId();
        // The two parameters weigh differently, so swapped or lost ones would show: 7 and 9 give
        // 79, 1 and 2 give 12.
        return static_cast<LRESULT>(wParam * 10 + lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeAnsweringWindow()
{
    // The class is registered on the first call only; a second registration under the same name
    // would be refused.
    static const ATOM atom = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = WNDCLASSEXA_SIZE;
        windowClass.lpfnWndProc = AnswerOnOwnThread;
        windowClass.lpszClassName = "AnsweringWindow";
        return RegisterClassExA(&windowClass);
    }();
    return CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

std::vector<UINT_PTR> g_timerCalls;
void CALLBACK CountTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    g_timerCalls.push_back(id);
}

}  // namespace

TEST(WindowMessageTest, SendFromAnotherThreadIsAnsweredWhileTheOwnerWaits)
{
    const HWND window = MakeAnsweringWindow();
    ASSERT_NE(window, nullptr);
    // Answered on this thread, in the same call, when sent from it.
    EXPECT_EQ(SendMessageA(window, WM_APP + 3, 1, 2), 12);

    SendArgs args{window};
    const HANDLE thread = CreateThread(nullptr, 0, SendFromThread, &args, 0, nullptr);
    // The worker is blocked until this thread answers its send, so a wait that serves no requests
    // would leave both waiting for each other.
    ASSERT_EQ(WaitServingThreadRequests(1, &thread, FALSE, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(args.answer, 79);
    EXPECT_EQ(g_answeringThread.load(), GetCurrentThreadId());
    MSG message{};
    // Takes out the WM_APP + 4 of the first worker; left in the queue, it would end the loop below
    // before the second send was answered.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }

    // And while the owner sits in GetMessageA.
    Event sent;
    // Cleared so that the id stored by the first round cannot satisfy the check of the second.
    g_answeringThread = 0;
    SendArgs again{window, 0, sent.handle};
    const HANDLE second = CreateThread(nullptr, 0, SendFromThread, &again, 0, nullptr);
    do
        ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    while (message.message != WM_APP + 4);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(WaitForSingleObject(sent.handle, 0), WAIT_OBJECT_0);
    EXPECT_EQ(again.answer, 79);
    EXPECT_EQ(g_answeringThread.load(), GetCurrentThreadId());
    WaitForSingleObject(second, INFINITE);
    CloseHandle(second);
    DestroyWindow(window);
    // A window that is gone takes nothing.
    EXPECT_EQ(SendMessageA(window, WM_APP + 3, 1, 2), 0);
    EXPECT_FALSE(PostMessageA(window, WM_APP, 0, 0));
}

TEST(WindowMessageTest, TimersComeWhenTheirIntervalHasPassedOnTheSteppedClock)
{
    RecordingWindow window;
    // Empties the queue of what creation left there, so that the peeks below find only what the
    // test causes.
    window.Pump();
    const SteppedMessageClock clock(5000);
    ASSERT_EQ(SetTimer(window.handle, 1, 100, nullptr), 1u);
    MSG message{};
    clock.Step(99);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    clock.Step(1);
    PostMessageA(window.handle, WM_APP, 0, 0);
    // Posted messages come first; then the timer, once however long it waited.
    clock.Step(1000);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_APP);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.hwnd, window.handle);
    EXPECT_EQ(message.wParam, 1u);
    DispatchMessageA(&message);
    EXPECT_EQ(window.Take(WM_TIMER).size(), 1u);
    // Some eleven intervals of 100 passed before the timer was taken, yet the missed ones are not
    // made up for.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    clock.Step(100);
    // Looked at but left in place, so that KillTimer has a timer that is already due to take away.
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    ASSERT_TRUE(KillTimer(window.handle, 1));
    EXPECT_FALSE(KillTimer(window.handle, 1));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));

    // A timer of the thread, with a procedure, and the shortest interval.
    g_timerCalls.clear();
    // Without a window the id passed in is not used and a new one is returned. The interval of 1
    // is raised to 10: after 9 nothing is due, after one more it is.
    const UINT_PTR id = SetTimer(nullptr, 0, 1, CountTimer);
    ASSERT_NE(id, 0u);
    clock.Step(9);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    clock.Step(1);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&message);
    EXPECT_EQ(g_timerCalls, std::vector<UINT_PTR>{id});
    KillTimer(nullptr, id);
    // Destroying the window takes its timers.
    SetTimer(window.handle, 2, 100, nullptr);
    DestroyWindow(window.handle);
    clock.Step(100);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(WindowMessageTest, QuitEndsGetMessageAfterThePostedMessages)
{
    RecordingWindow window;
    window.Pump();
    PostMessageA(window.handle, WM_APP + 1, 0, 0);
    PostQuitMessage(3);
    MSG message{};
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_APP + 1);
    EXPECT_EQ(DispatchMessageA(&message), 0);
    EXPECT_EQ(window.Take(WM_APP + 1).size(), 1u);
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    // The quit is reported once; after that the queue is simply empty.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    // A null message pointer gives -1, which differs from the 0 of a quit.
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST(WindowMessageTest, WaitMessageReturnsForHostInput)
{
    RecordingWindow window;
    ShowWindow(window.handle, SW_SHOW);
    window.Pump();
    // Injected before the wait, since nothing else would wake this thread.
    InjectKey(window.handle, 'Q', true);
    ASSERT_TRUE(WaitMessage());
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, window.handle, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(message.wParam, 'Q');
    InjectKey(window.handle, 'Q', false);
    window.Pump();
}
