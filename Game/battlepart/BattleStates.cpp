/*
 * Drives a battle from setup to result as a chain of task states. A playing state lets the flow
 * work out a list of actions, hands it to the animation control and then parks in
 * BattleState_WaitAnime, whose follow-up is the next state. A turn runs from TurnOpen through the
 * first role, an interlude, the third role and a second interlude to TurnClose, then through
 * TurnEnd and the reorganisation back to TurnOpen. An end record at the close of a turn, or the
 * turn limit, leads to Closing and Result instead. With the idle rule on, too many turns in a row
 * without action end in defeat.
 */
#include "Game/battlepart/BattleStates.h"

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/Turnflow/TimingflowTask.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr BYTE kStepKey = 'N';

// The timings as the animation control numbers them.
constexpr int kTimingStart = 0;
constexpr int kTimingFirstRole = 1;
constexpr int kTimingThirdRole = 3;
constexpr int kTimingTurnClose = 5;
constexpr int kTimingClosing = 6;
// Shared by both interludes of a turn, the one after the first role and the one after the third.
constexpr int kTimingInterlude = 7;
constexpr int kTimingTurnOpen = 8;

// Hands the last step's list to the animation control, or tells it there is
// nothing to play; the list's last record, null for an empty list.
const FlowAction* HandOver(const CBattle& battle, const int timing)
{
    const FlowAction* actions = nullptr;
    int count = 0;
    // A failed query and an empty list are treated alike: the control is told to skip and the
    // caller gets null.
    if (FAILED(TCtrlTimingflow_GetActions(battle.flowTask, &actions, &count)) || count <= 0) {
        TCtrlChild_BattleControl_Skip(battle.animeTask);
        return nullptr;
    }
    TCtrlChild_BattleControl_SetActions(battle.animeTask, actions, count, timing);
    TCtrlChild_BattleControl_Play(battle.animeTask);
    // Points into the list obtained from the flow, not to a copy, so it should be read before the
    // flow takes its next step. With 3 records this is actions[2].
    return &actions[count - 1];
}

// A turn's timing: a list that is not empty marks the turn as acted; 1 when it ends with an end record.
int BattlePlayTiming(CBattle& battle, const int timing)
{
    const FlowAction* const last = HandOver(battle, timing);
    if (!last)
        return 0;
    // Stays set for the rest of the turn; BattleState_TurnClose reads and clears it.
    battle.acted = true;
    // PlayStep ignores this answer, so an end record in an earlier step does not cut the turn
    // short; BattleState_TurnClose is where it counts.
    return last->kind == FLOW_ACTION_END ? 1 : 0;
}

// A turn step of the flow played at its timing, then the next state.
int* PlayStep(int* result, CTaskInfo* const task, HRESULT (*step)(CTaskInfo*), const int timing,
              const TaskFunction next)
{
    // Tested before the flow is touched: a held frame changes nothing, and the same state tries
    // again in the next one.
    if (BattleStepHeld())
        return BattleContinue(result);
    return OnBattle(result, task, [&](CBattle& battle) {
        step(battle.flowTask);
        BattlePlayTiming(battle, timing);
        BattleWaitAnime(task, next);
        return BattleContinue(result);
    });
}

// Turns the flow's view, first and second side, into the player's. The first side is unit A's: if
// unit A is the computer's, FLOW_RESULT_FIRST becomes a loss. No winner at all also counts as
// lost, both flags together give the separate OTHER result, and unlisted values pass through
// unchanged.
int BattleResultOf(const CBattle& battle, const DWORD flow)
{
    switch (flow) {
    case 0:
        return BATTLE_RESULT_LOST;
    case FLOW_RESULT_FIRST:
        return battle.UnitAIsPlayer() ? BATTLE_RESULT_WON : BATTLE_RESULT_LOST;
    case FLOW_RESULT_SECOND:
        return battle.UnitAIsPlayer() ? BATTLE_RESULT_LOST : BATTLE_RESULT_WON;
    case FLOW_RESULT_FIRST | FLOW_RESULT_SECOND:
        return BATTLE_RESULT_OTHER;
    default:
        return static_cast<int>(flow);
    }
}

// Reads the HP in the unit, so it must run after the flow has written its values back. Empty slots
// are skipped.
void DeleteFallenEnemies(CSLGUnit& enemy)
{
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (const CSLGCharacter* const character = enemy.GetChara(slot); character && character->GetHP() < 1)
            g_SLGUnitCtrl.DeleteUnitChara(&enemy, slot, false);
}

