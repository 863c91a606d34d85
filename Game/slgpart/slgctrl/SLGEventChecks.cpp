/*
 * Tests single events against the state in g_SLGCtrl, g_SLGUnitCtrl and g_SLGPlaceCtrl, or against
 * the units and place the caller passes. An event carries a compare factor, element factors and a
 * condition word; GetUnit, GetCharacter and GetPlace turn a factor into the object it names. Some
 * checks compare one number, some gather a value per character or unit for IsCompound, and others
 * join yes-or-no results with CombineElements. A lookup that fails often makes the answer -1, but
 * some helpers read it as no match or as a defeat, so the difference matters when one is reused.
 */
#include "Game/slgpart/slgctrl/SLGEventChecks.h"

#include <vector>

#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

namespace SLGEventChecks {

namespace {

// Kinds are bits, so one mask test covers both ways to name a unit or character. GetUnit and
// GetCharacter then tell name from number.
constexpr DWORD kUnitKinds = SLG_FACTOR_UNIT_NAME | SLG_FACTOR_UNIT_NUMBER;
constexpr DWORD kCharaKinds = SLG_FACTOR_CHARA_NAME | SLG_FACTOR_CHARA_NUMBER;
// The kinds an element factor of a contact may have.
constexpr DWORD kContactKinds = 0x17E;

int NullEvent(const SourceLocation& where, LPCSTR check)
{
    return ReportMessage(where, REPORT_ERROR, "%s - 渡された引数が不正です。[lpStack:null]", check);
}

int Percent(const int part, const int whole)
{
    // A character without maximum hit points counts as down rather than dividing by zero.
    return whole > 0 ? part * 100 / whole : 0;
}

bool HoldsChara(const CSLGUnit& unit, const CSLGCharacter* chara)
{
    // Slots can be empty, so a null character is refused; it would otherwise match an empty slot.
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (chara && unit.GetChara(slot) == chara)
            return true;
    return false;
}

// A missing unit counts as not alive, which lets IsDefeated treat an absent side as beaten.
bool IsAlive(const CSLGUnit* unit)
{
    return unit && unit->GetAliveCharaCount() > 0;
}

// The unit a unit or character factor stands for (null when absent); -1 when it names nothing.
int ResolveUnit(const SSLGEventFactor& factor, CSLGUnit** unit)
{
    *unit = nullptr;
    if (factor.kind & kUnitKinds)
        return SUCCEEDED(GetUnit(factor, unit)) ? 1 : -1;
    // Whatever is not a unit factor is looked up as a character, so callers test the kind masks
    // first.
    CSLGCharacter* chara = nullptr;
    return SUCCEEDED(GetCharacter(factor, &chara, unit)) ? 1 : -1;
}

// Whether the factor holds for the place: its unit stands there, its side has a unit there, or it is the place.
int HoldsAt(const SSLGEventFactor& factor, const CSLGPlace* place)
{
    // The first kind that fits decides, with units and characters ahead of sides and places.
    if (factor.kind & (kUnitKinds | kCharaKinds)) {
        CSLGUnit* unit = nullptr;
        if (ResolveUnit(factor, &unit) < 0)
            return -1;
        // A unit that is off the map, or a character in no unit, is a plain no and not a failure.
        return unit ? IsPlaseInUnit(place, unit) : 0;
    }
    if (factor.kind & SLG_FACTOR_PLAYER_SIDE)
        return place->GetPlayerUnitCount() > 0;
    if (factor.kind & SLG_FACTOR_ENEMY_SIDE)
        return place->GetEnemyUnitCount() > 0;
    if (factor.kind & SLG_FACTOR_PLACE_NAME) {
        CSLGPlace* named = nullptr;
        if (FAILED(GetPlace(factor, &named)))
            return -1;
        return named == place;
    }
    return 0;
}

// Calls visit for the compare factor, then for each element factor read.
template <class Visit>
void ForEachFactor(const SSLGEventStackInf& event, Visit visit)
{
    visit(event.compare);
    for (int i = 0; i < event.ElementCount(); ++i)
        visit(event.elements[i]);
}

// The first step of a contact: a factor stands for the unit, and the place factors, if any, name the place.
int MatchFactors(const SSLGEventStackInf& event, const CSLGUnit* unit, const CSLGPlace* place)
{
    // One pass gathers two separate findings: whether a factor stands for the unit, and whether a
    // place factor names the place. Several place factors are alternatives, so one that fits is
    // enough.
    bool matched = false;
    bool ended = false;
    bool anyPlace = false;
    bool placeNamed = false;
    // A return in here only moves on to the next factor, so place factors behind a match are still
    // read.
    ForEachFactor(event, [&](const SSLGEventFactor& factor) {
        if (factor.kind & SLG_FACTOR_PLACE_NAME) {
            anyPlace = true;
            CSLGPlace* named = nullptr;
            placeNamed = placeNamed || (SUCCEEDED(GetPlace(factor, &named)) && named == place);
            return;
        }
        // A null unit is kept out here; otherwise it would equal the null that ResolveUnit gives
        // for an absent unit.
        if (matched || ended || !unit)
            return;
        if (factor.kind & (kUnitKinds | kCharaKinds)) {
            CSLGUnit* resolved = nullptr;
            // A name that is not found bars the later factors from matching, and the function then
            // answers 0, not -1.
            ended = ResolveUnit(factor, &resolved) < 0;
            matched = !ended && resolved == unit;
        } else if (factor.kind & SLG_FACTOR_PLAYER_SIDE) {
            matched = !unit->IsEnemy();
        } else if (factor.kind & SLG_FACTOR_ENEMY_SIDE) {
            matched = unit->IsEnemy();
        }
    });
    if (!matched)
        return 0;
    return anyPlace ? placeNamed : 1;
}

// The values of the characters that the element factors name, by `value`; -1 when one names nothing.
template <class Value>
int CharaValues(const SSLGEventStackInf& event, std::vector<int>& values, Value value)
{
    // A unit factor adds one value for each filled slot and a character factor adds one. A unit of
    // three plus one named character gives four values, and a character named twice counts twice.
    for (int i = 0; i < event.ElementCount(); ++i) {
        const SSLGEventFactor& factor = event.elements[i];
        if (factor.kind & kUnitKinds) {
            CSLGUnit* unit = nullptr;
            if (FAILED(GetUnit(factor, &unit)))
                return -1;
            // An absent unit comes back as null with success and adds no value.
            for (UINT slot = 0; unit && slot < SLG_UNIT_ROLES; ++slot)
                if (const CSLGCharacter* const chara = unit->GetChara(slot))
                    values.push_back(value(*chara));
        } else if (factor.kind & kCharaKinds) {
            CSLGCharacter* chara = nullptr;
            CSLGUnit* unit = nullptr;
            if (FAILED(GetCharacter(factor, &chara, &unit)))
                return -1;
            values.push_back(value(*chara));
        }
    }
    return 0;
}

template <class Value>
int CompoundOfCharas(const SSLGEventStackInf* event, LPCSTR check, Value value)
{
    // The null test has to come before the event is dereferenced for CharaValues.
    if (!event)
        return NullEvent(SRC_LOC, check);
    std::vector<int> values;
    if (CharaValues(*event, values, value) < 0)
        return -1;
    return CSLGEventStack::IsCompound(event->condition, static_cast<int>(event->compare.value),
                                      static_cast<int>(values.size()), values.data());
}

// Callers work out the current number before the event is tested for null here, so they must not
// read the event unguarded on the way.
int ComparePlain(const SSLGEventStackInf* event, LPCSTR check, const int current)
{
    if (!event)
        return NullEvent(SRC_LOC, check);
    return CSLGEventStack::IsArrowCheck(event->condition, static_cast<int>(event->compare.value), current);
}

// Places have no order: the comparisons that include equality hold for the same place, the others never.
int ComparePlaces(const DWORD condition, const CSLGPlace* place, const CSLGPlace* value)
{
    constexpr DWORD kWithEquality = SLG_COMPARE_LESS_EQUAL | SLG_COMPARE_EQUAL | SLG_COMPARE_GREATER_EQUAL;
    const DWORD arrow = condition & SLG_COMPARE_BITS;
    // With no comparison bit set, IsArrowCheck decides, so places get the same answer as numbers
    // do.
    if (arrow == 0)
        return CSLGEventStack::IsArrowCheck(condition, 0, 0);
    // Keeps only the lowest set bit: binary 0110 and its negation share just 0010. When several
    // comparison bits are set, that one decides.
    const DWORD first = arrow & (~arrow + 1);
    if (first == SLG_COMPARE_ALWAYS)
        return 1;
    return (first & kWithEquality) && place == value;
}

// Whether the factor stands for the survivor of a battle.
int MatchesSurvivor(const SSLGEventFactor& factor, const CSLGUnit& survivor)
{
    if (factor.kind & kUnitKinds) {
        CSLGUnit* unit = nullptr;
        // An absent unit is null and cannot equal the survivor's address, so it needs no test of
        // its own.
        return SUCCEEDED(GetUnit(factor, &unit)) && unit == &survivor;
    }
    if (factor.kind & kCharaKinds) {
        CSLGCharacter* chara = nullptr;
        CSLGUnit* unit = nullptr;
        // The character must belong to the surviving unit; its own hit points are not looked at.
        return SUCCEEDED(GetCharacter(factor, &chara, &unit)) && HoldsChara(survivor, chara);
    }
    if (factor.kind & SLG_FACTOR_PLAYER_SIDE)
        return !survivor.IsEnemy();
    if (factor.kind & SLG_FACTOR_ENEMY_SIDE)
        return survivor.IsEnemy();
    return 0;
}

// Whether the factor stands for a side that lost; one that names nothing counts as lost.
int IsDefeated(const SSLGEventFactor& factor, const CSLGUnit* playerUnit, const CSLGUnit* enemyUnit)
{
    // A side is judged by its unit in this battle alone, not by its other units on the map.
    if (factor.kind & SLG_FACTOR_PLAYER_SIDE)
        return !IsAlive(playerUnit);
    if (factor.kind & SLG_FACTOR_ENEMY_SIDE)
        return !IsAlive(enemyUnit);
    if (factor.kind & kUnitKinds) {
        CSLGUnit* unit = nullptr;
        // GetUnit gives null for a unit that stands on no place, so such a unit counts as lost
        // too.
        return FAILED(GetUnit(factor, &unit)) || !IsAlive(unit);
    }
    if (factor.kind & kCharaKinds) {
        CSLGCharacter* chara = nullptr;
        CSLGUnit* unit = nullptr;
        // The lookup must be tested first, since chara is only set when it succeeds. The
        // character's own hit points decide, even if others in the unit still live.
        return FAILED(GetCharacter(factor, &chara, &unit)) || chara->GetHP() < 1;
    }
    return 0;
}

}  // namespace

HRESULT GetUnit(const SSLGEventFactor& factor, CSLGUnit** const unit)
{
    *unit = nullptr;
    CSLGUnit* found = nullptr;
    if (factor.kind & SLG_FACTOR_UNIT_NAME) {
        // The player's units are searched first, so a name that both sides use means the player's
        // unit.
        found = g_SLGUnitCtrl.FindPlayerUnit(factor.Text());
        if (!found)
            found = g_SLGUnitCtrl.FindEnemyUnit(factor.Text());
        if (!found)
            return ReportError(SRC_LOC, E_FAIL);
    } else {
        found = GetPartyUnit(static_cast<int>(factor.value));
        if (!found)
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                                 "%s - mcrSLGGetPlayerUnit() - 指定されたユニット \"第 %d 部隊\" が検索されなかった。",
                                 "CSLGEventStack::GetUnit", static_cast<int>(factor.value));
    }
    *unit = found->place ? found : nullptr;
    return S_OK;
}

