#include "Common/Tasks/WaitScreen.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

CTaskInfo* g_WaitScreenTask = nullptr;

namespace {

constexpr DWORD kWaitScreenMvPrio = 10;
constexpr DWORD kWaitScreenDrPrio = 0xFE00C350u;  // above nearly everything

const CTaskWorkAlloc<CTaskWork_WaitScreen> kWaitScreenWorkAlloc;

int* WaitScreenDraw(int* result, CTaskInfo*)
{
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void CTaskWork_WaitScreen::Start(CTaskInfo* task)
{
    ShowTask(task);
}

HRESULT TMakeWaitScreen(CTaskInfo* parent, CTaskInfo** slot, UINT reserved, DWORD mvPrio, DWORD drPrio)
{
    if (reserved != 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    if (!task)
        return ReportError(SRC_LOC, E_FAIL);
    if (!CreateTaskWork(task, DeleteTaskWork, &kWaitScreenWorkAlloc, "CTaskWork_WaitScreen")) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    task->SetDrawFunc(WaitScreenDraw, nullptr);
    task->SetMvPrio(mvPrio);
    task->SetDrPrio(drPrio);
    if (!AddTask(parent, task)) {
        ReleaseTask(task, SRC_LOC);
        return ReportError(SRC_LOC, E_FAIL);
    }
    HideTask(task);
    return S_OK;
}

HRESULT CreateWaitScreen()
{
    if (g_WaitScreenTask)
        return S_OK;
    const HRESULT hr = TMakeWaitScreen(nullptr, &g_WaitScreenTask, 0, kWaitScreenMvPrio, kWaitScreenDrPrio);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT ShowWaitScreen(UINT mode)
{
    if (mode != 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!g_WaitScreenTask || !g_WaitScreenTask->IsActive())
        return E_OBJECT_MISSING;
    CTaskWork_WaitScreen* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(g_WaitScreenTask, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->Start(g_WaitScreenTask);
    return S_OK;
}

HRESULT HideWaitScreen(BOOL)
{
    if (!g_WaitScreenTask || !g_WaitScreenTask->IsActive())
        return E_OBJECT_MISSING;
    HideTask(g_WaitScreenTask);
    return S_OK;
}

bool IsWaitScreenShown()
{
    return g_WaitScreenTask && g_WaitScreenTask->IsActive() && g_WaitScreenTask->IsVisible();
}
