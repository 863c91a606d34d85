/*
 * Saves the strategy units of both sides as framed records and rebuilds them on load. Each side
 * has one header record with its unit count and two counters, followed by one record per unit in
 * list order. Places are stored by name and looked up again on load, so the place lists must exist
 * before Read. Characters are not in a unit record: once units and characters are both back,
 * SetupUnitOfLoadData seats the party characters by unit number and role, relinks the player units
 * and enters units into their places.
 */
#include <memory>
#include <new>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kWriteData[] = "CSLGUnitSave::WriteUnitData";
constexpr char kReadData[] = "CSLGUnitSave::ReadUnitData";

// Byte offsets inside the two record types. The first three belong to the side header, the rest to
// a unit record, which is why 0 and 4 occur twice. They are the save format: moving one makes
// existing saves unreadable. Text fields lie 64 bytes apart, and the six words from 68 end exactly
// where the IP starts (68 + 6 * 4 = 92).
enum : DWORD {
    kHeadCount = 0,
    kHeadCharaCounter = 4,
    kHeadUnitCounter = 8,
    kNumber = 0,
    kName = 4,
    kWords = 68,
    kIP = 92,
    kFlags = 96,
    kMapName = 100,
    kPlace = 164,
    kPreviousPlace = 228,
    kTargetPlace = 292,
    kReservedPlace = 356,
    kAITargetPlace = 420,
};

// The space one unit takes in the file, frame included; ReadUnitData checks the header's count
// against it.
constexpr ULONGLONG kUnitRecordBytes = SLG_SAVE_UNIT_SIZE + SLG_CHUNK_FRAME_SIZE;

const char* HeadTag(const bool enemy)
{
    return enemy ? "UNTE" : "UNTP";
}

const char* RecordTag(const bool enemy)
{
    return enemy ? "UNED" : "UNPD";
}

void PutPlace(CSLGSaveRecord& record, const DWORD at, const CSLGPlace* place)
{
    // A null place writes nothing, and the loader turns an empty name back into null.
    if (place)
        record.PutText(at, SLG_SAVE_NAME_FIELD, place->GetName());
}

CSLGSaveRecord UnitRecord(const CSLGUnit& unit)
{
    CSLGSaveRecord record(SLG_SAVE_UNIT_SIZE);
    record.PutDword(kNumber, unit.number);
    record.PutText(kName, SLG_SAVE_NAME_FIELD, unit.name);
    // This order is part of the format: SetUpLoadedUnit reads the same six values back by
    // position, at kWords + 0, 4, 8 and so on up to 20.
    const DWORD words[] = {unit.moveRoutine, unit.roleRoutine, static_cast<DWORD>(unit.stayCount),
                           unit.infoValue,   unit.spareWord,   static_cast<DWORD>(unit.owner)};
    for (DWORD i = 0; i < std::size(words); ++i)
        record.PutDword(kWords + 4 * i, words[i]);
    record.PutInt(kIP, unit.ip);
    record.PutDword(kFlags, unit.flags);
    // The record has a single map name, taken from the current place, and the loader looks up all
    // five place names in that map.
    if (unit.place && unit.place->mapEntry)
        record.PutText(kMapName, SLG_SAVE_NAME_FIELD, unit.place->mapEntry->name);
    PutPlace(record, kPlace, unit.place);
    PutPlace(record, kPreviousPlace, unit.previousPlace);
    PutPlace(record, kTargetPlace, unit.targetPlace);
    PutPlace(record, kReservedPlace, unit.reservedPlace);
    PutPlace(record, kAITargetPlace, unit.aiTargetPlace);
    return record;
}

void SetUpLoadedUnit(CSLGUnit& unit, const CSLGSaveRecord& record, const bool enemy)
{
    // Initialize comes first because the saved values below must overwrite its defaults.
    unit.Initialize(enemy);
    unit.number = record.Dword(kNumber);
    record.Text(kName, SLG_SAVE_NAME_FIELD, unit.name, sizeof unit.name);
    unit.moveRoutine = record.Dword(kWords);
    unit.roleRoutine = record.Dword(kWords + 4);
    unit.stayCount = record.Int(kWords + 8);
    unit.infoValue = record.Dword(kWords + 12);
    unit.spareWord = record.Dword(kWords + 16);
    unit.owner = record.Int(kWords + 20);
    unit.SetIP(record.Int(kIP));
    // Stored after Initialize and SetIP, so the saved flags replace whatever those two calls left
    // there.
    unit.flags = record.Dword(kFlags);
    const std::string map = record.Text(kMapName, SLG_SAVE_NAME_FIELD);
    const auto place = [&](const DWORD at) {
        const std::string name = record.Text(at, SLG_SAVE_NAME_FIELD);
        // An empty name means the unit had no such place, so no lookup is made.
        return name.empty() ? nullptr : g_SLGPlaceCtrl.FindPlaceInMap(map.c_str(), name.c_str());
    };
    // Both set in turn, so that each is recorded as the unit's own.
    unit.SetPlace(place(kPreviousPlace));
    unit.SetPlace(place(kPlace));
    unit.targetPlace = place(kTargetPlace);
    unit.reservedPlace = place(kReservedPlace);
    unit.aiTargetPlace = place(kAITargetPlace);
}

}  // namespace

