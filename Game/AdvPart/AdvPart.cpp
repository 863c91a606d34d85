#include "Game/AdvPart/AdvPart.h"

#include "Common/SaveControl/LocalSave.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

namespace {

const CTaskWorkAlloc<CTWork_AdvPart> kAdvPartWorkAlloc;

}  // namespace

// The adventure itself is not built yet: the part makes its work, counts play time and waits.
int* TMakeAdvPart(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 4))
        return TaskAnswer(result, TaskError);
    if (!CreateTaskWork(task, DeleteTaskWork, &kAdvPartWorkAlloc, "CTWork_AdvPart"))
        return TaskAnswer(result, TaskError);
    ReportMessage(SRC_LOC, REPORT_INFO, "adventure part : start");
    g_PlayTimeCounting = true;
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}
