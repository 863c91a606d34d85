// Clocks and Sleep. The millisecond clocks are the low 32 bits of the
// monotonic clock, so they wrap as on Windows. The durations come with
// <thread>: <chrono> does not compile for the CP932 execution character set.
#include <algorithm>
#include <ctime>
#include <thread>

#include "Platform/Kernel/FileTimeConversion.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t UnixEpochInFileTimeSeconds = 11644473600;
constexpr int64_t FileTimeUnitsPerSecond = 10'000'000;
constexpr int64_t NanosecondsPerFileTimeUnit = 100;
// The performance counter counts 100 ns units, as Windows commonly does.
constexpr LONGLONG PerformanceFrequency = 10'000'000;

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Counts years from March, so a leap day falls at the end of its year: January 1970 belongs to
    // year 1969.
    year -= month <= 2;
    // Rounds down for negative years too, where plain division would round towards zero.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // Day within the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 moves day 0 to 1970-01-01. For that date era 4 and
    // day 135080 of the era give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

unsigned DaysInMonth(unsigned year, unsigned month)
{
    // Indexed with month - 1, so the month must be 1 to 12; SystemTimeToFileTime tests the month
    // before it calls this.
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The date of the given day count from 1970-01-01, the inverse of DaysFromCivil.
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The corrections take out leap days before dividing by 365. Day 1460, the leap day ending the
    // first four years, gives 1459 / 365 = 3; without them it would be counted in year 4.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months since March: day 306 gives 1532 / 153 = 10, which the lines below turn into January
    // of the next calendar year.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    *month = shifted < 10 ? shifted + 3 : shifted - 9;
    *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2);
}

timespec Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now;
}

}  // namespace

FILETIME FileTimeFromUnixTime(int64_t seconds, int64_t nanoseconds)
{
    // Whole seconds are moved to the 1601 epoch first, so the Unix epoch itself becomes
    // 116444736000000000 units. Anything below 100 ns is cut off.
    const uint64_t units = static_cast<uint64_t>((seconds + UnixEpochInFileTimeSeconds) * FileTimeUnitsPerSecond +
                                                 nanoseconds / NanosecondsPerFileTimeUnit);
    return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    if (milliseconds == INFINITE) {
        // INFINITE never returns; the loop starts another day's sleep whenever one ends.
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD timeGetTime()
{
    const timespec now = Now(CLOCK_MONOTONIC);
    // Summed in 64 bits and cut to 32 only at the end, so the value wraps cleanly after about 49.7
    // days. Compare times by unsigned difference.
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1'000'000u);
}

DWORD GetTickCount()
{
    // Shares the clock of timeGetTime, so values from the two can be compared.
    return timeGetTime();
}

UINT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

void GetLocalTime(SYSTEMTIME* time)
{
    const timespec now = Now(CLOCK_REALTIME);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    // A leap second has no place in SYSTEMTIME.
    time->wSecond = static_cast<WORD>(std::min(local.tm_sec, 59));
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    const timespec now = Now(CLOCK_REALTIME);
    *time = FileTimeFromUnixTime(now.tv_sec, now.tv_nsec);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime)
{
    // The year range keeps the result from going negative as well as below 2^63, the part
    // FileTimeToSystemTime accepts. wDayOfWeek is not looked at.
    if (!systemTime || !fileTime || systemTime->wYear < 1601 || systemTime->wYear > 30827 || systemTime->wMonth < 1 ||
        systemTime->wMonth > 12 || systemTime->wDay < 1 ||
        systemTime->wDay > DaysInMonth(systemTime->wYear, systemTime->wMonth) || systemTime->wHour > 23 ||
        systemTime->wMinute > 59 || systemTime->wSecond > 59 || systemTime->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t seconds = DaysFromCivil(systemTime->wYear, systemTime->wMonth, systemTime->wDay) * 86400 +
                            systemTime->wHour * 3600 + systemTime->wMinute * 60 + systemTime->wSecond;
    *fileTime = FileTimeFromUnixTime(seconds, int64_t{systemTime->wMilliseconds} * 1'000'000);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    // A set top bit would make the signed count below negative.
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t units = static_cast<int64_t>(uint64_t{fileTime->dwHighDateTime} << 32 | fileTime->dwLowDateTime);
    const int64_t seconds = units / FileTimeUnitsPerSecond - UnixEpochInFileTimeSeconds;
    // Rounds down, so times before 1970 keep a non-negative second of the day: second -1 is day
    // -1, second 86399.
    const int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const int64_t secondOfDay = seconds - days * 86400;
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, &year, &month, &day);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    // Day 0 was a Thursday, (0 + 11) % 7 = 4. Adding 11 also keeps negative remainders positive:
    // day -1 gives 10 % 7 = 3, Wednesday.
    systemTime->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);
    systemTime->wDay = static_cast<WORD>(day);
    systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
    systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
    systemTime->wMilliseconds = static_cast<WORD>(units % FileTimeUnitsPerSecond / 10'000);
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    const timespec now = Now(CLOCK_MONOTONIC);
    // One tick is 100 ns, so the nanoseconds are divided by 100; the frequency reported below must
    // stay the same constant.
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * PerformanceFrequency +
                      now.tv_nsec / (1'000'000'000 / PerformanceFrequency);
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = PerformanceFrequency;
    return TRUE;
}
