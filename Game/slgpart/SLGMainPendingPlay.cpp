// Stand-ins for the player control and movement steps until they are built:
// each ends the action at once, and the panels are left as they are.

#include "Game/slgpart/SLGMainSteps.h"

int* TMvSlgMain_PlayerControl(int* const result, CTaskInfo* const task)
{
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}

int* TMvSlgMain_UnitCommandStart(int* const result, CTaskInfo* const task)
{
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}

int* TMvSlgMain_EnemyMovePause(int* const result, CTaskInfo* const task)
{
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}

int* TMvSlgMain_AfterMove(int* const result, CTaskInfo* const task)
{
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}

int* TMvSlgMain_ArrivalDecision(int* const result, CTaskInfo* const task)
{
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}

int* TMvSlgMain_ArriveDone(int* const result, CTaskInfo* const task)
{
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}

HRESULT SLGElaceInfoPanels(CWork_SlgMain*, BOOL, BOOL)
{
    return S_OK;
}

HRESULT SLGRecoverInfoPanels(CTaskInfo*, CWork_SlgMain*, BOOL, BOOL)
{
    return S_OK;
}
