#pragma once
// A modal root made with its work and pushed as the pending root: the
// screens and interludes that take over the frame until they end.

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// Its move function is `first`; `draw`, when given, its draw function.
// 0x80040200 while another root is pending; E_FAIL when the task or its work cannot be made.
template <class Work>
HRESULT MakePendingRootTask(CTaskInfo** const slot, const TaskFunction first, const char* const typeName,
                            Work** const made, const TaskFunction draw = nullptr)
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
    task->SetMoveFunc(first, nullptr);
    if (draw)
        task->SetDrawFunc(draw, nullptr);
    PushRootTask(task);
    *made = work;
    return S_OK;
}
