#include "Game/StaffRole/StaffRole.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kScreenMvPrio = 10;
constexpr DWORD kScreenDrPrio = 100;

const CTaskWorkAlloc<CTWork_StaffRoleInter> kInterAlloc;
const CTaskWorkAlloc<CTWork_StaffRole> kScreenAlloc;

int* StaffRoleMove(int* result, CTaskInfo* task)
{
    if (g_InputPlus.GetActionPressed() != 0)
        task->End();
    return TaskAnswer(result, TaskContinue);
}

int* StaffRoleDraw(int* result, CTaskInfo*)
{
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
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, nullptr, "");
    auto* const work = task ? static_cast<CTWork_StaffRoleInter*>(
                                  CreateTaskWork(task, DeleteTaskWork, &kInterAlloc, "CTWork_StaffRoleInter"))
                            : nullptr;
    if (!work) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    work->kind = kind;
    task->SetMoveFunc(StaffRoleInterStart, nullptr);
    PushRootTask(task);
    return S_OK;
}

HRESULT TMakeStaffRole(CTaskInfo** slot, CTaskInfo* parent, DWORD)
{
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    if (!task || !CreateTaskWork(task, DeleteTaskWork, &kScreenAlloc, "CTWork_StaffRole")) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    task->SetMvPrio(kScreenMvPrio);
    task->SetDrPrio(kScreenDrPrio);
    task->SetMoveFunc(StaffRoleMove, nullptr);
    task->SetDrawFunc(StaffRoleDraw, nullptr);
    task->Show();
    if (!AddTask(parent, task)) {
        ReleaseTask(task, SRC_LOC);
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}
