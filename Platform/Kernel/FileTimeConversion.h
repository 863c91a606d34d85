#pragma once

#include <cstdint>

#include "Platform/Win32Types.h"

// 100-nanosecond units since 1601 for a Unix time.
FILETIME FileTimeFromUnixTime(int64_t seconds, int64_t nanoseconds);
