/*
 * Drives the root task through the title by replacing its move function: the start attaches the
 * work and creates the screen, the wait watches it, and the switch installs what comes next. The
 * screen's answer arrives as a notification, which stores the follow-up in nextPart and the save
 * slot in g_StartSlot.
 */
#include "Game/TitlePart/TitlePart.h"

#include "Common/InitialTask.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Common/main.h"
#include "Game/TitlePart/TitleTrial.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kScreenMvPrio = 100;
constexpr DWORD kScreenDrPrio = 1000;

CTWork_TitlePart* WorkOf(CTaskInfo* task)
{
    CTWork_TitlePart* work = nullptr;
    return SUCCEEDED(GetTaskWorkAs(task, &work)) ? work : nullptr;
}

int* TitlePartSwitch(int* result, CTaskInfo* task)
{
    CTWork_TitlePart* const work = WorkOf(task);
    // A screen that ended without an answer leaves nextPart null; the wait then leads here and the
    // task fails.
    if (!work || !work->nextPart) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    // nextPart lives in the work, so it is read before the work is released below; work must not
    // be used after that.
    task->SetMoveFunc(work->nextPart, nullptr);
    // The answers were the part's; the next part installs its own.
    task->SetNotifyFunc(nullptr);
    if (!ReleaseTaskWork(task)) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    SetPartLevel(0);
    return TaskAnswer(result, TaskContinue);
}

int* TitlePartWait(int* result, CTaskInfo* task)
{
    CTWork_TitlePart* const work = WorkOf(task);
    if (!work || !work->screen || !work->screen->IsActive())
        task->SetMoveFunc(TitlePartSwitch, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int TitlePartNotify(CTaskInfo* task, UINT message, LPARAM parameter)
{
    if (message != TASK_NOTIFY_REQUEST || !parameter)
        return 0;
    CTWork_TitlePart* const work = WorkOf(task);
    if (!work)
        return 0;
    const TitleAnswer& answer = *reinterpret_cast<const TitleAnswer*>(parameter);
    // An answer counts only when it comes from the screen this part created.
    if (answer.task != work->screen)
        return 0;
    switch (answer.choice) {
    case TITLE_NEW_GAME:
        g_StartSlot = 0;
        work->nextPart = Initial_Restart;
        break;
    case TITLE_LOAD:
        g_StartSlot = answer.slot;
        work->nextPart = Initial_Restart;
        break;
    case TITLE_EXIT:
        work->nextPart = EndSelfState;
        break;
    default:
        return 0;
    }
    // The switch waits for the root's next move. This call runs inside the screen's StepAnswer,
    // which still uses its own work, and releasing the title's work ends the screen.
    task->SetMoveFunc(TitlePartSwitch, nullptr);
    return 0;
}

}  // namespace

CTWork_TitlePart::~CTWork_TitlePart()
{
    EndTaskDetach(screen);
}

int* TMakeTitlePart(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 2))
        return TaskAnswer(result, TaskError);
    if (GsUIF::CControl* const control = g_TaskController ? g_TaskController->UIControl() : nullptr;
        control && control->RootItem())
        control->RootItem()->Show(true);
    auto* const work = AttachTaskWork<CTWork_TitlePart>(task, "CTWork_TitlePart");
    if (!work) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    ReportMessage(SRC_LOC, REPORT_INFO, "title part : start");
    // Installed before the screen is created, so that its answer finds a receiver.
    task->SetNotifyFunc(TitlePartNotify);
    if (const HRESULT hr = TMakeTitleTrial(&work->screen, task, kScreenMvPrio, kScreenDrPrio); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(TitlePartWait, nullptr);
    return TaskAnswer(result, TaskContinue);
}
