/*
 * Moves a 16.16 value in a straight line to its target, adding a fixed step for each elapsed
 * millisecond.
 */
#include "Game/slgpart/SLGRamp.h"

void StartLinearCounter(SLGRamp& ramp, LONG time, WORD from, WORD to)
{
    ramp.target = to;
    if (time <= 0 || from == to) {
        FinishLinearCounter(ramp);
        return;
    }
    ramp.remaining = time;
    ramp.value = static_cast<LONG>(from) << 16;
    ramp.step = LinearCounterStep(time, from, to);
}

int StepLinearCounter(SLGRamp& ramp, LONG elapsed)
{
    if (ramp.remaining <= 0)
        return 0;
    ramp.remaining -= elapsed;
    if (ramp.remaining <= 0) {
        // The truncated step falls short, so the target is written outright: 0 to 255 in 200 ms
        // steps by 83558, which would end 80 units low.
        FinishLinearCounter(ramp);
        return 0;
    }
    ramp.value += elapsed * ramp.step;
    return 1;
}

void FinishLinearCounter(SLGRamp& ramp)
{
    ramp.remaining = 0;
    // Shifted unsigned: a target past 32767 stands for a negative value (a slide off the screen).
    ramp.value = static_cast<LONG>(static_cast<DWORD>(ramp.target) << 16);
}
