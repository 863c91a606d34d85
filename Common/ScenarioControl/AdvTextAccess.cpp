#include "Common/ScenarioControl/AdvTextAccess.h"

#include "Common/TextControl/AdvTextInfoPack.h"
#include "Lib/app/Report.h"

void ClearAdvText(const int window)
{
    if (window != 0 && window != -1) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return;
    }
    g_AdvTextInfoPack.Reset();
}
