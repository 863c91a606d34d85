/*
 * Packs the map control's state into one fixed-size record and puts it back into g_SLGCtrl. Places
 * and units are saved by name, because pointers mean nothing in a later run, and are looked up
 * again on loading. Loading therefore has two halves: Read only fetches the bytes, and Apply turns
 * them into state, which must wait until the places and units they name exist. Both directions use
 * the same table of offsets, so a field has to be added to the writing and the reading side alike.
 */
#include <iterator>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

namespace {

// Offsets in the control record.
enum : DWORD {
    kStateFlags = 0,
    kMissionIT = 4,
    kTotalIT = 8,
    kGatheredMana = 12,
    kManaPool = 16,
    kManaStock = 20,
    kManaRate = 24,
    kBaseManaRate = 28,
    kManaCarry = 32,
    kActiveScene = CSLGCtrlSave::kActiveSceneAt,
    kDefaultPlace = 302,
    // A name field has 64 bytes of room, as between 412 and 476, so the default place ends at 366.
    // The two bytes up to 368 are left unused.
    kBgm = 368,
    kCameraDistance = 372,
    kCameraOffset = 376,
    kLookAt = 388,
    kCameraAngles = 400,
    kActiveUnit = 412,
    kActivePlace = 476,
    // There is room for three slots of 8 bytes before the next field: 540 + 3 * 8 = 564. More
    // slots would run into kBattleFought.
    kSnapshot = 540,
    kBattleFought = 564,
    kBattleResult = 568,
    kBattleAttacker = 572,
    kBattleDefender = 636,
    kEsoFile = 700,
    kEsoComposition = 960,
    kEffectPlace = 1220,
    kPlayerOwner = 1284,
    // Room for 48 owners of four bytes: 1288 + 48 * 4 = 1480, where the next field starts.
    kOwnerTable = 1288,
    kCaptureCount = 1480,
    kDefeatCount = 1484,
    kMissionId = 1488,
};

LPCSTR PlaceName(const CSLGPlace* place)
{
    // Null is saved as an empty name, which FindPlace reads back as null; UnitName and FindUnit
    // pair up in the same way.
    return place ? place->GetName() : "";
}

LPCSTR UnitName(const CSLGUnit* unit)
{
    return unit ? unit->name : "";
}

// Player units first, then enemy units; an empty name is none.
CSLGUnit* FindUnit(const CSLGSaveRecord& record, const DWORD at)
{
    const std::string name = record.Text(at, SLG_SAVE_NAME_FIELD);
    if (name.empty())
        return nullptr;
    // When both sides have a unit of this name, the player's is the one found.
    CSLGUnit* const player = g_SLGUnitCtrl.FindPlayerUnit(name.c_str());
    return player ? player : g_SLGUnitCtrl.FindEnemyUnit(name.c_str());
}

CSLGPlace* FindPlace(const CSLGSaveRecord& record, const DWORD at)
{
    const std::string name = record.Text(at, SLG_SAVE_NAME_FIELD);
    return name.empty() ? nullptr : g_SLGPlaceCtrl.FindPlace(name.c_str());
}

CSLGSaveRecord ControlRecord()
{
    const CSLGCtrl& ctrl = g_SLGCtrl;
    CSLGSaveRecord record(SLG_SAVE_CTRL_SIZE);
    record.PutDword(kStateFlags, ctrl.stateFlags);
    record.PutDword(kMissionIT, ctrl.missionIT);
    record.PutDword(kTotalIT, ctrl.totalIT);
    record.PutInt(kGatheredMana, ctrl.gatheredMana);
    record.PutInt(kManaPool, ctrl.manaPool);
    record.PutInt(kManaStock, ctrl.manaStock);
    record.PutInt(kManaRate, ctrl.manaRate);
    record.PutInt(kBaseManaRate, ctrl.baseManaRate);
    record.PutFloat(kManaCarry, ctrl.manaCarry);
    record.PutText(kActiveScene, SLG_CTRL_NAME_SIZE, ctrl.GetActiveSceneName());
    record.PutText(kDefaultPlace, SLG_SAVE_NAME_FIELD, PlaceName(ctrl.defaultPlace));
    record.PutInt(kBgm, ctrl.bgm);
    record.PutFloat(kCameraDistance, ctrl.cameraDistance);
    record.PutFloats(kCameraOffset, ctrl.cameraOffset, 3);
    record.PutFloats(kLookAt, ctrl.lookAt, 3);
    record.PutFloats(kCameraAngles, ctrl.cameraAngles, 3);
    record.PutText(kActiveUnit, SLG_SAVE_NAME_FIELD, UnitName(ctrl.GetActiveUnit()));
    record.PutText(kActivePlace, SLG_SAVE_NAME_FIELD, PlaceName(ctrl.activePlace));
    for (int slot = 0; slot < SLG_SNAPSHOT_SLOTS; ++slot) {
        // Each slot is a character number followed by its HP: slot 1 has them at 548 and 552.
        // Apply works out the same offsets.
        const DWORD at = kSnapshot + 8 * static_cast<DWORD>(slot);
        record.PutInt(at, ctrl.GetSnapshot(slot).chara);
        record.PutInt(at + 4, ctrl.GetSnapshot(slot).hp);
    }
    record.PutInt(kBattleFought, ctrl.battleFought);
    record.PutInt(kBattleResult, ctrl.battleResult);
    record.PutText(kBattleAttacker, SLG_SAVE_NAME_FIELD, UnitName(ctrl.battleAttacker));
    record.PutText(kBattleDefender, SLG_SAVE_NAME_FIELD, UnitName(ctrl.battleDefender));
    record.PutText(kEsoFile, SLG_CTRL_NAME_SIZE, ctrl.GetEsoFile());
    record.PutText(kEsoComposition, SLG_CTRL_NAME_SIZE, ctrl.GetEsoComposition());
    record.PutText(kEffectPlace, SLG_SAVE_NAME_FIELD, PlaceName(ctrl.effectPlace));
    record.PutInt(kPlayerOwner, ctrl.playerOwner);
    for (int owner = 0; owner < SLG_OWNER_COUNT; ++owner)
        record.PutInt(kOwnerTable + 4 * static_cast<DWORD>(owner), ctrl.GetOwnerType(owner));
    record.PutInt(kCaptureCount, ctrl.captureCount);
    record.PutInt(kDefeatCount, ctrl.defeatCount);
    record.PutInt(kMissionId, ctrl.GetMissionID());
    return record;
}

}  // namespace

