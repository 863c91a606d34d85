#pragma once
// How far the map works move in a frame: the frame's elapsed milliseconds,
// four times as many while fast forward is held.

#include "Platform/Win32Types.h"

constexpr LONG SLG_FAST_FORWARD_RATE = 4;

LONG SLGFrameElapsedMs();
// Four times the elapsed time while fast forward is held.
LONG SLGFastFrameElapsedMs();
inline float SLGFastFrameElapsedSeconds()
{
    return static_cast<float>(SLGFastFrameElapsedMs()) * 0.001f;
}
