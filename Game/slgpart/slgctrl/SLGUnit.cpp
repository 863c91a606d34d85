/*
 * Runs one party on the strategy map: who fills its three role slots, where it stands, what its IP
 * pool pays and which commands it may take. Character changes pass through SetChara, which copies
 * unit number, role and place into the character and takes a unit off the map once its last
 * character leaves. SetPlace updates the unit's own record, its characters and its map list
 * membership, and settles target and reservation on arrival. Moves and stays are paid from IP, so
 * a move is charged after SetPlace has noted the place left behind.
 */
#include "Game/slgpart/slgctrl/SLGUnit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGListLinks.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

// Percent of the place's move cost that a stay adds to IP; negative, so a move cost of 400 gives
// 400 * -75 / 100 = -300.
constexpr int kStayCostPercent = -75;
constexpr int kStayCostWithoutPlace = 750;
constexpr TSLGLinks<CSLGUnit> kSideLinks{&CSLGUnit::sideNext, &CSLGUnit::sidePrev};
constexpr TSLGLinks<CSLGUnit> kMapLinks{&CSLGUnit::mapNext, &CSLGUnit::mapPrev};

// Takes a 64-bit value so that callers can add or multiply first and cut afterwards: 4800 + 500 is
// 5300 and is stored as 5000. The lower bound is -5000, so IP may go negative.
int ClampIP(const LONGLONG value)
{
    return static_cast<int>(std::clamp<LONGLONG>(value, -SLG_IP_LIMIT, SLG_IP_LIMIT));
}

}  // namespace

// Also nulls the four list links without unlinking, so a unit still in a list must be removed
// first, or its neighbours would go on pointing at it.
void CSLGUnit::Clear()
{
    *this = CSLGUnit();
    flags = SLG_UNIT_ALL_ROUNDER_ALLOWED;
}

void CSLGUnit::Initialize(const bool enemy)
{
    Clear();
    if (enemy)
        flags |= SLG_UNIT_ENEMY;
}

void CSLGUnit::SetName(LPCSTR text)
{
    if (text)
        StringCchCopyA(name, sizeof name, text);
}

// The links are saved and put back because this unit's neighbours point at this object, not at the
// source. The character pointers are copied as they are, so afterwards both units refer to the
// same characters.
void CSLGUnit::CopyFrom(const CSLGUnit& other)
{
    const std::pair<CSLGUnit*, CSLGUnit*> side{sideNext, sidePrev};
    const std::pair<CSLGUnit*, CSLGUnit*> map{mapNext, mapPrev};
    *this = other;
    std::tie(sideNext, sidePrev) = side;
    std::tie(mapNext, mapPrev) = map;
}

CSLGCharacter* CSLGUnit::GetChara(const UINT slot) const
{
    return slot < SLG_UNIT_ROLES ? slots[slot] : nullptr;
}

int CSLGUnit::GetCharaCount() const
{
    return static_cast<int>(std::count_if(std::begin(slots), std::end(slots), [](const CSLGCharacter* c) { return c; }));
}

int CSLGUnit::GetAliveCharaCount() const
{
    return static_cast<int>(
        std::count_if(std::begin(slots), std::end(slots), [](const CSLGCharacter* c) { return c && c->GetHP() > 0; }));
}

// A character fills an empty slot and is refused for an occupied one; nullptr empties the slot.
// When no character is left, the unit also loses its place, IP, all-rounder flag and map list
// entry, so callers that need those values must read them beforehand.
HRESULT CSLGUnit::SetChara(CSLGCharacter* const chara, const UINT slot)
{
    if (slot >= SLG_UNIT_ROLES)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             "%s - 指定されたロール番号が最大値を超えています。(%d (Max:%d))", "CSLGUnit::SetChara",
                             static_cast<int>(slot), SLG_UNIT_ROLES);
    if (chara) {
        if (slots[slot])
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                                 "%s - 指定された位置にすでに他のキャラクタがいます。(set : %s Role : %d )",
                                 "CSLGUnit::SetChara", chara->slgName, static_cast<int>(slot));
        // The character keeps its own copy of unit number, role and place, so these must change
        // together with the slot.
        chara->SetUnitNumber(static_cast<int>(number));
        chara->SetRoleNumber(static_cast<int>(slot));
        chara->SetPlace(place);
        slots[slot] = chara;
        if (!IsInMapList())
            g_SLGUnitCtrl.MapListHead().AppendToMapList(this);
        return S_OK;
    }
    if (CSLGCharacter* const leaving = slots[slot]) {
        leaving->SetUnitNumber(-1);
        leaving->SetRoleNumber(-1);
        leaving->SetPlace(nullptr);
        slots[slot] = nullptr;
    }
    if (GetCharaCount() == 0) {
        // Runs before SetPlace(nullptr) clears the unit's place pointer.
        mcrSLGLeaveUnit(this);
        SetPlace(nullptr);
        ip = 0;
        flags &= ~SLG_UNIT_ALL_ROUNDER;
        RemoveFromMapList();
    }
    return S_OK;
}

