#include <ctime>
#include <gtest/gtest.h>

#include "Platform/Kernel/Kernel.h"

TEST(KernelTimeTest, WallClocksAgreeWithTheHost)
{
    const time_t before = time(nullptr);
    FILETIME fileTime{};
    GetSystemTimeAsFileTime(&fileTime);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const time_t after = time(nullptr);

    const ULONGLONG units = (ULONGLONG{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime;
    const auto seconds = static_cast<time_t>(units / 10'000'000 - 11644473600ULL);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);

    tm host{};
    localtime_r(&after, &host);
    EXPECT_EQ(local.wYear, host.tm_year + 1900);
    EXPECT_EQ(local.wDayOfWeek, host.tm_wday);
    EXPECT_LT(local.wMilliseconds, 1000);
}

TEST(KernelTimeTest, MonotonicClocksAdvanceTogether)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    const DWORD startMs = timeGetTime();
    Sleep(20);
    LARGE_INTEGER end{};
    QueryPerformanceCounter(&end);
    const DWORD elapsedMs = timeGetTime() - startMs;
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_GE(elapsedMs, 20u);
    const LONGLONG counted = (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    EXPECT_GE(counted, 20);
    EXPECT_LE(counted, elapsedMs + 1);
    const DWORD tick = GetTickCount();
    EXPECT_LE(timeGetTime() - tick, 1u);
}
