/*
 * Supplies the conditions, destinations and route steps that map-move routines pick by table
 * index. A practice procedure tests the unit and answers S_OK or S_FALSE. A destination procedure
 * stores an info object naming the place to head for, and a route procedure takes that object and
 * stores the first place on the way there. A null place is a normal result in both and means there
 * is nowhere to go. Base searches leave their results in the shared g_SLGPlaceSearch, so each
 * search is read out before the next one starts. Bad input is reported under the procedure's name
 * and returned as an error code.
 */
#include "Game/slgpart/slgctrl/SLGMapMoveAIProcs.h"

#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGEnemyMove.h"
#include "Game/slgpart/slgctrl/SLGPlaceSearch.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/AddressText.h"
#include "Lib/app/Report.h"

namespace {

constexpr HRESULT kHolds = S_OK;
// S_FALSE passes the SUCCEEDED test, so a caller has to compare with S_OK to learn whether a
// condition holds. Error codes stay distinct from a plain "no".
constexpr HRESULT kFails = S_FALSE;
// Typed as DWORD so that the check of the routine's parameter compares unsigned with unsigned.
constexpr DWORD kMaxMembers = SLG_UNIT_ROLES;

HRESULT Holds(const bool condition)
{
    return condition ? kHolds : kFails;
}

// Members are the filled role slots; a member without maximum hit points counts as 0 %.
float MemberShare(const CSLGCharacter& chara)
{
    return chara.GetMaxHP() > 0 ? static_cast<float>(chara.GetHP()) / static_cast<float>(chara.GetMaxHP()) : 0.0f;
}

// Whole-number percentage, rounded down: 2 of 3 hit points give 200 / 3 = 66, and 1 of 300 gives 0
// although the member still has a hit point.
int MemberPercent(const CSLGCharacter& chara)
{
    return chara.GetMaxHP() > 0 ? chara.GetHP() * 100 / chara.GetMaxHP() : 0;
}

// A base is a place of kind 1, 2 or 3. A null place or one without data is no base, so callers may
// pass unit->place unchecked.
bool IsBase(const CSLGPlace* place)
{
    return place && place->data && place->data->kind >= 1 && place->data->kind <= 3;
}

// The flag only selects whether the message calls the argument lpUnit or vpUnit; the result is
// E_INVALIDARG in both cases.
HRESULT NullUnit(const SourceLocation& where, const SMapMoveAIContext* context, LPCSTR procedure, bool lpForm)
{
    ReportMapMoveAIError(where, context,
                         lpForm ? "%s - 関数の呼び出しが不正です。 lpUnit = (null)"
                                : "%s - 関数の呼び出しが不正です。 vpUnit = (null)",
                         procedure);
    return E_INVALIDARG;
}

// For procedures that cannot work without a place. The unit must not be null here, as its name
// goes into the message.
HRESULT NotPlaced(const SourceLocation& where, const SMapMoveAIContext* context, LPCSTR procedure,
                  const CSLGUnit& unit)
{
    ReportMapMoveAIError(where, context, "%s - ユニットが拠点に配置されていません。 vpUnit = (%s)", procedure,
                         unit.name);
    return E_FAIL;
}

HRESULT BadArguments(const SourceLocation& where, const SMapMoveAIContext* context, LPCSTR procedure,
                     const void* unit, const void* dest)
{
    // The addresses are cut to 32 bits because %08X reads an unsigned int; passing a wider value
    // through the variable arguments would not match the format.
    ReportMapMoveAIError(where, context, "%s - 関数の呼び出しが不正です。 vpUnit = (%08X) / pDest = (%08X)",
                         procedure, static_cast<unsigned>(AddressText(unit)),
                         static_cast<unsigned>(AddressText(dest)));
    return E_INVALIDARG;
}

// The average hit-point share of the members against the parameter; never with no member.
HRESULT AverageHP(const DWORD arrow, const DWORD param, const CSLGUnit& unit)
{
    // The shares are averaged, not the hit points, so each member weighs the same whatever its
    // maximum. Members at 50/100 and 30/40 give 0.5 + 0.75 = 1.25, then 125 / 2 = 62.5.
    float sum = 0.0f;
    int members = 0;
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (const CSLGCharacter* const chara = unit.GetChara(slot)) {
            sum += MemberShare(*chara);
            ++members;
        }
    // Leaves before the division by the member count. An empty unit therefore fails even a "less
    // than" condition.
    if (members == 0)
        return kFails;
    // The cast drops the fraction, so an average of 62.5 is compared as 62 and satisfies "equal to
    // 62".
    const int value = static_cast<int>(sum * 100.0f / static_cast<float>(members));
    return IsArrowCheck(arrow, static_cast<DWORD>(value), param);
}

// Holds for any unit at all; the parameter is ignored and only a null unit is an error.
HRESULT Alrady(DWORD, CSLGUnit* unit, DWORD, const SMapMoveAIContext* context)
{
    return unit ? kHolds : NullUnit(SRC_LOC, context, "MapMoveAIPracticeProc_Alrady", false);
}

// One body serves the five comparisons: Arrow is fixed per table entry and handed on to
// IsArrowCheck, while the percentage to compare with comes from the routine.
template <DWORD Arrow>
HRESULT HPCommon(const DWORD param, CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    if (!unit)
        return NullUnit(SRC_LOC, context, "MapMoveAIPracticeProc_HP_Common", true);
    return AverageHP(Arrow, param, *unit);
}

// Holds as soon as one member passes the comparison, unlike HPCommon, which compares the average.
// With members at 20 % and 90 %, "below 30" holds here, while the average of 55 would not pass.
template <DWORD Arrow>
HRESULT MemberHPCommon(const DWORD param, CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    if (!unit)
        return NullUnit(SRC_LOC, context, "MapMoveAIPracticeProc_MemberHP_Common", true);
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot) {
        const CSLGCharacter* const chara = unit->GetChara(slot);
        if (!chara)
            continue;
        const HRESULT hr = IsArrowCheck(Arrow, static_cast<DWORD>(MemberPercent(*chara)), param);
        // Stops on anything but "no", so a hit ends the loop and an error from IsArrowCheck is
        // passed up instead of being lost among the other members.
        if (hr != kFails)
            return hr;
    }
    return kFails;
}

