/*
 * Checks events, waits and critical sections with real threads. The event tests start threads that
 * block on one event and count themselves in a shared atomic once released; waiting on the thread
 * handles then tells which of them have finished. The other tests check the answers of waits
 * directly, or probe a critical section from a second thread that reports through its exit code.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

#include "Platform/Kernel/Kernel.h"

namespace {

// Shared by all threads of a test through a plain pointer, so it must stay alive until they have
// ended.
struct Waiter {
    HANDLE event;
    std::atomic<int>* released;
};

// Counts only after a successful wait; a failed one ends the thread with exit code 1 and leaves
// the counter alone.
DWORD WaitThenCount(LPVOID parameter)
{
    const auto* waiter = static_cast<Waiter*>(parameter);
    if (WaitForSingleObject(waiter->event, INFINITE) != WAIT_OBJECT_0)
        return 1;
    ++*waiter->released;
    return 0;
}

std::vector<HANDLE> StartWaiters(Waiter& waiter, int count)
{
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i)
        threads.push_back(CreateThread(nullptr, 0, WaitThenCount, &waiter, 0, nullptr));
    return threads;
}

// Closing a thread's handle does not stop the thread, so the tests wait for their threads first.
void CloseAll(const std::vector<HANDLE>& handles)
{
    for (const HANDLE handle : handles)
        CloseHandle(handle);
}

}  // namespace

TEST(KernelSyncTest, AutoResetEventReleasesOneWaiterPerSet)
{
    std::atomic<int> released{0};
    Waiter waiter{CreateEventA(nullptr, FALSE, FALSE, nullptr), &released};
    const std::vector<HANDLE> threads = StartWaiters(waiter, 2);
    ASSERT_TRUE(SetEvent(waiter.event));
    // A thread handle becomes signalled when its thread ends, so the index found here names the
    // waiter that was released.
    const DWORD first = WaitForMultipleObjects(2, threads.data(), FALSE, INFINITE);
    ASSERT_LT(first, WAIT_OBJECT_0 + 2);
    // With two threads, 1 minus the index gives the one still blocked: 0 becomes 1 and 1 becomes
    // 0.
    const HANDLE other = threads[1 - (first - WAIT_OBJECT_0)];
    EXPECT_EQ(WaitForSingleObject(other, 50), WAIT_TIMEOUT);
    EXPECT_EQ(released, 1);
    // The released waiter took the signal with it, so the event is unset again.
    EXPECT_EQ(WaitForSingleObject(waiter.event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(waiter.event));
    EXPECT_EQ(WaitForSingleObject(other, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(released, 2);
    CloseAll(threads);
    CloseHandle(waiter.event);
}

TEST(KernelSyncTest, ManualResetEventReleasesAllAndStaysSet)
{
    std::atomic<int> released{0};
    Waiter waiter{CreateEventA(nullptr, TRUE, FALSE, nullptr), &released};
    const std::vector<HANDLE> threads = StartWaiters(waiter, 4);
    ASSERT_TRUE(SetEvent(waiter.event));
    EXPECT_EQ(WaitForMultipleObjects(4, threads.data(), TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(released, 4);
    // A successful wait does not clear a manual-reset event; only ResetEvent does.
    EXPECT_EQ(WaitForSingleObject(waiter.event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(waiter.event));
    EXPECT_EQ(WaitForSingleObject(waiter.event, 0), WAIT_TIMEOUT);
    CloseAll(threads);
    CloseHandle(waiter.event);
}

TEST(KernelSyncTest, WaitAnyAndWaitAllWithTimeouts)
{
    // Both reset automatically; the first starts unset and the second set.
    const HANDLE events[] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                             CreateEventA(nullptr, FALSE, TRUE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_TIMEOUT);
    // Waiting for all took nothing: the set event is still set for a wait on any.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    // The wait before this one consumed the second event.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);

    const DWORD before = timeGetTime();
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 30), WAIT_TIMEOUT);
    // The unsigned difference stays right even if the millisecond counter wraps between the two
    // readings.
    EXPECT_GE(timeGetTime() - before, 30u);

    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, INFINITE), WAIT_OBJECT_0);
    // Waiting for all consumed both events at once, so nothing is left to find.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);
    // The lowest index wins when several are set.
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, INFINITE), WAIT_OBJECT_0);

    const HANDLE twice[] = {events[0], events[0]};
    // The same handle may not appear twice in a wait for all.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(events[0]);
    CloseHandle(events[1]);
    const HANDLE closed[] = {events[1]};
    EXPECT_EQ(WaitForMultipleObjects(1, closed, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(events[0]));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(KernelSyncTest, CriticalSectionIsRecursiveAndExcludesOtherThreads)
{
    // Static, so that the lambda can use it without a capture. Only a lambda without captures
    // converts to the plain function pointer CreateThread takes.
    static CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The second entry by the owner succeeds and raises the depth to 2, which is why two leaves
    // are needed further down.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    const auto tryFromOtherThread = [](LPVOID) -> DWORD {
        if (!TryEnterCriticalSection(&section))
            return 0;
        LeaveCriticalSection(&section);
        return 1;
    };
    HANDLE thread = CreateThread(nullptr, 0, tryFromOtherThread, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    // Neither of the lambda's answers, so a zero below must have come from the thread.
    DWORD entered = 99;
    GetExitCodeThread(thread, &entered);
    EXPECT_EQ(entered, 0u);
    CloseHandle(thread);

    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    // Both entries have been left, so the same probe now gets in and returns 1.
    thread = CreateThread(nullptr, 0, tryFromOtherThread, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    GetExitCodeThread(thread, &entered);
    EXPECT_EQ(entered, 1u);
    CloseHandle(thread);
    DeleteCriticalSection(&section);

    // A zero section that nobody initialised still works.
    CRITICAL_SECTION zero{};
    EnterCriticalSection(&zero);
    EXPECT_TRUE(TryEnterCriticalSection(&zero));
    LeaveCriticalSection(&zero);
    LeaveCriticalSection(&zero);
    DeleteCriticalSection(&zero);
    // Deleting puts the section back in its zero state.
    EXPECT_EQ(zero.impl, nullptr);
}