// Success promises a character but not a unit, so callers that need the unit must test it for
// null.
HRESULT GetCharacter(const SSLGEventFactor& factor, CSLGCharacter** const chara, CSLGUnit** const unit)
{
    *unit = nullptr;
    if (factor.kind & SLG_FACTOR_CHARA_NAME) {
        *chara = g_SLGUnitCtrl.FindPlayerChara(factor.Text(), nullptr);
        if (!*chara)
            *chara = g_SLGUnitCtrl.FindEnemyChara(factor.Text());
        if (!*chara)
            return ReportError(SRC_LOC, E_FAIL);
    } else {
        *chara = FindCharaNumbered(factor.value);
        if (!*chara)
            return ReportHResult(
                E_FAIL, SRC_LOC, REPORT_ERROR,
                "%s - mcrSLGSearchPlayerCharacter() - 指定されたキャラクタＩＤ \"%d\" が検索されなかった。",
                "CSLGEventStack::GetCharacter", static_cast<int>(factor.value));
    }
    *unit = UnitHolding(*chara);
    return S_OK;
}

HRESULT GetPlace(const SSLGEventFactor& factor, CSLGPlace** const place)
{
    *place = g_SLGPlaceCtrl.FindPlace(factor.Text());
    if (!*place)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             "%s - mcrSLGGetPlace() - 指定された拠点 \"%s\" が検索されなかった。",
                             "CSLGEventStack::GetPlace", factor.Text());
    return S_OK;
}