// Needs exactly param living members, not at least that many; 0 is an accepted parameter.
HRESULT RemainCharCount(const DWORD param, CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    constexpr char kName[] = "MapMoveAIPracticeProc_RemainCharCount";
    if (!unit)
        return NullUnit(SRC_LOC, context, kName, false);
    // More members than there are role slots could never match, so this is reported as a mistake
    // in the routine instead of being answered with S_FALSE.
    if (param > kMaxMembers) {
        ReportMapMoveAIError(SRC_LOC, context,
                             "%s - 指定されたユニットメンバ数が不正です。 dwCommandParam = (%d) / MAX = (%d)", kName,
                             static_cast<int>(param), static_cast<int>(kMaxMembers));
        return E_INVALIDARG;
    }
    return Holds(static_cast<DWORD>(unit->GetAliveCharaCount()) == param);
}

HRESULT WaitCount(const DWORD param, CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    if (!unit)
        return NullUnit(SRC_LOC, context, "MapMoveAIPracticeProc_WaitCount", false);
    // Holds from the given count upward, so with param 3 a stay count of 3 or 5 passes and 2 does
    // not.
    return Holds(static_cast<DWORD>(unit->stayCount) >= param);
}

// Holds when a neighbouring place has a player unit on it. The unit's own place is not looked at.
HRESULT Adjoins(DWORD, CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    constexpr char kName[] = "MapMoveAIPracticeProc_Adjoins";
    if (!unit)
        return NullUnit(SRC_LOC, context, kName, false);
    if (!unit->place)
        return NotPlaced(SRC_LOC, context, kName, *unit);
    // The list gets at most one entry per link, so SLG_PLACE_LINKS entries are enough.
    CSLGPlace* neighbours[SLG_PLACE_LINKS];
    int count = 0;
    // The room test is off, since a neighbour already full of units must still be found. Closed
    // neighbours and protected links are left out of the list, so player units behind them do not
    // count.
    const HRESULT hr = unit->place->GetNextPointList(&count, neighbours, nullptr, FALSE, unit->IsEnemy());
    if (FAILED(hr)) {
        ReportMapMoveAIError(SRC_LOC, context, "%s - 隣り合った拠点の検出に失敗しました。 vpUnit = (%s), lpPlace = (%s)",
                             kName, unit->name, unit->place->GetName());
        return hr;
    }
    for (int i = 0; i < count; ++i)
        if (neighbours[i]->GetPlayerUnitCount() > 0)
            return kHolds;
    return kFails;
}

