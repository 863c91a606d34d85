#include "Game/scrpart/ExclScreenManager.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

namespace {

const CTaskWorkAlloc<CExclScreenManager> kExclScreenWorkAlloc;

}  // namespace

HRESULT TMakeExclScreen(CTaskInfo** const slot, const CExclScreenCall* const request, CVTexture* const texture,
                        CTaskInfo* const parent)
{
    if (!slot || !request || !parent)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "CExclScreenManager");
    if (!task)
        return ReportError(SRC_LOC, E_FAIL);
    auto* const work = static_cast<CExclScreenManager*>(
        CreateTaskWork(task, DeleteTaskWork, &kExclScreenWorkAlloc, "CExclScreenManager"));
    if (!work) {
        ReportError(SRC_LOC, E_FAIL);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    work->request = *request;
    work->texture = texture;
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    task->SetMvPrio(EXCL_SCREEN_MV_PRIO);
    task->SetDrPrio(EXCL_SCREEN_DR_PRIO);
    AddTask(parent, task);
    return S_OK;
}

HRESULT GetExclScreenWork(CTaskInfo* const task, CExclScreenManager** const work)
{
    return GetTaskWorkAs(task, work);
}
