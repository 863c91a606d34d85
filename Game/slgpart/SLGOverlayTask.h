#pragma once
// The makers of the map's screen overlays: a task made once into its slot (an
// occupied slot is left alone), a task that cannot be made reported as memory
// running out; a failing set-up answers its own code.

#include "Game/slgpart/SLGCommonWork.h"

template <class Work>
HRESULT MakeSlgOverlayTask(const SourceLocation& where, CTaskInfo** slot, CTaskInfo* parent, const char* typeName,
                           const TaskPlan& plan, const TaskWorkSetupOf<Work>& setup)
{
    if (parent && *slot)
        return S_OK;
    const HRESULT hr = MakeSlgTask<Work>(where, slot, parent, typeName, plan, setup);
    if (FAILED(hr) && parent && !*slot) {
        ReportMessage(where, REPORT_ERROR, "タスクのメモリ確保に失敗");
        return E_OUTOFMEMORY;
    }
    return hr;
}
