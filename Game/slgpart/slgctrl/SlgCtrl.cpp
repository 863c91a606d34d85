/*
 * Keeps the running state of the strategy part: IT counters, mana, owner alliances and the acting
 * unit. Gathered mana lands in the pool, and TransferMana moves it to the stock step by step at
 * the current rate. The alliance table decides whether a place may change hands, and OccupyPlace
 * returns the resulting mana change for its caller to apply. SetActiveUnit takes the HP snapshot
 * that RestoreActiveUnitHP later writes back. The free functions at the end open a scene with its
 * place list and reset the whole model.
 */
#include "Game/slgpart/slgctrl/SlgCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "Common/Initial.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/SLGScene.h"
#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CSLGCtrl g_SLGCtrl;

namespace {

constexpr float kCameraOffset[3] = {0.0f, 680.0f, 375.0f};

// Counters compare unsigned, mana signed: a negative mana value passes unchanged.
DWORD CapCounter(const DWORD value)
{
    return std::min(value, static_cast<DWORD>(SLG_COUNTER_CAP));
}

int CapMana(const int value)
{
    return std::min(value, SLG_COUNTER_CAP);
}

void CopyName(char (&to)[SLG_CTRL_NAME_SIZE], LPCSTR from)
{
    // The target is cleared before the copy, so a null source leaves an empty name and the source
    // must not point into the target. A name too long for the buffer is cut.
    std::memset(to, 0, sizeof to);
    if (from)
        StringCchCopyA(to, sizeof to, from);
}

void ResetCounters(CSLGCharacter& head)
{
    for (CSLGCharacter& chara : SLGCharasAfter(head))
        std::fill(std::begin(chara.missionCounters), std::end(chara.missionCounters), 0);
}

}  // namespace

void CSLGCtrl::Reset()
{
    // The look-at point is carried across the assignment. The tagged constructor builds the fresh
    // values because the default constructor itself calls Reset and would recurse without end.
    const float look[3] = {lookAt[0], lookAt[1], lookAt[2]};
    *this = CSLGCtrl{ResetTag{}};
    std::copy(std::begin(look), std::end(look), lookAt);
}

CSLGCtrl::CSLGCtrl(ResetTag)
{
    std::copy(std::begin(kCameraOffset), std::end(kCameraOffset), cameraOffset);
    // Distance and pitch are derived from the offset: hypot(680, 375) is about 776.5 and
    // atan2(680, 375) about 61.1 degrees. The angle line repeats the two numbers, so a change to
    // kCameraOffset must be made there as well.
    cameraDistance = std::hypot(kCameraOffset[1], kCameraOffset[2]);
    cameraAngles[0] = static_cast<float>(std::atan2(680.0, 375.0) * 180.0 / std::numbers::pi);
    cameraAngles[1] = 180.0f;
    // The resulting table: owners 0 and 1 None, 2 and 3 Player, 4 Enemy, 5 Player, 6 to 16 Enemy,
    // 17 to 46 None, and the last one, 47, Player.
    const int first[] = {0, 0, 1, 1, 3, 1};
    std::copy(std::begin(first), std::end(first), m_ownerTypes);
    std::fill(m_ownerTypes + 6, m_ownerTypes + 17, EALLIENCETYPE_Enemy);
    m_ownerTypes[2] = EALLIENCETYPE_Player;
    m_ownerTypes[SLG_OWNER_COUNT - 1] = EALLIENCETYPE_Player;
}

void CSLGCtrl::ResetMissionStats()
{
    // The total IT and the mana amounts run on across missions and are left alone here.
    missionIT = 0;
    gatheredMana = 0;
    captureCount = 0;
    defeatCount = 0;
    CSLGSide& player = g_SLGUnitCtrl.Side(false);
    ResetCounters(player.party);
    ResetCounters(player.outside);
}

void CSLGCtrl::SetIT(const DWORD mission, const DWORD total)
{
    missionIT = CapCounter(mission);
    totalIT = CapCounter(total);
}

HRESULT CSLGCtrl::AdvanceIT()
{
    // Both counters go through the cap, so at 999999999 they stand still.
    SetIT(missionIT + 1, totalIT + 1);
    return S_OK;
}

void CSLGCtrl::GetIT(DWORD* const mission, DWORD* const total) const
{
    if (mission)
        *mission = missionIT;
    if (total)
        *total = totalIT;
}

