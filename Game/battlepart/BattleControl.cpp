#include "Game/battlepart/BattleControl.h"

#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

namespace {

BattleControlTestHook* g_hook = nullptr;

// Records the call; E_FAIL when the hook names it.
HRESULT Record(const char* name, std::vector<int> args = {})
{
    if (!g_hook)
        return S_OK;
    g_hook->calls.push_back({name, std::move(args)});
    return g_hook->failing == name ? ReportError(SRC_LOC, E_FAIL) : S_OK;
}

// The work, with the call recorded; a failure is logged at `where`.
HRESULT Reach(const SourceLocation& where, CTaskInfo* task, CTWork_BattleAnimeControl** work, const char* name,
              std::vector<int> args = {})
{
    HRESULT hr = GetBattleAnimeControlWork(task, work);
    if (SUCCEEDED(hr))
        hr = Record(name, std::move(args));
    return FAILED(hr) ? ReportErrorHResult(where, hr) : S_OK;
}

int* BattleAnimeMove(int* result, CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = GetBattleAnimeControlWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->readyWait > 0 && --work->readyWait == 0)
        work->ready = true;
    if (work->playWait > 0 && --work->playWait == 0)
        work->done = true;
    if (work->closeRequest && work->done)
        EndTask(task);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void SetBattleControlTestHook(BattleControlTestHook* const hook)
{
    g_hook = hook;
}

HRESULT TMakeBattleAnimeControl(CTaskInfo** const slot, CTaskInfo* const parent, const BattleParam* const param,
                                CSLGUnit* const unitA, CSLGUnit* const unitB)
{
    if (!slot || !parent || !param || !unitA || !unitB)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (const HRESULT hr = Record("Make"); FAILED(hr))
        return hr;
    const auto setup = [=](CTWork_BattleAnimeControl& work, CTaskInfo*) {
        work.param = param;
        work.unitA = unitA;
        work.unitB = unitB;
        work.readyWait = g_hook ? g_hook->readyFrames : 0;
        work.ready = work.readyWait == 0;
        return S_OK;
    };
    return MakeTask<CTWork_BattleAnimeControl>(SRC_LOC, slot, parent, "CTWork_BattleAnimeControl",
                                               {.name = "BattleControl",
                                                .move = BattleAnimeMove,
                                                .mvPrio = BATTLE_ANIME_MV_PRIO,
                                                .drPrio = BATTLE_ANIME_DR_PRIO,
                                                .show = true},
                                               setup);
}

HRESULT GetBattleAnimeControlWork(CTaskInfo* const task, CTWork_BattleAnimeControl** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT TCtrlChild_BattleControl_DrawStart(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = Reach(SRC_LOC, task, &work, "DrawStart"); FAILED(hr))
        return hr;
    work->drawStart = true;
    return S_OK;
}

bool TCtrlChild_BattleControl_IsReady(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return SUCCEEDED(GetBattleAnimeControlWork(task, &work)) && work->ready;
}

HRESULT TCtrlChild_BattleControl_SetActions(CTaskInfo* const task, const FlowAction* const actions, const int count,
                                            const int timing)
{
    if ((count > 0 && !actions) || timing < 0 || timing >= BATTLE_ANIME_TIMINGS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "SetActions", {timing, count});
}

HRESULT TCtrlChild_BattleControl_Play(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = Reach(SRC_LOC, task, &work, "Play"); FAILED(hr))
        return hr;
    work->playWait = g_hook ? g_hook->playFrames : 0;
    work->done = work->playWait == 0;
    return S_OK;
}

HRESULT TCtrlChild_BattleControl_Skip(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = Reach(SRC_LOC, task, &work, "Skip"); FAILED(hr))
        return hr;
    work->playWait = 0;
    work->done = true;
    return S_OK;
}

bool TCtrlChild_BattleControl_IsDone(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return FAILED(GetBattleAnimeControlWork(task, &work)) || work->done;
}

HRESULT TCtrlChild_BattleControl_BattleStart(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "BattleStart");
}

HRESULT TCtrlChild_BattleControl_TurnEndBegin(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "TurnEndBegin");
}

HRESULT TCtrlChild_BattleControl_TurnEnd(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "TurnEnd");
}

HRESULT TCtrlChild_BattleControl_TurnStart(CTaskInfo* const task, const int completedTurns)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "TurnStart", {completedTurns});
}

HRESULT TCtrlChild_BattleControl_ChangeRoles(const int first, const int second, const int third,
                                             CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = GetBattleAnimeControlWork(task, &work); FAILED(hr))
        return hr;
    if (const HRESULT hr = Record("ChangeRoles", {first, second, third}); FAILED(hr))
        return hr;
    // The role change is shown as a fade: it plays like a list.
    work->playWait = g_hook ? g_hook->playFrames : 0;
    work->done = work->playWait == 0;
    return S_OK;
}

HRESULT TCtrlChild_BattleControl_SwapRoles(CTaskInfo* const task, const int side, const int first,
                                           const int second)
{
    if (first < 0 || first > 2 || second < 0 || second > 2)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "SwapRoles", {side, first, second});
}

HRESULT TCtrlChild_BattleControl_SelectSkill(CTaskInfo* const task, const int side, const int slot,
                                             const int column)
{
    if (slot < 0 || slot > 2 || column < 0 || column > 2)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "SelectSkill", {side, slot, column});
}

HRESULT TCtrlChild_BattleControl_RequestEnd(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = Reach(SRC_LOC, task, &work, "RequestEnd"); FAILED(hr))
        return hr;
    work->closeRequest = true;
    return S_OK;
}

HRESULT TCtrlChild_BattleControl_SurrenderRelease(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "SurrenderRelease");
}

HRESULT TCtrlChild_BattleControl_SurrenderRestore(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return Reach(SRC_LOC, task, &work, "SurrenderRestore");
}
