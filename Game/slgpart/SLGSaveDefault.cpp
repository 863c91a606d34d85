#include "Game/slgpart/SLGSaveDefault.h"

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

// The parts of the strategy model built so far: the owner table, the units and characters, the place lists.
HRESULT TaskLocalSaveDefault()
{
    g_SLGCtrl.Reset();
    g_SLGUnitCtrl.Clear();
    g_SLGPlaceCtrl.FreeAll();
    g_SLGPlaceCtrl.ClearCurrentMap();
    const HRESULT hr = mcrSLGMakePlayerUnit();
    if (FAILED(hr)) {
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - mcrSLGMakePlayerUnit() の実行に失敗。", "TaskLocalSaveDefault");
        ReportError(SRC_LOC);
    }
    return hr;
}
