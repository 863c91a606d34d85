/*
 * Takes units off their places, empties their role slots and deletes enemy units, working on the
 * unit lists of g_SLGUnitCtrl. The deletions form one chain: the two bulk calls choose units
 * through DeleteEnemyUnits, which hands each chosen one to mcrSLGDeleteEnemyUnit, and that goes on
 * to mcrSLGRemoveUnit. References to a unit are dropped before the unit is deleted, first the
 * active or acting mark or the place, and this order must stay.
 */
#include "Game/slgpart/SLGUnitOperations.h"

#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

namespace {

// The role slots an operation on `role` covers.
UINT FirstRole(const UINT role)
{
    return role < SLG_UNIT_ROLES ? role : 0;
}

UINT EndRole(const UINT role)
{
    // The end is exclusive: role 1 gives 1 to 2, slot 1 alone, while role 3 gives 0 to 3, all the
    // slots.
    return role < SLG_UNIT_ROLES ? role + 1 : SLG_UNIT_ROLES;
}

// Each enemy unit `pick` takes, deleted; the first failure is reported under `caller` and returned.
template <class Pick>
HRESULT DeleteEnemyUnits(const char* const caller, Pick pick)
{
    for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(true).units)) {
        if (!pick(unit))
            continue;
        // Units deleted before a failure stay deleted; the rest are not tried.
        if (const HRESULT hr = mcrSLGDeleteEnemyUnit(&unit); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - 予約されたユニットの削除に失敗しました。 [unit : %s]",
                                 caller, unit.name);
    }
    return S_OK;
}

}  // namespace

HRESULT mcrSLGLeaveUnit(CSLGUnit* const unit)
{
    if (!unit)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "%s - \"lpUnit\" に (null) が指定されました。",
                             "mcrSLGLeaveUnit");
    if (unit->place)
        unit->place->RemoveUnit(unit);
    return S_OK;
}

HRESULT mcrSLGLeaveChara(CSLGUnit* const unit, const UINT role, const bool keepPlace)
{
    if (!unit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Read before the slots are emptied, because the unit may have lost its place by the time the
    // loop ends.
    CSLGPlace* const place = unit->place;
    for (UINT slot = FirstRole(role); slot < EndRole(role); ++slot)
        if (const HRESULT hr = unit->SetChara(nullptr, slot); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    if (!keepPlace && place && !unit->place)
        return SetUnitPlace(unit, place, 0);
    return S_OK;
}

HRESULT mcrSLGPlayerCharToOutSide(CSLGUnit* const unit, const UINT role, const bool keepPlace)
{
    if (!unit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (UINT slot = FirstRole(role); slot < EndRole(role); ++slot) {
        // Fetched before the slot is emptied, as the slot no longer leads to the character
        // afterwards.
        CSLGCharacter* const chara = unit->GetChara(slot);
        if (!chara)
            continue;
        // A single slot is passed, so one character is fully moved before the next is touched. A
        // failure at slot 1 leaves slot 0 already emptied and its character outside.
        HRESULT hr = mcrSLGLeaveChara(unit, slot, keepPlace);
        if (SUCCEEDED(hr))
            hr = g_SLGUnitCtrl.MoveCharaToOutside(chara);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT mcrSLGRemoveUnit(CSLGUnit* const unit, CSLGUnit** const actingUnit)
{
    // This call also rejects a null unit, so the lines below can use the pointer.
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); FAILED(hr))
        return hr;
    // The caller's pointer is cleared while the unit still exists, so it does not outlive it.
    if (actingUnit && *actingUnit == unit) {
        unit->flags &= ~SLG_UNIT_ACTING;
        *actingUnit = nullptr;
    }
    return g_SLGUnitCtrl.DeleteEnemyUnit(unit);
}

HRESULT mcrSLGDeleteEnemyUnit(CSLGUnit* const unit)
{
    // The mark goes before the unit does.
    if (unit && unit == g_SLGCtrl.GetActiveUnit())
        g_SLGCtrl.SetActiveUnit(nullptr);
    return mcrSLGRemoveUnit(unit, nullptr);
}

HRESULT mcrSLGReleaseEnemyUnitList()
{
    if (const HRESULT hr = DeleteEnemyUnits("mcrSLGReleaseEnemyUnitList", [](const CSLGUnit&) { return true; });
        FAILED(hr))
        return hr;
    // Reached only when the deletions all succeeded; after a failure the side keeps its remaining
    // units.
    g_SLGUnitCtrl.ClearSide(true);
    return S_OK;
}

HRESULT mcrDeleteReserveEnemyUnit()
{
    return DeleteEnemyUnits("mcrDeleteReserveEnemyUnit",
                            [](const CSLGUnit& unit) { return (unit.flags & SLG_UNIT_MARKED) != 0; });
}
