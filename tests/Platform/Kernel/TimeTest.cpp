/*
 * Checks the wall clocks, the monotonic clocks and the conversions between SYSTEMTIME and
 * FILETIME. The clock tests bracket one reading between two others, so they hold however long the
 * thread is held up in between. The conversion tests use fixed dates, go there and back, and check
 * that refused input sets the error and leaves the output alone.
 */
#include <ctime>
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Kernel/Kernel.h"

namespace {
// time() may read the coarse clock, a tick behind the precise one the file time comes from.
time_t PreciseNow()
{
    timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return now.tv_sec;
}
}

TEST(KernelTimeTest, WallClocksAgreeWithTheHost)
{
    const time_t before = PreciseNow();
    FILETIME fileTime{};
    GetSystemTimeAsFileTime(&fileTime);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const time_t after = PreciseNow();

    const ULONGLONG units = (ULONGLONG{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime;
    // File time counts 100 ns units from 1601, so 10,000,000 make a second, and 11644473600
    // seconds lie between 1601 and 1970. For 1970-01-01 the units are 116444736000000000, which
    // gives 0.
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
    // The counter's readings lie inside the millisecond clock's, so a preemption anywhere cannot part them.
    const DWORD startMs = timeGetTime();
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    Sleep(20);
    LARGE_INTEGER end{};
    QueryPerformanceCounter(&end);
    const DWORD elapsedMs = timeGetTime() - startMs;
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_GE(elapsedMs, 20u);
    // Multiplying before dividing keeps the milliseconds that whole seconds would lose. The
    // millisecond clock drops fractions, so its difference can fall short by up to one, hence the
    // + 1 below.
    const LONGLONG counted = (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    EXPECT_GE(counted, 20);
    EXPECT_LE(counted, elapsedMs + 1);
    const DWORD before = timeGetTime();
    const DWORD tick = GetTickCount();
    // Unsigned differences stay right when the 32-bit count wraps. A tick behind `before` would
    // turn into a huge number and fail.
    EXPECT_LE(tick - before, timeGetTime() - before);
}

TEST(KernelTimeTest, SystemTimeToFileTimeCountsFrom1601)
{
    const auto units = [](const SYSTEMTIME& time) {
        FILETIME fileTime{};
        EXPECT_TRUE(SystemTimeToFileTime(&time, &fileTime));
        return (ULONGLONG{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime;
    };
    // The third field is the weekday. It is 0 here although that day was a Monday, so the
    // conversion must not depend on it.
    EXPECT_EQ(units({1601, 1, 0, 1, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(units({1970, 1, 4, 1, 0, 0, 0, 0}), 116444736000000000ULL);
    // 2000-02-29 12:34:56.789, a leap day of a year divisible by 400.
    EXPECT_EQ(units({2000, 2, 2, 29, 12, 34, 56, 789}), 125963012967890000ULL);

    FILETIME untouched{1, 2};
    // One field is out of range in each: a year before 1601, 29 February of a common year, month
    // 13, hour 24, second 60, millisecond 1000.
    const SYSTEMTIME invalid[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0}, {2000, 13, 0, 1, 0, 0, 0, 0},
        {2000, 1, 0, 1, 24, 0, 0, 0},  {2000, 1, 0, 1, 0, 0, 60, 0}, {2000, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& time : invalid) {
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&time, &untouched));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(untouched.dwLowDateTime, 1u);
}

TEST(KernelTimeTest, FileTimeToSystemTimeIsTheInverseUpToTheLastWholeTime)
{
    // Here the weekdays must be right, since the way back works them out from the date.
    const SYSTEMTIME times[] = {
        {1601, 1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 4, 1, 0, 0, 0, 0},
        {2000, 2, 2, 29, 12, 34, 56, 789},
        {2024, 5, 1, 6, 7, 8, 9, 0},
        {2100, 12, 5, 31, 23, 59, 59, 999},
    };
    for (const SYSTEMTIME& time : times) {
        FILETIME fileTime{};
        ASSERT_TRUE(SystemTimeToFileTime(&time, &fileTime));
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
        EXPECT_EQ(std::vector<WORD>({back.wYear, back.wMonth, back.wDayOfWeek, back.wDay, back.wHour, back.wMinute,
                                     back.wSecond, back.wMilliseconds}),
                  std::vector<WORD>({time.wYear, time.wMonth, time.wDayOfWeek, time.wDay, time.wHour, time.wMinute,
                                     time.wSecond, time.wMilliseconds}));
    }
    // 2^63 units and above are refused.
    const FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME untouched{1, 2, 0, 0, 0, 0, 0, 0};
    SetLastError(0);
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &untouched));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(untouched.wYear, 1);
}
