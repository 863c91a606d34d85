#include "Game/battlepart/BattleControl.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/battlepart/BattleControlStates.h"
#include "Game/battlepart/BattleControlWork.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/SLGUtils.h"
#include "Lib/app/Report.h"

namespace {

BattleControlTestHook* g_hook = nullptr;

// With the hook installed the control only stands in: the call is recorded, E_FAIL when the hook names it.
HRESULT Record(const char* name, std::vector<int> args = {})
{
    // Recorded before the name is compared, so a call made to fail still shows up in the list. The
    // pointer is not tested here; callers look at g_hook first.
    g_hook->calls.push_back({name, std::move(args)});
    return g_hook->failing == name ? ReportError(SRC_LOC, E_FAIL) : S_OK;
}

// The work behind the task; a failure is logged at `where`.
HRESULT Reach(const SourceLocation& where, CTaskInfo* const task, CTWork_BattleAnimeControl** const work)
{
    // The caller passes its own source location, so the log names the control function and not
    // this helper. A success code other than S_OK is flattened to S_OK.
    const HRESULT hr = GetBattleAnimeControlWork(task, work);
    return FAILED(hr) ? ReportErrorHResult(where, hr) : S_OK;
}

// The stand-in is ready at once and closes itself on request.
int* StandInMove(int* const result, CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = GetBattleAnimeControlWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->closeRequest)
        EndTask(task);
    return TaskAnswer(result, TaskContinue);
}

// Runs `command` on the work behind the task, or records the call for the stand-in; failures logged at `where`.
template <class Command>
HRESULT Control(const SourceLocation& where, CTaskInfo* const task, const char* const name, std::vector<int> args,
                Command command)
{
    CTWork_BattleAnimeControl* work = nullptr;
    // The work is looked up before the hook is asked, so a task without the right work fails in a
    // test too and leaves no record.
    HRESULT hr = Reach(where, task, &work);
    if (FAILED(hr))
        return hr;
    // The command's own success code is passed on unchanged, while a failure is logged at the
    // caller's location and returned.
    hr = g_hook ? Record(name, std::move(args)) : command(*work);
    return FAILED(hr) ? ReportErrorHResult(where, hr) : hr;
}

// Raises `flag` on the work behind the task, the stand-in's too, and records the call for the stand-in.
HRESULT Raise(const SourceLocation& where, CTaskInfo* const task, const char* const name,
              bool CTWork_BattleAnimeControl::* const flag)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = Reach(where, task, &work); FAILED(hr))
        return hr;
    // Raised before the call is recorded: with the hook failing "Skip", the caller gets E_FAIL
    // although done is already true.
    work->*flag = true;
    return g_hook ? Record(name) : S_OK;
}

}  // namespace

void SetBattleControlTestHook(BattleControlTestHook* const hook)
{
    g_hook = hook;
}

HRESULT TMakeBattleAnimeControlEx(CTaskInfo** const slot, CTaskInfo* const parent, const BattleParam* const param,
                                  const DWORD value, CSLGUnit* const unitA, CSLGUnit* const unitB,
                                  const bool visibleAtOnce)
{
    // Checked ahead of the hook, so a refused call is not recorded as "Make".
    if (!slot || !parent || !param || !unitA || !unitB)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (g_hook) {
        // A "Make" that is told to fail returns here, before any task exists. Only the name is
        // recorded, without arguments.
        if (const HRESULT hr = Record("Make"); FAILED(hr))
            return hr;
        const auto standIn = [](CTWork_BattleAnimeControl& work, CTaskInfo*) {
            work.ready = true;
            return S_OK;
        };
        return MakeTask<CTWork_BattleAnimeControl>(
            SRC_LOC, slot, parent, "CTWork_BattleAnimeControl",
            {.name = "BattleControl", .move = StandInMove, .mvPrio = BATTLE_ANIME_MV_PRIO, .show = true}, standIn);
    }
    // Captured by value, so the lambda holds no reference to this function's parameters. It copies
    // pointers only; the battle parameters and both units must still exist when it runs.
    const auto setup = [=](CTWork_BattleAnimeControl& work, CTaskInfo* const task) {
        const HRESULT hr = work.Setup(task, param, value, unitA, unitB, visibleAtOnce);
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
    };
    // The setup lambda has logged its failure already. No move function is named here; Play brings
    // one in through EnterState.
    return MakeTask<CTWork_BattleAnimeControl>(SRC_LOC, slot, parent, "CTWork_BattleAnimeControl",
                                               {.name = "BattleControl",
                                                .release = BattleAnime_Release,
                                                .move = nullptr,
                                                .setupReport = TaskSetupReport::Silent},
                                               setup);
}