HRESULT CSLGUnitSave::Write(IRWFile* const file)
{
    // The player side has to be written before the enemy side, since Read takes the records in
    // that order.
    if (FAILED(WriteUnitData(file, false)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - プレイヤー側ユニット情報の保存に失敗しました。",
                             "CSLGUnitSave::Write");
    return WriteUnitData(file, true);
}

HRESULT CSLGUnitSave::WriteUnitData(IRWFile* const file, const bool enemy)
{
    const CSLGSide& side = g_SLGUnitCtrl.Side(enemy);
    const int count = side.units.GetListCount();
    CSLGSaveRecord head(SLG_SAVE_UNIT_HEAD_SIZE);
    head.PutInt(kHeadCount, count);
    head.PutInt(kHeadCharaCounter, side.charaCounter);
    head.PutInt(kHeadUnitCounter, side.unitCounter);
    if (FAILED(head.Write(HeadTag(enemy), file)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ヘッダの書き込みに失敗しました。", kWriteData);
    int position = 1;
    // side.units is a list head and not a unit itself, so the walk starts at its successor. The
    // position counts from 1 for the error message.
    for (const CSLGUnit* unit = side.units.sideNext; unit; unit = unit->sideNext, ++position)
        if (FAILED(UnitRecord(*unit).Write(RecordTag(enemy), file)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ユニットデータの書き込みに失敗しました。[%d/%d]",
                                 kWriteData, position, count);
    return S_OK;
}

HRESULT CSLGUnitSave::Read(IRFile* const file)
{
    constexpr char kRead[] = "CSLGUnitSave::Read";
    if (FAILED(ReadUnitData(file, false)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - プレイヤーユニットのロードに失敗。", kRead);
    if (FAILED(ReadUnitData(file, true)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - 敵ユニットのロードに失敗。", kRead);
    return S_OK;
}

HRESULT CSLGUnitSave::ReadUnitData(IRFile* const file, const bool enemy)
{
    std::vector<BYTE> bytes;
    if (FAILED(SLGReadSaveData_Common(SLG_SAVE_UNIT_HEAD_SIZE, file, HeadTag(enemy), &bytes)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ユニットのヘッダの読み込みに失敗しました。",
                             kReadData);
    const CSLGSaveRecord head(std::move(bytes));
    const DWORD count = head.Dword(kHeadCount);
    // The count comes from the file, so it is checked before anything is changed or allocated.
    // Read as unsigned, a negative number turns into a huge count.
    if (!SLGCountFits(file, count, kUnitRecordBytes))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ユニットのヘッダの読み込みに失敗しました。",
                             kReadData);
    CSLGSide& side = g_SLGUnitCtrl.Side(enemy);
    // From here on a failure leaves the side partly loaded: the counters are replaced and the
    // units read so far stay in the list.
    side.charaCounter = head.Int(kHeadCharaCounter);
    side.unitCounter = head.Int(kHeadUnitCounter);
    for (DWORD i = 0; i < count; ++i) {
        if (FAILED(SLGReadSaveData_Common(SLG_SAVE_UNIT_SIZE, file, RecordTag(enemy), &bytes)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ユニットデータの読み込みに失敗しました。[%d/%d]",
                                 kReadData, static_cast<int>(i + 1), static_cast<int>(count));
        // The pointer owns the unit until release() hands it to the side list.
        std::unique_ptr<CSLGUnit> unit(new (std::nothrow) CSLGUnit);
        if (!unit)
            return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - ユニット情報のメモリの確保に失敗しました。",
                                 kReadData);
        SetUpLoadedUnit(*unit, CSLGSaveRecord(std::move(bytes)), enemy);
        // Units are added behind whatever the list already holds. The side must be empty
        // beforehand, because RelinkPlayerUnits takes the first six of the player's list as units
        // 1 to 6.
        side.units.AppendToSideList(unit.release());
    }
    return S_OK;
}

HRESULT SetupUnitOfLoadData()
{
    for (const bool enemy : {false, true}) {
        CSLGSide& side = g_SLGUnitCtrl.Side(enemy);
        int partyIndex = 0;
        // Characters in the outside list are not visited, as they sit in no unit.
        for (CSLGCharacter* chara = side.party.next; chara; chara = chara->next, ++partyIndex) {
            const int number = chara->GetUnitNumber();
            // A number of 0 or below means the character belongs to no unit.
            if (number <= 0)
                continue;
            CSLGUnit* unit = side.units.sideNext;
            while (unit && unit->number != static_cast<DWORD>(number))
                unit = unit->sideNext;
            if (!unit)
                return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                                     "%s - 指定された番号のユニットは存在していません。(%d/2) (nPartyIndex : %d)",
                                     "SetupUnitOfLoadData", enemy ? 2 : 1, partyIndex);
            // The role number serves as the slot, so a character returns to the seat it had when
            // saved.
            if (const HRESULT hr = unit->SetChara(chara, static_cast<UINT>(chara->GetRoleNumber())); FAILED(hr))
                return hr;
        }
    }
    g_SLGUnitCtrl.RelinkPlayerUnits();
    // The acting unit must already be restored in g_SLGCtrl here; otherwise the test below cannot
    // leave it out of the place it is acting in.
    const CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit();
    for (const bool enemy : {false, true})
        for (CSLGUnit* unit = g_SLGUnitCtrl.Side(enemy).units.sideNext; unit; unit = unit->sideNext) {
            // Places of a map that is not open have no room lists to join.
            if (!unit->place || !unit->place->data || (unit == acting && unit->place == g_SLGCtrl.activePlace))
                continue;
            if (const HRESULT hr = SetUnitPlace(unit, unit->place, 2); FAILED(hr))
                return hr;
        }
    return S_OK;
}