// Membership is read from the place's own lists, not from unit->place. A null unit answers 0
// instead of matching an empty entry, while a null place is reported as an error.
int IsPlaseInUnit(const CSLGPlace* const place, const CSLGUnit* const unit)
{
    if (!place)
        return ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 渡された引数が不正です。[lpPlace:null]",
                             "CSLGEventStack::IsPlaseInUnit");
    for (int i = 0; i < SLG_PLACE_UNITS; ++i)
        if (unit && (place->playerUnits[i] == unit || place->enemyUnits[i] == unit))
            return 1;
    return 0;
}

CSLGCharacter* FindCharaNumbered(const DWORD number)
{
    // The order settles duplicates: the player's side comes before the enemy's, and the party
    // before the outside list.
    for (const bool enemy : {false, true}) {
        const CSLGSide& side = g_SLGUnitCtrl.Side(enemy);
        for (const CSLGCharacter* head : {&side.party, &side.outside})
            for (CSLGCharacter& chara : SLGCharasAfter(*head))
                if (chara.GetId() == number)
                    return &chara;
    }
    return nullptr;
}

// Finds the holder by going through the slots of the units on both sides. A null character gives
// null, because HoldsChara refuses it.
CSLGUnit* UnitHolding(const CSLGCharacter* const chara)
{
    for (const bool enemy : {false, true})
        for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(enemy).units))
            if (HoldsChara(unit, chara))
                return &unit;
    return nullptr;
}

