#pragma once
// The task states of the battle: the turn chain and the reorganisation
// between turns, and what they share.

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"

class CBattle;

// The battle's work; null (reported) when the task has none.
CBattle* BattleWorkOf(CTaskInfo* task);

inline int* BattleContinue(int* result)
{
    return TaskAnswer(result, TaskContinue);
}

// The step on the battle's work; fatal when the task has none.
template <class Step>
int* OnBattle(int* result, CTaskInfo* const task, Step step)
{
    CBattle* const battle = BattleWorkOf(task);
    if (!battle)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    return step(*battle);
}

// Step mode holds every gated state until N is newly pressed.
bool BattleStepHeld();
// Plays the follow-up once the animation control has finished.
void BattleWaitAnime(CTaskInfo* task, TaskFunction next);

int* BattleState_Setup(int* result, CTaskInfo* task);
int* BattleState_Start(int* result, CTaskInfo* task);
int* BattleState_WaitAnime(int* result, CTaskInfo* task);
int* BattleState_TurnOpen(int* result, CTaskInfo* task);
int* BattleState_FirstRole(int* result, CTaskInfo* task);
int* BattleState_InterludeBeforeThird(int* result, CTaskInfo* task);
int* BattleState_ThirdRole(int* result, CTaskInfo* task);
int* BattleState_InterludeBeforeClose(int* result, CTaskInfo* task);
int* BattleState_TurnClose(int* result, CTaskInfo* task);
int* BattleState_TurnEnd(int* result, CTaskInfo* task);
int* BattleState_NextTurn(int* result, CTaskInfo* task);
int* BattleState_Closing(int* result, CTaskInfo* task);
int* BattleState_RequestAnimeEnd(int* result, CTaskInfo* task);
int* BattleState_WaitAnimeEnd(int* result, CTaskInfo* task);
int* BattleState_Result(int* result, CTaskInfo* task);
int* BattleState_IdleDefeat(int* result, CTaskInfo* task);

int* BattleState_Reorganise(int* result, CTaskInfo* task);
int* BattleState_WaitPartyInfoLoad(int* result, CTaskInfo* task);
int* BattleState_WaitPartyInfoWnd(int* result, CTaskInfo* task);
int* BattleState_ScreenFadeOut(int* result, CTaskInfo* task);
int* BattleState_WaitScreenFadeOut(int* result, CTaskInfo* task);
int* BattleState_OpenScreen(int* result, CTaskInfo* task);
int* BattleState_WaitScreen(int* result, CTaskInfo* task);
int* BattleState_WaitScreenFadeIn(int* result, CTaskInfo* task);
int* BattleState_WaitSkillPanel(int* result, CTaskInfo* task);

// Message 13: the window's requests and the open screen's; 1 when the state chain changed.
int BattleState_Notify(CTaskInfo* task, UINT message, LPARAM parameter);
// The character screen's skill choice, to the flow and the animation control.
void BattleOnSkillChosen(void* battle, int slot, int column);
// The role-change AI's roles (the battle task as context), to the flow and the animation control.
HRESULT BattleOnRoleChange(int first, int second, int third, void* battleTask);
