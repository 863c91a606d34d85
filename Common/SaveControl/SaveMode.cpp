#include "Common/SaveControl/SaveMode.h"

#include <utility>

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr int kNoSlot = -1;

const CTaskWorkAlloc<CTWork_SaveLoadInter> kSaveLoadAlloc;

LoadScreenAnswer g_answer;

int* LoadStart(int* result, CTaskInfo* task)
{
    CTWork_SaveLoadInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    *work->result = g_answer ? g_answer(work->openedByMouse) : kNoSlot;
    task->End();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void SetLoadScreenAnswer(LoadScreenAnswer answer)
{
    g_answer = std::move(answer);
}

HRESULT TMakeLoadInter(CTaskInfo** slot, int* result, bool openedByMouse)
{
    if (!result)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    auto* const work = task ? static_cast<CTWork_SaveLoadInter*>(
                                  CreateTaskWork(task, DeleteTaskWork, &kSaveLoadAlloc, "CTWork_SaveLoadInter"))
                            : nullptr;
    if (!work) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    task->SetMvPrio(0);
    task->SetDrPrio(0);
    task->SetMoveFunc(LoadStart, nullptr);
    task->SetDrawFunc(IdleTaskFunction, nullptr);
    PushRootTask(task);
    work->result = result;
    *result = kNoSlot;
    work->openedByMouse = openedByMouse;
    return S_OK;
}
