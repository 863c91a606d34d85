/*
 * Runs the pause between two turns, in which one side may rearrange its party. Successive visits
 * alternate: one opens the party window for the player, the next lets the role-change AI rearrange
 * the computer's side, and both lead to BattleState_NextTurn. While the window is open, its
 * requests arrive through BattleState_Notify and can divert the battle task to a character screen
 * or a skill panel. The state that was interrupted then travels along as the task's follow-up
 * until BackToWindow resumes it. Changes of role or skill go to both the flow and the animation
 * control, so that the two agree when the turn starts.
 */
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/Initial.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleStates.h"
#include "Game/battlepart/Turnflow/TimingflowTask.h"
#include "Game/datachara/BaseCharaInfo.h"
#include "Game/scrpart/BattleSkillShow.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"

namespace {

constexpr DWORD kScreenFadeMs = 800;
constexpr DWORD kFadeDrPrioAbove = 10;
constexpr DWORD kWindowDrPrioAbove = 3;
// The side that acts in the coming turn: the player's while the window is open.
constexpr int kActingSide = 1;
constexpr int kLastSkillRow = 2;
// The extra character of a party shows the last row.
constexpr int kExtraMember = 3;

// A null task counts as closed, so a wait state goes on when its task no longer exists.
bool IsOpen(const CTaskInfo* const task)
{
    return task && task->IsActive();
}

// The window takes input again and the interrupted state goes on.
int* BackToWindow(int* result, CTaskInfo* const task, const CBattle& battle)
{
    TCtrlPartyInfoWnd_WaitEnd(battle.windowTask);
    // With no function given, the stored follow-up becomes the running state: here the one that
    // ran when the window's request came in.
    task->SetMoveFunc(nullptr, nullptr);
    return BattleContinue(result);
}

// A failure in the notification ends the frame from the next state.
int* BattleState_Fatal(int* result, CTaskInfo*)
{
    return TaskAnswer(result, TaskError);
}

// The task goes into battle.fadeTask, which also makes WindowRequest turn down new screens and
// panels until the fade is detached.
HRESULT MakeScreenFade(CBattle& battle, CTaskInfo* const task, const bool fadeIn)
{
    return TMakeFade(&battle.fadeTask, task, kScreenFadeMs, 0, fadeIn, 0, task->MvPrio(),
                     task->DrPrio() + kFadeDrPrioAbove);
}

// The side built from the player's unit (or the computer's), as the window shows it.
HRESULT SetParty(const CBattle& battle, const bool player, CPartyInfoWndParam& param)
{
    // The party comes from the flow, which holds the state of the running battle, and not from the
    // units. The comparison picks the side: if unit A is the computer's, UnitAIsPlayer() is false,
    // so asking for the player gives false (unit B's side) and asking for the computer gives true
    // (unit A's side).
    CFlowChar* slots[FLOW_SIDE_SLOTS] = {};
    BYTE allRounder = 0;
    TCtrlTimingflow_GetSide(battle.flowTask, battle.UnitAIsPlayer() == player, &allRounder, slots);
    if (player)
        return param.SetFirstParty(slots[0], slots[1], slots[2], slots[kExtraMember], allRounder);
    return param.SetSecondParty(slots[0], slots[1], slots[2], slots[kExtraMember], allRounder,
                                TCtrlTimingflow_GetTurnLimit(battle.flowTask));
}

HRESULT WindowParam(const CBattle& battle, CPartyInfoWndParam& param)
{
    if (const HRESULT hr = SetParty(battle, true, param); FAILED(hr))
        return hr;
    if (const HRESULT hr = SetParty(battle, false, param); FAILED(hr))
        return hr;
    param.itemId = PARTY_WND_ITEM_ID;
    param.mode = PARTY_WND_MODE_BATTLE;
    // The window is layered relative to the animation control; the constant stands in when there
    // is no such task to ask.
    param.drPrio = (battle.animeTask ? battle.animeTask->DrPrio() : BATTLE_ANIME_DR_PRIO) + kWindowDrPrioAbove;
    param.turnCount = TCtrlTimingflow_GetTurn(battle.flowTask);
    param.firstIsPlayer = battle.UnitAIsPlayer() ? 1 : 0;
    return S_OK;
}

// The window asks for a character screen between two fades.
int OpenScreenRequest(CBattle& battle, CTaskInfo* const task, TaskRequest& request)
{
    auto* const screenRequest = static_cast<CExclScreenCall*>(request.argument);
    if (!screenRequest)
        return 0;
    request.second = 0;
    // The screen gets the CBattle itself as context, and BattleOnSkillChosen casts it back to that
    // type, so the two must be changed together.
    screenRequest->SetBattleRequest(BattleOnSkillChosen, &battle);
    // Just the pointer is kept, for BattleState_OpenScreen some frames later; the battle does not
    // own the object and later drops it without deleting it.
    battle.screenRequest = screenRequest;
    // The running state is saved as the follow-up. Each state of the screen sequence has to hand
    // it on for the window to be resumed at the end.
    task->SetMoveFunc(BattleState_ScreenFadeOut, task->Function());
    return 1;
}

// The window asks for the skill panel of the character its index word names.
int OpenSkillPanel(CBattle& battle, CTaskInfo* const task, TaskRequest& request)
{
    const auto* const panelRequest = static_cast<const CExclScreenCall*>(request.argument);
    if (!panelRequest)
        return 0;
    request.second = 0;
    const int index = panelRequest->current;
    const IBaseCharaInfo* const character = panelRequest->GetCharaInfo(index);
    if (!character)
        return 0;
    // Index 0, 1 or 2 picks the skill row of the same number, while index 3 is mapped to row 2.
    const int row = index == kExtraMember ? kLastSkillRow : index;
    // Read before SetMoveFunc replaces it, since this is the state to come back to.
    const TaskFunction interrupted = task->Function();
    if (const HRESULT hr = TMakeBattleSkillShow(&battle.screenTask, task, character,
                                                character->GetSelectedSlot(row), request.task->DrPrio() + 1);
        FAILED(hr)) {
        // A notification returns a plain int and cannot answer with a task error, so the error is
        // recorded here and BattleState_Fatal reports it when the task next runs. The 1 tells the
        // caller that the state chain has changed.
        SetExitErrorHr(SRC_LOC, hr);
        task->SetMoveFunc(BattleState_Fatal, nullptr);
        return 1;
    }
    task->SetMoveFunc(BattleState_WaitSkillPanel, interrupted);
    return 1;
}

// The window swaps two role slots of the player's unit: the unit, the flow and the animation at once.
void SwapRoles(const CBattle& battle, TaskRequest& request)
{
    // For a swap the argument pointer carries a slot number, not an address, and must not be
    // dereferenced.
    const int first = static_cast<int>(reinterpret_cast<INT_PTR>(request.argument));
    // This field brings the second slot number in and is zeroed on the way out, so it has to be
    // read first.
    const int second = static_cast<int>(request.second);
    request.second = 0;
    battle.PlayerUnit()->SwapChara(static_cast<UINT>(first), static_cast<UINT>(second));
    TCtrlTimingflow_SwapRoles(battle.flowTask, battle.UnitAIsPlayer(), second, first, true);
    TCtrlChild_BattleControl_SwapRoles(battle.animeTask, kActingSide, second, first);
}

// Returns 1 just when the battle task was sent to another state. A swap is done on the spot, so it
// returns 0 and is not held back by an open screen or a running fade.
int WindowRequest(CBattle& battle, CTaskInfo* const task, TaskRequest& request)
{
    // One screen or panel at a time: the window waits for it.
    const bool busy = battle.screenTask || battle.fadeTask;
    switch (request.kind) {
    case PARTY_WND_REQUEST_SCREEN:
        return busy ? 0 : OpenScreenRequest(battle, task, request);
    case PARTY_WND_REQUEST_SKILL_PANEL:
        return busy ? 0 : OpenSkillPanel(battle, task, request);
    case PARTY_WND_REQUEST_SWAP:
        SwapRoles(battle, request);
        return 0;
    default:
        return 0;
    }
}

// The window gives up its resources once the character screen is open and takes them back when the
// screen reports its fade as done. The party data is refreshed after the restore, because the
// screen may have changed the chosen skills through BattleOnSkillChosen.
void ScreenRequest(const CBattle& battle, const TaskRequest& request)
{
    if (request.kind == EXCL_MSG_OPENED) {
        TCtrlPartyInfoWnd_SurrenderRelease(battle.windowTask);
    } else if (request.kind == EXCL_MSG_FADE_DONE) {
        TCtrlPartyInfoWnd_SurrenderRestore(battle.windowTask);
        TCtrlPartyInfoWnd_UpdatePartyInfo(battle.windowTask);
    }
}

}  // namespace

