/*
 * Turns a frame's elapsed time into the sleep that fills its interval, never less than the
 * minimum.
 */
#include "Common/FramePacing.h"

#include <algorithm>

DWORD GetFrameSleepTime(const FramePacing& pacing)
{
    bool late = pacing.skipMode || pacing.fastForward || pacing.verticalSync || pacing.discardNextStep;
    DWORD interval = pacing.interval;
    if (pacing.loading) {
        late = pacing.verticalSync;
        interval = std::max(interval, FRAME_INTERVAL_LOADING_MIN);
    }
    // Returning here keeps the unsigned subtraction below from wrapping.
    if (late || pacing.elapsed >= interval)
        return FRAME_SLEEP_MIN;
    return std::max(FRAME_SLEEP_MIN, interval - pacing.elapsed);
}
