/*
 * Finds strategy units by party number or by enemy id, with null for no match.
 */
#include "Game/datachara/SLGUnit.h"

CSLGUnit* g_SLGPartyUnits[SLG_PARTY_UNIT_COUNT] = {};
CSLGUnit* g_SLGGuestUnit = nullptr;
CSLGUnit* g_SLGEnemyUnits = nullptr;

CSLGUnit* GetPartyUnit(const int number)
{
    // Number 1 is element 0; 7 lies past the table and has its own pointer.
    if (number >= 1 && number <= static_cast<int>(SLG_PARTY_UNIT_COUNT))
        return g_SLGPartyUnits[number - 1];
    return number == SLG_GUEST_UNIT_NUMBER ? g_SLGGuestUnit : nullptr;
}

CSLGUnit* FindEnemyUnit(const DWORD id)
{
    for (CSLGUnit* unit = g_SLGEnemyUnits; unit; unit = unit->next)
        if (unit->id == id)
            return unit;
    return nullptr;
}
