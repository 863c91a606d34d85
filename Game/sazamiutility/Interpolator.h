#pragma once
// A value that runs from a start to an end over a time, at constant speed,
// accelerating from rest or decelerating to rest.

struct SceneInterpolator {
    float endTime;
    float time;
    float speed;
    float acceleration;
    float value;
    float previous;
    float start;
    float end;
    float offset;
};

void ClearInterpolator(SceneInterpolator& interpolator);
// Mode 0: constant speed; above 0: accelerating from rest; below 0: decelerating to rest.
void SetupInterpolator(SceneInterpolator& interpolator, float duration, float start, float end, int mode);
// 1 while running, 0 at the end (the value is then the end; the time keeps its overshoot).
int StepInterpolator(SceneInterpolator& interpolator, float dt);