HRESULT CSLGUnit::LeaveChara(const CSLGCharacter* const chara)
{
    if (!chara)
        return S_OK;
    // The search goes on after a match, so every slot holding the character is emptied.
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot) {
        if (slots[slot] != chara)
            continue;
        if (const HRESULT hr = SetChara(nullptr, slot); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - SetChara() に失敗しました。(set : %s Role : %d )",
                                 "CSLGUnit::LeaveChara", chara->slgName, static_cast<int>(slot));
    }
    return S_OK;
}

// Stays within one unit, so only role numbers need updating. Either slot may be empty; the swap
// then simply moves the other character.
HRESULT CSLGUnit::SwapChara(const UINT slotA, const UINT slotB)
{
    if (slotA >= SLG_UNIT_ROLES || slotB >= SLG_UNIT_ROLES)
        return ReportError(SRC_LOC, E_FAIL);
    std::swap(slots[slotA], slots[slotB]);
    if (slots[slotA])
        slots[slotA]->SetRoleNumber(static_cast<int>(slotA));
    if (slots[slotB])
        slots[slotB]->SetRoleNumber(static_cast<int>(slotB));
    return S_OK;
}

// Swaps characters between two units, or moves one if a slot is empty. A unit emptied on the way
// loses its place and all-rounder flag in SetChara, so both are saved first and restored
// afterwards. If both slots are empty nothing changes and the call succeeds.
HRESULT CSLGUnit::ExchangeChara(const UINT slotA, CSLGUnit* const other, const UINT slotB)
{
    if (slotA >= SLG_UNIT_ROLES || slotB >= SLG_UNIT_ROLES || !other)
        return ReportError(SRC_LOC, E_FAIL);
    if (other == this)
        return SwapChara(slotA, slotB);
    CSLGCharacter* const mine = slots[slotA];
    CSLGCharacter* const theirs = other->slots[slotB];
    if ((GetCharaCount() == 0 && other->GetCharaCount() == 0) || (!mine && !theirs))
        return S_OK;
    const bool iWasAllRounder = (flags & SLG_UNIT_ALL_ROUNDER) != 0;
    const bool otherWasAllRounder = (other->flags & SLG_UNIT_ALL_ROUNDER) != 0;
    CSLGPlace* const myPlace = place;
    CSLGPlace* const otherPlace = other->place;
    // Both slots are emptied before either is filled, because SetChara refuses an occupied slot.
    if (FAILED(other->SetChara(nullptr, slotB)) || FAILED(SetChara(nullptr, slotA)) ||
        FAILED(other->SetChara(mine, slotB)) || FAILED(SetChara(theirs, slotA)))
        return ReportError(SRC_LOC, E_FAIL);
    // The all-rounder state travels with the character: this unit takes it over if the other unit
    // had it and this one now holds exactly one character.
    if (otherWasAllRounder && IsAllRounderEligible())
        UpdateAllRounder(true);
    if (iWasAllRounder && other->IsAllRounderEligible())
        other->UpdateAllRounder(true);
    if (mine)
        other->JoinPlaceOf(*this, myPlace);
    if (theirs)
        JoinPlaceOf(*other, otherPlace);
    return S_OK;
}

// Does nothing if the unit still has a place, so a party that kept other characters stays where it
// is. The target is assigned after SetPlace, which may have chosen one of its own.
void CSLGUnit::JoinPlaceOf(const CSLGUnit& from, CSLGPlace* const fromPlace)
{
    if (place || !fromPlace)
        return;
    SetPlace(fromPlace);
    targetPlace = from.targetPlace;
    mcrSLGLeaveUnit(this);
    SetUnitPlace(this, fromPlace, 2);
}

BOOL CSLGUnit::IsAllRounderEligible() const
{
    return GetCharaCount() == 1 && (flags & SLG_UNIT_ALL_ROUNDER_ALLOWED);
}

