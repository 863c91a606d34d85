#pragma once
// The player character command that gives a character's god beast permanent
// wills: each is added to its learned wills and its skill is learned.

#include "Common/ScenarioControl/ScenarioTask.h"

// key, will numbers. A missing character, a god beast without a will list
// or a number past that list is shown in a box and skipped.
HRESULT UmePermanentWill(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kPermanentWillCommands[] = {{195, UmePermanentWill}};
