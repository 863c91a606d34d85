#include "Game/slgpart/SLGFrameTime.h"

#include "Common/main.h"
#include "Lib/app/InputPlus.h"

bool SLGFastForwardHeld()
{
    return (g_InputPlus.GetActionHeld() & SLG_FAST_FORWARD_ACTION) != 0;
}

LONG SLGFrameElapsedMs()
{
    return static_cast<LONG>(g_FrameTimer.timeStep);
}

LONG SLGFastFrameElapsedMs()
{
    const LONG elapsed = SLGFrameElapsedMs();
    return SLGFastForwardHeld() ? elapsed * SLG_FAST_FORWARD_RATE : elapsed;
}
