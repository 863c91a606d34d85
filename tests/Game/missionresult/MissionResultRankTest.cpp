/*
 * Checks how CWork_MissionResult::GetRunk turns a mission number and a value into a rank and a
 * reward. Tests write one rank table per difficulty into the result archive, set the global
 * difficulty that picks the table, and call GetRunk. On failure they expect the HRESULT, a report
 * and a fatal error that ShowExitError then displays.
 */
#include "Game/missionresult/MissionResultRank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SaveControl/GameDifficulty.h"
#include "Game/missionresult/MissionResult.h"
#include "Lib/app/GameResult.h"
#include "fixtures/MissionResultWriter.h"
#include "support/DataFolder.h"
#include "support/TaskTreeTest.h"

namespace {

// The mission number, three limits and four rewards: the limits split the values into four ranks,
// and the rank is the index of the reward.
const MissionRankRow kMission1{1, {100, 200, 300}, {10, 20, 30, 40}};

class MissionResultRankTest : public TaskTreeTest {
protected:
    void TearDown() override
    {
        // The difficulty is global and would otherwise carry over into the next test.
        SetGameDifficulty(0);
        TaskTreeTest::TearDown();
    }
    void WriteTables(const std::vector<std::vector<BYTE>>& tables) const
    {
        // The position in the list decides the difficulty: table 0 is read at difficulty 0, table
        // 1 at 1 and table 2 at 2.
        data.WriteBytes(MISSION_RESULT_ARCHIVE, MissionResultArchive(tables, {}));
    }
    // Has a pending fatal error displayed and looks for a recorded box. The boxes are cleared so
    // that one case cannot answer for the next.
    bool FatalErrorShown()
    {
        ShowExitError(nullptr);
        const bool shown = !exitBoxes.empty();
        exitBoxes.clear();
        return shown;
    }

