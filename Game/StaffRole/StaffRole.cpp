/*
 * Runs an interlude as two tasks: a pending root task and a screen task under it. The root's first
 * move creates the screen and then swaps its own move function for one that waits. The screen ends
 * itself on an input action; the root notices this through the slot in its work and ends too.
 */
#include "Game/StaffRole/StaffRole.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/PendingRootTask.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kScreenMvPrio = 10;
constexpr DWORD kScreenDrPrio = 100;

int* StaffRoleMove(int* result, CTaskInfo* task)
{
    if (g_InputPlus.GetActionPressed() != 0)
        task->End();
    return TaskAnswer(result, TaskContinue);
}

int* StaffRoleDraw(int* result, CTaskInfo*)
{
    // EndScene is called just when BeginScene succeeded; a failed begin skips the drawing and the
    // task goes on.
    if (SUCCEEDED(g_Graphics.BeginScene())) {
        g_Graphics.ApplyDefaultStateBlock();
        g_Graphics.SetScreenViewport();
        g_Graphics.EndScene();
    }
    return TaskAnswer(result, TaskContinue);
}

int* StaffRoleInterWait(int* result, CTaskInfo* task)
{
    CTWork_StaffRoleInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return TaskAnswer(result, TaskError);
    }
    // An empty slot counts as finished, like an inactive task, so the root does not wait for a
    // screen that is gone.
    if (!work->screen || !work->screen->IsActive())
        task->End();
    return TaskAnswer(result, TaskContinue);
}

int* StaffRoleInterStart(int* result, CTaskInfo* task)
{
    CTWork_StaffRoleInter* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = TMakeStaffRole(&work->screen, task, work->kind);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Swapped after the screen exists, so that a later move does not create a second one.
    task->SetMoveFunc(StaffRoleInterWait, nullptr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

CTWork_StaffRoleInter::~CTWork_StaffRoleInter()
{
    EndTaskDetach(screen);
}

HRESULT TMakeStaffRoleInter(DWORD kind)
{
    CTWork_StaffRoleInter* work = nullptr;
    if (const HRESULT hr = MakePendingRootTask(nullptr, StaffRoleInterStart, "CTWork_StaffRoleInter", &work);
        FAILED(hr))
        return hr;
    // Stored after the task is made, which is in time because StaffRoleInterStart reads it in the
    // task's first move.
    work->kind = kind;
    return S_OK;
}

HRESULT TMakeStaffRole(CTaskInfo** slot, CTaskInfo* parent, DWORD)
{
    return MakeTask<CTWork_StaffRole>(SRC_LOC, slot, parent, "CTWork_StaffRole",
                                      {.move = StaffRoleMove,
                                       .draw = StaffRoleDraw,
                                       .mvPrio = kScreenMvPrio,
                                       .drPrio = kScreenDrPrio,
                                       .show = true});
}
