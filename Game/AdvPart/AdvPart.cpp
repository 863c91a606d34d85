/*
 * Runs the adventure as one part of the program: it makes the adventure task, idles while that
 * plays, and hands its own task to the next part when the adventure asks to leave. TMakeAdvPart
 * starts from g_StartSlot. AdvPartNotify records where to go next, and LeaveAdvPart then releases
 * the work and switches over. The same notification also serves requests to save the adventure's
 * state.
 */
#include "Game/AdvPart/AdvPart.h"

#include "Common/BackLogControl/BackLog.h"
#include "Common/Initial.h"
#include "Common/InitialTask.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/main.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/TitlePart/TitlePart.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

CTWork_AdvPart::~CTWork_AdvPart()
{
    EndTaskDetach(adventureTask);
    ReleaseBackLogTexture();
}

HRESULT GetAdvPartWork(CTaskInfo* const task, CTWork_AdvPart** const work)
{
    return GetTaskWorkAs(task, work);
}

int* TMakeAdvPart(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 4))
        return TaskAnswer(result, TaskError);
    auto* const work = AttachTaskWork<CTWork_AdvPart>(task, "CTWork_AdvPart");
    if (!work) {
        ReportError(SRC_LOC, E_FAIL);
        return TaskAnswer(result, TaskError);
    }
    task->SetNotifyFunc(AdvPartNotify);
    CRWFile slot;
    // Slot 0 is a new game: no file is opened and TMakeAdventure gets a null pointer instead.
    if (g_StartSlot != 0) {
        if (const HRESULT hr = OpenLocalSaveBody(g_StartSlot, &slot); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
    }
    if (const HRESULT hr = TMakeAdventure(&work->adventureTask, task, AdvPart::ADVENTURE_MV_PRIO,
                                          g_StartSlot != 0 ? &slot : nullptr);
        FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // The file is a local, so TMakeAdventure has to finish reading it before it returns.
    slot.Close();
    g_PlayTimeCounting = true;
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int AdvPartNotify(CTaskInfo* const task, const UINT message, const LPARAM parameter)
{
    const auto* const request = reinterpret_cast<const TaskRequest*>(parameter);
    if (message != TASK_NOTIFY_REQUEST || !request)
        return 0;
    CTWork_AdvPart* work = nullptr;
    if (const HRESULT hr = GetAdvPartWork(task, &work); FAILED(hr))
        return hr;
    // The null test keeps a request without a task from matching an adventure that does not exist.
    if (request->task && request->task == work->adventureTask) {
        if (request->kind == ADV_PART_RESTART) {
            g_StartSlot = static_cast<UINT>(reinterpret_cast<UINT_PTR>(request->argument));
            work->nextMove = Initial_Restart;
        } else if (request->kind == ADV_PART_TITLE) {
            work->nextMove = TMakeTitlePart;
        } else {
            return 0;
        }
        // The switch waits for the task's next move, because the adventure that sent this request
        // is still running its own step.
        task->SetMoveFunc(LeaveAdvPart, nullptr);
        return 0;
    }
    // A request with no task and kind 0 means save: its argument is the file, and the HRESULT goes
    // back as the answer.
    if (!request->task && request->kind == 0) {
        const HRESULT hr = SaveAdventureState(work->adventureTask, static_cast<IRWFile*>(request->argument));
        if (FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
        return hr;
    }
    return 0;
}

HRESULT SaveAdventureState(CTaskInfo* const adventureTask, IRWFile* const file)
{
    AdvPart::CTWork_Adventure* adventure = nullptr;
    HRESULT hr = GetAdventureWorkOfTask(adventureTask, &adventure);
    // Fetched only as a check: without a working scenario task, nothing is written.
    CTWork_Scenario* scenario = nullptr;
    if (SUCCEEDED(hr))
        hr = GetScenarioTaskWork(adventure->ScenarioTask(), &scenario);
    if (SUCCEEDED(hr))
        hr = adventure->SaveState(file);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

int* LeaveAdvPart(int* result, CTaskInfo* task)
{
    CTWork_AdvPart* work = nullptr;
    if (const HRESULT hr = GetAdvPartWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Copied out now, because ReleaseTaskWork below destroys the work that holds it.
    const TaskFunction next = work->nextMove;
    if (!next) {
        ReportError(SRC_LOC, E_FAIL);
        return TaskAnswer(result, TaskError);
    }
    g_PlayTimeCounting = false;
    task->SetMoveFunc(next, nullptr);
    // Removed before the work goes, since AdvPartNotify needs that work.
    task->SetNotifyFunc(nullptr);
    if (!ReleaseTaskWork(task)) {
        ReportError(SRC_LOC, E_FAIL);
        return TaskAnswer(result, TaskError);
    }
    SetPartLevel(0);
    return TaskAnswer(result, TaskContinue);
}
