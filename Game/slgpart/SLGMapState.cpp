#include "Game/slgpart/SLGMapState.h"

#include "Common/GameRes/GameRes.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr LONG kFastForwardRate = 4;

SLGMapState g_mapState;

}  // namespace

SLGMapState& SLGGetMapState()
{
    return g_mapState;
}

bool SLGFastForwardHeld()
{
    return (g_InputPlus.GetActionHeld() & INPUT_FAST_FORWARD) != 0;
}

LONG SLGMapFrameMs()
{
    const LONG elapsed = static_cast<LONG>(g_FrameTimer.timeStep);
    return SLGFastForwardHeld() ? elapsed * kFastForwardRate : elapsed;
}
