#pragma once
// A wide intermediate result held in the 32-bit range.

#include <algorithm>
#include <climits>

constexpr int SaturatedInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
