#include "Common/SystemOption/SettingListProp.h"

#include "Lib/app/Report.h"

// The sheet's pages are not built yet: it closes as cancelled and changes nothing.
bool RunSettingListProp(HWND, CSystemInf* settings, CKeyAssignInfo* keyMap, bool, bool)
{
    if (!settings || !keyMap)
        return ReportError(SRC_LOC, false);
    ReportMessage(SRC_LOC, REPORT_INFO, "setting sheet : cancel");
    return false;
}
