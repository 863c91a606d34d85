/*
 * Keeps the state of one map place: the units of both sides standing on it, its links to other
 * places and its building slots, and works out the values that follow from them. The unit lists
 * are kept free of gaps and sorted by unit number. Buildings go from started through advanced to
 * finished, and only finished ones count towards costs, colours and bonuses. The map's own data is
 * never changed by them; their effect is added at each query. SetUnitPlace ties a unit to a place
 * and resets its characters' counters.
 */
#include "Game/slgpart/slgctrl/SLGPlace.h"

#include <algorithm>
#include <iterator>

#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/Report.h"

namespace {

// Second-group entries of the colours white, blue, red, green, black.
constexpr int kColourEntries[SLG_PLACE_COLOURS] = {8, 6, 4, 5, 7};
// Second-group entries of the four combat bonuses.
constexpr int kCombatEntries[4] = {0, 2, 1, 3};
// Indexed by kind - 1, so only places of kind 1 to 3 have a recovery time.
constexpr int kRecoveryTimes[] = {220, 170, 110};

int CountUnits(CSLGUnit* const (&list)[SLG_PLACE_UNITS])
{
    return static_cast<int>(std::count_if(std::begin(list), std::end(list), [](const CSLGUnit* unit) { return unit; }));
}

// Into the first empty slot, then forward past every unit with a larger number.
HRESULT AddToList(CSLGUnit* (&list)[SLG_PLACE_UNITS], CSLGUnit* const unit)
{
    // A unit already listed is not added twice. S_FALSE is a success code, so SetUnitPlace carries
    // on as after a normal add.
    if (std::find(std::begin(list), std::end(list), unit) != std::end(list))
        return S_FALSE;
    CSLGUnit** const free = std::find(std::begin(list), std::end(list), nullptr);
    if (free == std::end(list))
        return E_FAIL;
    *free = unit;
    // Keeps the list sorted: adding 4 to 2, 5, 9 puts it in the fourth slot, then swaps it past 9
    // and 5 to give 2, 4, 5, 9.
    for (CSLGUnit** at = free; at != std::begin(list) && at[-1]->number > unit->number; --at)
        std::swap(at[-1], at[0]);
    return S_OK;
}

void RemoveFromList(CSLGUnit* (&list)[SLG_PLACE_UNITS], const CSLGUnit* const unit)
{
    CSLGUnit** const end = std::remove(std::begin(list), std::end(list), unit);
    // std::remove only shifts the kept entries forward and leaves old pointers in the tail, so the
    // tail must be cleared or a unit could appear twice.
    std::fill(end, std::end(list), nullptr);
}

}  // namespace

// The colour must be 0 to 4 in the order white, blue, red, green, black; it is not checked. Colour
// 0 reads entry 8.
int SLGPlaceColourValue(const SLGPlaceData& data, const int colour)
{
    return data.secondGroup[kColourEntries[colour]];
}

const CBuilding* FindBuildingRecord(const DWORD number, const int level)
{
    if (number < 1 || number > BUILDING_TABLE_COUNT || level < 1)
        return nullptr;
    // Levels count from 1 and records from 0, so level 3 reads record 2.
    return GetBuildingTable(number).GetRecord(static_cast<DWORD>(level - 1));
}

int CSLGPlace::GetPlayerUnitCount() const
{
    return CountUnits(playerUnits);
}

int CSLGPlace::GetEnemyUnitCount() const
{
    return CountUnits(enemyUnits);
}

// Fails for a place without data or with a full list. The place's capacity is not tested here;
// that is the job of HasPlayerRoom.
HRESULT CSLGPlace::AddPlayerUnit(CSLGUnit* const unit)
{
    return data ? AddToList(playerUnits, unit) : E_FAIL;
}

HRESULT CSLGPlace::AddEnemyUnit(CSLGUnit* const unit)
{
    return data ? AddToList(enemyUnits, unit) : E_FAIL;
}

// Clears the unit from both lists, so the caller need not know its side. A unit that is not listed
// changes nothing.
void CSLGPlace::RemoveUnit(const CSLGUnit* const unit)
{
    RemoveFromList(playerUnits, unit);
    RemoveFromList(enemyUnits, unit);
}

BOOL CSLGPlace::HasPlayerRoom() const
{
    return data && GetPlayerUnitCount() < data->capacity;
}

BOOL CSLGPlace::HasEnemyRoom() const
{
    return data && GetEnemyUnitCount() < data->capacity;
}

BOOL CSLGPlace::HasOpponentsOf(const BOOL enemySide) const
{
    return (enemySide ? GetPlayerUnitCount() : GetEnemyUnitCount()) > 0;
}

