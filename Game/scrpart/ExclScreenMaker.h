#pragma once
// The maker of a screen the manager opens and the end of its run: the task
// under the manager with its work, the screen's own steps from ExclScreenTask
// and its priorities, and at the end the status word 2, the work's resources
// released and the task ended.

#include "Common/TaskSystem/TaskMaker.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Lib/app/Report.h"

template <class Work>
HRESULT MakeExclScreenTask(const SourceLocation& where, CTaskInfo** const slot, CExclScreenManager* const manager,
                           CTaskInfo* const parent, const char* const name, const DWORD mvPrio, const DWORD drPrio)
{
    if (!manager || !manager->request)
        return ReportError(where, E_INVALIDARG);
    SetPartLevel(0);
    const auto setup = [manager](Work& work, CTaskInfo* task) {
        work.manager = manager;
        work.task = task;
        manager->screenTask = task;
        return S_OK;
    };
    return MakeTask<Work>(where, slot, parent, name,
                          {.name = name,
                           .release = ExclScreenRelease<Work>,
                           .move = ExclScreenMove<Work>,
                           .draw = ExclScreenDraw<Work>,
                           .mvPrio = mvPrio,
                           .drPrio = drPrio,
                           .show = true,
                           .setupReport = TaskSetupReport::Plain},
                          setup);
}

template <class Work>
void EndExclScreen(Work& work)
{
    work.manager->Status() = EXCL_STATUS_DONE;
    work.ReleaseAll();
    work.stateFunction = nullptr;
    work.drawFunction = nullptr;
    work.task->End();
}