int ChackEvent_IT(const SSLGEventStackInf* const event)
{
    // The trigger bit chooses between the two counters. A null event takes missionIT just to reach
    // ComparePlain, which reports it.
    const DWORD count = event && (event->trigger & SLG_CHECK_IT_TOTAL) ? g_SLGCtrl.totalIT : g_SLGCtrl.missionIT;
    return ComparePlain(event, "CSLGEventStack::ChackEvent_IT", static_cast<int>(count));
}

int ChackEvent_IT_Mana(const SSLGEventStackInf* const event)
{
    // Compared as a number, not as a bit: a kind above SLG_FACTOR_NUMBER answers 0 without looking
    // at the stock.
    if (event && event->compare.kind > SLG_FACTOR_NUMBER)
        return 0;
    return ComparePlain(event, "CSLGEventStack::ChackEvent_IT_Mana", g_SLGCtrl.manaStock);
}

int ChackEvent_IT_Love(const SSLGEventStackInf* const event)
{
    return CompoundOfCharas(event, "CSLGEventStack::ChackEvent_IT_Love",
                            [](const CSLGCharacter& chara) { return chara.GetValue7(); });
}

int ChackEvent_IT_IP(const SSLGEventStackInf* const event)
{
    if (!event)
        return NullEvent(SRC_LOC, "CSLGEventStack::ChackEvent_IT_IP");
    // Holds one value per factor, so a whole unit counts once here, unlike in CharaValues.
    std::vector<int> values;
    for (int i = 0; i < event->ElementCount(); ++i) {
        const SSLGEventFactor& factor = event->elements[i];
        if (!(factor.kind & (kUnitKinds | kCharaKinds)))
            continue;
        CSLGUnit* unit = nullptr;
        if (ResolveUnit(factor, &unit) < 0)
            return -1;
        // Absent units are left out and do not count as an empty gauge.
        if (!unit || !unit->place)
            continue;
        // A place that costs nothing to stay on counts as a full gauge.
        const int cost = unit->place->GetMoveCost();
        // The ip as a percentage of the place's cost: 30 against 40 gives 75. It is not capped, so
        // 60 against 40 gives 150.
        values.push_back(cost > 0 ? unit->ip * 100 / cost : 100);
    }
    return CSLGEventStack::IsCompound(event->condition, static_cast<int>(event->compare.value),
                                      static_cast<int>(values.size()), values.data());
}

