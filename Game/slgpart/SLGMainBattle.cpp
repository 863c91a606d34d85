// The map's battle steps. Battles are not played yet: the settling of the
// units after one ends the action.

#include "Game/slgpart/SLGMainSteps.h"

int* TMvSlgMain_BattleUnitDelete(int* const result, CTaskInfo* const task)
{
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}
