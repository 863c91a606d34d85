/*
 * Takes the elapsed time from the shared frame timer; a 16 ms frame counts as 64 under fast
 * forward.
 */
#include "Game/slgpart/SLGFrameTime.h"

#include "Common/main.h"
#include "Common/ScenarioControl/ReaderInput.h"

LONG SLGFrameElapsedMs()
{
    return static_cast<LONG>(g_FrameTimer.timeStep);
}

LONG SLGFastFrameElapsedMs()
{
    const LONG elapsed = SLGFrameElapsedMs();
    return IsFastForwardHeld() ? elapsed * SLG_FAST_FORWARD_RATE : elapsed;
}
