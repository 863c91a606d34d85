/*
 * Turns wheel deltas into whole notches and keeps the rest for the next message. OnMouseWheel sets
 * the count, and EndWheelFrame must run after the frame's readers because it clears it.
 */
#include "Common/MouseWheel.h"

#include "Platform/Window/Message.h"
#include "Platform/Window/Window.h"

namespace {

struct WheelState {
    int step = WHEEL_DELTA;
    int remainder = 0;
    DWORD carryTimer = 0;
    DWORD carryTimeout = 1000;
    UINT scrollLines = 1;
};

WheelState g_wheel;

}  // namespace

int g_wheelNotches = 0;

void SetWheelStep(int step)
{
    g_wheel.step = step;
}

void SetWheelCarryTimeout(DWORD milliseconds)
{
    g_wheel.carryTimeout = milliseconds;
}

void OnMouseWheel(WPARAM wParam)
{
    g_wheel.remainder += GET_WHEEL_DELTA_WPARAM(wParam);
    // The division truncates toward zero, so both directions carry alike: with a step of 120, a
    // total of 180 gives 1 and leaves 60, while -180 gives -1 and leaves -60. A zero step gives no
    // notches.
    const int notches = g_wheel.step != 0 ? g_wheel.remainder / g_wheel.step : 0;
    g_wheel.remainder -= notches * g_wheel.step;
    g_wheel.carryTimer = 0;
    g_wheelNotches = notches;
    UINT lines = 0;
    g_wheel.scrollLines = SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) ? lines : 1;
}

void EndWheelFrame(DWORD timeStep)
{
    g_wheel.carryTimer += timeStep;
    if (g_wheel.carryTimer >= g_wheel.carryTimeout) {
        g_wheel.carryTimer = 0;
        g_wheel.remainder = 0;
    }
    g_wheelNotches = 0;
}

UINT GetWheelScrollLines()
{
    return g_wheel.scrollLines;
}
