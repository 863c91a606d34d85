#include "Common/SoundControl/SoundSystem.h"

#include "Lib/app/Report.h"

namespace {

bool g_soundStarted = false;

}  // namespace

// Nothing plays yet: the output is only marked open for the window.
bool InitSound(HWND window)
{
    if (!window) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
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
