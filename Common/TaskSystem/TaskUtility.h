#pragma once
// The functions through which the program makes, wires, shows, ends and
// releases tasks and reaches their works, so that no code outside the
// controller touches the tree.

#include <typeinfo>

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Lib/app/Report.h"

class CEsMosaicArea;
class CSTexture;

// Creating and wiring: main thread only; another thread gets "error" and
// null, false or 0x80040202.

// The task already in ownerArray[index] gets the new name and is returned;
// otherwise a new task (inactive, not in the tree) is stored there. Null when
// memory runs out.
CTaskInfo* CreateTaskInfoAt(const SourceLocation& where, CTaskInfo** ownerArray, int index, const char* name);
CTaskInfo* CreateTaskInfo(const SourceLocation& where, CTaskInfo** ownerSlot, const char* name);
// A null task is ignored.
bool AddTask(CTaskInfo* parent, CTaskInfo* task);
bool SetTaskDrPrio(CTaskInfo* task, DWORD priority);
// At the end of the frame the running tree is suspended and the task becomes
// the root until it ends; answers the previous pending root.
CTaskInfo* PushRootTask(CTaskInfo* task);
// Whether a task waits to become the root at the end of the frame.
bool IsRootTaskPending();
// Deletes a task that was never registered. A registered task is reported
// and only ended and detached from its owner.
void ReleaseTask(CTaskInfo* task, const SourceLocation& where);
// The next ordinary draw pass copies the frame into the texture, once.
HRESULT RequestScreenCapture(CSTexture* texture);
HRESULT CancelScreenCapture(CSTexture* texture);
// The set that collects the mosaic areas of the frame being drawn.
CEsMosaicArea* GetTaskMosaicArea();

// Task state; a null task does nothing.
void EndTask(CTaskInfo* task);
void EndTaskDetach(CTaskInfo* task);
// Ends and detaches the task and its descendants, releases their works now
// (children first) and leaves them inert until the controller deletes them.
void EndTaskNow(CTaskInfo* task);
void SetTaskActive(CTaskInfo* task, bool active);
void SetTaskVisible(CTaskInfo* task, bool visible);
void ShowTask(CTaskInfo* task);
void HideTask(CTaskInfo* task);
bool IsTaskActive(const CTaskInfo* task);
// Runs the release function now; false ("error") when the work is still attached.
bool ReleaseTaskWork(CTaskInfo* task);
HRESULT GetTaskWork(CTaskInfo* task, ITaskWork** work);
// The task's work: made by the allocator (with `release` as release function)
// when it has none, else the present one when it is of the allocator's class.
ITaskWork* CreateTaskWork(CTaskInfo* task, TaskFunction release, const ITaskWorkAlloc* allocator,
                          const char* typeName);

// The task's work as T: E_INVALIDARG for null arguments, 0x80040203 without
// a work, 0x80040204 for a work of another class.
template <class T>
HRESULT GetTaskWorkAs(CTaskInfo* task, T** work)
{
    if (!task || !work)
        return ReportError(SRC_LOC, E_INVALIDARG);
    ITaskWork* const base = task->Work();
    if (!base) {
        *work = nullptr;
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    }
    if (CheckedCast(base, work) != S_OK) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "bad cast : from \"%s\"", typeid(*base).name());
        return E_BAD_CAST;
    }
    return S_OK;
}

// Stores the control code through `result` and returns `result`.
int* TaskAnswer(int* result, int code);
// Records hr as the run's exit error and answers the fatal control code, so the frame ends.
int* TaskFail(int* result, const SourceLocation& where, HRESULT hr);

// Stock task functions.
// Installs the stored follow-up as move function and clears it.
int* GotoNextMoveFunc(int* result, CTaskInfo* task);
// Release function: deletes the work and clears the pointer.
int* DeleteTaskWork(int* result, CTaskInfo* task);
// Release function: forgets the work without deleting it.
int* ClearTaskWork(int* result, CTaskInfo* task);
int* IdleTaskFunction(int* result, CTaskInfo* task);

// Open modal levels.
UINT GetRootTaskDepth();
// 2 in the extra pass made for surface captures, else 0.
UINT GetDrawPassMode();

// Markers nothing reads back: the part level (0 to 7) and a byte the
// controller clears every frame.
bool SetPartLevel(UINT level);
void SetControllerFrameFlag(BYTE flag);
// A part's first step on the root task: the part level, and a refusal
// (logged) while the previous part's work is still attached.
bool EnterPart(CTaskInfo* task, UINT level);

// The smallest power of two from 1 to 2^31 not below n; 0xFFFFFFFF above 2^31.
DWORD RoundUpPowerOfTwo(DWORD n);
