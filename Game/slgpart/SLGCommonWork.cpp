/*
 * Implements the life cycle shared by the map tasks: hiding and restoring around a device loss,
 * and an ending in which a kill only swaps the move function and the next move does the releasing.
 */
#include "Game/slgpart/SLGCommonWork.h"

#include "Game/slgpart/SLGUtils.h"

namespace {

CWork_SlgCommon* CommonWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_SlgCommon*>(task->Work()) : nullptr;
}

}  // namespace

bool SLGHideTask(CTaskInfo* const task)
{
    CWork_SlgCommon* const work = CommonWork(task);
    // A task that was already hidden leaves the flag at 0, so the reset does not show it by
    // mistake.
    if (work && task->IsVisible()) {
        work->restoreVisible = 1;
        task->Hide();
    }
    return true;
}

bool SLGRestoreTask(CTaskInfo* const task)
{
    CWork_SlgCommon* const work = CommonWork(task);
    if (!work)
        return true;
    if (work->restoreVisible == 1)
        task->Show();
    work->restoreVisible = 0;
    return true;
}

int* SLGEndStep(int* const result, CTaskInfo* const task)
{
    task->Hide();
    task->CallReleaseFunc();
    // The task's release has just run; replacing it keeps a later release call from messaging the
    // parent a second time.
    task->SetReleaseFunc(DeleteTaskWork);
    return TaskAnswer(result, TaskContinue);
}

int* SLGReleaseTaskWork(int* const result, CTaskInfo* const task)
{
    delete task->Work();
    // Cleared before the parent is told, so its handler cannot reach the deleted work through the
    // task.
    task->SetWork(nullptr);
    SendParentTaskMessage(task, SLG_REQUEST_WORK_RELEASED, 0, 0);
    EndTaskDetach(task);
    return TaskAnswer(result, TaskContinue);
}

HRESULT SLGKillTask(CTaskInfo* const task)
{
    if (task)
        task->SetMoveFunc(SLGEndStep, nullptr);
    return S_OK;
}

TaskPlan SlgTaskPlan(const TaskFunction move, const TaskFunction draw, const DWORD mvPrio, const bool show)
{
    TaskPlan plan;
    plan.release = SLGReleaseTaskWork;
    plan.move = move;
    plan.draw = draw;
    plan.mvPrio = mvPrio;
    plan.drPrio = mvPrio + 10;
    plan.show = show;
    plan.workReport = TaskSetupReport::Plain;
    return plan;
}
