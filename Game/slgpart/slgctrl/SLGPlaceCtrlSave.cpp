/*
 * Saves and restores the place lists of all map entries. The file holds one PLCE count, then for
 * each map a PLCC record with its name and place count, followed by that many PLCD place records;
 * Read must take them in the order in which Write puts them. Pointers between places are stored as
 * names and found again once a map's places all exist. Links, place data and units are not in
 * these records: links and data come back when MakePlaceList builds the map and carries the loaded
 * state over by name.
 */
#include <new>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGSave.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kRead[] = "CSLGPlaseCtrlSave::Read";
constexpr char kWrite[] = "CSLGPlaseCtrlSave::Write";

// Offsets in the map and place records.
enum : DWORD {
    // The offsets are the file layout, so changing one breaks existing saves. Arrays follow each
    // other without gaps: eight extra words from 76 end at 108, eight 12-byte buildings end at
    // 204, eight 8-byte constructions end at 268. The level of building slot 2 is therefore at 108
    // + 24 + 4 = 136. The name field ends at 65, and the flags start at 68.
    kMapName = 0,
    kMapPlaceCount = 260,
    kPlaceName = 0,
    kPlaceNameField = 65,
    kFlags = 68,
    kOwner = 72,
    kExtraWords = 76,
    kBuildings = 108,
    kConstructions = 204,
    kProtection = 268,
};

// The least bytes a place list's records take in the file.
constexpr ULONGLONG kMapRecordBytes = SLG_SAVE_MAP_SIZE + SLG_CHUNK_FRAME_SIZE;
// Record and frame together, so that a stored count can be held against the file before memory is
// taken for it.
constexpr ULONGLONG kPlaceRecordBytes = SLG_SAVE_PLACE_SIZE + SLG_CHUNK_FRAME_SIZE;

// Must mirror SetUpLoadedPlace field by field, with the same offsets and the same signed or
// unsigned access.
CSLGSaveRecord PlaceRecord(const CSLGPlace& place)
{
    CSLGSaveRecord record(SLG_SAVE_PLACE_SIZE);
    record.PutText(kPlaceName, kPlaceNameField, place.GetName());
    record.PutDword(kFlags, place.flags);
    record.PutInt(kOwner, place.owner);
    for (DWORD i = 0; i < SLG_PLACE_BUILDINGS; ++i) {
        record.PutInt(kExtraWords + 4 * i, place.extraWords[i]);
        record.PutDword(kBuildings + 12 * i, place.buildings[i].word);
        record.PutInt(kBuildings + 12 * i + 4, place.buildings[i].level);
        record.PutInt(kBuildings + 12 * i + 8, place.buildings[i].third);
        record.PutDword(kConstructions + 8 * i, place.constructions[i].progress);
        record.PutDword(kConstructions + 8 * i + 4, place.constructions[i].target);
    }
    // The index of the name field is the link index, which ties the protection to its link. A link
    // without protection writes no name.
    for (DWORD l = 0; l < SLG_PLACE_LINKS; ++l)
        if (const CSLGPlace* const other = place.protection[l])
            record.PutText(kProtection + SLG_SAVE_NAME_FIELD * l, SLG_SAVE_NAME_FIELD, other->GetName());
    return record;
}

// Protection is left null here, because the places it names may not have been read yet;
// SetupPlaseInfo fills it afterwards.
void SetUpLoadedPlace(CSLGPlace& place, SLGMapEntry& entry, const CSLGSaveRecord& record)
{
    place.mapEntry = &entry;
    record.Text(kPlaceName, kPlaceNameField, place.name, sizeof place.name);
    place.flags = record.Dword(kFlags);
    place.owner = record.Int(kOwner);
    for (DWORD i = 0; i < SLG_PLACE_BUILDINGS; ++i) {
        place.extraWords[i] = record.Int(kExtraWords + 4 * i);
        place.buildings[i] = {record.Dword(kBuildings + 12 * i), record.Int(kBuildings + 12 * i + 4),
                              record.Int(kBuildings + 12 * i + 8)};
        place.constructions[i] = {record.Dword(kConstructions + 8 * i), record.Dword(kConstructions + 8 * i + 4)};
    }
}

