/*
 * Checks that closing a CResourceLock makes blocked Lock calls return false, and that the same
 * lock can be opened and handed over again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Common/DirectGraphics/ResourceLock.h"
#include "support/BlockedThreads.h"
#include "support/ReportRecorder.h"

TEST(ResourceLockTest, ACloseWakesEveryWaiterWhichGivesUp)
{
    ReportRecorder reports;
    CSharedSection section;
    CResourceLock lock(section);
    ASSERT_EQ(lock.Open(), S_OK);  // this thread owns it
    const DWORD before = KernelBlockedThreads();
    std::atomic<int> answers{0};
    std::atomic<int> held{0};
    auto wait = [&] {
        if (lock.Lock())
            ++held;
        ++answers;
    };
    std::thread first(wait);
    std::thread second(wait);
    WaitForBlockedThreads(before, 2);
    // Close comes from a thread that does not own the lock, while the owner still holds it.
    std::thread closer([&] { lock.Close(); });
    closer.join();
    first.join();
    second.join();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(held, 0);
    EXPECT_FALSE(lock.IsOpen());
    EXPECT_TRUE(reports.All().empty());
    // The lock opens again afterwards and serves the next waiter as before.
    ASSERT_EQ(lock.Open(), S_OK);
    std::thread next([&] {
        EXPECT_TRUE(lock.Lock());
        lock.Unlock();
    });
    // The baseline still fits because the earlier threads have been joined; only the new waiter is
    // counted.
    WaitForBlockedThreads(before, 1);
    lock.Unlock();
    next.join();
}
