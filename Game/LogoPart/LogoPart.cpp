/*
 * Runs a part of the game as a chain of move functions on one task. TMakeLogoPart attaches the
 * work and starts the logo as a child task, LogoPart_Wait polls until that child is no longer
 * active, and LogoPart_Switch puts the next part's function in place and releases the work. The
 * work carries the child's slot and the next part between them.
 */
#include "Game/LogoPart/LogoPart.h"

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/LogoPart/Logo.h"
#include "Game/TitlePart/TitlePart.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kLogoMvPrio = 100;
constexpr DWORD kLogoDrPrio = 1000;

}  // namespace

CTWork_LogoPart::~CTWork_LogoPart()
{
    EndTaskDetach(logo);
}

int* TMakeLogoPart(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 0))
        return TaskAnswer(result, TaskError);
    auto* const work = AttachTaskWork<CTWork_LogoPart>(task, "CTWork_LogoPart");
    if (!work) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    ReportMessage(SRC_LOC, REPORT_INFO, "logo part : start");
    if (const HRESULT hr = TMakeLogo(&work->logo, task, kLogoMvPrio, kLogoDrPrio); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(LogoPart_Wait, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* LogoPart_Wait(int* result, CTaskInfo* task)
{
    CTWork_LogoPart* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Covers both ways the logo ends, the finished fade-out and the skip.
    if (!IsTaskActive(work->logo)) {
        work->nextPart = TMakeTitlePart;
        task->SetMoveFunc(LogoPart_Switch, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* LogoPart_Switch(int* result, CTaskInfo* task)
{
    CTWork_LogoPart* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (!work->nextPart) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    // Must come before ReleaseTaskWork, because nextPart is stored in the work being released.
    task->SetMoveFunc(work->nextPart, nullptr);
    if (!ReleaseTaskWork(task)) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    SetPartLevel(0);
    return TaskAnswer(result, TaskContinue);
}
