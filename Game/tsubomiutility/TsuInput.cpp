/*
 * Turns the frame's shared input state into what the screens need: hit tests, the mouse or key
 * mode, highlight changes and animation steps. The mode lives in one file-wide variable and stays
 * until input or SetMouseInputMode changes it. Both step functions look at fast forward first and
 * jump to the end while it is held.
 */
#include "Game/tsubomiutility/TsuInput.h"

#include "Common/MainLoop.h"
#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGRamp.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr int kCursorBox = 5;
constexpr DWORD kClicks = 0x1 | 0x2;
// Select up, down, left, right, decide, cancel, switch left and right.
constexpr DWORD kNavigation = 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800;
constexpr float kSecondsPerMs = 0.001f;

int g_inputMode = TSU_INPUT_MODE_MOUSE;

bool FastForwardHeld()
{
    return (g_InputPlus.GetActionHeld() & TSU_INPUT_FAST_FORWARD) != 0;
}

}  // namespace

int TsuBoxTouchesRect(int pointX, int pointY, int boxWidth, int boxHeight, int x, int y, int w, int h)
{
    // Edges count as hits: with a box 5 wide, x 100 and w 20, points from 95 to 120 match.
    return pointX >= x - boxWidth && pointX <= x + w && pointY >= y - boxHeight && pointY <= y + h ? 1 : 0;
}

int TsuCursorTouchesRect(int x, int y, int w, int h)
{
    return TsuBoxTouchesRect(g_InputPlus.GetMouseX(), g_InputPlus.GetMouseY(), kCursorBox, kCursorBox, x, y, w, h);
}

int UpdateMouseInputMode()
{
    const DWORD held = g_InputPlus.GetActionHeld();
    if (g_MouseActive)
        g_inputMode = TSU_INPUT_MODE_MOUSE;
    // Later tests win: a held click beats navigation, and navigation beats an active mouse.
    if (held & kNavigation)
        g_inputMode = TSU_INPUT_MODE_KEYS;
    if (held & kClicks)
        g_inputMode = TSU_INPUT_MODE_MOUSE;
    return g_inputMode;
}

void SetMouseInputMode(int mode)
{
    g_inputMode = mode;
}

void SetCursorTarget(TsuCursorTarget& target, int area, int item)
{
    // Moving to a new area with item 3 leaves previous at -1 and current at 3; repeating the call
    // makes both 3.
    if (area != target.area)
        target = TsuCursorTarget{{0, 0}, area, -1, -1, -1};
    target.previous = target.current;
    target.area = area;
    target.current = item;
}

int StepMotionMs(SceneInterpolator& interpolator, DWORD elapsed)
{
    if (FastForwardHeld()) {
        if (interpolator.time < interpolator.endTime)
            interpolator.time = interpolator.endTime;
        interpolator.value = interpolator.end;
    }
    return StepInterpolator(interpolator, static_cast<float>(elapsed) * kSecondsPerMs);
}

int StepLinearCounterSkip(SLGRamp& counter, DWORD elapsed)
{
    if (FastForwardHeld()) {
        FinishLinearCounter(counter);
        return 0;
    }
    return StepLinearCounter(counter, static_cast<LONG>(elapsed));
}