HRESULT CSLGCtrlSave::Write(IRWFile* const file)
{
    if (FAILED(ControlRecord().Write("SLGC", file)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - CSLGCtrlSave の保存に失敗しました。",
                             "CSLGCtrlSave::Write");
    return S_OK;
}

HRESULT CSLGCtrlSave::Read(IRFile* const file, std::vector<BYTE>* const record)
{
    // Leaves g_SLGCtrl untouched; the caller keeps the bytes and hands them to Apply later.
    return SLGReadSaveData_Common(SLG_SAVE_CTRL_SIZE, file, "SLGC", record);
}

HRESULT CSLGCtrlSave::Apply(const std::vector<BYTE>& bytes)
{
    const CSLGSaveRecord record(bytes);
    CSLGCtrl& ctrl = g_SLGCtrl;
    ctrl.stateFlags = record.Dword(kStateFlags);
    ctrl.SetIT(record.Dword(kMissionIT), record.Dword(kTotalIT));
    ctrl.SetMana(record.Int(kManaPool), record.Int(kManaStock), record.Int(kManaRate));
    // Assigned after SetMana, so the saved values stand whatever the setter does to these fields.
    // The pool, stock and rate go through the setter instead.
    ctrl.gatheredMana = record.Int(kGatheredMana);
    ctrl.baseManaRate = record.Int(kBaseManaRate);
    ctrl.manaCarry = record.Float(kManaCarry);
    ctrl.bgm = record.Int(kBgm);
    ctrl.cameraDistance = record.Float(kCameraDistance);
    // A name that is empty gives null; any other is searched among the places, so these must be
    // loaded by now.
    ctrl.defaultPlace = FindPlace(record, kDefaultPlace);
    record.Floats(kCameraOffset, ctrl.cameraOffset, 3);
    record.Floats(kLookAt, ctrl.lookAt, 3);
    record.Floats(kCameraAngles, ctrl.cameraAngles, 3);
    ctrl.playerOwner = record.Int(kPlayerOwner);
    for (int owner = 0; owner < SLG_OWNER_COUNT; ++owner)
        ctrl.SetOwnerType(owner, record.Int(kOwnerTable + 4 * static_cast<DWORD>(owner)));
    ctrl.defeatCount = record.Int(kDefeatCount);
    // A failure here ends the loading halfway: the fields above are already replaced, while the
    // active unit, the snapshots and the battle's fields are not.
    if (const HRESULT hr = ctrl.SetMissionID(record.Int(kMissionId)); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - SetMissionID() の実行に失敗しました。", "SGLLoad");
    // Set after SetMissionID, so that the saved count is the one that remains.
    ctrl.captureCount = record.Int(kCaptureCount);
    CSLGUnit* const acting = FindUnit(record, kActiveUnit);
    // The acting bit is remembered before SetActiveUnit and put back after it, so making the unit
    // active again does not change whether it counts as acting. A bit that was clear ends up
    // clear; the unit's other flags stay as the call left them.
    const DWORD actingFlag = acting ? acting->flags & SLG_UNIT_ACTING : 0;
    ctrl.SetActiveUnit(acting);
    if (acting)
        acting->flags = (acting->flags & ~SLG_UNIT_ACTING) | actingFlag;
    ctrl.activePlace = FindPlace(record, kActivePlace);
    for (int slot = 0; slot < SLG_SNAPSHOT_SLOTS; ++slot) {
        const DWORD at = kSnapshot + 8 * static_cast<DWORD>(slot);
        ctrl.SetSnapshot(slot, SLGHPSnapshot{record.Int(at), record.Int(at + 4)});
    }
    // The texts are temporary strings that end with this statement, so SetPlayEso may not keep the
    // pointers themselves.
    ctrl.SetPlayEso(record.Text(kEsoFile, SLG_CTRL_NAME_SIZE).c_str(),
                    record.Text(kEsoComposition, SLG_CTRL_NAME_SIZE).c_str());
    ctrl.SetPlayEsoPlace(FindPlace(record, kEffectPlace));
    ctrl.battleFought = record.Int(kBattleFought);
    ctrl.battleResult = record.Int(kBattleResult);
    // Either side may have attacked, so both names go through the search over player and enemy
    // units.
    ctrl.battleAttacker = FindUnit(record, kBattleAttacker);
    ctrl.battleDefender = FindUnit(record, kBattleDefender);
    return S_OK;
}