HRESULT TMakeBattleAnimeControl(CTaskInfo** const slot, CTaskInfo* const parent, const BattleParam* const param,
                                CSLGUnit* const unitA, CSLGUnit* const unitB)
{
    return TMakeBattleAnimeControlEx(slot, parent, param, 0, unitA, unitB, false);
}

HRESULT GetBattleAnimeControlWork(CTaskInfo* const task, CTWork_BattleAnimeControl** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT TCtrlChild_BattleControl_DrawStart(CTaskInfo* const task)
{
    return Raise(SRC_LOC, task, "DrawStart", &CTWork_BattleAnimeControl::drawStart);
}

bool TCtrlChild_BattleControl_IsReady(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    // The lookup is tested first, so work is not read while it is still null.
    return SUCCEEDED(GetBattleAnimeControlWork(task, &work)) && work->ready;
}

HRESULT TCtrlChild_BattleControl_SetActions(CTaskInfo* const task, const FlowAction* const actions, const int count,
                                            const int timing)
{
    // A null list is accepted when count is 0, which allows an empty timing. Timing 9 is the last
    // one accepted, 10 is refused.
    if ((count > 0 && !actions) || timing < 0 || timing >= BATTLE_ANIME_TIMINGS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The hook sees the timing first and the count second, the reverse of the parameter order, and
    // nothing of the actions themselves.
    return Control(SRC_LOC, task, "SetActions", {timing, count},
                   [=](CTWork_BattleAnimeControl& work) { return work.SetActions(actions, count, timing); });
}

HRESULT TCtrlChild_BattleControl_Play(CTaskInfo* const task)
{
    return Control(SRC_LOC, task, "Play", {}, [](CTWork_BattleAnimeControl& work) {
        // One before the first entry, because StepNextAction counts up before it reads the queue.
        work.playIndex = -1;
        work.done = false;
        if (const HRESULT hr = work.CheckSlotTable(); FAILED(hr))
            return hr;
        // This only sets the state; the first step runs when the task is next moved.
        work.EnterState(BattleAnime_NextAction);
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleControl_Skip(CTaskInfo* const task)
{
    // Raises done and nothing else, so IsDone answers true at once; no state is changed here.
    return Raise(SRC_LOC, task, "Skip", &CTWork_BattleAnimeControl::done);
}

bool TCtrlChild_BattleControl_IsDone(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    return FAILED(GetBattleAnimeControlWork(task, &work)) || work->done;
}

HRESULT TCtrlChild_BattleControl_BattleStart(CTaskInfo* const task)
{
    // The work's function returns nothing, so the lambda supplies the S_OK that Control expects.
    // TurnEndBegin and TurnStart do the same.
    return Control(SRC_LOC, task, "BattleStart", {}, [](CTWork_BattleAnimeControl& work) {
        work.BattleStart();
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleControl_TurnEndBegin(CTaskInfo* const task)
{
    return Control(SRC_LOC, task, "TurnEndBegin", {}, [](CTWork_BattleAnimeControl& work) {
        work.TurnEndBegin();
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleControl_TurnEnd(CTaskInfo* const task)
{
    return Control(SRC_LOC, task, "TurnEnd", {}, [](CTWork_BattleAnimeControl& work) { return work.TurnEnd(); });
}

HRESULT TCtrlChild_BattleControl_TurnStart(CTaskInfo* const task, const int completedTurns)
{
    return Control(SRC_LOC, task, "TurnStart", {completedTurns}, [=](CTWork_BattleAnimeControl& work) {
        work.TurnStart(completedTurns);
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleControl_ChangeRoles(const int first, const int second, const int third,
                                             CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    if (const HRESULT hr = GetBattleAnimeControlWork(task, &work); FAILED(hr))
        return hr;
    if (g_hook) {
        work->done = true;
        return Record("ChangeRoles", {first, second, third});
    }
    // Raised before the work is called, so whatever ChangeRoles does to done afterwards stands.
    work->done = true;
    return work->ChangeRoles(first, second, third);
}

HRESULT TCtrlChild_BattleControl_SwapRoles(CTaskInfo* const task, const int side, const int first,
                                           const int second)
{
    // Only the two role slots are checked; the side is handed to the work as given.
    if (first < 0 || first > 2 || second < 0 || second > 2)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return Control(SRC_LOC, task, "SwapRoles", {side, first, second},
                   [=](CTWork_BattleAnimeControl& work) { return work.SwapRoles(side, first, second); });
}

HRESULT TCtrlChild_BattleControl_SelectSkill(CTaskInfo* const task, const int side, const int slot,
                                             const int column)
{
    if (slot < 0 || slot > 2 || column < 0 || column > 2)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return Control(SRC_LOC, task, "SelectSkill", {side, slot, column},
                   [=](CTWork_BattleAnimeControl& work) { return work.SelectSkill(side, slot, column); });
}

HRESULT TCtrlChild_BattleControl_RequestEnd(CTaskInfo* const task)
{
    return Raise(SRC_LOC, task, "RequestEnd", &CTWork_BattleAnimeControl::closeRequest);
}

HRESULT TCtrlChild_BattleControl_SurrenderRelease(CTaskInfo* const task)
{
    return Control(SRC_LOC, task, "SurrenderRelease", {},
                   [](CTWork_BattleAnimeControl& work) { return work.SurrenderRelease(); });
}

HRESULT TCtrlChild_BattleControl_SurrenderRestore(CTaskInfo* const task)
{
    return Control(SRC_LOC, task, "SurrenderRestore", {},
                   [](CTWork_BattleAnimeControl& work) { return work.SurrenderRestore(); });
}

int* BattleAnime_Release(int* const result, CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    // ReleaseAll needs the work, so it comes before DeleteTaskWork. If the lookup fails, the
    // task's work is still deleted.
    if (SUCCEEDED(GetBattleAnimeControlWork(task, &work))) {
        work->ReleaseAll();
        ReleaseSceneStateBlock();
    }
    return DeleteTaskWork(result, task);
}

bool BattleAnime_OnDeviceLost(CTaskInfo*)
{
    // Direct3D wants state blocks released before a lost device can be reset.
    ReleaseSceneStateBlock();
    return true;
}

bool BattleAnime_OnDeviceReset(CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    HRESULT hr = GetBattleAnimeControlWork(task, &work);
    if (SUCCEEDED(hr)) {
        // A reset device is back at its default states, so the program's own states, viewport and
        // filter are set again before textures are touched.
        g_Graphics.ApplyDefaultStateBlock();
        g_Graphics.SetScreenViewport();
        hr = SLGSetDefaultFilter(&work->scene);
    }
    // Reached with an earlier failure still in hr, which skips the update. A surrendered control
    // or one without a loaded scene has no textures to bring back here.
    if (SUCCEEDED(hr) && !work->surrendered && work->sceneLoaded)
        hr = work->scene.UpdateTexture();
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    return true;
}

int BattleAnime_Notify(CTaskInfo*, UINT, LPARAM)
{
    return 0;
}

int* BattleAnime_Draw(int* const result, CTaskInfo* const task)
{
    CTWork_BattleAnimeControl* work = nullptr;
    HRESULT hr = GetBattleAnimeControlWork(task, &work);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // A scene that cannot begin costs one frame, not the task.
    if (work->surrendered || FAILED(g_Graphics.BeginScreenScene()))
        return TaskAnswer(result, TaskContinue);
    hr = work->Draw();
    // On S_FALSE from Draw the scene is not ended here. A failed Draw still ends it, so that the
    // begun scene is closed before the task fails.
    if (hr != S_FALSE)
        g_Graphics.EndScene();
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}
