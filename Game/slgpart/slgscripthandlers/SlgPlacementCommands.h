#pragma once
// Command 183: a unit, or all player units, from where they stand to a named
// place; played as camera moves and disappear and appear effects while the
// map is shown, at once otherwise.

#include "Common/ScenarioControl/ScenarioTask.h"

class CSLGPlace;
class CSLGUnit;

// Off its place, stationed at the place with its reservation cleared, the
// place its target unless it holds its target, and IP 0.
HRESULT UmeSlgStationUnit(CSLGPlace* place, CSLGUnit* unit);
// The units of number n or name s (a name wins; 0 all player units that hold
// characters) stationed at the named place, or taken off their places for
// none; then the map recomputes the stationed units. A failure of the map
// halts the script on the command.
HRESULT UmePartyPlace_Common(CTWork_Scenario* work, CTaskInfo* map, LONG n, const char* name, const char* placeName);
HRESULT UmePartyPlace(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgPlacementCommands[] = {{183, UmePartyPlace}};
