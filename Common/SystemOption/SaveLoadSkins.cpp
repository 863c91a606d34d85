#include "Common/SystemOption/SaveLoadSkins.h"

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// The save/load screen is not built yet: there are no skin arrays to fill,
// but a cancel is still honoured.
HRESULT LoadSaveLoadSkins(SkinCancelTest cancelTest, void* flag)
{
    if (cancelTest && cancelTest(flag)) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return E_USER_CANCELLED;
    }
    return S_OK;
}

void ReleaseSaveLoadSkins() {}
