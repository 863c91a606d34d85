#include "Game/scrpart/ExclScreenManager.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

HRESULT TMakeExclScreen(CTaskInfo** const slot, const CExclScreenCall* const request, CVTexture* const texture,
                        CTaskInfo* const parent)
{
    if (!slot || !request || !parent)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [=](CExclScreenManager& work, CTaskInfo*) {
        work.request = *request;
        work.texture = texture;
        return S_OK;
    };
    return MakeTask<CExclScreenManager>(SRC_LOC, slot, parent, "CExclScreenManager",
                                        {.name = "CExclScreenManager",
                                         .mvPrio = EXCL_SCREEN_MV_PRIO,
                                         .drPrio = EXCL_SCREEN_DR_PRIO,
                                         .join = TaskJoin::ChildUnchecked},
                                        setup);
}

HRESULT GetExclScreenWork(CTaskInfo* const task, CExclScreenManager** const work)
{
    return GetTaskWorkAs(task, work);
}