HRESULT OnBasePoint(DWORD, CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    constexpr char kName[] = "MapMoveAIPracticeProc_OnBasePoint";
    if (!unit)
        return NullUnit(SRC_LOC, context, kName, false);
    if (!unit->place)
        return NotPlaced(SRC_LOC, context, kName, *unit);
    // Both parts must be true: the unit is not on its targetPlace, and the place it is on is not
    // of kind 1 to 3.
    return Holds(unit->place != unit->targetPlace && !IsBase(unit->place));
}

template <DWORD Arrow>
HRESULT HPinPlaceCommon(const DWORD param, CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    if (!unit)
        return NullUnit(SRC_LOC, context, "MapMoveAIPracticeProc_HPinPlace_Common", true);
    // A unit without a place ends here too, as a plain "no" and without a report, since IsBase
    // accepts null.
    if (!IsBase(unit->place))
        return kFails;
    return AverageHP(Arrow, param, *unit);
}

// Stores the destination's info; out of memory is E_OUTOFMEMORY.
HRESULT Destine(CSLGPlace* const place, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit)
{
    *dest = MakeDestenationInfo(place, unit);
    // The result depends on the object alone: a null place still gives S_OK, and the caller then
    // gets an info object without a destination.
    return *dest ? kHolds : E_OUTOFMEMORY;
}

// Asks for no destination, which MinimumRoute later turns into a route without a next place.
HRESULT Wait(DWORD, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
             const SMapMoveAIContext* const context)
{
    if (!unit || !dest)
        return BadArguments(SRC_LOC, context, "MapMoveAIDestinationProc_Wait", unit, dest);
    return Destine(nullptr, dest, unit);
}

// The nearest base found by the base search of the alliance type, or `best` when that one is as near.
HRESULT NearestBase(const CSLGUnit& unit, const int type, CSLGPlace** const best, int* const bestDepth)
{
    // The search writes its results into g_SLGPlaceSearch and replaces what the loop below reads,
    // so no other search may run between the two.
    if (FAILED(SearchNextBase(unit.place, type)))
        return E_FAIL;
    for (int i = 0; i < g_SLGPlaceSearch.ResultCount(); ++i) {
        CSLGPlace* const base = g_SLGPlaceSearch.Result(i);
        // The unit's own place is skipped, otherwise it would win as the nearest base and the unit
        // would never set out.
        if (!base || base == unit.place)
            continue;
        const SLGSearchVisit* const visit = g_SLGPlaceSearch.Visit(base->data->number);
        // Strictly nearer only, so on equal depth the base found earlier stays, including one from
        // a previous call with the same best and bestDepth.
        if (visit && visit->depth < *bestDepth) {
            *best = base;
            *bestDepth = visit->depth;
        }
    }
    return S_OK;
}

// One search to run: the alliance type to look for, and the text that names the search in the
// report if it fails.
struct SBaseSearch {
    int type;
    const char* failure;
};

