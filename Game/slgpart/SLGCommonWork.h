#pragma once
// The base of every strategy map work and the task plumbing they share: the
// device-loss pair that hides a shown work and brings it back, the common end
// step, the release that tells the parent, and the maker body.

#include "Common/TaskSystem/TaskMaker.h"
#include "Game/slgpart/SLGRamp.h"

class CWork_SlgCommon : public ITaskWork {
public:
    // 1 between a device loss that hid the shown work and the reset that shows it again.
    int restoreVisible = 0;
    // Free for the derived work: fades, holds and waits.
    SLGRamp ramp{};
};

// The works that draw on the map's places.
class CWork_SlgCommonPlace : public CWork_SlgCommon {};

// The request a map work's release sends its parent.
constexpr DWORD SLG_REQUEST_WORK_RELEASED = 4096;

// Device-lost function: a shown task is hidden and remembers it; true.
bool SLGHideTask(CTaskInfo* task);
// Device-reset function: a task hidden by the loss is shown again; true.
bool SLGRestoreTask(CTaskInfo* task);
inline bool SLGHideOnDeviceLost(CTaskInfo* task) { return SLGHideTask(task); }
inline bool SLGShowOnDeviceReset(CTaskInfo* task) { return SLGRestoreTask(task); }

// Move function: hides the task, runs its release and leaves the stock release behind.
int* SLGEndStep(int* result, CTaskInfo* task);
inline int* SLGStateEnd(int* result, CTaskInfo* task) { return SLGEndStep(result, task); }
// Move function of a task that waits for its owner to move it on.
constexpr TaskFunction TMvSlgMain_Wait = IdleTaskFunction;
// Release function: deletes the work, tells the parent 4096 and ends the task off its slot.
int* SLGReleaseTaskWork(int* result, CTaskInfo* task);

// The task ends at its next move; 0, also for null.
HRESULT SLGKillTask(CTaskInfo* task);
inline HRESULT TCtrlChild_PlaceDrawIP_Kill(CTaskInfo* task) { return SLGKillTask(task); }
inline HRESULT TCtrlChild_PlaceDrawNext_Kill(CTaskInfo* task) { return SLGKillTask(task); }
inline HRESULT TCtrlChild_ReservePlaceDraw_Kill(CTaskInfo* task) { return SLGKillTask(task); }

// The plan of a map task: unnamed, released by SLGReleaseTaskWork, drawn ten after it moves.
TaskPlan SlgTaskPlan(TaskFunction move, TaskFunction draw, DWORD mvPrio, bool show);

// The body of the map works' makers: a null parent is E_INVALIDARG; the task gets a silent notify function
// and the device-loss pair; a task already in the slot is kept. `setup` (re)initialises the work either way.
template <class Work>
HRESULT MakeSlgTask(const SourceLocation& where, CTaskInfo** slot, CTaskInfo* parent, const char* typeName,
                    const TaskPlan& plan, const TaskWorkSetupOf<Work>& setup)
{
    if (!parent) {
        ReportMessage(where, REPORT_ERROR, "引数が不正 ");
        return E_INVALIDARG;
    }
    if (!*slot) {
        const TaskWorkSetupOf<Work> wire = [](Work&, CTaskInfo* task) {
            task->SetNotifyFunc([](CTaskInfo*, UINT, LPARAM) { return 0; });
            task->SetDeviceLostFunc(SLGHideTask);
            task->SetDeviceResetFunc(SLGRestoreTask);
            return S_OK;
        };
        if (const HRESULT hr = MakeTask<Work>(where, slot, parent, typeName, plan, wire); FAILED(hr))
            return hr;
    }
    Work* work = nullptr;
    if (FAILED(GetTaskWorkAs(*slot, &work)))
        return E_FAIL;
    return setup ? setup(*work, *slot) : S_OK;
}
