#pragma once
// The game data tables that start-up loads, each a record table in its
// record class's archive, and the loaders of the numbered tables.

#include "Game/datachara/Architect.h"
#include "Game/datachara/PermanentWill.h"
#include "Game/datachara/SkillInfo.h"
#include "Game/datachara/TableRecords.h"

constexpr UINT SKILL_TABLE_COUNT = 47;
constexpr UINT PERMANENT_WILL_SKILL_LIST_COUNT = 14;
constexpr UINT ARCHITECT_TABLE_COUNT = 4;
constexpr UINT BUILDING_TABLE_COUNT = 12;

extern CFilterIndexArray g_FilterIndexArray;
extern CChargeManaArray g_ChargeManaArray;
// Contents 0 to 46 of their archive, by number: the tables of god beasts 1 to 47.
extern CSkillArray g_SkillArrays[SKILL_TABLE_COUNT];
// Contents 47 to 60, by number: the lists of god beasts 1 to 14.
extern CSkillPermanentWillList g_SkillPermanentWillLists[PERMANENT_WILL_SKILL_LIST_COUNT];
extern COrihalconNameBinany g_OrihalconNameBinany;

// "mp%003d.bin" of the mission into the party table; a failure is recorded as
// the run's fatal error.
HRESULT LoadMissonEMPartyInfo(UINT mission);
// "Architect001.bin" to "Architect004.bin", "building_001.bin" to
// "building_012.bin" and "PermanentWill.bin".
HRESULT LoadArchitectTables();
HRESULT LoadBuildingTables();
HRESULT LoadPermanentWillTable();

const CPartyArray& GetMissionPartyTable();
// Tables n from 1.
const CArchitectlBinany& GetArchitectTable(UINT n);
const CBuildinglBinany& GetBuildingTable(UINT n);
const CPermanentWillBinany& GetPermanentWillTable();