int* BattleState_Reorganise(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        // The old value decides this visit and the flipped one the next: with 0 the player gets
        // the window and 1 is stored; with 1 the AI acts and 0 is stored.
        const BYTE computerSide = battle.reorganise;
        battle.reorganise = computerSide ? 0 : 1;
        if (computerSide) {
            // The AI answers through BattleOnRoleChange, which expects the battle task as its
            // context. The next turn then waits until the animation control has finished.
            TCtrlTimingflow_RoleChangeAI(battle.flowTask, BattleOnRoleChange, task);
            BattleWaitAnime(task, BattleState_NextTurn);
            return BattleContinue(result);
        }
        if (const HRESULT hr = battle.windowResources.Initialize(); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        task->SetMoveFunc(BattleState_WaitPartyInfoLoad, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_WaitPartyInfoLoad(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        // Three outcomes: a failure code ends the battle task with an error, 1 means still loading
        // and repeats this state next frame, and other success values let the window be built.
        const HRESULT loading = battle.windowResources.GetResult();
        if (FAILED(loading))
            return TaskFail(result, SRC_LOC, loading);
        if (loading == 1)
            return BattleContinue(result);
        CPartyInfoWndParam param;
        if (const HRESULT hr = WindowParam(battle, param); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        if (const HRESULT hr = TMakePartyInfoWnd(&battle.windowTask, task, &param, &battle.windowResources);
            FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        task->SetMoveFunc(BattleState_WaitPartyInfoWnd, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_WaitPartyInfoWnd(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](const CBattle& battle) {
        // While a screen or panel is open this state is parked as the follow-up, so the test does
        // not run until the window is back in charge.
        if (!IsOpen(battle.windowTask))
            task->SetMoveFunc(BattleState_NextTurn, nullptr);
        return BattleContinue(result);
    });
}

int* BattleState_ScreenFadeOut(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        if (const HRESULT hr = MakeScreenFade(battle, task, false); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        // SetMoveFunc replaces the follow-up too, so it is passed on; null here would lose the way
        // back to the window.
        task->SetMoveFunc(BattleState_WaitScreenFadeOut, task->FollowUp());
        return BattleContinue(result);
    });
}

int* BattleState_WaitScreenFadeOut(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        if (TCtrlFade_IsRunning(battle.fadeTask))
            return BattleContinue(result);
        // Window and battle picture are put away after the fade-out has finished, so the player
        // does not see them vanish. BattleState_WaitScreen undoes these steps.
        EndTaskDetach(battle.fadeTask);
        HideTask(battle.windowTask);
        if (const HRESULT hr = TCtrlChild_BattleControl_SurrenderRelease(battle.animeTask); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        task->SetMoveFunc(BattleState_OpenScreen, task->FollowUp());
        return BattleContinue(result);
    });
}

int* BattleState_OpenScreen(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        if (const HRESULT hr = TMakeExclScreen(&battle.screenTask, battle.screenRequest, nullptr, task); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        task->SetMoveFunc(BattleState_WaitScreen, task->FollowUp());
        return BattleContinue(result);
    });
}

int* BattleState_WaitScreen(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        if (IsOpen(battle.screenTask))
            return BattleContinue(result);
        // The window and the animation control's resources are back before the fade-in starts, so
        // that it uncovers a complete picture.
        ShowTask(battle.windowTask);
        if (const HRESULT hr = TCtrlChild_BattleControl_SurrenderRestore(battle.animeTask); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        if (const HRESULT hr = MakeScreenFade(battle, task, true); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        task->SetMoveFunc(BattleState_WaitScreenFadeIn, task->FollowUp());
        return BattleContinue(result);
    });
}

int* BattleState_WaitScreenFadeIn(int* result, CTaskInfo* const task)
{
    return OnBattle(result, task, [&](CBattle& battle) {
        if (TCtrlFade_IsRunning(battle.fadeTask))
            return BattleContinue(result);
        // The fade slot must be empty before the window resumes, or WindowRequest would go on
        // treating the battle as busy.
        EndTaskDetach(battle.fadeTask);
        battle.screenRequest = nullptr;
        return BackToWindow(result, task, battle);
    });
}

int* BattleState_WaitSkillPanel(int* result, CTaskInfo* const task)
{
    // The panel is opened without fades and without hiding the window, so a single wait state is
    // enough.
    return OnBattle(result, task, [&](const CBattle& battle) {
        if (IsOpen(battle.screenTask))
            return BattleContinue(result);
        return BackToWindow(result, task, battle);
    });
}

int BattleState_Notify(CTaskInfo* const task, const UINT message, const LPARAM parameter)
{
    if (message != TASK_NOTIFY_REQUEST || !parameter)
        return 0;
    CBattle* const battle = BattleWorkOf(task);
    auto& request = *reinterpret_cast<TaskRequest*>(parameter);
    // A request without a sender is dropped first, because windowTask or screenTask may be null as
    // well and a null sender would then match it.
    if (!battle || !request.task)
        return 0;
    // Requests are told apart by their sender before their kind is read. Those of the screen do
    // not change the state chain, so they end in 0.
    if (request.task == battle->windowTask)
        return WindowRequest(*battle, task, request);
    if (request.task == battle->screenTask)
        ScreenRequest(*battle, request);
    return 0;
}

void BattleOnSkillChosen(void* const battle, const int slot, const int column)
{
    const auto* const work = static_cast<const CBattle*>(battle);
    if (!work)
        return;
    TCtrlTimingflow_SelectColumn(work->flowTask, slot, column);
    TCtrlChild_BattleControl_SelectSkill(work->animeTask, kActingSide, slot, column);
}

// Unlike BattleOnSkillChosen, this callback gets the task and looks up the battle's work itself.
// Without that work it changes nothing and still reports success.
HRESULT BattleOnRoleChange(const int first, const int second, const int third, void* const battleTask)
{
    const CBattle* const battle = BattleWorkOf(static_cast<CTaskInfo*>(battleTask));
    if (!battle)
        return S_OK;
    TCtrlTimingflow_SetRoles(first, second, third, battle->flowTask);
    TCtrlChild_BattleControl_ChangeRoles(first, second, third, battle->animeTask);
    return S_OK;
}
