#include "Common/Tasks/WaitScreen.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"

CTaskInfo* g_WaitScreenTask = nullptr;

// Its picture and fade come with the screen effects; the task itself only
// marks the time the wait screen is up.
HRESULT CreateWaitScreen()
{
    if (g_WaitScreenTask)
        return S_OK;
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, &g_WaitScreenTask, "WaitScreen");
    if (!task)
        return E_OUTOFMEMORY;
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    if (!AddTask(nullptr, task)) {
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    HideTask(task);
    return S_OK;
}

HRESULT ShowWaitScreen(UINT mode)
{
    if (mode != 0 || !g_WaitScreenTask) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return mode != 0 ? E_INVALIDARG : E_OBJECT_MISSING;
    }
    SetTaskActive(g_WaitScreenTask, true);
    ShowTask(g_WaitScreenTask);
    return S_OK;
}

bool IsWaitScreenShown()
{
    return g_WaitScreenTask && g_WaitScreenTask->IsActive() && g_WaitScreenTask->IsVisible();
}
