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