// Removes the mark first and sets it again only when asked and eligible, so a failed request
// leaves the unit unmarked. The character treated is the one in the highest occupied slot; an
// eligible unit has just one.
HRESULT CSLGUnit::UpdateAllRounder(const bool apply)
{
    flags &= ~SLG_UNIT_ALL_ROUNDER;
    CSLGCharacter* highest = nullptr;
    for (CSLGCharacter* const chara : slots)
        if (chara)
            highest = chara;
    if (!highest)
        return E_FAIL;
    highest->MaskFlags(~SLG_CHARA_ALL_ROUNDER);
    if (!apply)
        return S_OK;
    if (!IsAllRounderEligible())
        return E_FAIL;
    highest->SetFlags(SLG_CHARA_ALL_ROUNDER);
    flags |= SLG_UNIT_ALL_ROUNDER;
    return S_OK;
}

// Returns -1 both for a unit without the flag and for one without characters.
int CSLGUnit::GetAllRounderRole() const
{
    if (!(flags & SLG_UNIT_ALL_ROUNDER))
        return -1;
    for (int slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (slots[slot])
            return slot;
    return -1;
}

CSLGCharacter* CSLGUnit::GetAllRounderChara() const
{
    const int role = GetAllRounderRole();
    return role >= 0 ? slots[role] : nullptr;
}

// The new place is stored before the opponent check, which reads it through the member. The old
// one goes to previousPlace, where PayMoveIP finds the place to charge. A null place also takes
// the unit off the map list.
void CSLGUnit::SetPlace(CSLGPlace* const newPlace)
{
    previousPlace = place;
    place = newPlace;
    if (!newPlace) {
        for (CSLGCharacter* const chara : slots)
            if (chara)
                chara->SetPlace(nullptr);
        RemoveFromMapList();
        return;
    }
    // Reaching the target ends the hold on it, and does so before the test further down that may
    // choose a new target. The reservation and the move lock end too, unless the reservation is to
    // be kept.
    if (newPlace == targetPlace) {
        flags &= ~SLG_UNIT_HOLD_TARGET;
        if (!(flags & SLG_UNIT_KEEP_RESERVATION)) {
            reservedPlace = nullptr;
            flags &= ~SLG_UNIT_MOVE_LOCKED;
        }
    }
    // With opponents present the reservation and target stay as they are. Otherwise reaching the
    // reserved place ends even a kept reservation, and a place of nonzero kind becomes the target
    // unless the old target is held.
    if (!HasOpponentAtPlace()) {
        if (newPlace == reservedPlace) {
            reservedPlace = nullptr;
            flags &= ~(SLG_UNIT_MOVE_LOCKED | SLG_UNIT_KEEP_RESERVATION);
        }
        if (newPlace->data && newPlace->data->kind != 0 && !(flags & SLG_UNIT_HOLD_TARGET))
            targetPlace = newPlace;
    }
    for (CSLGCharacter* const chara : slots)
        if (chara)
            chara->SetPlace(newPlace);
    if (!IsInMapList())
        g_SLGUnitCtrl.MapListHead().AppendToMapList(this);
}

BOOL CSLGUnit::IsPlaced() const
{
    return place && place->data;
}

BOOL CSLGUnit::HasOpponentAtPlace() const
{
    return place && place->HasOpponentsOf(IsEnemy());
}

BOOL CSLGUnit::HasReservation() const
{
    return reservedPlace && reservedPlace != place;
}

BOOL CSLGUnit::HasTarget() const
{
    return targetPlace && targetPlace != place;
}

void CSLGUnit::SetIP(const LONGLONG value)
{
    ip = ClampIP(value);
}

void CSLGUnit::AddIP(const LONGLONG delta)
{
    ip = ClampIP(ip + delta);
}

// Without a place a flat 750 is taken. stayCount counts the stays since the last PayMoveIP.
void CSLGUnit::PayStayIP()
{
    if (place)
        AddIP(static_cast<LONGLONG>(place->GetMoveCost()) * kStayCostPercent / 100);
    else
        AddIP(-kStayCostWithoutPlace);
    ++stayCount;
}

// Charges the place that was left, falling back to the current one if none is noted; with neither,
// IP drops to 0. Clearing previousPlace keeps the same departure from being charged twice.
void CSLGUnit::PayMoveIP()
{
    const CSLGPlace* const charged = previousPlace ? previousPlace : place;
    if (charged)
        AddIP(-static_cast<LONGLONG>(charged->GetMoveCost()));
    else
        ip = 0;
    stayCount = 0;
    previousPlace = nullptr;
}

void CSLGUnit::AdvanceIP(const int ticks)
{
    AddIP(static_cast<LONGLONG>(ticks) * GetAverageIPRate());
}

// Only characters with HP left count, in both sum and divisor: rates of 10 and 20 beside a fallen
// third character average 15. With nobody alive the rate is 0.
int CSLGUnit::GetAverageIPRate() const
{
    LONGLONG sum = 0;
    int alive = 0;
    for (const CSLGCharacter* const chara : slots) {
        if (chara && chara->GetHP() > 0) {
            sum += chara->GetIPGrowth();
            ++alive;
        }
    }
    return alive ? static_cast<int>(sum / alive) : 0;
}

// Divides by all characters, fallen ones included, and drops the remainder: 1000 IP among three
// gives 333 each. The unit's own pool is not reduced.
int CSLGUnit::DistributeIP()
{
    const int count = GetCharaCount();
    if (count == 0)
        return 0;
    const int share = ip / count;
    for (CSLGCharacter* const chara : slots)
        if (chara)
            chara->ipShare = share;
    return share;
}

// Each character gets the given number of HP and skill steps; a place without a positive recovery
// time gives none.
void CSLGUnit::RecoverOnPlace(const int times)
{
    const int time = place ? place->GetRecoveryTime() : 0;
    if (time <= 0)
        return;
    for (CSLGCharacter* const chara : slots) {
        if (!chara)
            continue;
        for (int i = 0; i < times; ++i) {
            chara->RecoverHPStep(time);
            chara->RecoverSkillStep(time);
        }
    }
}

BOOL CSLGUnit::CanMove() const
{
    return !(flags & SLG_UNIT_MOVE_LOCKED);
}

// Opponents at the place count as no way out. Only the number of neighbouring points is requested,
// hence the two null pointers.
BOOL CSLGUnit::HasFreeNeighbour() const
{
    if (!place || HasOpponentAtPlace())
        return FALSE;
    int count = 0;
    place->GetNextPointList(&count, nullptr, nullptr, TRUE, FALSE);
    return count > 0;
}

BOOL CSLGUnit::CanOpenUnitInfo() const
{
    return !(flags & SLG_UNIT_NO_INFO) && !HasOpponentAtPlace();
}

// One character with construction ability is enough, provided the place allows building and no
// opponent is there.
BOOL CSLGUnit::CanConstruct() const
{
    if (!place || !place->data || !(place->flags & SLG_PLACE_FLAG_CONSTRUCTIBLE) ||
        (flags & SLG_UNIT_NO_CONSTRUCTION) || HasOpponentAtPlace())
        return FALSE;
    return std::any_of(std::begin(slots), std::end(slots),
                       [](const CSLGCharacter* c) { return c && c->GetConstructionAbility() > 0; });
}

BOOL CSLGUnit::CanTrain() const
{
    if (!place || !place->data || place->data->kind < 1 || place->data->kind > 3 || (flags & SLG_UNIT_NO_TRAINING) ||
        HasOpponentAtPlace())
        return FALSE;
    return std::any_of(std::begin(slots), std::end(slots),
                       [](const CSLGCharacter* c) { return c && c->GetTrainingAbility() > 0; });
}

// The count includes the unit's own place if the player owns it, so more than one is needed for
// another place to jump to.
BOOL CSLGUnit::CanEnergyJump() const
{
    return place && !HasOpponentAtPlace() && place->HasEnergyJumpBuilding() &&
           CountOwnedEnergyJumpPlaces(SLG_PLAYER_OWNER) > 1;
}

void CSLGUnit::RemoveFromSideList()
{
    kSideLinks.Unlink(*this);
}

void CSLGUnit::RemoveFromMapList()
{
    kMapLinks.Unlink(*this);
}

// Call this on the list head and pass the unit to be linked, as with AppendToMapList.
void CSLGUnit::AppendToSideList(CSLGUnit* const unit)
{
    kSideLinks.Append(*this, *unit);
}

void CSLGUnit::AppendToMapList(CSLGUnit* const unit)
{
    kMapLinks.Append(*this, *unit);
}

int CSLGUnit::GetListCount() const
{
    return kSideLinks.CountAfter(*this);
}

int CountOwnedEnergyJumpPlaces(const int owner)
{
    const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    return static_cast<int>(std::count_if(places, places + g_SLGPlaceCtrl.GetPlaceCount(), [owner](const CSLGPlace& p) {
        return p.owner == owner && p.HasEnergyJumpBuilding();
    }));
}
