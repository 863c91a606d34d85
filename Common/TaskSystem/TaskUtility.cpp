/*
 * Offers task creation, joining, ending and release to the rest of the program, with
 * g_TaskController behind the calls that touch the tree or the frame. A task is made by
 * CreateTaskInfo, given a work by CreateTaskWork and joined by AddTask or PushRootTask. One that
 * never joined goes through ReleaseTask, while a joined one is ended and left to the controller.
 * Task creation, joining, release and captures are refused and reported off the main thread; the
 * small state queries answer zero or false without a report when no controller exists.
 */
#include "Common/TaskSystem/TaskUtility.h"

#include <new>

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/main.h"
#include "Lib/app/GameResult.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr UINT PART_LEVEL_LIMIT = 7;

UINT g_partLevel = 0;

bool RefusedOffMainThread(const SourceLocation& where)
{
    if (IsMainThread())
        return false;
    ReportError(where);
    return true;
}

// The controller for a main-thread call; null ("error") when there is none.
CTaskController* Controller(const SourceLocation& where)
{
    CTaskController* const controller = g_TaskController.get();
    if (!controller)
        ReportError(where);
    return controller;
}


}  // namespace

CTaskInfo* CreateTaskInfoAt(const SourceLocation& where, CTaskInfo** ownerArray, int index, const char* name)
{
    if (RefusedOffMainThread(where))
        return nullptr;
    if (ownerArray && index < 0) {
        ReportError(where);
        return nullptr;
    }
    // The index counts only with an array: with index 2 the slot is ownerArray[2], without an
    // array the task gets no owner variable.
    CTaskInfo** const slot = ownerArray ? &ownerArray[index] : nullptr;
    // A filled slot gives back its own task, renamed, with its flags, work and functions kept.
    if (slot && *slot) {
        (*slot)->SetName(name);
        return *slot;
    }
    CTaskInfo* const task = new (std::nothrow) CTaskInfo;
    if (!task) {
        ReportError(where);
        return nullptr;
    }
    task->SetName(name);
    if (slot) {
        *slot = task;
        task->SetOwnerSlot(slot);
    }
    return task;
}

CTaskInfo* CreateTaskInfo(const SourceLocation& where, CTaskInfo** ownerSlot, const char* name)
{
    return CreateTaskInfoAt(where, ownerSlot, 0, name);
}

bool AddTask(CTaskInfo* parent, CTaskInfo* task)
{
    if (RefusedOffMainThread(SRC_LOC))
        return false;
    if (!task)
        return false;
    CTaskController* const controller = Controller(SRC_LOC);
    return controller && controller->AddTask(parent, task);
}

bool SetTaskDrPrio(CTaskInfo* task, DWORD priority)
{
    if (RefusedOffMainThread(SRC_LOC))
        return false;
    CTaskController* const controller = Controller(SRC_LOC);
    return controller && controller->SetDrPrio(task, priority);
}

CTaskInfo* PushRootTask(CTaskInfo* task)
{
    if (RefusedOffMainThread(SRC_LOC))
        return nullptr;
    CTaskController* const controller = Controller(SRC_LOC);
    return controller ? controller->SetPendingRoot(task) : nullptr;
}

bool IsRootTaskPending()
{
    const CTaskController* const controller = g_TaskController.get();
    return controller && controller->PendingRoot();
}

void ReleaseTask(CTaskInfo* task, const SourceLocation& where)
{
    if (RefusedOffMainThread(where) || !task)
        return;
    const CTaskController* const controller = g_TaskController.get();
    // The controller may hold a registered task by plain pointer, as its root or on the root
    // stack, so it is ended and detached here, not deleted.
    if (controller && controller->IsRegistered(task)) {
        DebugMessageBox(where, nullptr, MB_OK, nullptr,
                        "動作登録済みのタスク \"%s\" を不正に開放しようとしています。\n"
                        "正規の手続きを使用して開放するようにしてください。",
                        task->NameText());
        EndTaskDetach(task);
        return;
    }
    // The destructor does not delete the work; the release function has to, and a work left set is
    // reported before the task goes.
    task->CallReleaseFunc();
    if (task->Work())
        ReportMessage(where, REPORT_ERROR, "ワークメモリが開放されていないようです。");
    delete task;
}

HRESULT RequestScreenCapture(CSTexture* texture)
{
    if (RefusedOffMainThread(SRC_LOC))
        return E_WRONG_THREAD;
    CTaskController* const controller = Controller(SRC_LOC);
    return controller ? controller->AddTextureCapture(texture, nullptr) : E_OBJECT_MISSING;
}

HRESULT CancelScreenCapture(CSTexture* texture)
{
    if (RefusedOffMainThread(SRC_LOC))
        return E_WRONG_THREAD;
    CTaskController* const controller = Controller(SRC_LOC);
    return controller ? controller->RemoveTextureCapture(texture) : E_OBJECT_MISSING;
}

CEsMosaicArea* GetTaskMosaicArea()
{
    if (RefusedOffMainThread(SRC_LOC))
        return nullptr;
    CTaskController* const controller = Controller(SRC_LOC);
    return controller ? controller->FrameMosaicArea() : nullptr;
}

void EndTask(CTaskInfo* task)
{
    if (task)
        task->End();
}

void EndTaskDetach(CTaskInfo* task)
{
    if (!task)
        return;
    // End comes first, so the callbacks it notifies still find the owner's variable unchanged.
    task->End();
    task->DetachOwner();
}