    DataFolder data;
};

TEST_F(MissionResultRankTest, TheLimitsAreTestedInOrderWithoutSign)
{
    const MissionRankRow equalLimits{2, {100, 100, 300}, {1, 2, 3, 4}};
    const MissionRankRow fallingLimits{3, {100, 50, 300}, {1, 2, 3, 4}};
    WriteTables({MissionRankTable({kMission1, equalLimits, fallingLimits}).Content()});
    // The rank is the index of the first limit above the value, or 3 if there is none. With limits
    // 100, 200, 300 the value 199 gives rank 1 and reward 20, and with 100, 100, 300 the value 100
    // skips rank 1. As a signed number 0xFFFFFFFF would be -1 and give rank 0, so the expected 3
    // proves the unsigned comparison.
    const struct {
        int mission;
        DWORD it;
        int rank;
        int reward;
    } cases[] = {
        {1, 0, 0, 10},   {1, 99, 0, 10},  {1, 100, 1, 20}, {1, 199, 1, 20},         {1, 200, 2, 30},
        {1, 299, 2, 30}, {1, 300, 3, 40}, {2, 99, 0, 1},   {2, 100, 2, 3},          {2, 299, 2, 3},
        {3, 100, 2, 3},  {3, 49, 0, 1},   {1, 0xFFFFFFFFu, 3, 40},
    };
    for (const auto& c : cases) {
        int rank = -1;
        int reward = -1;
        EXPECT_EQ(CWork_MissionResult::GetRunk(&rank, &reward, c.mission, c.it), S_OK) << c.mission << " " << c.it;
        EXPECT_EQ(rank, c.rank) << c.mission << " " << c.it;
        EXPECT_EQ(reward, c.reward) << c.mission << " " << c.it;
    }
    EXPECT_FALSE(FatalErrorShown());
}

TEST_F(MissionResultRankTest, EachDifficultyReadsItsTableTheFirstRowCountsAndAPartialRecordIsNotRead)
{
    std::vector<std::vector<BYTE>> tables;
    for (int d = 0; d < 3; ++d) {
        const MissionRankRow row{7, {10, 20, 30}, {d * 100, d * 100 + 1, d * 100 + 2, d * 100 + 3}};
        // Has the same mission number but comes second. If it were used, the value 25 would pass
        // its three limits and give rank 3 and reward -1.
        const MissionRankRow later{7, {1, 2, 3}, {-1, -1, -1, -1}};
        tables.push_back(MissionRankTable({row, later}).Content());
    }
    // Adds 20 bytes that do not make up a full record; the table must still load.
    tables[2].resize(tables[2].size() + 20, 0xEE);
    WriteTables(tables);
    for (int d = 0; d < 3; ++d) {
        SetGameDifficulty(d);
        int rank = -1;
        int reward = -1;
        ASSERT_EQ(CWork_MissionResult::GetRunk(&rank, &reward, 7, 25), S_OK) << d;
        EXPECT_EQ(rank, 2);
        // The value 25 lies between the limits 20 and 30, so the rank is 2 and the rewards are 2,
        // 102 and 202, which shows that each difficulty read its own table.
        EXPECT_EQ(reward, d * 100 + 2);
    }
    EXPECT_FALSE(FatalErrorShown());
}

TEST_F(MissionResultRankTest, BadInputFailsWithItsMessageAsTheRunsFatalError)
{
    const std::vector<BYTE> good = MissionRankTable({kMission1}).Content();
    const RecordTableWriter written = MissionRankTable({kMission1});
    std::vector<BYTE> brokenCrc = written.Content();
    brokenCrc[written.RecordStart(0) + 5] ^= 0x40;
    const std::vector<BYTE> headerOnly = MissionRankTable({}).Content();
    // Cuts a table without rows down to its first 10 bytes, so that not even the header is
    // complete.
    const std::vector<BYTE> shortHeader(headerOnly.begin(), headerOnly.begin() + 10);
    // Difficulty 3 is tried with three tables present, so the number itself is what fails. The
    // later case with difficulty 1 and a single table covers a valid number whose table is
    // missing.
    const struct {
        const char* name;
        std::vector<std::vector<BYTE>> tables;
        int difficulty;
        int mission;
        HRESULT hr;
        const char* message;
    } cases[] = {
        {"mission id 0", {good}, 0, 0, E_INVALIDARG, "指定されたミッションＩＤが不正。( ミッション : 0 )"},
        {"mission id -3", {good}, 0, -3, E_INVALIDARG, "指定されたミッションＩＤが不正。( ミッション : -3 )"},
        {"difficulty 3", {good, good, good}, 3, 1, E_FAIL, "設定されている難易度がおかしい。( 難易度 : 3 )"},
        {"header only", {headerOnly}, 0, 1, E_FAIL, "アーカイブ中にデータが存在しません"},
        {"short header", {shortHeader}, 0, 1, E_DAMAGED_DATA, "Zpak ファイルの展開に失敗しました。( MRBin.arc@MRBin_N.bin )"},
        {"broken checksum", {brokenCrc}, 0, 1, E_DAMAGED_DATA, "Zpak ファイルの展開に失敗しました。"},
        {"no table of the difficulty", {good}, 1, 1, E_DAMAGED_DATA, "Zpak ファイルの展開に失敗しました。( MRBin.arc@MRBin_H.bin )"},
        {"no row of the mission", {good}, 0, 2, E_FAIL, "アーカイブ中対応したミッションのデータが存在しません。 ( MIssionID : 2 )"},
    };
    for (const auto& c : cases) {
        const std::string message = std::string("CWork_MissionResult::GetRunk - ") + c.message;
        // Reports pile up over the loop, so the test compares the count before and after the call
        // and expects exactly one more.
        const size_t before = reports.Count(message);
        WriteTables(c.tables);
        SetGameDifficulty(c.difficulty);
        int rank = -1;
        int reward = -1;
        const HRESULT hr = CWork_MissionResult::GetRunk(&rank, &reward, c.mission, 5);
        EXPECT_EQ(hr, c.hr) << c.name;
        EXPECT_EQ(reports.Count(message), before + 1) << c.name;
        EXPECT_TRUE(FatalErrorShown()) << c.name;
    }
}

}  // namespace