// Counts every link that is set, including closed and protected ones that GetNextPointList leaves
// out.
int CSLGPlace::GetLinkCount() const
{
    return static_cast<int>(std::count_if(std::begin(links), std::end(links), [](const CSLGPlace* p) { return p; }));
}

// Lists the linked places open for a move, in link order. With places null it only counts;
// otherwise the array needs room for SLG_PLACE_LINKS entries.
HRESULT CSLGPlace::GetNextPointList(int* const count, CSLGPlace** const places, const CSLGPlace* const excluded,
                                    const BOOL roomTest, const BOOL enemySide) const
{
    if (!count)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *count = 0;
    for (int i = 0; i < SLG_PLACE_LINKS; ++i) {
        CSLGPlace* const next = links[i];
        // The closed flag belongs to the neighbour and shuts it from all sides, while protection
        // belongs to this one link.
        if (!next || (next->flags & SLG_PLACE_FLAG_CLOSED) || protection[i] || next == excluded)
            continue;
        // enemySide matters only here, to choose whose units are counted against the neighbour's
        // capacity.
        if (roomTest && !(enemySide ? next->HasEnemyRoom() : next->HasPlayerRoom()))
            continue;
        if (places)
            places[*count] = next;
        ++*count;
    }
    return S_OK;
}

int CSLGPlace::GetMainColour() const
{
    if (!data)
        return SLG_NO_MAIN_COLOUR;
    int best = 0;
    bool allEqual = true;
    for (int i = 1; i < SLG_PLACE_COLOURS; ++i) {
        const int value = data->secondGroup[kColourEntries[i]];
        allEqual = allEqual && value == data->secondGroup[kColourEntries[0]];
        // Strictly greater, so the earlier colour wins a tie: 3, 5, 5, 1, 0 gives blue. Only five
        // equal values, such as all 4, give no main colour.
        if (value > data->secondGroup[kColourEntries[best]])
            best = i;
    }
    return allEqual ? SLG_NO_MAIN_COLOUR : best;
}

DWORD CSLGPlace::GetBuilding(const UINT slot, int* const level, int* const third) const
{
    if (slot >= SLG_PLACE_BUILDINGS)
        return 0;
    if (level)
        *level = buildings[slot].level;
    if (third)
        *third = buildings[slot].third;
    // The construction bit shares the word with the building number and is masked off, so the
    // number reads the same during and after construction.
    return buildings[slot].word & ~SLG_BUILDING_UNDER_CONSTRUCTION;
}

BOOL CSLGPlace::IsUnderConstruction(const UINT slot) const
{
    return slot < SLG_PLACE_BUILDINGS && (buildings[slot].word & SLG_BUILDING_UNDER_CONSTRUCTION);
}

// Reaching the target does not finish the building; it stays under construction until
// FinishConstruction is called.
BOOL CSLGPlace::IsConstructionComplete(const UINT slot) const
{
    return IsUnderConstruction(slot) && constructions[slot].progress >= constructions[slot].target;
}

void CSLGPlace::StartConstruction(const DWORD target, const DWORD number, const int level, const int third,
                                  const UINT slot)
{
    if (slot >= SLG_PLACE_BUILDINGS)
        return;
    // Replaces whatever stood in the slot. The bit keeps the new building out of all sums until it
    // is finished.
    buildings[slot] = {number | SLG_BUILDING_UNDER_CONSTRUCTION, level, third};
    constructions[slot] = {0, target};
}

void CSLGPlace::AdvanceConstruction(const DWORD amount)
{
    for (int slot = 0; slot < SLG_PLACE_BUILDINGS; ++slot)
        if (buildings[slot].word & SLG_BUILDING_UNDER_CONSTRUCTION)
            constructions[slot].progress += amount;
}

// Does not test the progress, so callers check IsConstructionComplete first if the target matters.
void CSLGPlace::FinishConstruction(const UINT slot)
{
    if (slot >= SLG_PLACE_BUILDINGS)
        return;
    buildings[slot].word &= ~SLG_BUILDING_UNDER_CONSTRUCTION;
    constructions[slot] = {};
}

int CSLGPlace::BreakBuilding(const UINT slot)
{
    if (slot >= SLG_PLACE_BUILDINGS)
        return 0;
    // Record and third word must be read before the slot is cleared below, as both come from it.
    const CBuilding* const record = FinishedBuilding(slot);
    // The third word comes from scene data, saves and commands: only 0..3 name a value of the record.
    const int third = buildings[slot].third;
    const bool listed = third >= 0 && third < static_cast<int>(BUILDING_LIST_LENGTH);
    buildings[slot] = {};
    // Only a finished building with a known record returns a value; with a third word of 2 it is
    // firstList[2].
    return record && listed ? record->firstList[third] : 0;
}