// Only characters still alive get the victory counted; fallen ones keep their counter.
void CountVictory(const CSLGUnit& player)
{
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (CSLGCharacter* const character = player.GetChara(slot); character && character->GetHP() > 0)
            ++character->missionCounters[CHARA_COUNTER_BATTLES_WON];
}

}  // namespace

CBattle* BattleWorkOf(CTaskInfo* const task)
{
    CBattle* work = nullptr;
    return SUCCEEDED(GetBattleWork(task, &work)) ? work : nullptr;
}

bool BattleStepHeld()
{
    return (GetBattleDeveloperFlags() & BATTLE_DEV_STEP) != 0 && !g_InputPlus.IsKeyPressed(kStepKey);
}

void BattleWaitAnime(CTaskInfo* const task, const TaskFunction next)
{
    // The wait state takes over now, and the next state is stored as its follow-up.
    task->SetMoveFunc(BattleState_WaitAnime, next);
}

int* BattleState_Setup(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        // Both tasks are built from the same parameter block and the same unit order, so unit A is
        // the first side for each of them.
        if (const HRESULT hr = TMakeTimingflow(&battle.flowTask, &battle.param, battle.unitA, battle.unitB);
            FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        if (const HRESULT hr =
                TMakeBattleAnimeControl(&battle.animeTask, task, &battle.param, battle.unitA, battle.unitB);
            FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        task->SetMoveFunc(BattleState_Start, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_Start(int* result, CTaskInfo* const task)
{
    if (BattleStepHeld())
        return BattleContinue(result);
    return OnBattle(result, task, [&](CBattle& battle) {
        // Until the animation control is ready this state simply repeats, and neither side has
        // been started yet.
        if (!TCtrlChild_BattleControl_IsReady(battle.animeTask))
            return BattleContinue(result);
        TCtrlTimingflow_BattleStart(battle.flowTask);
        TCtrlChild_BattleControl_BattleStart(battle.animeTask);
        // The second part of the start runs after the animation control has started and before the
        // opening list is fetched.
        TCtrlTimingflow_BattleStart2(battle.flowTask);
        // Uses HandOver directly, so the opening actions do not mark the first turn as acted.
        HandOver(battle, kTimingStart);
        BattleWaitAnime(task, BattleState_TurnOpen);
        return BattleContinue(result);
    });
}

int* BattleState_WaitAnime(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](const CBattle& battle) {
        // Clearing the function brings up the follow-up given to BattleWaitAnime.
        if (TCtrlChild_BattleControl_IsDone(battle.animeTask))
            task->SetMoveFunc(nullptr, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_TurnOpen(int* result, CTaskInfo* const task)
{
    if (BattleStepHeld())
        return BattleContinue(result);
    return OnBattle(result, task, [&](const CBattle& battle) {
        // Checked here as well as in TurnClose, because TurnEnd has since started a new turn in
        // the flow. At the limit the battle closes without playing this turn.
        if (TCtrlTimingflow_IsTurnLimit(battle.flowTask)) {
            task->SetMoveFunc(BattleState_Closing, nullptr);
            return BattleContinue(result);
        }
        return PlayStep(result, task, TCtrlTimingflow_TurnOpen, kTimingTurnOpen, BattleState_FirstRole);
    });
}

int* BattleState_FirstRole(int* result, CTaskInfo* const task)
{
    return PlayStep(result, task, TCtrlTimingflow_FirstRole, kTimingFirstRole, BattleState_InterludeBeforeThird);
}

int* BattleState_InterludeBeforeThird(int* result, CTaskInfo* const task)
{
    return PlayStep(result, task, TCtrlTimingflow_Interlude, kTimingInterlude, BattleState_ThirdRole);
}

int* BattleState_ThirdRole(int* result, CTaskInfo* const task)
{
    return PlayStep(result, task, TCtrlTimingflow_ThirdRole, kTimingThirdRole, BattleState_InterludeBeforeClose);
}

int* BattleState_InterludeBeforeClose(int* result, CTaskInfo* const task)
{
    return PlayStep(result, task, TCtrlTimingflow_Interlude, kTimingInterlude, BattleState_TurnClose);
}

int* BattleState_TurnClose(int* result, CTaskInfo* const task)
{
    if (BattleStepHeld())
        return BattleContinue(result);
    return OnBattle(result, task, [&](CBattle& battle) {
        TCtrlTimingflow_TurnClose(battle.flowTask);
        // The list has to be played before the idle rule is applied below, since a list with
        // records sets battle.acted.
        const bool ended = BattlePlayTiming(battle, kTimingTurnClose) == 1;
        // The whole "or" is the condition: either an end record or the turn limit leads to
        // Closing.
        TaskFunction next = ended || TCtrlTimingflow_IsTurnLimit(battle.flowTask) ? BattleState_Closing
                                                                                   : BattleState_TurnEnd;
        if (battle.idleRule) {
            // Counts turns without action in a row: after two idle turns the counter is 2, and one
            // acted turn puts it back to 0.
            battle.idleTurns = battle.acted ? 0 : battle.idleTurns + 1;
            if (battle.idleTurns >= BATTLE_IDLE_TURNS)
                next = BattleState_IdleDefeat;
        }
        // Cleared after the idle test, so that the next turn starts unmarked.
        battle.acted = false;
        BattleWaitAnime(task, next);
        return BattleContinue(result);
    });
}

int* BattleState_TurnEnd(int* result, CTaskInfo* const task)
{
    if (BattleStepHeld())
        return BattleContinue(result);
    return OnBattle(result, task, [&](const CBattle& battle) {
        // Flow and animation control move on in alternation: the control prepares, the flow ends
        // the turn, the control follows, and then both start the next one.
        TCtrlChild_BattleControl_TurnEndBegin(battle.animeTask);
        TCtrlTimingflow_TurnEnd(battle.flowTask);
        TCtrlChild_BattleControl_TurnEnd(battle.animeTask);
        TCtrlTimingflow_TurnStart(battle.flowTask);
        // The turn is read after the flow has started it, and the control gets one less: turn 2 in
        // the flow is passed as 1.
        TCtrlChild_BattleControl_TurnStart(battle.animeTask, TCtrlTimingflow_GetTurn(battle.flowTask) - 1);
        task->SetMoveFunc(BattleState_Reorganise, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_NextTurn(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](const CBattle& battle) {
        // Both branches of the reorganisation meet in this state, so the dialog comes after either
        // side's role changes.
        if (GetBattleDeveloperFlags() & BATTLE_DEV_ROLE_DIALOG)
            TCtrlTimingflow_RoleDialog(battle.flowTask);
        task->SetMoveFunc(BattleState_TurnOpen, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_Closing(int* result, CTaskInfo* const task)
{
    if (BattleStepHeld())
        return BattleContinue(result);
    return OnBattle(result, task, [&](const CBattle& battle) {
        TCtrlTimingflow_Closing(battle.flowTask);
        HandOver(battle, kTimingClosing);
        BattleWaitAnime(task, BattleState_RequestAnimeEnd);
        return BattleContinue(result);
    });
}

int* BattleState_RequestAnimeEnd(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](const CBattle& battle) {
        // The control is asked to end and then given frames to do so; BattleState_WaitAnimeEnd
        // polls until its task is gone or inactive.
        if (const HRESULT hr = TCtrlChild_BattleControl_RequestEnd(battle.animeTask); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        task->SetMoveFunc(BattleState_WaitAnimeEnd, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_WaitAnimeEnd(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](const CBattle& battle) {
        if (battle.animeTask && battle.animeTask->IsActive())
            return BattleContinue(result);
        task->SetMoveFunc(BattleState_Result, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_Result(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        // Must come first: removing fallen enemies and counting the victory both read HP from the
        // units, which hold the values from before the battle until now.
        TCtrlTimingflow_WriteBack(battle.flowTask, battle.unitA, battle.unitB);
        DeleteFallenEnemies(*battle.EnemyUnit());
        battle.result = BattleResultOf(battle, TCtrlTimingflow_GetResult(&battle.flowTask));
        if (battle.result == BATTLE_RESULT_WON)
            CountVictory(*battle.PlayerUnit());
        EndTaskDetach(battle.animeTask);
        // The battle task does not end itself here; it idles with battle.result filled in.
        task->SetMoveFunc(IdleTaskFunction, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_IdleDefeat(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        // The defeat is written straight into the player's unit. This state does not call the
        // write-back, which could replace these zeros with the flow's HP.
        const CSLGUnit& player = *battle.PlayerUnit();
        for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
            if (CSLGCharacter* const character = player.GetChara(slot))
                character->SetHP(0);
        TCtrlTimingflow_End(&battle.flowTask);
        EndTaskDetach(battle.animeTask);
        battle.result = BATTLE_RESULT_LOST;
        task->SetMoveFunc(IdleTaskFunction, nullptr);
        return BattleContinue(result);
    });
}
