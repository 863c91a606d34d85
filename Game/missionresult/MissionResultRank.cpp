/*
 * Turns a mission's IT count into a rank and a reward. GetRunk picks the table of the current
 * difficulty, loads it from the archive and lets FindMissionRank search it; ReadRecord defines how
 * a row is laid out in the file. The table is local to GetRunk, so each call that gets that far
 * loads it afresh.
 */
#include "Game/missionresult/MissionResultRank.h"

#include <iterator>

#include "Common/SaveControl/GameDifficulty.h"
#include "Game/missionresult/MissionResult.h"
#include "Game/slgpart/SLGMain.h"

namespace {

constexpr char kGetRunk[] = "CWork_MissionResult::GetRunk";
constexpr LPCSTR kTableNames[] = {"MRBin_N.bin", "MRBin_H.bin", "MRBin_SH.bin"};

// Takes the caller's location so that the report points at the method that was called, not at this
// helper.
HRESULT Unsupported(const SourceLocation& where)
{
    ReportError(where);
    return E_NOTIMPL;
}

}  // namespace

LPCSTR MissionRankTableName(const int difficulty)
{
    return difficulty >= 0 && difficulty < static_cast<int>(std::size(kTableNames)) ? kTableNames[difficulty]
                                                                                       : nullptr;
}

HRESULT CMissionResultBinary::ReadRecord(IRFile& file)
{
    return ReadFields(SRC_LOC, file, [this](auto& io) {
        io(missionId);
        // Limits and rewards alternate in the file. The fourth reward follows alone, because the
        // last rank has no upper limit.
        for (int r = 0; r < MISSION_RANK_LIMITS; ++r) {
            io(limits[r]);
            io(rewards[r]);
        }
        io(rewards[MISSION_RANK_LIMITS]);
    });
}

HRESULT CMissionResultBinary::WriteSave(IRWFile&)
{
    return Unsupported(SRC_LOC);
}

HRESULT CMissionResultBinary::ReadSave(IRFile&)
{
    return Unsupported(SRC_LOC);
}

HRESULT CMissionResultBinary::CopyFrom(const ILsBinaryLoader&)
{
    return Unsupported(SRC_LOC);
}

bool FindMissionRank(const CMissionResultLoader& table, const DWORD missionId, const DWORD itCount, int* const rank,
                     int* const reward)
{
    for (DWORD i = 0; i < table.GetCount(); ++i) {
        const CMissionResultBinary& row = *table.GetRecord(i);
        if (row.missionId != missionId)
            continue;
        // Relies on rising limits. With limits 10, 20 and 30, a count of 9 stops at rank 0, 20
        // passes two limits and gives rank 2, and 30 passes all three and gives rank 3.
        int r = 0;
        while (r < MISSION_RANK_LIMITS && itCount >= row.limits[r])
            ++r;
        *rank = r;
        *reward = row.rewards[r];
        return true;
    }
    return false;
}

HRESULT CWork_MissionResult::GetRunk(int* const rank, int* const reward, const int missionId, const DWORD itCount)
{
    // Tested while still signed: after the cast to DWORD below, a negative id would be a huge
    // number. The outputs are written only on success.
    if (missionId < 1)
        return SlgMainReport(SRC_LOC, FALSE, E_INVALIDARG, "%s - 指定されたミッションＩＤが不正。( ミッション : %d )",
                                 kGetRunk, missionId);
    const int difficulty = GetGameDifficulty();
    const LPCSTR content = MissionRankTableName(difficulty);
    if (!content)
        return SlgMainReport(SRC_LOC, FALSE, E_FAIL, "%s - 設定されている難易度がおかしい。( 難易度 : %d )", kGetRunk,
                                 difficulty);
    CMissionResultLoader table;
    if (const HRESULT hr = table.LoadFromArchive(content, 0); FAILED(hr))
        return SlgMainReport(SRC_LOC, FALSE, hr, "%s - Zpak ファイルの展開に失敗しました。( %s@%s )", kGetRunk,
                                 MISSION_RESULT_ARCHIVE, content);
    if (table.GetCount() == 0)
        return SlgMainReport(SRC_LOC, FALSE, E_FAIL, "%s - アーカイブ中にデータが存在しません", kGetRunk);
    if (!FindMissionRank(table, static_cast<DWORD>(missionId), itCount, rank, reward))
        return SlgMainReport(SRC_LOC, FALSE, E_FAIL,
                                 "%s - アーカイブ中対応したミッションのデータが存在しません。 ( MIssionID : %d )",
                                 kGetRunk, missionId);
    return S_OK;
}
