#include "Common/TaskSystem/TaskControlerGraphics.h"

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// The graphics object is not part of the program yet, so a controller never
// has one: it draws its tasks without a device and has nothing to capture from.

bool PrepareTaskDrawing(CGraphics* graphics)
{
    return graphics == nullptr;
}

HRESULT CopyFrameToTexture(CGraphics*, CSTexture*)
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "error");
    return E_OBJECT_MISSING;
}

HRESULT CopyFrameToSurface(CGraphics*, CSSurface*)
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "error");
    return E_OBJECT_MISSING;
}

HRESULT TestTaskDevice(CGraphics*)
{
    return S_OK;
}

HRESULT RestoreTaskDevice(CGraphics*, bool* restored)
{
    *restored = true;
    return S_OK;
}

HRESULT FlushTaskTempReleases(CGraphics*)
{
    return S_OK;
}