void CSLGCtrl::SetMana(const int pool, const int stock, const int rate)
{
    manaPool = CapMana(pool);
    manaStock = CapMana(stock);
    manaRate = CapMana(rate);
}

void CSLGCtrl::SetManaRate(const int rate)
{
    manaRate = CapMana(rate);
}

void CSLGCtrl::GetMana(int* const pool, int* const stock, int* const rate) const
{
    if (pool)
        *pool = manaPool;
    if (stock)
        *stock = manaStock;
    if (rate)
        *rate = manaRate;
}

void CSLGCtrl::AddManaPool(const int n)
{
    // Neither sum is capped here. The gathered total is kept apart from the pool, so TransferMana
    // does not reduce it.
    manaPool += n;
    gatheredMana += n;
}

HRESULT CSLGCtrl::TransferMana()
{
    if (manaPool == 0 || manaStock >= SLG_COUNTER_CAP)
        return S_OK;
    // The rate is in hundredths of mana per step, and the carry keeps the fraction. At rate 150
    // the first step gives 1.5, moves 1 and keeps 0.5; the second reaches 2.0 and moves 2.
    manaCarry += static_cast<float>(manaRate) * 0.01f;
    int n = static_cast<int>(manaCarry);
    if (n <= 0)
        return S_OK;
    if (manaPool < n) {
        // The carry then ends at minus the amount moved; the pool keeps the rest.
        n = manaPool;
        manaCarry = 0.0f;
    }
    manaCarry -= static_cast<float>(n);
    manaPool -= n;
    manaStock += n;
    // What exceeds the cap goes back to the pool, so no mana is lost. With 999999998 in stock and
    // 5 moved, 1 stays and 4 return.
    if (manaStock > SLG_COUNTER_CAP) {
        manaPool += manaStock - SLG_COUNTER_CAP;
        manaStock = SLG_COUNTER_CAP;
        manaCarry = 0.0f;
    }
    return S_OK;
}

int CSLGCtrl::GetOwnerType(const int owner) const
{
    return owner >= 0 && owner < SLG_OWNER_COUNT ? m_ownerTypes[owner] : EALLIENCETYPE_None;
}

void CSLGCtrl::SetOwnerType(const int owner, const int type)
{
    if (owner >= 0 && owner < SLG_OWNER_COUNT && type >= 0 && type < 5)
        m_ownerTypes[owner] = type;
}

BOOL CSLGCtrl::IsOccupiable(const int newOwner, const int currentOwner) const
{
    // The rule works on alliance types, not owner indexes. An index outside the table counts as
    // None, so a place with such an owner can be taken by every type but Neutral.
    const int taker = GetOwnerType(newOwner);
    const int held = GetOwnerType(currentOwner);
    switch (taker) {
    case EALLIENCETYPE_None:
        return held != EALLIENCETYPE_Neutral;
    case EALLIENCETYPE_Player:
    case EALLIENCETYPE_Friend:
        // Player and Friend take nothing from each other, nor from their own type.
        return held == EALLIENCETYPE_None || held == EALLIENCETYPE_Enemy;
    case EALLIENCETYPE_Enemy:
        return held == EALLIENCETYPE_None || held == EALLIENCETYPE_Player || held == EALLIENCETYPE_Friend;
    default:
        return FALSE;
    }
}

int CSLGCtrl::OccupyPlace(const int newOwner, CSLGPlace* const place, const BOOL force)
{
    // Places without data, or of a kind other than 1 to 3, cannot be occupied, even with force.
    if (!place || !place->data || place->data->kind < 1 || place->data->kind > 3)
        return 0;
    const int current = place->owner;
    if (!IsOccupiable(newOwner, current)) {
        // Force changes the owner against the alliance rule, but yields no mana and does not count
        // as a capture.
        if (force)
            place->owner = newOwner;
        return 0;
    }
    place->owner = newOwner;
    const int taker = GetOwnerType(newOwner);
    // The former owner was saved above because place->owner already holds the new one.
    const int held = GetOwnerType(current);
    const int gain = place->data->mana;
    // The result is seen from the player's side. A place with 30 mana gives +30 when taken from
    // the enemy and -30 when lost to it; a change that does not involve the Player type, such as
    // Friend taking from Enemy, gives 0.
    if ((taker == EALLIENCETYPE_None || taker == EALLIENCETYPE_Enemy) && held == EALLIENCETYPE_Player)
        return -gain;
    if (taker == EALLIENCETYPE_Player && (held == EALLIENCETYPE_None || held == EALLIENCETYPE_Enemy)) {
        ++captureCount;
        return gain;
    }
    return 0;
}

