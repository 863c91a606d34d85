/*
 * Joins a timed hold and a continuous display request into SDL's one screen saver switch, which is
 * turned back on here only when neither asks for it to be off.
 */
#include "Platform/Window/ScreenSaver.h"

#include "Platform/Window/HostEvents.h"
#include "Platform/Window/Sdl.h"
#include "Platform/Window/TimerQueue.h"

namespace {

// Only the video thread calls SDL's video, so only it touches the hold.
struct Hold {
    bool on = false;
    DWORD until = 0;
};
Hold g_hold;
EXECUTION_STATE g_executionState = ES_CONTINUOUS;

bool DisplayKeptOn()
{
    return (g_executionState & (ES_CONTINUOUS | ES_DISPLAY_REQUIRED)) == (ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
}

}  // namespace

void HoldOffScreenSaver(DWORD milliseconds)
{
    if (!StartVideo() || !ClaimVideoThread())
        return;
    g_hold.until = MessageClockNow() + milliseconds;
    if (!g_hold.on) {
        g_hold.on = true;
        SDL_DisableScreenSaver();
    }
}

bool IsScreenSaverHeldOff()
{
    return g_hold.on && !SDL_IsScreenSaverEnabled();
}

void ReleaseExpiredScreenSaverHold()
{
    // The signed difference stays right when the clock wraps: with until at 5, a clock of
    // 0xFFFFFFFB gives -10, so the hold still runs.
    if (!g_hold.on || DisplayKeptOn() || static_cast<LONG>(MessageClockNow() - g_hold.until) < 0)
        return;
    g_hold.on = false;
    SDL_EnableScreenSaver();
}

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags)
{
    const EXECUTION_STATE previous = g_executionState;
    // Without ES_CONTINUOUS nothing changes, and the call only answers the state.
    if (!(flags & ES_CONTINUOUS) || !StartVideo() || !ClaimVideoThread())
        return previous;
    g_executionState = flags;
    if (DisplayKeptOn())
        SDL_DisableScreenSaver();
    else if (!g_hold.on)
        SDL_EnableScreenSaver();
    return previous;
}
