#include "Game/datachara/GameDataTable.h"

#include "Common/Initial.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CGameDataTable g_FilterIndexArray;
CGameDataTable g_ChargeManaArray;
CSkillTable g_SkillArrays[SKILL_TABLE_COUNT];
CSkillTable g_SkillPermanentWillLists[PERMANENT_WILL_SKILL_LIST_COUNT];
CGameDataTable g_OrihalconNameBinany;

namespace {

CGameDataTable g_partyArray;
CGameDataTable g_architectTables[4];
CGameDataTable g_buildingTables[12];
CGameDataTable g_permanentWillBinany;

// Table n (from 1) of the array from the content the format names for n; the
// first failure is reported and returned.
template <size_t N>
HRESULT LoadNumberedTables(CGameDataTable (&tables)[N], LPCSTR format)
{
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
    g_partyArray = CGameDataTable();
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