// Runs the searches in the order given and keeps one nearest base across all of them. For
// PlayerPlace, a player base at depth 3 beats a friend base at depth 3 but loses to one at depth
// 2.
HRESULT BaseDestination(const char* procedure, std::initializer_list<SBaseSearch> searches,
                        IMapMoveDestinationInfo** const dest, CSLGUnit* const unit,
                        const SMapMoveAIContext* const context)
{
    if (!unit || !dest)
        return NullUnit(SRC_LOC, context, procedure, false);
    if (!unit->place) {
        ReportMapMoveAIError(SRC_LOC, context, "%s - vpUnit (%s) で指定されたユニットがマップに設置されていません。",
                             procedure, unit->name);
        return E_FAIL;
    }
    CSLGPlace* best = nullptr;
    // Starts at the largest int so that the first base found is nearer.
    int bestDepth = 0x7FFFFFFF;
    for (const SBaseSearch& search : searches)
        if (FAILED(NearestBase(*unit, search.type, &best, &bestDepth))) {
            ReportMapMoveAIError(SRC_LOC, context, "%s - %s の実行に失敗", procedure, search.failure);
            return E_FAIL;
        }
    // If no search found a base, best is still null and the result is an info object without a
    // destination, not an error.
    return Destine(best, dest, unit);
}

// Player and friend bases are both goals. The player search comes first and so wins ties.
HRESULT PlayerPlace(DWORD, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
                    const SMapMoveAIContext* const context)
{
    return BaseDestination("MapMoveAIDestinationProc_PlayerPlace",
                           {{EALLIENCETYPE_Player, "SearchNextBase( EALLIENCETYPE_Player )"},
                            {EALLIENCETYPE_Friend, "SearchNextBase( EALLIENCETYPE_Friend )"}},
                           dest, unit, context);
}

// Null arguments and a unit without a place skip the shortcut below and reach BaseDestination,
// which reports them under this procedure's name.
HRESULT EnemyPlace(DWORD, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
                   const SMapMoveAIContext* const context)
{
    constexpr char kName[] = "MapMoveAIDestinationProc_EnemyPlace";
    // A unit that already holds a base of its own alliance stays for it.
    if (unit && dest && unit->place && (!unit->place->data || unit->place->data->kind != 0) &&
        g_SLGCtrl.GetOwnerType(unit->place->owner) == g_SLGCtrl.GetOwnerType(unit->owner))
        return Destine(nullptr, dest, unit);
    return BaseDestination(kName, {{EALLIENCETYPE_Enemy, "SearchNextBase( EALLIENCETYPE_Enemy )"}}, dest, unit,
                           context);
}

// Heads for the place stored in the unit's aiTargetPlace. Once the unit stands there the
// destination becomes null; a null aiTargetPlace gives the same result.
HRESULT TargetPlace(DWORD, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
                    const SMapMoveAIContext* const context)
{
    if (!unit || !dest)
        return NullUnit(SRC_LOC, context, "MapMoveAIDestinationProc_TargetPlace", false);
    return Destine(unit->place == unit->aiTargetPlace ? nullptr : unit->aiTargetPlace, dest, unit);
}

HRESULT PlayerUnit(const DWORD param, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
                   const SMapMoveAIContext* const context)
{
    constexpr char kName[] = "MapMoveAIDestinationProc_PlayerUnit";
    if (!unit || !dest)
        return NullUnit(SRC_LOC, context, kName, false);
    // The range is tested on the unsigned value before the cast, so 0 and very large parameters
    // never reach GetPartyUnit.
    const CSLGUnit* const target = param >= 1 && param <= SLG_ACTING_UNIT_NUMBER ? GetPartyUnit(static_cast<int>(param))
                                                                                 : nullptr;
    if (!target) {
        ReportMapMoveAIError(SRC_LOC, context, "%s - 指定されたユニット番号が不正です。dwCommandParam = %d / MAX = %d",
                             kName, static_cast<int>(param), SLG_PLAYER_UNIT_COUNT);
        return E_INVALIDARG;
    }
    // The target may be off the map; its null place is then passed on as no destination.
    return Destine(target->place, dest, unit);
}

