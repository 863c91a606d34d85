/*
 * Runs real threads through the kernel calls and checks their handles, suspend counts, exit codes
 * and priorities. In the first test Worker shares a WorkerRun on the test's stack and blocks on
 * its event, so the test decides when the thread ends and must wait for that end before the record
 * goes away.
 */
#include <atomic>
#include <gtest/gtest.h>

#include "Platform/Kernel/Kernel.h"

namespace {

struct WorkerRun {
    std::atomic<bool> started{false};
    HANDLE release;
    // Not atomic: the test reads it after waiting for the thread's end.
    DWORD threadId = 0;
};

DWORD Worker(LPVOID parameter)
{
    auto* run = static_cast<WorkerRun*>(parameter);
    run->threadId = GetCurrentThreadId();
    run->started = true;
    // Holds the thread alive until SetEvent, so the 20 ms wait in the test times out however the
    // threads are scheduled.
    WaitForSingleObject(run->release, INFINITE);
    return 42;
}

}  // namespace

TEST(KernelThreadTest, SuspendedThreadRunsAfterResumeAndSignalsItsEnd)
{
    WorkerRun run;
    run.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD threadId = 0;
    const HANDLE thread = CreateThread(nullptr, 0, Worker, &run, CREATE_SUSPENDED, &threadId);
    ASSERT_NE(thread, nullptr);
    ASSERT_NE(thread, INVALID_HANDLE_VALUE);
    EXPECT_NE(threadId, 0u);
    EXPECT_NE(threadId, GetCurrentThreadId());
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(run.started);

    // The result is the suspend count before the call: 1 for the suspended thread, then 0 for one
    // already running.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, STILL_ACTIVE);

    SetEvent(run.release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.threadId, threadId);
    ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 42u);
    // A finished thread stays signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(run.release);
    EXPECT_FALSE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(KernelThreadTest, PriorityIsKeptAsAHint)
{
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            // The exit code tells which step failed: 1 for setting, 2 for reading back.
            if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL))
                return 1;
            return GetThreadPriority(GetCurrentThread()) == THREAD_PRIORITY_BELOW_NORMAL ? 0 : 2;
        },
        nullptr, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ResumeThread(thread);
    WaitForSingleObject(thread, INFINITE);
    // The thread returns 0, 1 or 2, so a 99 left here means no exit code was written.
    DWORD exitCode = 99;
    GetExitCodeThread(thread, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
    CloseHandle(thread);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
}
