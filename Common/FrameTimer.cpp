/*
 * Measures the previous frame to step animations, and counts frames to derive a rate once per
 * period.
 */
#include "Common/FrameTimer.h"

#include <algorithm>

namespace {

constexpr DWORD kMeasurePeriod = 1000;

}  // namespace

void FrameTimer::Tick(DWORD now)
{
    if (firstTick) {
        firstTick = false;
        previousStart = previousEnd = now;
    }
    rawStep = previousEnd - previousStart;
    timeStep = std::min(rawStep, STEP_LIMIT);
    if (discardNextStep) {
        discardNextStep = false;
        timeStep = 0;
    }
    // A discarded step still counts in totalRaw; a 250 ms frame adds 250 there but 100 to
    // totalTime.
    if (rawStep != 0) {
        totalRaw += rawStep;
        totalTime += timeStep;
        previousStart = now;
    }
}

void FrameRateCounter::Tick(DWORD time)
{
    now = time;
    ++frameCount;
    const DWORD elapsed = now - measuredAt;
    if (elapsed >= kMeasurePeriod) {
        // 90 frames in 1500 ms give 60; the 64-bit product cannot overflow.
        framesPerSecond = static_cast<DWORD>(static_cast<uint64_t>(frameCount - countAtMeasurement) * 1000 / elapsed);
        countAtMeasurement = frameCount;
        measuredAt = now;
    }
}
