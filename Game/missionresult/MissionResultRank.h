#pragma once
// The rank tables of the mission result: per difficulty a record table in
// "MRBin.arc" of the three IT limits and four mana rewards of each mission.

#include "Game/datachara/RecordFields.h"
#include "Lib/app/LsBinaryLoaderArray.h"

constexpr char MISSION_RESULT_ARCHIVE[] = "MRBin.arc";
constexpr int MISSION_RANK_COUNT = 4;
constexpr int MISSION_RANK_LIMITS = MISSION_RANK_COUNT - 1;

// The content of difficulty 0..2; null for any other.
LPCSTR MissionRankTableName(int difficulty);

class CMissionResultBinary : public TRecordFields<ILsBinaryLoader> {
public:
    DWORD GetRecordSize() const override { return 34; }
    LPCSTR GetArchiveName() const override { return MISSION_RESULT_ARCHIVE; }
    LPCSTR GetArchiveNameByNumber() const override { return MISSION_RESULT_ARCHIVE; }
    HRESULT ReadRecord(IRFile& file) override;
    HRESULT WriteSave(IRWFile& file) override;
    HRESULT ReadSave(IRFile& file) override;
    HRESULT CopyFrom(const ILsBinaryLoader& other) override;

    DWORD missionId = 0;
    // The IT count below limit r gives rank r; at or past the last limit rank 3.
    DWORD limits[MISSION_RANK_LIMITS] = {};
    int rewards[MISSION_RANK_COUNT] = {};
};

// The whole table of one difficulty, read from its start.
class CMissionResultLoader : public ILsBinaryLoaderArray<CMissionResultBinary> {
public:
    DWORD GetRecordSize() const override { return 0; }
    LPCSTR GetArchiveName() const override { return m_archiveName; }
    LPCSTR GetArchiveNameByNumber() const override { return m_archiveName; }

private:
    LPCSTR m_archiveName = MISSION_RESULT_ARCHIVE;
};

// The first row of the mission decides: rank and reward of the IT count; false without a row.
bool FindMissionRank(const CMissionResultLoader& table, DWORD missionId, DWORD itCount, int* rank, int* reward);
