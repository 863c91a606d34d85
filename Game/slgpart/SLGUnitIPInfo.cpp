/*
 * Works out how near each unit is to acting and keeps the results in a sorted array.
 * CreateUnitIPInfo rebuilds the shared array and its count together, and SLGCountReadyUnits reads
 * them as the last rebuild left them. SLGUnitMayAct and SLGGetNextActingUnit look at the units'
 * present IP instead and need no rebuild.
 */
#include "Game/slgpart/SLGUnitIPInfo.h"

#include <algorithm>
#include <new>

#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"

namespace {

int CountSideUnits(const bool enemy)
{
    int count = 0;
    for ([[maybe_unused]] const CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(enemy).units))
        ++count;
    return count;
}

float GaugeRatio(const CSLGUnit& unit, const DWORD progress)
{
    if (!unit.place || !unit.place->data)
        return -1.0f;
    const int cost = unit.place->data->baseCost;
    if (cost <= 0)
        return 1.0f;
    // The gain is a whole number: a rate of 100 at progress 128 adds 100 * 128 / 256 = 50. With
    // 150 IP and a cost of 400 the ratio is then 200 / 400 = 0.5.
    const DWORD gain = static_cast<DWORD>(unit.GetAverageIPRate()) * progress / 256;
    const float ratio = static_cast<float>(unit.ip + static_cast<int>(gain)) / static_cast<float>(cost);
    // The floor of -0.5 keeps a unit with negative IP apart from the -1 of a unit without a place.
    // The cap makes a full gauge exactly 1, which the ready count tests for.
    return std::clamp(ratio, -0.5f, 1.0f);
}

CSLGUnit* FirstReady(const bool enemy)
{
    for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(enemy).units))
        if (SLGUnitMayAct(unit))
            return &unit;
    return nullptr;
}

}  // namespace

bool SLGUnitMayAct(const CSLGUnit& unit)
{
    // Progress within the step does not count here. A unit with 390 IP, a cost of 400 and a gain
    // of 20 has a full gauge but may not act yet.
    return unit.place && unit.place->data && unit.ip >= unit.place->data->baseCost;
}

int BuildUnitIPInfo(SMMUnitIPInfo** const array, const int previousCount, const DWORD progress)
{
    if (!array)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const int count = CountSideUnits(false) + CountSideUnits(true);
    // A kept array is refilled in place, so previousCount must be its real length.
    if (count <= 0 || count != previousCount || !*array) {
        delete[] *array;
        *array = nullptr;
    }
    if (count <= 0)
        return 0;
    if (!*array) {
        *array = new (std::nothrow) SMMUnitIPInfo[count];
        if (!*array) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "new SMMUnitIPInfo[%d] の実行に失敗しました。", count);
            return E_OUTOFMEMORY;
        }
    }
    SMMUnitIPInfo* entry = *array;
    for (const bool enemy : {false, true}) {
        // Group and selected go back to 0 on each rebuild, also when the array is kept.
        for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(enemy).units))
            *entry++ = SMMUnitIPInfo{enemy ? 1u : 0u, 0, 0, GaugeRatio(unit, progress), &unit, unit.place};
    }
    std::stable_sort(*array, *array + count,
                     [](const SMMUnitIPInfo& a, const SMMUnitIPInfo& b) { return a.ratio > b.ratio; });
    return count;
}

int SelectUnitIPInfo(SMMUnitIPInfo* (&out)[SLG_IP_SELECT_LIMIT], const DWORD enemySide, SMMUnitIPInfo* const array,
                     const int count)
{
    int selected = 0;
    for (int i = 0; i < count && selected < SLG_IP_SELECT_LIMIT; ++i) {
        SMMUnitIPInfo& entry = array[i];
        // The results point into the array, so a rebuild frees them or puts other units behind
        // them. With the array sorted, the limit drops the least full entries.
        if (entry.place && (entry.side != 0) == (enemySide != 0))
            out[selected++] = &entry;
    }
    return selected;
}

HRESULT CreateUnitIPInfo(const DWORD progress)
{
    const int count = BuildUnitIPInfo(&SLGUnitIPInfo(), SLGUnitIPInfoCount(), progress);
    // A failed build returns a negative code; storing 0 keeps the count in line with the null
    // pointer.
    SLGUnitIPInfoCount() = std::max(count, 0);
    return count < 0 ? E_FAIL : S_OK;
}

int SLGCountReadyUnits()
{
    const SMMUnitIPInfo* const entries = SLGUnitIPInfo();
    return static_cast<int>(std::count_if(entries, entries + SLGUnitIPInfoCount(),
                                          [](const SMMUnitIPInfo& entry) { return entry.ratio >= 1.0f; }));
}

CSLGUnit* SLGGetNextActingUnit()
{
    CSLGUnit* const player = FirstReady(false);
    // A ready player unit goes first even when an enemy unit has more IP.
    return player ? player : FirstReady(true);
}
