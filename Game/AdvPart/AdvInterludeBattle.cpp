// The battle a script starts inside the adventure.

#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/AdvInterlude.h"
#include "Common/TaskSystem/PendingRootTask.h"
#include "Game/battlepart/Battle.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgscripthandlers/UmeVirtualBattle.h"
#include "Lib/app/Report.h"

namespace AdvPart {

namespace {

constexpr char kResultVariable[] = "rv";

CTWork_BattleOnAdv* WorkOf(CTaskInfo* const task)
{
    return static_cast<CTWork_BattleOnAdv*>(task->Work());
}

// Polled each frame while the battle runs. Once there is an outcome, it goes into the scenario
// variable for the script to read, and the interlude ends even when that variable does not exist.
int* BattleOnAdvWaitResult(int* result, CTaskInfo* const task)
{
    CTWork_BattleOnAdv* const work = WorkOf(task);
    const int outcome = TCtrlChild_Battle_CheckResult(work->battleTask);
    if (outcome == BATTLE_RESULT_NONE)
        return TaskAnswer(result, TaskContinue);
    if (LONG* const variable = FindScenarioVariable(kResultVariable))
        *variable = outcome;
    else
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : no variable \"%s\" for the battle result %d", kResultVariable,
                      outcome);
    task->End();
    return TaskAnswer(result, TaskContinue);
}

// Only S_OK moves on to waiting for the result; another success code leaves this function in
// place, so the start is tried again next frame.
int* BattleOnAdvStartDraw(int* result, CTaskInfo* const task)
{
    const HRESULT hr = TCtrlChild_Battle_DrawStart(WorkOf(task)->battleTask);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (hr == S_OK)
        task->SetMoveFunc(BattleOnAdvWaitResult, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Picks the two units and makes the battle task. A virtual battle brings its own units; otherwise
// firstIsParty decides which side each number is looked up on. With firstIsParty false, firstUnit
// 3 and secondUnit 7, the first is enemy 3 and the second party unit 7.
int* BattleOnAdvStart(int* result, CTaskInfo* const task)
{
    CTWork_BattleOnAdv* const work = WorkOf(task);
    const BattleParam& param = *work->param;
    CSLGUnit* first = nullptr;
    CSLGUnit* second = nullptr;
    if (param.virtualBattle) {
        first = param.virtualBattle->playerUnit;
        second = param.virtualBattle->enemyUnit;
    } else if (param.firstIsParty) {
        first = GetPartyUnit(param.firstUnit);
        second = FindEnemyUnit(param.secondUnit);
    } else {
        first = FindEnemyUnit(param.firstUnit);
        second = GetPartyUnit(param.secondUnit);
    }
    const HRESULT hr = TMakeBattle_Common(&work->battleTask, &param, first, second);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(BattleOnAdvStartDraw, nullptr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

// Ends the battle task along with the interlude, also when the interlude is ended before a result
// came.
CTWork_BattleOnAdv::~CTWork_BattleOnAdv()
{
    EndTaskDetach(battleTask);
}

}  // namespace AdvPart

HRESULT TMakeBattleOnAdv(BattleParam* const param)
{
    if (!param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    AdvPart::CTWork_BattleOnAdv* work = nullptr;
    const HRESULT hr = MakePendingRootTask(nullptr, AdvPart::BattleOnAdvStart, "AdvPart::CTWork_BattleOnAdv", &work);
    if (FAILED(hr))
        return hr;
    // Only the pointer is kept and BattleOnAdvStart reads it later, so the caller's block must
    // outlive this call.
    work->param = param;
    return S_OK;
}
