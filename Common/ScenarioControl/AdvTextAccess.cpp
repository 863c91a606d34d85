/*
 * Hands out and resets the single global text state, which stands for window 0, and passes the
 * deletion of sound objects on to the global sound manager.
 */
#include "Common/ScenarioControl/AdvTextAccess.h"

#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Lib/app/Report.h"

CAdvTextInfoPack* GetCurrentAdvText()
{
    if (g_LocalSceneParam.GetCurrentWindow() != 0)
        return ReportError(SRC_LOC, nullptr);
    return &g_AdvTextInfoPack;
}

void ClearAdvText(const int window)
{
    if (window != 0 && window != -1) {
        ReportError(SRC_LOC);
        return;
    }
    g_AdvTextInfoPack.Reset();
}

void DeleteAllSoundObjects()
{
    GlobalSoundManager.DeleteAllObjects();
}
