/*
 * Holds the game data tables and fills the file-local ones from contents named by number. The
 * numbered loaders share one loop that stops at the first failure, so the tables before it are
 * loaded and those after it are not tried. The getters return references to these same tables, so
 * a later load shows through a reference that a caller already holds.
 */
#include "Game/datachara/GameDataTable.h"

#include "Common/Initial.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CFilterIndexArray g_FilterIndexArray;
CChargeManaArray g_ChargeManaArray;
CSkillArray g_SkillArrays[SKILL_TABLE_COUNT];
CSkillPermanentWillList g_SkillPermanentWillLists[PERMANENT_WILL_SKILL_LIST_COUNT];
COrihalconNameBinany g_OrihalconNameBinany;

namespace {

CPartyArray g_partyArray;
CArchitectlBinany g_architectTables[ARCHITECT_TABLE_COUNT];
CBuildinglBinany g_buildingTables[BUILDING_TABLE_COUNT];
CPermanentWillBinany g_permanentWillBinany;

// Table n (from 1) of the array from the content the format names for n; the
// first failure is reported and returned.
template <class Table, size_t N>
HRESULT LoadNumberedTables(Table (&tables)[N], LPCSTR format)
{
    // n counts from 1 for the content name and the array from 0: n = 3 loads "Architect003.bin"
    // into tables[2].
    for (UINT n = 1; n <= N; ++n) {
        char name[MAX_PATH];
        StringCchPrintfA(name, sizeof name, format, n);
        const HRESULT hr = tables[n - 1].LoadFromArchive(name, 0);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

}  // namespace

HRESULT LoadMissonEMPartyInfo(UINT mission)
{
    char name[MAX_PATH];
    StringCchPrintfA(name, sizeof name, "mp%03u.bin", mission);
    // The previous mission's parties are dropped before the load is tried, so a failure cannot
    // leave them in use.
    g_partyArray = CPartyArray();
    const HRESULT hr = g_partyArray.LoadFromArchive(name, 0);
    if (FAILED(hr))
        SetExitErrorHr(SRC_LOC, hr);
    return hr;
}

HRESULT LoadArchitectTables()
{
    return LoadNumberedTables(g_architectTables, "Architect%03u.bin");
}

HRESULT LoadBuildingTables()
{
    return LoadNumberedTables(g_buildingTables, "building_%03u.bin");
}

HRESULT LoadPermanentWillTable()
{
    const HRESULT hr = g_permanentWillBinany.LoadFromArchive("PermanentWill.bin", 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

const CPartyArray& GetMissionPartyTable()
{
    return g_partyArray;
}

const CArchitectlBinany& GetArchitectTable(UINT n)
{
    // n must lie in 1 to ARCHITECT_TABLE_COUNT: 1 gives the first element, 4 the last.
    return g_architectTables[n - 1];
}

const CBuildinglBinany& GetBuildingTable(UINT n)
{
    return g_buildingTables[n - 1];
}

const CPermanentWillBinany& GetPermanentWillTable()
{
    return g_permanentWillBinany;
}
