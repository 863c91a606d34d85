#pragma once
// The body of every maker of a task with a work of its own: the task made in
// the owner's slot (or the one there taken again), its work attached and set
// up, its steps and priorities set, shown, and joined to the tree. A failure
// before the join releases the task with its work; one after it ends the task.

#include <functional>
#include <optional>

#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TaskSystem/TaskWork.h"

// Where a made task goes.
enum class TaskJoin {
    Child,        // under the parent; a refusal releases the task and fails
    PendingRoot,  // the root from the end of the frame
};

// How a failed set-up before the join (or a work that cannot be made) is logged.
enum class TaskSetupReport {
    WithCode,  // "error : hr=..."
    Plain,     // "error"
    Silent,    // nothing: the set-up reports its own failure
};

// A step left empty (or a priority not given) is not set: a task taken again
// from its slot keeps its own.
struct TaskPlan {
    const char* name = "";
    TaskFunction release = DeleteTaskWork;
    TaskFunction move = IdleTaskFunction;
    TaskFunction moveFollowUp = nullptr;
    TaskFunction draw = nullptr;
    TaskFunction drawFollowUp = nullptr;
    std::optional<DWORD> mvPrio = std::nullopt;
    std::optional<DWORD> drPrio = std::nullopt;
    bool show = false;
    TaskJoin join = TaskJoin::Child;
    TaskSetupReport setupReport = TaskSetupReport::WithCode;
    TaskSetupReport workReport = TaskSetupReport::Plain;
};

using TaskWorkSetup = std::function<HRESULT(ITaskWork& work, CTaskInfo* task)>;

// `before` runs on the new work before the plan's steps are set, `after` once
// the task has joined; either may be empty. Failures are reported at `where`:
// E_FAIL when the task, its work or the join fails, else the set-up's code.
HRESULT MakeTaskFrom(const SourceLocation& where, CTaskInfo** slot, CTaskInfo* parent,
                     const ITaskWorkAlloc& allocator, const char* typeName, const TaskPlan& plan,
                     const TaskWorkSetup& before, const TaskWorkSetup& after = {});

template <class Work>
using TaskWorkSetupOf = std::function<HRESULT(Work& work, CTaskInfo* task)>;

// The typed form, with the work class's own allocator.
template <class Work>
HRESULT MakeTask(const SourceLocation& where, CTaskInfo** slot, CTaskInfo* parent, const char* typeName,
                 const TaskPlan& plan, const TaskWorkSetupOf<Work>& before = {},
                 const TaskWorkSetupOf<Work>& after = {})
{
    static const CTaskWorkAlloc<Work> allocator;
    const auto typed = [](const TaskWorkSetupOf<Work>& setup) -> TaskWorkSetup {
        if (!setup)
            return {};
        return [&setup](ITaskWork& work, CTaskInfo* task) { return setup(static_cast<Work&>(work), task); };
    };
    return MakeTaskFrom(where, slot, parent, allocator, typeName, plan, typed(before), typed(after));
}

// The work of class Work attached to a task that has none (a part's own root
// task); null when it cannot be made, which CreateTaskWork reports.
template <class Work>
Work* AttachTaskWork(CTaskInfo* task, const char* typeName)
{
    static const CTaskWorkAlloc<Work> allocator;
    return static_cast<Work*>(CreateTaskWork(task, DeleteTaskWork, &allocator, typeName));
}