int CheckEvent_HP(const SSLGEventStackInf* const event)
{
    // Percentages are passed on one by one: characters with 50 of 100 and 30 of 40 points give 50
    // and 75.
    return CompoundOfCharas(event, "CSLGEventStack::CheckEvent_HP",
                            [](const CSLGCharacter& chara) { return Percent(chara.GetHP(), chara.GetMaxHP()); });
}

int CheckEvent_Remaining(const SSLGEventStackInf* const event)
{
    // Takes the length of the enemy unit list as it is, without asking whether a unit stands on a
    // place.
    return ComparePlain(event, "CSLGEventStack::CheckEvent_Remaining",
                        g_SLGUnitCtrl.Side(true).units.GetListCount());
}

int CheckEvent_Defeating(const SSLGEventStackInf* const event)
{
    return ComparePlain(event, "CSLGEventStack::CheckEvent_Defeating", g_SLGCtrl.defeatCount);
}

int ChackEvent_Contact_Unit(const SSLGEventStackInf* const event, const CSLGUnit* const unit,
                            const CSLGPlace* const place)
{
    if (!event)
        return NullEvent(SRC_LOC, "CSLGEventStack::ChackEvent_Contact_Unit");
    // With a null place this call serves to report the error and supply the answer.
    if (!place)
        return IsPlaseInUnit(place, unit);
    // Three steps in a row: some factor stands for the unit, the compare factor holds at the
    // place, then the elements are combined. A step that does not give 1 ends the check with its
    // own answer.
    int result = MatchFactors(*event, unit, place);
    if (result == 1)
        result = HoldsAt(event->compare, place);
    if (result != 1)
        return result;
    // Tested only after the first two steps, so an event without elements still answers 0 when the
    // unit or the compare factor does not fit.
    if (event->ElementCount() == 0)
        return -1;
    if (event->condition & SLG_COMBINE_ALWAYS)
        return 1;
    return CombineElements(event->condition, event->ElementCount(), [&](const int i) {
        const SSLGEventFactor& factor = event->elements[i];
        // A kind bit outside the mask makes the element a plain no before any lookup, so it cannot
        // end the check with -1.
        return (factor.kind & ~kContactKinds) ? 0 : HoldsAt(factor, place);
    });
}

