#pragma once
// The strategy commands that register the map events of a mission on the
// event stack and withdraw them again.

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"

// Arguments i, i + 1, i + 2 (kind, value, text) into the factor; the counter, when given, counts it unless the
// kind marks an empty element. E_INVALIDARG without a reader or a factor.
HRESULT EventFactorCpy(DWORD index, const CParamCtrl3* arguments, SSLGEventFactor* factor, int* counter);

HRESULT UmeEventRegistIT(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEventRegistMove(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEventRegistAfterBattle(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEventRegistAfterMove(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEventRegistManaShortage(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEventDeleteCurrent(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEventDelete(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEventClearAll(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgEventCommands[] = {
    {251, UmeEventRegistIT},      {252, UmeEventRegistMove},         {253, UmeEventRegistAfterBattle},
    {254, UmeEventRegistAfterMove}, {255, UmeEventDeleteCurrent},      {256, UmeEventDelete},
    {257, UmeEventClearAll},      {279, UmeEventRegistManaShortage}};
