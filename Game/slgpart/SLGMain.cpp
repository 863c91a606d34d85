#include "Game/slgpart/SLGMain.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Lib/app/Report.h"

namespace {

int* SlgMainMove(int* result, CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    work->mapSetUp = true;
    SLGMainAdvanceScriptDisplays(*work);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeSlgMain(const SlgMainParam* const param)
{
    if (!param || !param->parent || !param->slot)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsTaskActive(*param->slot))
        return S_OK;
    const auto setup = [param](CWork_SlgMain& work, CTaskInfo*) {
        work.mode = param->mode;
        return S_OK;
    };
    return MakeTask<CWork_SlgMain>(SRC_LOC, param->slot, param->parent, "CWork_SlgMain",
                                   {.name = "CWork_SlgMain", .move = SlgMainMove},
                                   setup);
}

HRESULT GetSlgMainWork(CTaskInfo* const task, CWork_SlgMain** const work)
{
    return GetTaskWorkAs(task, work);
}

int SLGMainRequestParent(CTaskInfo* const task, const DWORD kind, void* const argument)
{
    if (!task)
        return ReportError(SRC_LOC, 0);
    TaskRequest request{task, kind, argument};
    return task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
}

HRESULT SLGMainSetVisible(CTaskInfo* const task, const BOOL visible)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetTaskVisible(task, visible != FALSE);
    return S_OK;
}

HRESULT TCtrlChild_StartLoadWait(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (!work->mapSetUp)
        return E_FAIL;
    work->step = CWork_SlgMain::STEP_RESOURCE_WAIT;
    return S_OK;
}

HRESULT TCtrlChild_ReleaseMessageWait(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    ++work->messageWaitReleases;
    return S_OK;
}

HRESULT TCtrlChild_StopSlgMain(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->stopped = true;
    return S_OK;
}

HRESULT TCtrlChild_SurrenderRelease(CTaskInfo* const task, int, int)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->texturesSurrendered = true;
    return S_OK;
}

HRESULT TCtrlChild_SurrenderRestore(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->texturesSurrendered = false;
    return S_OK;
}
