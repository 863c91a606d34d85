#pragma once
// The strategy commands that put enemy units on the map and take them off,
// set their routine, target place and owner, and ask whether one exists.
// While the map is shown, creation and deletion play their camera move and
// effect and the script waits for them.

#include "Common/ScenarioControl/ScenarioTask.h"

HRESULT UmeEnemyCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEnemyDelete(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEnemyDeleteAll(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEnemySetAI(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEnemyExists(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEnemySetOwner(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgEnemyCommands[] = {{190, UmeEnemyCreate}, {191, UmeEnemyDelete},
                                                         {192, UmeEnemyDeleteAll}, {193, UmeEnemySetAI},
                                                         {194, UmeEnemyExists}, {273, UmeEnemySetOwner}};
