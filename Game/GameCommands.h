#pragma once
// The game-level script commands: the character screens and a battle over the adventure.

#include "Common/ScenarioControl/ScenarioTask.h"

// character id: the status screens; the command waits until they have closed.
HRESULT UmeStatusScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The party edit screen over the whole party; every player unit's IP starts again from 0.
HRESULT UmePartyEditScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// player unit, enemy unit, whether the player's unit attacks, turn limit, background, music, five colour
// values, four combat deltas: a battle; the command waits until the adventure is back.
HRESULT UmeAdvBattle(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kGameCommands[] = {
    {196, UmePartyEditScreen}, {197, UmeStatusScreen}, {258, UmeAdvBattle}};
