#include "Game/missionresult/MissionResult.h"

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

namespace {

const MissionResultTestHook* g_hook = nullptr;

int* MissionResultMove(int* result, CTaskInfo* const task)
{
    CWork_MissionResult* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->framesLeft-- <= 0)
        EndTask(task);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void SetMissionResultTestHook(const MissionResultTestHook* const hook)
{
    g_hook = hook;
}

HRESULT TMakeMissionResult(CTaskInfo* const parent, CTaskInfo** const slot, DWORD, int* const value)
{
    if (!parent || !slot || !value)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsTaskActive(*slot))
        return S_OK;
    *value = g_hook ? g_hook->value : 0;
    const int frames = *value != 0 && g_hook ? g_hook->frames : 0;
    const auto setup = [frames](CWork_MissionResult& work, CTaskInfo*) {
        work.framesLeft = frames;
        return S_OK;
    };
    const HRESULT hr = MakeTask<CWork_MissionResult>(
        SRC_LOC, slot, parent, "CWork_MissionResult",
        {.move = MissionResultMove, .mvPrio = MISSION_RESULT_PRIO, .drPrio = MISSION_RESULT_PRIO}, setup);
    if (FAILED(hr))
        SetExitErrorHr(SRC_LOC, hr);
    return hr;
}
