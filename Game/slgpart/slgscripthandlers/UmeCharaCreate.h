#pragma once
// The player character command that brings a character into the player's
// list: its table row and its god beast, under a key.

#include "Common/ScenarioControl/ScenarioTask.h"

// key, character number. A key that is already there leaves the list as it is.
HRESULT UmeCharaCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kCharaCreateCommands[] = {{184, UmeCharaCreate}};
