/*
 * Turns the architect tables into a lookup by type, level and building, and answers the per-type
 * costs and the explanation pages of a building. BuildArchitectIndex works through one type at a
 * time: it files and checks the records, then compares the levels, and the first failure ends the
 * build. The index holds pointers obtained from the tables, not copies, so the records must
 * outlive it. The cost and page lookups answer 0 or -1 outside their ranges instead of failing.
 */
#include "Game/Construction/ConstructionWnd.h"

#include "Game/datachara/GameDataTable.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kType = 0;
constexpr UINT kBuilding = 2;
constexpr UINT kHighestLevel = 3;

struct Explanation {
    // This count bounds the reads of pictures, so the second entry of a one-page row is never
    // used; building 2 has two pages that both give picture 2.
    int pages;
    int pictures[2];
};
// By building number 1..12.
constexpr Explanation kExplanations[ARCHITECT_BUILDINGS] = {
    {2, {0, 1}}, {2, {2, 2}}, {1, {3, 3}}, {1, {4, 4}},  {1, {5, 5}},   {1, {6, 6}},
    {1, {7, 7}}, {2, {8, 8}}, {1, {9, 9}}, {1, {10, 10}}, {1, {11, 11}}, {2, {12, 12}}};

HRESULT Refuse(const SourceLocation& where)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return E_INVALID_DATA;
}

// Record j of table t at level j / 12 + 1 and building j % 12 + 1.
HRESULT IndexTable(ArchitectIndex& index, const UINT type)
{
    const CArchitectlBinany& table = GetArchitectTable(type);
    if (table.GetCount() / ARCHITECT_BUILDINGS > ARCHITECT_LEVELS)
        return Refuse(SRC_LOC);
    for (DWORD j = 0; j < table.GetCount(); ++j) {
        const CArchitect* const record = table.GetRecord(j);
        // Position and contents must agree: record 14 goes to level index 1 and building index 2,
        // so it must name building 3.
        if (record->values[kType] != type || record->values[kBuilding] != j % ARCHITECT_BUILDINGS + 1)
            return Refuse(SRC_LOC);
        index[type - 1][j / ARCHITECT_BUILDINGS][j % ARCHITECT_BUILDINGS] = record;
    }
    return S_OK;
}

// Levels a short table leaves unfilled hold no record and take no part in the comparison.
HRESULT CheckRising(const ArchitectIndex& index, const UINT type)
{
    for (UINT building = 0; building < ARCHITECT_BUILDINGS; ++building) {
        const CArchitect* previous = nullptr;
        for (UINT level = 0; level < ARCHITECT_LEVELS; ++level) {
            const CArchitect* const record = index[type - 1][level][building];
            if (!record)
                continue;
            // Equal neighbours pass, so highest levels 1, 1, 2 are accepted while 2 followed by 1
            // is refused.
            if (previous && record->values[kHighestLevel] < previous->values[kHighestLevel])
                return Refuse(SRC_LOC);
            previous = record;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT BuildArchitectIndex(ArchitectIndex* const index)
{
    if (!index)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *index = ArchitectIndex{};
    // A failure leaves the types already done in the index, so the caller must not use it after an
    // error.
    for (UINT type = 1; type <= ARCHITECT_TYPES; ++type) {
        if (const HRESULT hr = IndexTable(*index, type); FAILED(hr))
            return hr;
        if (const HRESULT hr = CheckRising(*index, type); FAILED(hr))
            return hr;
    }
    return S_OK;
}

DWORD BuildingManaCost(const CBuilding& building, const int type)
{
    return type >= 1 && type <= static_cast<int>(ARCHITECT_TYPES)
               ? static_cast<DWORD>(building.firstList[type - 1])
               : 0;
}

DWORD BuildingProgressTarget(const CBuilding& building, const int type)
{
    return type >= 1 && type <= static_cast<int>(ARCHITECT_TYPES)
               ? static_cast<DWORD>(building.secondList[type - 1])
               : 0;
}

int BuildingExplanationPages(const DWORD building)
{
    return building >= 1 && building <= ARCHITECT_BUILDINGS ? kExplanations[building - 1].pages : 0;
}

int BuildingExplanationPicture(const DWORD building, const int page)
{
    if (page < 0 || page >= BuildingExplanationPages(building))
        return -1;
    return kExplanations[building - 1].pictures[page];
}
