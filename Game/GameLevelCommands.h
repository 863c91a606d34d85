#pragma once
// The game-level script commands that open the character screens over the adventure.

#include "Common/ScenarioControl/ScenarioTask.h"

// character id: the status screens; the command waits until they have closed.
HRESULT UmeStatusScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The party edit screen over the whole party; every player unit's IP starts again from 0.
HRESULT UmePartyEditScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kGameLevelCommands[] = {{196, UmePartyEditScreen}, {197, UmeStatusScreen}};