const CBuilding* CSLGPlace::GetBuildingData(const UINT slot) const
{
    return slot < SLG_PLACE_BUILDINGS ? FinishedBuilding(slot) : nullptr;
}

// The slot must be in range, as there is no check here. An empty or unfinished slot gives null;
// otherwise the word has no construction bit and is the plain building number.
const CBuilding* CSLGPlace::FinishedBuilding(const UINT slot) const
{
    const SLGBuildingSlot& building = buildings[slot];
    if (building.word == 0 || (building.word & SLG_BUILDING_UNDER_CONSTRUCTION))
        return nullptr;
    return FindBuildingRecord(building.word, building.level);
}

// Empty, unfinished and unknown buildings add nothing, so a place without finished buildings sums
// to 0.
template <class Value>
int CSLGPlace::SumOverFinished(Value value) const
{
    int sum = 0;
    for (UINT slot = 0; slot < SLG_PLACE_BUILDINGS; ++slot)
        if (const CBuilding* const record = FinishedBuilding(slot))
            sum += value(*record);
    return sum;
}

HRESULT CSLGPlace::GetPlaceInfo(SLGPlaceData* const info) const
{
    if (!info)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!data)
        return 0x80040203;
    *info = *data;
    for (UINT slot = 0; slot < SLG_PLACE_BUILDINGS; ++slot) {
        const CBuilding* const record = FinishedBuilding(slot);
        if (!record)
            continue;
        info->baseCost -= record->moveCostReduction;
        for (int c = 0; c < SLG_PLACE_COLOURS; ++c) {
            // Colour values raise both groups, whereas the combat bonuses below go into the second
            // group only.
            info->firstGroup[kColourEntries[c]] += record->colourValues[c];
            info->secondGroup[kColourEntries[c]] += record->colourValues[c];
        }
        for (int b = 0; b < 4; ++b)
            info->secondGroup[kCombatEntries[b]] += record->bonusValues[b];
    }
    return S_OK;
}

int CSLGPlace::GetMoveCost() const
{
    if (!data)
        return -1;
    return data->baseCost - SumOverFinished([](const CBuilding& b) { return b.moveCostReduction; });
}

int CSLGPlace::GetCostClass() const
{
    // The unsigned cast turns the -1 of a place without data into the largest DWORD, which lands
    // in class 0. Otherwise 900 gives 2, 1000 gives 1 and 1100 gives 0.
    const DWORD cost = static_cast<DWORD>(GetMoveCost());
    if (cost <= 900)
        return 2;
    return cost < 1100 ? 1 : 0;
}

int CSLGPlace::GetRecoveryTime() const
{
    if (!data || data->kind < 1 || data->kind > std::size(kRecoveryTimes))
        return 0;
    const int time = kRecoveryTimes[data->kind - 1] -
                     SumOverFinished([](const CBuilding& b) { return b.recoveryTimeReduction; });
    // Held at 1 or more, because 0 means the place has no recovery time. Kind 3 with reductions of
    // 120 would give 110 - 120 = -10 and returns 1.
    return std::max(time, 1);
}

int CSLGPlace::GetManaRateBonus() const
{
    return SumOverFinished([](const CBuilding& b) { return b.manaRateBonus; });
}

BOOL CSLGPlace::HasEnergyJumpBuilding() const
{
    // Counts the finished buildings with a positive value instead of adding the values, so one
    // such building is enough.
    return SumOverFinished([](const CBuilding& b) { return b.energyJumpValue > 0 ? 1 : 0; }) > 0;
}

HRESULT SetUnitPlace(CSLGUnit* const unit, CSLGPlace* const place, const int mode)
{
    if (!unit)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "\"lpUnit\" に (null) が指定されました。");
    if (place) {
        // The unit enters the new list before its own place changes, so a full place fails with
        // the unit still where it was. A null place skips this step.
        const HRESULT hr = unit->IsEnemy() ? place->AddEnemyUnit(unit) : place->AddPlayerUnit(unit);
        if (FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR,
                                 "SetEnemyUnit() / SetPlayerUnit() に失敗。\"%s\"に限界数以上のユニットを設置使用としました。",
                                 place->name);
    }
    bool moved = false;
    if (place != unit->place) {
        unit->SetPlace(place);
        moved = true;
    }
    // Mode 1 resets the characters even without a move, mode 0 only after one, and any other mode
    // leaves them alone.
    if (mode == 1 || (mode == 0 && moved)) {
        for (CSLGCharacter* const chara : unit->slots) {
            if (!chara)
                continue;
            chara->recoveryCarry = 0.0f;
            chara->ResetSkillCounters();
        }
    }
    return S_OK;
}
