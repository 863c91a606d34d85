/*
 * Moves one float along a quadratic in time. SetupInterpolator picks the offset, speed and
 * acceleration for the mode, so StepInterpolator needs one formula for them all; setup therefore
 * comes before stepping.
 */
#include "Game/sazamiutility/Interpolator.h"

#include <cmath>

void ClearInterpolator(SceneInterpolator& interpolator)
{
    interpolator = SceneInterpolator{};
}

void SetupInterpolator(SceneInterpolator& interpolator, float duration, float start, float end, int mode)
{
    SceneInterpolator& i = interpolator;
    i.endTime = duration;
    i.start = start;
    i.end = end;
    i.value = i.previous = start;
    i.time = 0;
    i.offset = 0;
    i.speed = 0;
    i.acceleration = 0;
    const float distance = end - start;
    if (duration <= 0.000001f) {
        i.value = i.previous = end;
    } else if (mode == 0) {
        i.speed = distance / duration;
    } else if (mode > 0) {
        i.acceleration = 2 * distance / (duration * duration);
    } else {
        // The time runs from -T to 0 on the mirrored curve.
        i.offset = distance;
        // From 0 to 10 in 2 s: offset 10, acceleration -5, time -2, which gives 0 at -2, 7.5 at -1
        // and 10 at 0.
        i.endTime = 0;
        i.acceleration = -2 * distance / (duration * duration);
        i.time = -duration;
    }
    if (std::fabs(distance) < 0.000001f) {
        // Equal ends leave nothing to run, so the next step finishes with its whole dt as
        // overshoot.
        if (i.time < i.endTime)
            i.time = i.endTime;
        i.value = end;
    }
}

int StepInterpolator(SceneInterpolator& interpolator, float dt)
{
    SceneInterpolator& i = interpolator;
    i.previous = i.value;
    i.time += dt;
    if (i.time < i.endTime) {
        i.value = i.time * (i.time * i.acceleration * 0.5f + i.speed) + i.offset + i.start;
        return 1;
    }
    i.value = i.end;
    return 0;
}