CSLGPlace* FindInEntry(const SLGMapEntry& entry, const std::string& name)
{
    // An empty name stands for no protection, and must not match a place whose own name is empty.
    if (name.empty())
        return nullptr;
    for (int i = 0; i < entry.count; ++i)
        if (name == entry.places[i].name)
            return &entry.places[i];
    return nullptr;
}

}  // namespace

HRESULT CSLGPlaseCtrlSave::Write(IRWFile* const file)
{
    if (FAILED(Write_Head(file)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ヘッダの書き込みに失敗しました。", kWrite);
    // Each map's count record goes directly before its places, as Read needs the count to know how
    // many to take. The first failure ends the writing, and what was written before it stays in
    // the file.
    for (int entry = 0; entry < g_SLGPlaceCtrl.GetMapEntryCount(); ++entry) {
        if (FAILED(Write_Ctrl(file, entry)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - データの書き込みに失敗しました。", kWrite);
        if (FAILED(Write_Data(file, entry)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - Write_Data() の実行に失敗しました。", kWrite);
    }
    return S_OK;
}

HRESULT CSLGPlaseCtrlSave::Write_Head(IRWFile* const file)
{
    return SLGWriteSaveCount("PLCE", file, static_cast<DWORD>(g_SLGPlaceCtrl.GetMapEntryCount()),
                             "CSLGPlaseCtrlSave::Write_Head");
}

HRESULT CSLGPlaseCtrlSave::Write_Ctrl(IRWFile* const file, const int entry)
{
    const SLGMapEntry& map = g_SLGPlaceCtrl.GetMapEntry(entry);
    CSLGSaveRecord record(SLG_SAVE_MAP_SIZE);
    record.PutText(kMapName, SLG_MAP_NAME_SIZE, map.name);
    // Write_Data loops over the same count, which keeps the stated number and the records that
    // follow in step.
    record.PutInt(kMapPlaceCount, map.count);
    if (FAILED(record.Write("PLCC", file)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - SLGWriteSaveData_Common() の実行に失敗しました。",
                             "CSLGPlaseCtrlSave::Write_Ctrl");
    return S_OK;
}

HRESULT CSLGPlaseCtrlSave::Write_Data(IRWFile* const file, const int entry)
{
    const SLGMapEntry& map = g_SLGPlaceCtrl.GetMapEntry(entry);
    for (int i = 0; i < map.count; ++i)
        if (FAILED(PlaceRecord(map.places[i]).Write("PLCD", file)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                                 "%s - SLGWriteSaveData_Common() の実行に失敗しました。",
                                 "CSLGPlaseCtrlSave::Write_Data");
    return S_OK;
}

HRESULT CSLGPlaseCtrlSave::Read(IRFile* const file)
{
    DWORD entries = 0;
    if (FAILED(SLGReadSaveCount(file, "PLCE", &entries, kRead)))
        return E_FAIL;
    // Checked before MakePlaseStateSet, so a count that does not fit is refused while the present
    // maps are still in place.
    if (!SLGCountFits(file, entries, kMapRecordBytes))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ヘッダの読み込みに失敗しました。", kRead);
    // Drops all present maps. If a later step fails, the entries read so far stay filled and the
    // rest stay blank.
    if (FAILED(g_SLGPlaceCtrl.MakePlaseStateSet(static_cast<int>(entries))))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - MakePlaseStateSet() の実行に失敗。", kRead);
    for (DWORD entry = 0; entry < entries; ++entry) {
        std::vector<BYTE> map;
        DWORD placeCount = 0;
        if (FAILED(Read_Ctrl(file, static_cast<int>(entry), &map, &placeCount)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - データのロードに失敗。", kRead);
        std::vector<std::vector<BYTE>> places;
        if (FAILED(Read_Data(file, placeCount, &places)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - データのロードに失敗。", kRead);
        if (const HRESULT hr = SetupPlaseInfo(static_cast<int>(entry), map, places); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - SetupPlaseInfo() の実行に失敗。", kRead);
    }
    return S_OK;
}

// The entry index serves only the error report, which counts from 1; the place count goes back to
// the caller for Read_Data.
HRESULT CSLGPlaseCtrlSave::Read_Ctrl(IRFile* const file, const int entry, std::vector<BYTE>* const map,
                                     DWORD* const placeCount)
{
    if (FAILED(SLGReadSaveData_Common(SLG_SAVE_MAP_SIZE, file, "PLCC", map)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - データのロードに失敗。[%d]",
                             "CSLGPlaseCtrlSave::Read_Ctrl", entry + 1);
    *placeCount = CSLGSaveRecord(*map).Dword(kMapPlaceCount);
    return S_OK;
}

HRESULT CSLGPlaseCtrlSave::Read_Data(IRFile* const file, const DWORD placeCount,
                                     std::vector<std::vector<BYTE>>* const records)
{
    constexpr char kReadData[] = "CSLGPlaseCtrlSave::Read_Data";
    // The count comes from the file, so it is tested before the list below is sized by it.
    if (!SLGCountFits(file, placeCount, kPlaceRecordBytes))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - new SPlaceWriteData[%d] の実行に失敗。", kReadData,
                             static_cast<int>(placeCount));
    // One empty buffer per place, each filled by its own read; a count of 0 gives an empty list
    // and still succeeds.
    records->assign(placeCount, {});
    for (DWORD i = 0; i < placeCount; ++i)
        if (FAILED(SLGReadSaveData_Common(SLG_SAVE_PLACE_SIZE, file, "PLCD", &(*records)[i])))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - データのロードにに失敗。[%d/%d]", kReadData,
                                 static_cast<int>(i + 1), static_cast<int>(placeCount));
    return S_OK;
}

HRESULT CSLGPlaseCtrlSave::SetupPlaseInfo(const int entry, const std::vector<BYTE>& map,
                                          const std::vector<std::vector<BYTE>>& places)
{
    SLGMapEntry& target = g_SLGPlaceCtrl.GetMapEntry(entry);
    const CSLGSaveRecord mapRecord(map);
    mapRecord.Text(kMapName, SLG_MAP_NAME_SIZE, target.name, sizeof target.name);
    const int count = static_cast<int>(places.size());
    // For a map without places this asks for an array of length 0, which still gives a non-null
    // pointer, so null here means that the allocation failed.
    target.places.reset(new (std::nothrow) CSLGPlace[places.size()]);
    if (!target.places)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - CSLGPlace[%d] の実行に失敗。",
                             "CSLGPlaseCtrlSave::SetupPlaseInfo", count);
    // Set after the allocation has succeeded, so the count does not claim places that do not
    // exist. FindInEntry also depends on it.
    target.count = count;
    for (int i = 0; i < count; ++i)
        SetUpLoadedPlace(target.places[i], target, CSLGSaveRecord(places[static_cast<size_t>(i)]));
    // A second pass over the same records, once all names are set: place 0 may be protected by
    // place 5, which the first pass reaches later. A name not found in this map gives null.
    for (int i = 0; i < count; ++i) {
        const CSLGSaveRecord record(places[static_cast<size_t>(i)]);
        for (DWORD l = 0; l < SLG_PLACE_LINKS; ++l)
            target.places[i].protection[l] =
                FindInEntry(target, record.Text(kProtection + SLG_SAVE_NAME_FIELD * l, SLG_SAVE_NAME_FIELD));
    }
    return S_OK;
}