// Searches from the unit to each placed player unit and takes the one with the fewest steps.
// Unlike the base search, it does not leave out the unit's own place.
HRESULT PlayerNearUnit(DWORD, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
                       const SMapMoveAIContext* const context)
{
    constexpr char kName[] = "MapMoveAIDestinationProc_PlayerNearUnit";
    if (!unit || !dest)
        return NullUnit(SRC_LOC, context, kName, false);
    if (!unit->place)
        return NotPlaced(SRC_LOC, context, kName, *unit);
    CSLGPlace* best = nullptr;
    int bestSteps = 0x7FFFFFFF;
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n) {
        const CSLGUnit* const player = g_SLGUnitCtrl.GetPlayerUnit(n);
        if (!player || !player->place)
            continue;
        CSLGPlace* first = nullptr;
        int steps = 0;
        const HRESULT hr = unit->place->Search(&first, &steps, player->place, FALSE, FALSE, FALSE);
        // Anything but S_OK ends the whole choice, even if a nearer unit was already found, and
        // the search's own code is returned.
        if (hr != S_OK) {
            ReportMapMoveAIError(SRC_LOC, context,
                                 "%s - Search() の実行に失敗。 [%d/%d] (unit = \"%d\" (\"%s\")) [CODE:0x%08X]", kName, n,
                                 SLG_PLAYER_UNIT_COUNT, static_cast<int>(player->number), player->name,
                                 static_cast<unsigned>(hr));
            return hr;
        }
        // A unit the search cannot reach is passed over rather than taken as 0 steps away.
        if (!first && player->place != unit->place)
            continue;
        // The strict comparison keeps the lower unit number on ties: with 4, 2 and 2 steps, the
        // second unit is chosen.
        if (steps < bestSteps) {
            best = player->place;
            bestSteps = steps;
        }
    }
    return Destine(best, dest, unit);
}

// Empty role slots add nothing, so a unit of two level 5 members sums to 10 and ranks below a
// single member of level 12.
int LevelSum(const CSLGUnit& unit)
{
    int sum = 0;
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (const CSLGCharacter* const chara = unit.GetChara(slot))
            sum += chara->GetLevel();
    return sum;
}

// The player unit on a place whose characters have the lowest sum of levels; the lower number on ties.
HRESULT PlayerUnitLowLevel(DWORD, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
                           const SMapMoveAIContext* const context)
{
    if (!unit || !dest)
        return NullUnit(SRC_LOC, context, "MapMoveAIDestinationProc_PlayerUnit_LowLevel", false);
    CSLGPlace* best = nullptr;
    int bestSum = 0;
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n) {
        const CSLGUnit* const player = g_SLGUnitCtrl.GetPlayerUnit(n);
        if (!player || !player->place)
            continue;
        const int sum = LevelSum(*player);
        // The test for no best yet lets the first placed unit in; bestSum starts at 0, and no
        // positive sum would ever be below it.
        if (!best || sum < bestSum) {
            best = player->place;
            bestSum = sum;
        }
    }
    // Distance plays no part in the choice, and whether the place can be reached is only found out
    // by the route procedure.
    return Destine(best, dest, unit);
}

// Gives a null destination just as Wait does, and differs from it only in how null arguments are
// reported.
HRESULT Reservation(DWORD, IMapMoveDestinationInfo** const dest, CSLGUnit* const unit, DWORD,
                    const SMapMoveAIContext* const context)
{
    if (!unit || !dest)
        return NullUnit(SRC_LOC, context, "MapMoveAIDestinationProc_Reservation", false);
    return Destine(nullptr, dest, unit);
}

// The counterpart of Destine for routes: a null next place still yields a route object and S_OK;
// only a failed creation is an error.
HRESULT Step(CSLGPlace* const next, IMapMoveRouteInfo** const route, const CSLGUnit* const unit)
{
    *route = MakeMoveRouteInfo(next, unit);
    return *route ? kHolds : E_OUTOFMEMORY;
}

