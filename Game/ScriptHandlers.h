#pragma once
// The script command table that every compiled scenario shares: the command
// id of a record is the index of its handler.

#include "Common/ScenarioControl/ScenarioTask.h"

constexpr DWORD SCRIPT_COMMAND_COUNT = 286;

const ScriptCommandHandler* ScriptCommandTable();
DWORD ScriptCommandCount();
