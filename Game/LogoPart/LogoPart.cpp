#include "Game/LogoPart/LogoPart.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

namespace {

const CTaskWorkAlloc<CTWork_LogoPart> kLogoWorkAlloc;

}  // namespace

// The logo's own steps are not built yet: the part makes its work and then waits.
int* TMakeLogoPart(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 0))
        return TaskAnswer(result, TaskError);
    if (!CreateTaskWork(task, DeleteTaskWork, &kLogoWorkAlloc, "CTWork_LogoPart"))
        return TaskAnswer(result, TaskError);
    ReportMessage(SRC_LOC, REPORT_INFO, "logo part : start");
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}
