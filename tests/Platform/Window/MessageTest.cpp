/*
 * Checks the per-thread message queue: posting, peeking with and without filters, failed posts and
 * waiting. The tests share the queue of the thread they run on, so those that read it empty it
 * first. The last test has a second thread send a request and then post a message, to show that a
 * waiting thread runs requests but wakes its caller only for messages.
 */
#include <gtest/gtest.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Window/Message.h"

namespace {

void DrainMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

struct PostArgs {
    DWORD target;
    bool requestRan;
};

DWORD SendThenPost(LPVOID parameter)
{
    auto* const args = static_cast<PostArgs*>(parameter);
    // The request goes before the post, so the waiting thread meets it while its queue is still
    // empty.
    SendThreadRequest(args->target, [args] {
        args->requestRan = true;
        return LRESULT{0};
    });
    PostThreadMessageA(args->target, WM_APP + 5, 1, 2);
    return 0;
}

DWORD ReturnAtOnce(LPVOID)
{
    return 0;
}

}  // namespace

TEST(MessageTest, PostedMessagesArePeekedInOrderWithFilters)
{
    DrainMessages();
    ASSERT_TRUE(PostMessageA(nullptr, WM_APP + 1, 10, 20));
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 2, 11, 21));
    MSG message{};
    // PM_NOREMOVE leaves the first message queued. The filtered peek then takes the second from
    // behind it, and the first is still there for the peek after that.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_APP + 1);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_APP + 2, WM_APP + 2, PM_REMOVE));
    EXPECT_EQ(message.message, WM_APP + 2);
    EXPECT_EQ(message.wParam, 11u);
    EXPECT_EQ(message.lParam, 21);
    EXPECT_EQ(message.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_APP + 1);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageTest, PostsWithoutATargetQueueFail)
{
    DWORD ended = 0;
    const HANDLE thread = CreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, &ended);
    // The id must belong to a thread that has surely ended, or the post below might still find a
    // queue.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(ended, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    // A handle that names no window.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(MessageTest, WaitMessageServesRequestsUntilAMessageIsPosted)
{
    DrainMessages();
    PostArgs args{GetCurrentThreadId(), false};
    const HANDLE thread = CreateThread(nullptr, 0, SendThenPost, &args, 0, nullptr);
    // If the request alone ended the wait, the peek that follows could find the queue empty.
    EXPECT_TRUE(WaitMessage());
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_APP + 5);
    EXPECT_EQ(message.lParam, 2);
    EXPECT_TRUE(args.requestRan);
    // The other thread uses args on this stack, so it must end before the test returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