void EndTaskNow(CTaskInfo* task)
{
    if (!task)
        return;
    // Children first, as the controller releases them: their works may point into this one's.
    const CChain& children = task->ChildList();
    for (CChain* node = children.Next(); node != &children;) {
        CTaskInfo* const child = CTaskInfo::FromNode(node);
        node = node->Next();
        EndTaskNow(child);
    }
    EndTaskDetach(task);
    task->CallReleaseFunc();
    // The later removal needs a release function again: CallReleaseFunc has just cleared the old
    // one and would log a null.
    task->SetReleaseFunc(ClearTaskWork);
    // The default notifier takes over, since the task's own one might reach for the work just
    // released.
    task->SetNotifyFunc(nullptr);
    task->SetMoveFunc(IdleTaskFunction, nullptr);
}

void SetTaskActive(CTaskInfo* task, bool active)
{
    if (!task)
        return;
    // Deactivating clears every flag, so a visible or paused task loses those marks too, and
    // activating it again does not show it.
    if (active)
        task->Activate();
    else
        task->End();
}

void SetTaskVisible(CTaskInfo* task, bool visible)
{
    if (!task)
        return;
    // Show also activates, while Hide leaves the active flag, so a hidden task stays active.
    if (visible)
        task->Show();
    else
        task->Hide();
}

void ShowTask(CTaskInfo* task)
{
    SetTaskVisible(task, true);
}

void HideTask(CTaskInfo* task)
{
    SetTaskVisible(task, false);
}

bool IsTaskActive(const CTaskInfo* task)
{
    return task && task->IsActive();
}

bool ReleaseTaskWork(CTaskInfo* task)
{
    if (!task)
        return false;
    // Called directly and not through CallReleaseFunc, so the parent gets no release notification.
    if (const TaskFunction release = task->ReleaseFunc()) {
        int result = TaskContinue;
        release(&result, task);
    }
    // Keeps a later CallReleaseFunc from logging a null function or releasing the work again.
    task->SetReleaseFunc(IdleTaskFunction);
    if (task->Work())
        return ReportError(SRC_LOC, false);
    return true;
}

HRESULT GetTaskWork(CTaskInfo* task, ITaskWork** work)
{
    if (!task || !work)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *work = task->Work();
    return S_OK;
}

// The type name serves the caller's debug output only.
ITaskWork* CreateTaskWork(CTaskInfo* task, TaskFunction release, const ITaskWorkAlloc* allocator, const char*)
{
    if (!task || !allocator)
        return ReportError(SRC_LOC, nullptr);
    // A work of the same type is reused with its present release function; another type is an
    // error, because the caller would cast it to the wrong class.
    if (ITaskWork* const present = task->Work()) {
        if (allocator->IsWorkOfType(present))
            return present;
        return ReportError(SRC_LOC, nullptr);
    }
    ITaskWork* const work = allocator->CreateWork();
    if (!work)
        return ReportError(SRC_LOC, nullptr);
    task->SetWork(work);
    task->SetReleaseFunc(release);
    return work;
}

int* TaskAnswer(int* result, int code)
{
    *result = code;
    return result;
}

int* TaskFail(int* result, const SourceLocation& where, HRESULT hr)
{
    SetExitErrorHr(where, hr);
    return TaskAnswer(result, TaskError);
}

int* GotoNextMoveFunc(int* result, CTaskInfo* task)
{
    task->SetMoveFunc(nullptr, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* DeleteTaskWork(int* result, CTaskInfo* task)
{
    ITaskWork* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (hr < 0)
        return TaskFail(result, SRC_LOC, hr);
    delete work;
    // ReleaseTask and ReleaseTaskWork take a work pointer still set as a failed release, so it
    // must be cleared.
    task->SetWork(nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* ClearTaskWork(int* result, CTaskInfo* task)
{
    if (task)
        task->SetWork(nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* IdleTaskFunction(int* result, CTaskInfo*)
{
    return TaskAnswer(result, TaskContinue);
}

UINT GetRootTaskDepth()
{
    const CTaskController* const controller = g_TaskController.get();
    return controller ? controller->RootDepth() : 0;
}

UINT GetDrawPassMode()
{
    const CTaskController* const controller = g_TaskController.get();
    return controller ? controller->DrawPassMode() : 0;
}

bool SetPartLevel(UINT level)
{
    // Levels 0 to 7 are taken; 8 is refused and the earlier level stays.
    if (level > PART_LEVEL_LIMIT)
        return ReportError(SRC_LOC, false);
    g_partLevel = level;
    return true;
}

bool EnterPart(CTaskInfo* task, const UINT level)
{
    SetPartLevel(level);
    if (!task->Work())
        return true;
    DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "タスクのワークが設定されたままです。");
    return false;
}

void SetControllerFrameFlag(BYTE flag)
{
    if (CTaskController* const controller = g_TaskController.get())
        controller->SetFrameFlag(flag);
}

DWORD RoundUpPowerOfTwo(DWORD n)
{
    // Above 0x80000000 no 32-bit power of two is large enough; the shift would reach 0 and the
    // loop would never end.
    if (n > 0x80000000u)
        return 0xFFFFFFFFu;
    // For 5 the value runs through 1, 2 and 4 and stops at 8; 8 stays 8, and 0 gives 1.
    DWORD power = 1;
    while (power < n)
        power <<= 1;
    return power;
}
