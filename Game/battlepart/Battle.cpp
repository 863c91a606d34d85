/*
 * Creates the root task of a battle, derives its parameter block from the place and the two units,
 * and answers the creator's polls. TMakeBattle builds the block and hands it to
 * TMakeBattle_Common, which copies it into the work and makes BattleState_Setup the first move
 * function. The result then stays in the work until TCtrlChild_Battle_CheckResult finds it above
 * 0, and that same poll ends the battle. One file-wide flag word can override the result at the
 * poll.
 */
#include "Game/battlepart/Battle.h"

#include "Common/TaskSystem/TaskMaker.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleStates.h"
#include "Game/battlepart/Turnflow/TimingflowTask.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/Report.h"

namespace {

DWORD g_developerFlags = 0;

// Positions in the place's secondGroup: colour 0 of the block is read from entry 8, colour 4 from
// entry 7.
constexpr int kColourEntries[5] = {8, 6, 4, 5, 7};
constexpr int kDeltaEntries[4] = {0, 2, 1, 3};

BYTE LowByte(const DWORD value)
{
    return static_cast<BYTE>(value & 0xFF);
}

int ForcedResult(const int result)
{
    // Tested first, so it wins when both force flags are set. Either flag also replaces a result
    // of 0, which makes the next poll end a battle still undecided.
    if (g_developerFlags & BATTLE_DEV_FORCE_OTHER)
        return BATTLE_RESULT_OTHER;
    if (g_developerFlags & BATTLE_DEV_FORCE_WON)
        return BATTLE_RESULT_WON;
    return result;
}

}  // namespace

CBattle::~CBattle()
{
    TCtrlTimingflow_End(&flowTask);
    // The children go with the battle task; their slots must not outlive this work.
    for (CTaskInfo* const child : {animeTask, windowTask, fadeTask, screenTask})
        EndTaskDetach(child);
}

bool CBattle::UnitAIsPlayer() const
{
    return unitA && !unitA->IsEnemy();
}

CSLGUnit* CBattle::PlayerUnit() const
{
    // Only unit A's side is tested; with an enemy unit A the answer is unit B without a look at
    // its side.
    return UnitAIsPlayer() ? unitA : unitB;
}

CSLGUnit* CBattle::EnemyUnit() const
{
    return UnitAIsPlayer() ? unitB : unitA;
}

void SetBattleDeveloperFlags(const DWORD flags)
{
    g_developerFlags = flags;
}

DWORD GetBattleDeveloperFlags()
{
    return g_developerFlags;
}

HRESULT TMakeBattle_Common(CTaskInfo** const slot, const BattleParam* const param, CSLGUnit* const unitA,
                           CSLGUnit* const unitB)
{
    if (!slot || !param || !unitA || !unitB)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [=](CBattle& work, CTaskInfo* task) {
        // Copied by value, since TMakeBattle passes the address of a local block.
        work.param = *param;
        work.unitA = unitA;
        work.unitB = unitB;
        // The side opposite unit A comes first: a player unit A gives 1, the computer side.
        work.reorganise = unitA->IsEnemy() ? 0 : 1;
        work.idleRule = param->turnLimit == FLOW_TURN_NO_LIMIT;
        task->SetNotifyFunc(BattleState_Notify);
        return S_OK;
    };
    const HRESULT hr = MakeTask<CBattle>(SRC_LOC, slot, nullptr, "CBattle",
                                         {.name = "Battle", .move = BattleState_Setup, .mvPrio = 0}, setup);
    return FAILED(hr) ? E_FAIL : S_OK;
}

BattleParam MakeBattleParam(const CSLGPlace& place, const CSLGUnit& unitA, const CSLGUnit& unitB)
{
    BattleParam param{};
    const bool playerFirst = !unitA.IsEnemy();
    param.firstIsParty = playerFirst ? 1 : 0;
    // The limit is taken from the enemy unit and cut to its low byte, so 0x105 would become 5.
    param.turnLimit = LowByte(unitA.IsEnemy() ? unitA.infoValue : unitB.infoValue);
    // Without place data the background, music, colours and deltas keep the zeros of the
    // initialiser.
    if (const SLGPlaceData* const data = place.data) {
        param.background = LowByte(data->battleValues[0]);
        param.music = LowByte(data->battleValues[playerFirst ? 1 : 2]);
        for (int i = 0; i < 5; ++i)
            param.colours[i] = data->secondGroup[kColourEntries[i]];
        for (int i = 0; i < 4; ++i)
            param.combatDeltas[i] = data->secondGroup[kDeltaEntries[i]];
    }
    return param;
}

HRESULT TMakeBattle(CTaskInfo** const slot, const CSLGPlace* const place, CSLGUnit* const unitA,
                    CSLGUnit* const unitB)
{
    if (!place || !unitA || !unitB)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const BattleParam param = MakeBattleParam(*place, *unitA, *unitB);
    return TMakeBattle_Common(slot, &param, unitA, unitB);
}

HRESULT GetBattleWork(CTaskInfo* const task, CBattle** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT TCtrlChild_Battle_DrawStart(CTaskInfo* const task)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CBattle* work = nullptr;
    if (FAILED(GetBattleWork(task, &work)))
        return ReportError(SRC_LOC, E_FAIL);
    if (!work->animeTask)
        return 1;
    const HRESULT hr = TCtrlChild_BattleControl_DrawStart(work->animeTask);
    return FAILED(hr) ? hr : S_OK;
}

int TCtrlChild_Battle_CheckResult(CTaskInfo* const task)
{
    CBattle* work = nullptr;
    if (FAILED(GetBattleWork(task, &work)))
        return BATTLE_RESULT_NONE;
    work->result = ForcedResult(work->result);
    if (work->result <= BATTLE_RESULT_NONE)
        return work->result;
    TCtrlTimingflow_End(&work->flowTask);
    EndTaskDetach(work->animeTask);
    // Read before the task is ended, because the work belongs to that task.
    const int result = work->result;
    EndTaskDetach(task);
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return result;
}