// ByCost and Safe are passed to the place search and also index the name table, so they must stay
// 0 or 1 for the report to name the right procedure.
template <BOOL ByCost, BOOL Safe>
HRESULT MinimumRoute(DWORD, IMapMoveDestinationInfo* const dest, IMapMoveRouteInfo** const route,
                     CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    constexpr const char* kNames[2][2] = {{"MapMoveAIRouteProc_MinimumStep", "MapMoveAIRouteProc_MinimumStep_Safe"},
                                          {"MapMoveAIRouteProc_MinimumIT", "MapMoveAIRouteProc_MinimumIT_Safe"}};
    if (!unit || !dest || !route)
        return BadArguments(SRC_LOC, context, kNames[ByCost][Safe], unit, dest);
    // The cast is unchecked, so dest has to be a CMapMoveDestinationInfo.
    const CSLGPlace* const target = static_cast<const CMapMoveDestinationInfo*>(dest)->place;
    CSLGPlace* first = nullptr;
    // With no destination, an unplaced unit or a unit already there, the search is skipped and
    // first stays null, which makes a route without a step.
    if (target && unit->place && target != unit->place) {
        // Only the first place on the way is wanted, so the step count is passed as null.
        const HRESULT hr = unit->place->Search(&first, nullptr, target, ByCost, Safe, unit->IsEnemy());
        if (FAILED(hr)) {
            ReportMapMoveAIError(SRC_LOC, context, "%s - CSLGPlace::Search() の実行に失敗。(CODE:0x%08X)",
                                 kNames[ByCost][Safe], static_cast<unsigned>(hr));
            return E_FAIL;
        }
    }
    return Step(first, route, unit);
}

HRESULT RouteReservation(DWORD, IMapMoveDestinationInfo* const dest, IMapMoveRouteInfo** const route,
                         CSLGUnit* const unit, DWORD, const SMapMoveAIContext* const context)
{
    if (!unit || !dest || !route)
        return BadArguments(SRC_LOC, context, "MapMoveAIRouteProc_Reservation", unit, dest);
    return Step(nullptr, route, unit);
}

}  // namespace

// Both sides are unsigned, so callers cast their counts and percentages first. The templates in
// the table below use arrows 0 to 4 only; the default case is for other callers.
HRESULT IsArrowCheck(const DWORD arrow, const DWORD value, const DWORD threshold)
{
    switch (arrow) {
    case 0:
        return Holds(value < threshold);
    case 1:
        return Holds(value <= threshold);
    case 2:
        return Holds(value == threshold);
    case 3:
        return Holds(value >= threshold);
    case 4:
        return Holds(value > threshold);
    default:
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 関数の呼び出しが不正です。 dwArrow = (%d)", "IsArrowCheck",
                      static_cast<int>(arrow));
        return E_FAIL;
    }
}

// The index is the procedure number, so the order must not change. Each group of five follows
// arrows 0 to 4: the member group starts at 6, so entry 9 is MemberHPCommon<3>, "some member at or
// above the percentage".
const MapMoveAIPracticeProc g_MapMoveAIPracticeProcs[MAP_MOVE_AI_PRACTICE_COUNT] = {
    Alrady,
    HPCommon<0>, HPCommon<1>, HPCommon<2>, HPCommon<3>, HPCommon<4>,
    MemberHPCommon<0>, MemberHPCommon<1>, MemberHPCommon<2>, MemberHPCommon<3>, MemberHPCommon<4>,
    RemainCharCount,
    WaitCount,
    Adjoins,
    OnBasePoint,
    HPinPlaceCommon<0>, HPinPlaceCommon<1>, HPinPlaceCommon<2>, HPinPlaceCommon<3>, HPinPlaceCommon<4>,
};

// Indexed by destination number, counted from 0: 1 is PlayerPlace and 7 is Reservation.
const MapMoveAIDestinationProc g_MapMoveAIDestinationProcs[MAP_MOVE_AI_DESTINATION_COUNT] = {
    Wait, PlayerPlace, EnemyPlace, TargetPlace, PlayerUnit, PlayerNearUnit, PlayerUnitLowLevel, Reservation,
};

// The first four entries sit at ByCost * 2 + Safe, so entry 2 is the route by cost without the
// Safe flag. Entry 4 always gives a route without a next place.
const MapMoveAIRouteProc g_MapMoveAIRouteProcs[MAP_MOVE_AI_ROUTE_COUNT] = {
    MinimumRoute<FALSE, FALSE>, MinimumRoute<FALSE, TRUE>, MinimumRoute<TRUE, FALSE>, MinimumRoute<TRUE, TRUE>,
    RouteReservation,
};
