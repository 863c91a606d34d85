#pragma once
// The small unit operations of the map that the script commands use: taking a
// unit off its place, emptying role slots, setting characters aside and
// removing a unit with its characters.

#include "Platform/Win32Types.h"

class CSLGUnit;

// Off its place's unit lists; E_INVALIDARG for a null unit.
HRESULT mcrSLGLeaveUnit(CSLGUnit* unit);
// Empties role 0..2, or all three for a higher role; unless `keepPlace`, a unit that lost its place is
// stationed there again.
HRESULT mcrSLGLeaveChara(CSLGUnit* unit, UINT role, bool keepPlace);
// The same, and each character taken out goes to the player's outside list.
HRESULT mcrSLGPlayerCharToOutSide(CSLGUnit* unit, UINT role, bool keepPlace);
// Off its place, no longer the acting unit, and deleted with its characters.
HRESULT mcrSLGRemoveUnit(CSLGUnit* unit, CSLGUnit** actingUnit);
// An enemy unit off its place, no longer the acting unit, and deleted with its characters.
HRESULT mcrSLGDeleteEnemyUnit(CSLGUnit* unit);
// Every enemy unit deleted so, then the enemy side emptied of what is left.
HRESULT mcrSLGReleaseEnemyUnitList();
// The enemy units that carry the hidden mark deleted so.
HRESULT mcrDeleteReserveEnemyUnit();
