#pragma once
// The vibration's parameter record: the captured screen jiggled along a path,
// pulsing in scale and rocking in rotation; all amounts 16.16 fixed point.

#include "Platform/Win32Types.h"

// The 13 fields in the order of the "VIBB" block. The amounts are non-negative.
struct VibrateParam {
    DWORD amplitudeX;
    DWORD amplitudeYFade;  // per second, in the fade-out
    DWORD amplitudeY;
    DWORD amplitudeXFade;
    DWORD scaleX;
    DWORD scaleXFade;
    DWORD scaleY;
    DWORD scaleYFade;
    DWORD rotation;  // radians
    DWORD rotationFade;
    DWORD speed;       // path steps per second
    DWORD steadyTime;  // ms, at most 0xFFFFF; 0 = until ended
    LONG stepCount;    // steps before the fade-out may begin; -1 = endless
};
