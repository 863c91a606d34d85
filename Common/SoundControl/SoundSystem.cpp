#include "Common/SoundControl/SoundSystem.h"

#include "Lib/app/Report.h"

namespace {

bool g_soundStarted = false;

}  // namespace

// Nothing plays yet: the output is only marked open for the window.
bool InitSound(HWND window)
{
    if (!window)
        return ReportError(SRC_LOC, false);
    g_soundStarted = true;
    return true;
}

void ShutdownSound()
{
    g_soundStarted = false;
}

bool IsSoundStarted()
{
    return g_soundStarted;
}
