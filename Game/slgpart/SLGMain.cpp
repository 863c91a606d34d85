#include "Game/slgpart/SLGMain.h"

#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

HRESULT SLGMainSetVisible(CTaskInfo* const task, const BOOL visible)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetTaskVisible(task, visible != FALSE);
    return S_OK;
}
