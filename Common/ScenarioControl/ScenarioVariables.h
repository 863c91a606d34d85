#pragma once
// The two scenario variable spaces of the run: the global space (kept by the
// global save) and the local space of the current game, built from the
// variable definitions at start-up. A variable id carries 0x8000 for the local
// space; its low 15 bits are the slot.

#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

class CScenarioVariable;
class IRFile;

constexpr DWORD GLOBAL_SCENARIO_VARIABLE_COUNT = 20;
constexpr DWORD LOCAL_SCENARIO_VARIABLE_COUNT = 150;
constexpr DWORD SCENARIO_VARIABLE_LOCAL_ID = 0x8000;
constexpr DWORD SCENARIO_VARIABLE_SLOT_MASK = 0x7FFF;

extern CScenarioVariable g_LocalScenarioVariable;

// Reads the definitions from the file (the variable definition file, opened
// by the caller) and builds both spaces; a failure leaves neither.
HRESULT LoadVariableDefinitions(IRFile* file);
void UnloadScenarioVariables();

// The local space first, then the global one; null when neither has the name.
LONG* FindScenarioVariable(const char* name);
// The local index with 0x8000, else the global index, else -1.
LONG GetScenarioVariableId(const LONG* slot);
// True when the slot belongs to a space and has a name; else a message at `where`.
bool CheckScenarioVariable(const LONG* slot, const SourceLocation& where);
