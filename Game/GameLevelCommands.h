#pragma once
// The game-level script commands that open the character screens over the adventure.

#include "Common/ScenarioControl/ScenarioTask.h"

// character id: the status screens; the command waits until they have closed.
HRESULT UmeStatusScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kGameLevelCommands[] = {{197, UmeStatusScreen}};
