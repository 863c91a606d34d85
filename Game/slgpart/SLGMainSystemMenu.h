#pragma once
// The map's system menu and the screens and questions it leads to: save,
// load, configuration, the end of the game, the retry and the tutorial.

#include "Game/slgpart/SLGMain.h"

int* TMvSlgMain_SystemMenuResult(int* result, CTaskInfo* task);
int* TMvSlgMain_SaveStart(int* result, CTaskInfo* task);
int* TMvSlgMain_SaveOpen(int* result, CTaskInfo* task);
int* TMvSlgMain_SaveEnd(int* result, CTaskInfo* task);
int* TMvSlgMain_LoadStart(int* result, CTaskInfo* task);
int* TMvSlgMain_LoadOpen(int* result, CTaskInfo* task);
int* TMvSlgMain_LoadEnd(int* result, CTaskInfo* task);
int* TMvSlgMain_ConfigStart(int* result, CTaskInfo* task);
int* TMvSlgMain_ConfigOpen(int* result, CTaskInfo* task);
int* TMvSlgMain_ConfigEnd(int* result, CTaskInfo* task);
int* TMvSlgMain_EndGame(int* result, CTaskInfo* task);
int* TMvSlgMain_RetryQuery(int* result, CTaskInfo* task);
int* TMvSlgMain_RetryAnswer(int* result, CTaskInfo* task);
int* TMvSlgMain_Retry(int* result, CTaskInfo* task);
int* TMvSlgMain_TutorialStart(int* result, CTaskInfo* task);

// The next frame's elapsed time is 0: a screen or a question that took long does not move the map's time on.
void SlgResetFrameClock();
