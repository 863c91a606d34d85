#include "Common/ScenarioControl/AdvTextAccess.h"

#include "Common/TextControl/AdvTextInfoPack.h"
#include "Lib/app/Report.h"

void ClearAdvText(const int window)
{
    if (window != 0 && window != -1) {
        ReportError(SRC_LOC);
        return;
    }
    g_AdvTextInfoPack.Reset();
}
