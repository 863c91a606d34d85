#pragma once
// How long the main thread sleeps after a frame so that frames come at the
// frame interval.

#include "Platform/Win32Types.h"

struct FramePacing {
    // From the start of this frame to now.
    DWORD elapsed;
    DWORD interval;
    bool skipMode;
    bool fastForward;
    bool verticalSync;
    bool discardNextStep;
    // While the wait screen shows or the worker runs a job only vertical sync counts.
    bool loading;
};

constexpr DWORD FRAME_SLEEP_MIN = 4;
// The frame interval while loading is at least this.
constexpr DWORD FRAME_INTERVAL_LOADING_MIN = 33;

DWORD GetFrameSleepTime(const FramePacing& pacing);
