#pragma once
// The frame timer whose time step every animation advances by, and the
// frame-rate counter. All times are timeGetTime milliseconds.

#include "Platform/Win32Types.h"

struct FrameTimer {
    // The time step never exceeds this, so that animations do not jump after a stall.
    static constexpr DWORD STEP_LIMIT = 100;

    // The first tick takes its time as both the start and the end of the previous frame.
    bool firstTick = true;
    // When set, the next tick yields a time step of 0 (after a long operation).
    bool discardNextStep = false;
    DWORD previousStart = 0;
    // The previous frame from its start to the end of its sleep.
    DWORD rawStep = 0;
    // Milliseconds the current frame advances animations by.
    DWORD timeStep = 0;
    // Taken after the sleep at the end of each frame.
    DWORD previousEnd = 0;
    // The program's run time.
    DWORD totalRaw = 0;
    DWORD totalTime = 0;

    // The start of a frame.
    void Tick(DWORD now);
};

struct FrameRateCounter {
    DWORD framesPerSecond = 0;
    DWORD frameCount = 0;
    DWORD countAtMeasurement = 0;
    DWORD now = 0;
    DWORD measuredAt = 0;

    // Counts a frame; at least 1000 ms after the last measurement the rate is measured again.
    void Tick(DWORD time);
};
