#pragma once
// The states of the battle animation control: the opening after the draw
// start, idle, the close after the close request, and the queue state a play
// enters. Each runs the frame's update first; a failure is the run's fatal error.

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
// The play of the queue; it finishes at once with the done flag, as does a role change.
int* BattleAnime_NextAction(int* result, CTaskInfo* task);
