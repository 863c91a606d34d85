#include "Common/SaveControl/LocalSave.h"

#include <algorithm>

bool g_PlayTimeCounting = false;

namespace {

ULONGLONG g_playTime = 0;

}  // namespace

ULONGLONG AddPlayTime(DWORD milliseconds)
{
    g_playTime = std::min(g_playTime + milliseconds, PLAY_TIME_LIMIT);
    return g_playTime;
}

// The automatic saves are not built yet; there is no ring to reset.
void ResetAutoSaveState() {}
