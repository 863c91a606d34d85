#pragma once
// The modal root that stands for a screen not built yet: made with its work,
// pushed as the pending root; its move function runs the screen's one frame.

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// 0x80040200 while another root is pending; E_FAIL when the task or its work cannot be made.
template <class Work>
HRESULT MakeStandInScreen(CTaskInfo** const slot, const TaskFunction start, const char* const typeName, Work** const made)
{
    static const CTaskWorkAlloc<Work> allocator;
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    auto* const work = task ? static_cast<Work*>(CreateTaskWork(task, DeleteTaskWork, &allocator, typeName)) : nullptr;
    if (!work) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    task->SetMvPrio(0);
    task->SetDrPrio(0);
    task->SetMoveFunc(start, nullptr);
    task->SetDrawFunc(IdleTaskFunction, nullptr);
    PushRootTask(task);
    *made = work;
    return S_OK;
}
