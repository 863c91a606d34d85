#pragma once
// The strategy commands that edit the player's six units: their characters
// and role slots, the lock and the all-rounder option, the IP, a planned
// destination and the command bits.

#include "Common/ScenarioControl/ScenarioTask.h"

HRESULT UmePartyClear(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePartyLock(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePartySetChara(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeCharaLeave(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePartyClearRole(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSetPartyIP(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetPartyDestination(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgClearPartyDestination(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeParty_Command(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePartyCreateEx(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeEnableAllRounderMode(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeIsEnableAllRounderMode(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgUnitCommands[] = {
    {177, UmePartyClear},          {178, UmePartyLock},
    {180, UmePartySetChara},       {181, UmeCharaLeave},
    {182, UmePartyClearRole},      {205, UmeSetPartyIP},
    {207, UmeSlgSetPartyDestination}, {208, UmeSlgClearPartyDestination},
    {209, UmeParty_Command},       {265, UmePartyCreateEx},
    {280, UmeEnableAllRounderMode}, {281, UmeIsEnableAllRounderMode}};
