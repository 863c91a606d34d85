#include "Game/TitlePart/TitlePart.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

// The title screen is not built yet: the part enters its level and waits.
int* TMakeTitlePart(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 2))
        return TaskAnswer(result, TaskError);
    ReportMessage(SRC_LOC, REPORT_INFO, "title part : start");
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}
