/*
 * Makes a task and its work in a fixed order: create or reuse the task, attach the work, run the
 * first set-up, apply the plan, join the tree, run the second set-up. The join divides the failure
 * paths. Before it the task is handed to ReleaseTask; after it only EndTask is called, because the
 * controller then holds the task.
 */
#include "Common/TaskSystem/TaskMaker.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Lib/app/Report.h"

namespace {

void ApplyPlan(CTaskInfo* task, const TaskPlan& plan)
{
    // Tests whether a value was given, not the value itself: a priority of 0 is set, an absent one
    // leaves the key alone.
    if (plan.mvPrio)
        task->SetMvPrio(*plan.mvPrio);
    if (plan.drPrio)
        task->SetDrPrio(*plan.drPrio);
    if (plan.move)
        task->SetMoveFunc(plan.move, plan.moveFollowUp);
    // The draw step must be there at the join, or the task never enters the draw order.
    if (plan.draw)
        task->SetDrawFunc(plan.draw, plan.drawFollowUp);
    if (plan.show)
        task->Show();
}

void ReportSetupFailure(const SourceLocation& where, const TaskSetupReport report, const HRESULT hr)
{
    switch (report) {
    case TaskSetupReport::WithCode:
        ReportErrorHResult(where, hr);
        break;
    case TaskSetupReport::Plain:
        ReportError(where);
        break;
    case TaskSetupReport::Silent:
        break;
    }
}

}  // namespace

HRESULT MakeTaskFrom(const SourceLocation& where, CTaskInfo** slot, CTaskInfo* parent,
                     const ITaskWorkAlloc& allocator, const char* typeName, const TaskPlan& plan,
                     const TaskWorkSetup& before, const TaskWorkSetup& after)
{
    CTaskInfo* const task = CreateTaskInfo(where, slot, plan.name);
    if (!task)
        return ReportError(where, E_FAIL);
    ITaskWork* const work = CreateTaskWork(task, plan.release, &allocator, typeName);
    if (!work) {
        ReportSetupFailure(where, plan.workReport, E_FAIL);
        ReleaseTask(task, where);
        return E_FAIL;
    }
    if (before) {
        // A work kept from an earlier make comes through here again, so the set-up must cope with
        // one already in use.
        if (const HRESULT hr = before(*work, task); FAILED(hr)) {
            ReportSetupFailure(where, plan.setupReport, hr);
            ReleaseTask(task, where);
            return hr;
        }
    }
    ApplyPlan(task, plan);
    switch (plan.join) {
    case TaskJoin::Child:
        if (!AddTask(parent, task)) {
            ReleaseTask(task, where);
            return ReportError(where, E_FAIL);
        }
        break;
    case TaskJoin::PendingRoot:
        PushRootTask(task);
        break;
    }
    if (after) {
        if (const HRESULT hr = after(*work, task); FAILED(hr)) {
            ReportErrorHResult(where, hr);
            // EndTask leaves the owner's slot set; the task's destructor clears it.
            EndTask(task);
            return hr;
        }
    }
    return S_OK;
}
