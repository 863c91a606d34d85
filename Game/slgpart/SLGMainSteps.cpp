/*
 * Moves the strategy main task between its steps and reports failed calls. A step change sets the
 * task's move function with an optional follow-up, and either returns for the next frame or runs
 * the new step at once. The two reporting helpers pass a successful result through unchanged.
 */
#include "Game/slgpart/SLGMainSteps.h"

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/slgpart/SLGMainCamera.h"

namespace {

constexpr DWORD kCameraMoveMs = 500;

}  // namespace

int* SlgGoStep(int* const result, CTaskInfo* const task, const TaskFunction step, const TaskFunction followUp)
{
    task->SetMoveFunc(step, followUp);
    return TaskAnswer(result, TaskContinue);
}

int* SlgRunStep(int* const result, CTaskInfo* const task, const TaskFunction step)
{
    task->SetMoveFunc(step, nullptr);
    return step(result, task);
}

int* SlgCameraToPlace(int* const result, CTaskInfo* const task, CSLGPlace* const place, const TaskFunction then)
{
    // The camera code chooses the step that does the moving; null means failure, and the task's
    // step is then left as it was.
    const TaskFunction move = mcrMoveCameraInit(task, place, kCameraMoveMs, TRUE);
    if (!move)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "mcrMoveCameraInit() の実行に失敗しました。");
    task->SetMoveFunc(move, then);
    return TaskAnswer(result, TaskContinue);
}

int* SlgPopDeferredStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // A deferred step goes before the task's follow-up.
    if (const TaskFunction step = work.PopDeferredStep())
        return SlgGoStep(result, task, step);
    return GotoNextMoveFunc(result, task);
}

HRESULT SlgMainCheck(const SourceLocation& where, const HRESULT hr, const LPCSTR failure)
{
    return FAILED(hr) ? SlgMainReport(where, FALSE, hr, "%s", failure) : hr;
}

HRESULT SlgMainLog(const SourceLocation& where, const HRESULT hr, const LPCSTR failure)
{
    if (FAILED(hr))
        ReportMessage(where, REPORT_ERROR, "%s", failure);
    return hr;
}