int CSLGCtrl::OccupyPlaceByUnit(const CSLGUnit* const unit, CSLGPlace* const place, const BOOL force)
{
    return unit ? OccupyPlace(unit->owner, place, force) : 0;
}

void CSLGCtrl::SetActiveUnit(CSLGUnit* const unit)
{
    if (!unit) {
        // The stored unit is written to here, so it must still exist when the acting unit is
        // cleared or replaced.
        if (m_activeUnit)
            m_activeUnit->flags &= ~SLG_UNIT_ACTING;
        m_activeUnit = nullptr;
        std::fill(std::begin(m_snapshot), std::end(m_snapshot), SLGHPSnapshot{});
        return;
    }
    // Only one unit is marked as acting at a time.
    if (m_activeUnit && m_activeUnit != unit)
        m_activeUnit->flags &= ~SLG_UNIT_ACTING;
    m_activeUnit = unit;
    unit->flags |= SLG_UNIT_ACTING;
    // The snapshot is taken anew on every call, also when the same unit is set again. An empty
    // slot gets -1 for both values.
    for (UINT slot = 0; slot < SLG_SNAPSHOT_SLOTS; ++slot) {
        const CSLGCharacter* const chara = unit->GetChara(slot);
        m_snapshot[slot] = chara ? SLGHPSnapshot{static_cast<int>(chara->GetId()), chara->GetHP()} : SLGHPSnapshot{-1, -1};
    }
}

void CSLGCtrl::RestoreActiveUnitHP() const
{
    if (!m_activeUnit)
        return;
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot) {
        CSLGCharacter* const chara = m_activeUnit->GetChara(slot);
        if (!chara)
            continue;
        // Entries are matched by character id, not by slot, so a character that changed its slot
        // still gets its HP back, and one that was not in the snapshot keeps its current HP.
        for (const SLGHPSnapshot& entry : m_snapshot)
            if (entry.chara == static_cast<int>(chara->GetId()))
                chara->SetHP(entry.hp);
    }
}

void CSLGCtrl::SetPlayEso(LPCSTR file, LPCSTR composition)
{
    CopyName(m_esoFile, file);
    CopyName(m_esoComposition, composition);
}

void CSLGCtrl::SetActiveSceneName(LPCSTR name)
{
    CopyName(m_activeScene, name);
}

HRESULT CSLGCtrl::SetMissionID(const int id)
{
    m_missionId = id;
    // An id of 0 or below loads no table, and the call succeeds.
    if (id <= 0)
        return S_OK;
    const HRESULT hr = LoadMissonEMPartyInfo(static_cast<UINT>(id));
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - LoadMissonEMPartyInfo() の実行に失敗しました。",
                      "CSLGCtrl::SetMissionID");
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT mcrSLGOpenActiveScene(LPCSTR sceneName)
{
    // The name is stored before the scene is opened and stays set if opening or building the place
    // list fails.
    g_SLGCtrl.SetActiveSceneName(sceneName);
    CSLGScene scene;
    HRESULT hr = scene.Open(sceneName);
    if (SUCCEEDED(hr))
        hr = g_SLGPlaceCtrl.MakePlaceList(scene.Scene());
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

void SLGResetModel()
{
    // The order matters: the root record drops its unit and place pointers first, then the units
    // go, and then the places those units point to.
    g_SLGCtrl.Reset();
    g_SLGUnitCtrl.Clear();
    g_SLGPlaceCtrl.FreeAll();
    g_SLGPlaceCtrl.ClearCurrentMap();
    g_SLGTutorialList.Clear();
    g_SLGEventStack.FreeAll();
}

HRESULT TaskLocalSaveDefault()
{
    SLGResetModel();
    // The player units are made on the emptied model. A failure here is also set as the program's
    // exit error, and the model stays without a complete set of units.
    const HRESULT hr = mcrSLGMakePlayerUnit();
    if (FAILED(hr)) {
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - mcrSLGMakePlayerUnit() の実行に失敗。", "TaskLocalSaveDefault");
        ReportError(SRC_LOC);
        SetExitErrorHr(SRC_LOC, hr);
    }
    return hr;
}
