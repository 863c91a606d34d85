// Stand-ins for the time and event steps the move flow hands over to.

#include "Game/slgpart/SLGMainStep.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

int* TMvSlgMain_AfterAction(int* result, CTaskInfo* task)
{
    g_SLGCtrl.SetActiveUnit(nullptr);
    return SlgGoStep(result, task, TMvSlgMain_Wait);
}

int* TMvSlgMain_RunEvent(int* result, CTaskInfo* task)
{
    return SlgGoStep(result, task, TMvSlgMain_Wait);
}

int* TMvSlgMain_Occupation(int* result, CTaskInfo* task)
{
    return SlgGoStep(result, task, TMvSlgMain_ArriveDone);
}

int* TMvSlgMain_DemolishQuery(int* result, CTaskInfo* task)
{
    return SlgGoStep(result, task, TMvSlgMain_PlayerControl);
}
