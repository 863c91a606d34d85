#pragma once
// The states of the battle animation control: the opening after the draw
// start, idle, the close after the close request, the playback of a queue and
// the computer's role change. Each runs the frame's update first; a failure
// is the run's fatal error.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleControlWork.h"
#include "Lib/app/Report.h"

class CTaskInfo;

int* BattleAnime_WaitDrawStart(int* result, CTaskInfo* task);
int* BattleAnime_OpenFadeIn(int* result, CTaskInfo* task);
int* BattleAnime_OpenZoom(int* result, CTaskInfo* task);
int* BattleAnime_OpenLoadWait(int* result, CTaskInfo* task);
int* BattleAnime_OpenLamps(int* result, CTaskInfo* task);
int* BattleAnime_OpenWait(int* result, CTaskInfo* task);
int* BattleAnime_Idle(int* result, CTaskInfo* task);
int* BattleAnime_Close(int* result, CTaskInfo* task);
int* BattleAnime_CloseWait(int* result, CTaskInfo* task);

// The playback of the queue, entry by entry; it ends in idle with the done flag.
int* BattleAnime_NextAction(int* result, CTaskInfo* task);
int* BattleAnime_BeginAction(int* result, CTaskInfo* task);
int* BattleAnime_StartEffect(int* result, CTaskInfo* task);
int* BattleAnime_WaitEffect(int* result, CTaskInfo* task);
int* BattleAnime_Hit(int* result, CTaskInfo* task);
int* BattleAnime_Reactions(int* result, CTaskInfo* task);
int* BattleAnime_WaitDeaths(int* result, CTaskInfo* task);
int* BattleAnime_EndAction(int* result, CTaskInfo* task);
int* BattleAnime_AfterAction(int* result, CTaskInfo* task);
int* BattleAnime_Pause(int* result, CTaskInfo* task);
int* BattleAnime_Finish(int* result, CTaskInfo* task);
void BattleAnime_SetDone(CTWork_BattleAnimeControl& work);

// The computer's role change: the moved characters fade out, change places and fade in.
int* BattleAnime_RoleFadeOut(int* result, CTaskInfo* task);
int* BattleAnime_RoleApply(int* result, CTaskInfo* task);
int* BattleAnime_RoleFadeIn(int* result, CTaskInfo* task);

void BattleAnime_SetPaused(CTestESOPlay& player, bool paused);

// The frame's update, then the state's own step; either failing ends the run.
template <class Step>
int* RunBattleAnimeState(int* const result, CTaskInfo* const task, const SourceLocation& where, Step step)
{
    CTWork_BattleAnimeControl* work = nullptr;
    HRESULT hr = GetBattleAnimeControlWork(task, &work);
    if (SUCCEEDED(hr))
        hr = work->Update();
    if (SUCCEEDED(hr))
        hr = step(*work);
    return FAILED(hr) ? TaskFail(result, where, hr) : TaskAnswer(result, TaskContinue);
}
