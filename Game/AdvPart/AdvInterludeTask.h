#pragma once
// The making of an interlude task: refused while a root is pending, then the
// task, its work and its first move function, pushed as the next root.

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace AdvPart {

template <class Work>
HRESULT MakeInterludeTask(CTaskInfo** const slot, const CTaskWorkAlloc<Work>* const alloc,
                          const char* const workName, const TaskFunction first, Work** const work)
{
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    *work = task ? static_cast<Work*>(CreateTaskWork(task, DeleteTaskWork, alloc, workName)) : nullptr;
    if (!*work) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    task->SetMvPrio(0);
    task->SetDrPrio(0);
    task->SetMoveFunc(first, nullptr);
    PushRootTask(task);
    return S_OK;
}

}  // namespace AdvPart
