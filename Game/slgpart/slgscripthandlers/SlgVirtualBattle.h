#pragma once
// The virtual battle: a battle inside the adventure between characters made
// for it alone, from the character tables, with their hit points and skills
// given by the script.

#include "Common/ScenarioControl/ScenarioTask.h"

HRESULT UmeVirtualBattle(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgVirtualBattleCommands[] = {{259, UmeVirtualBattle}};
