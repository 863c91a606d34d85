#pragma once
// The game data tables that start-up loads: each a record table in an
// archive. Their record classes belong to the game data; until they exist a
// table checks its header and keeps the size of its records.

#include "Lib/app/LsBinaryLoader.h"

constexpr char GAME_DATA_ARCHIVE[] = "Info000.zpak";
constexpr char SKILL_DATA_ARCHIVE[] = "Info001.zpak";

class CGameDataTable : public ILsBinaryLoader {
public:
    explicit CGameDataTable(LPCSTR archive = GAME_DATA_ARCHIVE) : m_archive(archive) {}

    DWORD GetRecordSize() const override { return 1; }
    void SetDataSize(DWORD bytes) override { m_dataSize = bytes; }
    LPCSTR GetArchiveName() const override { return m_archive; }
    LPCSTR GetArchiveNameByNumber() const override { return m_archive; }
    HRESULT ReadRecord(IRFile&) override { return S_OK; }
    HRESULT WriteSave(IRWFile&) override { return E_NOTIMPL; }
    HRESULT ReadSave(IRFile&) override { return E_NOTIMPL; }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    DWORD DataSize() const { return m_dataSize; }

private:
    LPCSTR m_archive;
    DWORD m_dataSize = 0;
};

// The skill tables and lists live in their own archive, loaded by content number.
class CSkillTable : public CGameDataTable {
public:
    CSkillTable() : CGameDataTable(SKILL_DATA_ARCHIVE) {}
};

constexpr UINT SKILL_TABLE_COUNT = 47;
constexpr UINT PERMANENT_WILL_SKILL_LIST_COUNT = 14;

extern CGameDataTable g_FilterIndexArray;
extern CGameDataTable g_ChargeManaArray;
// Contents 0 to 46 of their archive, by number.
extern CSkillTable g_SkillArrays[SKILL_TABLE_COUNT];
// Contents 47 to 60, by number.
extern CSkillTable g_SkillPermanentWillLists[PERMANENT_WILL_SKILL_LIST_COUNT];
extern CGameDataTable g_OrihalconNameBinany;

// "mp%003d.bin" of the mission into the party table; a failure is recorded as
// the run's fatal error.
HRESULT LoadMissonEMPartyInfo(UINT mission);
// "Architect001.bin" to "Architect004.bin", "building_001.bin" to
// "building_012.bin" and "PermanentWill.bin".
HRESULT LoadArchitectTables();
HRESULT LoadBuildingTables();
HRESULT LoadPermanentWillTable();
