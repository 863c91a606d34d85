#pragma once
// A modal root made with its work and pushed as the pending root: the
// screens and interludes that take over the frame until they end.

#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// Its move function is `first`; `draw`, when given, its draw function.
// 0x80040200 while another root is pending; E_FAIL when the task or its work cannot be made.
template <class Work>
HRESULT MakePendingRootTask(CTaskInfo** const slot, const TaskFunction first, const char* const typeName,
                            Work** const made, const TaskFunction draw = nullptr)
{
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    return MakeTask<Work>(SRC_LOC, slot, nullptr, typeName,
                          {.move = first, .draw = draw, .mvPrio = 0, .drPrio = 0, .join = TaskJoin::PendingRoot},
                          {}, [made](Work& work, CTaskInfo*) {
                              *made = &work;
                              return S_OK;
                          });
}
