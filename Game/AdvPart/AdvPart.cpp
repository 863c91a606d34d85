#include "Game/AdvPart/AdvPart.h"

#include "Common/SaveControl/LocalSave.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"

namespace {

const CTaskWorkAlloc<CTWork_AdvPart> kAdvPartWorkAlloc;

}  // namespace

// The adventure itself is not built yet: the part makes its work, counts play time and waits.
int* TMakeAdvPart(int* result, CTaskInfo* task)
{
    SetPartLevel(4);
    if (task->Work()) {
        DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "タスクのワークが設定されたままです。");
        return TaskAnswer(result, TaskError);
    }
    if (!CreateTaskWork(task, DeleteTaskWork, &kAdvPartWorkAlloc, "CTWork_AdvPart"))
        return TaskAnswer(result, TaskError);
    ReportMessage(SRC_LOC, REPORT_INFO, "adventure part : start");
    g_PlayTimeCounting = true;
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}
