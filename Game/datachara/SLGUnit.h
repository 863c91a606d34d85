#pragma once
// The strategy units as the adventure's battles reach them. The strategy
// model is not built yet: a unit is its id and its link in the enemy list.

#include "Platform/Win32Types.h"

class CSLGUnit {
public:
    DWORD id = 0;
    CSLGUnit* next = nullptr;
};

constexpr UINT SLG_PARTY_UNIT_COUNT = 6;
// The number of the separately held unit.
constexpr int SLG_GUEST_UNIT_NUMBER = 7;

// The party table, the separately held unit and the head of the enemy list.
extern CSLGUnit* g_SLGPartyUnits[SLG_PARTY_UNIT_COUNT];
extern CSLGUnit* g_SLGGuestUnit;
extern CSLGUnit* g_SLGEnemyUnits;

// Party numbers 1 to 6, then 7 the separately held unit; null for any other number.
CSLGUnit* GetPartyUnit(int number);
// The first unit of the enemy list with that id, or null.
CSLGUnit* FindEnemyUnit(DWORD id);