int CheckEvent_BattleContact(const SSLGEventStackInf* const event, const CSLGUnit* const playerUnit,
                             const CSLGUnit* const enemyUnit, const CSLGPlace* const place)
{
    if (!event)
        return NullEvent(SRC_LOC, "CSLGEventStack::CheckEvent_BattleContact");
    // One missing unit gets past this test, but MatchFactors answers 0 for a null unit, so a 1
    // needs both.
    if ((!playerUnit && !enemyUnit) || event->ElementCount() == 0)
        return 0;
    // Each unit is matched in its own pass over the same factors. A player-side compare factor
    // with an enemy-side element thus fits both, and place factors must fit in both passes.
    const int result = MatchFactors(*event, playerUnit, place);
    return result == 1 ? MatchFactors(*event, enemyUnit, place) : result;
}

int CheckEvent_BattleResult(const SSLGEventStackInf* const event, const CSLGUnit* const playerUnit,
                            const CSLGUnit* const enemyUnit)
{
    if (!event)
        return NullEvent(SRC_LOC, "CSLGEventStack::CheckEvent_BattleResult");
    // The enemy is asked first, so while both units still have living characters the enemy counts
    // as the survivor.
    const CSLGUnit* const survivor = IsAlive(enemyUnit) ? enemyUnit : IsAlive(playerUnit) ? playerUnit : nullptr;
    if (!survivor || !MatchesSurvivor(event->compare, *survivor))
        return 0;
    if (event->condition & SLG_COMBINE_ALWAYS)
        return 1;
    // The compare factor names the winner and the elements the losers. With the player side to
    // compare and the enemy side as single element, a beaten enemy unit and a living player unit
    // give 1.
    return CombineElements(event->condition, event->ElementCount(),
                           [&](const int i) { return IsDefeated(event->elements[i], playerUnit, enemyUnit); });
}

int CheckEvent_Occupation(const SSLGEventStackInf* const event, const int occupation, const CSLGPlace* const place)
{
    if (!event)
        return NullEvent(SRC_LOC, "CSLGEventStack::CheckEvent_Occupation");
    const int count = event->ElementCount();
    if (count == 0)
        return 0;
    std::vector<const CSLGPlace*> places;
    for (int i = 0; i < count; ++i) {
        if (!(event->elements[i].kind & SLG_FACTOR_PLACE_NAME))
            continue;
        CSLGPlace* named = nullptr;
        // Names are looked up even when the condition always holds, so an unknown place still
        // answers -1.
        if (FAILED(GetPlace(event->elements[i], &named)))
            return -1;
        places.push_back(named);
    }
    // Named places are packed to the front and nulls fill the rest, so each index below count is
    // valid. Elements naming A, a unit and B become A, B, null. A null entry equals only a null
    // place.
    places.resize(static_cast<size_t>(count), nullptr);
    const int result = (event->condition & SLG_COMBINE_ALWAYS)
                           ? 1
                           : CombineElements(event->condition, count, [&](const int i) {
                                 // The same condition word serves twice: its comparison bits here,
                                 // its combination bits in CombineElements.
                                 return ComparePlaces(event->condition, place, places[static_cast<size_t>(i)]);
                             });
    // Only a 1 is replaced by the caller's occupation value; 0 and -1 pass through, so callers
    // should not expect 1 for success.
    return result == 1 ? occupation : result;
}

int CheckEvent_ManaBelowZero(const SSLGEventStackInf* const event)
{
    if (!event)
        return NullEvent(SRC_LOC, "CSLGEventStack::CheckEvent_ManaBelowZero");
    // The event's own compare value plays no part, and a stock of exactly 0 answers 0.
    return g_SLGCtrl.manaStock < 0;
}

}  // namespace SLGEventChecks
