#pragma once
// The strategy screens' linear counter: a 16.16 fixed-point value that runs
// to a 16-bit target over a time in milliseconds; the timer of fades, slides
// and waits.

#include "Platform/Win32Types.h"

struct SLGRamp {
    LONG remaining;  // ms
    LONG step;       // per ms, 16.16
    LONG value;      // 16.16
    WORD target;
};

// A time of 0 or less, or a start equal to the target, puts the value at the target at once.
void StartLinearCounter(SLGRamp& ramp, LONG time, WORD from, WORD to);
// 1 while time remains.
int StepLinearCounter(SLGRamp& ramp, LONG elapsed);
// The finished state: the value at the target, no time left.
void FinishLinearCounter(SLGRamp& ramp);

// The step that takes a ramp from `from` to `to` in `time` ms, as StartLinearCounter computes it.
constexpr LONG LinearCounterStep(const LONG time, const LONG from, const LONG to)
{
    // 64-bit: a full 16-bit distance shifted by 16 does not fit a LONG.
    return static_cast<LONG>((static_cast<LONGLONG>(to - from) << 16) / time);
}

// The full-alpha rises the works store directly; negated for the falls.
constexpr LONG SLG_RAMP_255_IN_200MS = LinearCounterStep(200, 0, 255);
constexpr LONG SLG_RAMP_255_IN_400MS = LinearCounterStep(400, 0, 255);
constexpr LONG SLG_RAMP_255_IN_600MS = LinearCounterStep(600, 0, 255);
constexpr LONG SLG_RAMP_255_IN_800MS = LinearCounterStep(800, 0, 255);
constexpr LONG SLG_RAMP_255_IN_1200MS = LinearCounterStep(1200, 0, 255);
constexpr LONG SLG_RAMP_255_IN_3000MS = LinearCounterStep(3000, 0, 255);
