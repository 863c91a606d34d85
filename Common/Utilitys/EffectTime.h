#pragma once
// The longest time a script may give a transition or a sound fade; longer
// times are cut to it.

#include <algorithm>

#include "Platform/Win32Types.h"

constexpr DWORD kLongestEffectTime = 30000;

// The time within lower..30000 ms.
constexpr DWORD ClampEffectTime(DWORD time, DWORD lower)
{
    return std::clamp(time, lower, kLongestEffectTime);
}
