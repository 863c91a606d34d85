#include <gtest/gtest.h>

#include <vector>

#include "Game/Ai/RoleChangeAI.h"
#include "Lib/app/GameResult.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "support/BattleCast.h"
#include "support/DataFolder.h"
#include "support/ReportRecorder.h"

namespace {

// The requirements keep the order given, which is the order the roles are later filled in.
RoleChangeAIRow Row(WORD routine, WORD practice, DWORD parameter, const RoleChangeAIRequirementRow (&requirements)[3])
{
    RoleChangeAIRow row;
    row.routine = routine;
    row.practice = practice;
    row.practiceParam = parameter;
    for (int i = 0; i < 3; ++i)
        row.requirements[i] = requirements[i];
    return row;
}

// Each requirement is role, procedure, parameter. Every row names roles 0, 1 and 2 once but in a
// different order, and the large parameters would expose a swapped byte or a cut to 16 bits.
const std::vector<RoleChangeAIRow> kTwoRoutines = {
    Row(1, 9, 0x89ABCDEF, {{2, 27, 0x01020304}, {0, 1, 5}, {1, 13, 0xFFFFFFFF}}),
    Row(2, 0, 0, {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}}),
    Row(1, 11, 0, {{1, 3, 0}, {2, 4, 50}, {0, 5, 60}}),
};

class RoleChangeAIFrameTest : public ::testing::Test {
protected:
    HRESULT LoadRows(const std::vector<RoleChangeAIRow>& rows, const AIRoutineDamage& damage = {})
    {
        RoleChangeAIArchive(rows, damage).Write(data.Host("type000.bin"));
        return ai.Load("type000.bin", "rcai.bin");
    }

    DataFolder data;
    ReportRecorder reports;
    CRoleChangeAI ai;
};

TEST_F(RoleChangeAIFrameTest, LoadsEveryFieldInFileOrder)
{
    EXPECT_STREQ(ai.GetArchiveName(), "???");
    ASSERT_EQ(LoadRows(kTwoRoutines), S_OK);
    EXPECT_STREQ(ai.GetArchiveName(), "type000.bin");
    EXPECT_STREQ(ai.GetContentName(), "rcai.bin");
    ASSERT_NE(ai.HasRoutine(2), nullptr);
    EXPECT_EQ(ai.HasRoutine(3), nullptr);
    const std::vector<CRoleChangeAIEntry>& entries = ai.HasRoutine(1)->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].practice, 9);
    EXPECT_EQ(entries[0].practiceParameter, 0x89ABCDEFu);
    EXPECT_EQ(entries[0].requirements[0].role, 2);
    EXPECT_EQ(entries[0].requirements[0].procedure, 27);
    EXPECT_EQ(entries[0].requirements[0].parameter, 0x01020304u);
    EXPECT_EQ(entries[0].requirements[1].role, 0);
    EXPECT_EQ(entries[0].requirements[2].procedure, 13);
    EXPECT_EQ(entries[0].requirements[2].parameter, 0xFFFFFFFFu);
    EXPECT_EQ(entries[1].practice, 11);
    EXPECT_EQ(entries[1].requirements[1].parameter, 50u);
}

TEST_F(RoleChangeAIFrameTest, EveryFailureLeavesTheFrameEmpty)
{
    // The last two cases have undamaged files with bad contents: the three requirements must name
    // three different roles, each from 0 to 2.
    const struct {
        const char* what;
        std::vector<RoleChangeAIRow> rows;
        AIRoutineDamage damage;
        HRESULT expected;
    } cases[] = {
        {"a part record", kTwoRoutines, {.extraBytes = 17}, E_FAIL},
        {"a wrong CRC", kTwoRoutines, {.badCrcRecord = 2}, E_DAMAGED_DATA},
        {"routine id 0", kTwoRoutines, {.zeroIdRecord = 1}, E_INVALIDARG},
        {"the 1001st entry", kTwoRoutines, {.fillFirstRoutineTo = AI_ROUTINE_ENTRY_LIMIT + 1}, E_FAIL},
        {"a role twice", {kTwoRoutines[0], Row(1, 0, 0, {{0, 1, 0}, {2, 1, 0}, {0, 1, 0}})}, {}, E_DAMAGED_DATA},
        {"role 3", {Row(1, 0, 0, {{0, 1, 0}, {1, 1, 0}, {3, 1, 0}})}, {}, E_DAMAGED_DATA},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(LoadRows(kTwoRoutines), S_OK);
        EXPECT_EQ(LoadRows(c.rows, c.damage), c.expected) << c.what;
        EXPECT_EQ(ai.GetRoutineCount(), 0u) << c.what;
        EXPECT_STREQ(ai.GetArchiveName(), "???") << c.what;
        EXPECT_STREQ(ai.GetContentName(), "???") << c.what;
    }
    AIRoutineDamage full;
    full.fillFirstRoutineTo = AI_ROUTINE_ENTRY_LIMIT;
    ASSERT_EQ(LoadRows(kTwoRoutines, full), S_OK);
    EXPECT_EQ(ai.HasRoutine(1)->Entries().size(), AI_ROUTINE_ENTRY_LIMIT);

    EXPECT_EQ(ai.Load(nullptr, "rcai.bin"), E_INVALIDARG);
    EXPECT_EQ(ai.Load("type000.bin", nullptr), E_INVALIDARG);
    EXPECT_EQ(ai.GetRoutineCount(), 0u);
    EXPECT_TRUE(FAILED(ai.Load("type000.bin", "other.bin")));
}

TEST_F(RoleChangeAIFrameTest, ALoadedRoutineRearrangesASide)
{
    // Role 2 takes the member with the fewest hit points, role 0 the one with the most.
    ASSERT_EQ(LoadRows({Row(4, 0, 0, {{2, 3, 0}, {0, 2, 0}, {1, 1, 0}})}), S_OK);
    BattleCast cast;
    const int hp[3] = {50, 80, 90};
    for (int i = 0; i < 6; ++i) {
        cast.Chara(i, i < 3 ? hp[i] : 100);
        cast.Give(i, 0, 0, RoleSkill(1));
        cast.Give(i, 2, 0, RoleSkill(3));
    }
    CRoleChangeRequest request;
    const CFlowSide sideA = cast.Side(0, true);
    const CFlowSide sideB = cast.Side(3, false);
    for (int role = 0; role < 3; ++role) {
        request.sideA.slots[role] = sideA.slots[role];
        request.sideB.slots[role] = sideB.slots[role];
    }
    request.routineId = 4;
    int members[3] = {};
    // The lambda captures nothing and writes its result through the context, here the members
    // array.
    request.roleCallback = [](int a, int b, int c, void* context) {
        int* const out = static_cast<int*>(context);
        out[0] = a;
        out[1] = b;
        out[2] = c;
        return S_OK;
    };
    request.roleContext = members;
    ASSERT_EQ(ai.Execute(&request), S_OK);
    EXPECT_EQ(members[0], 2);
    EXPECT_EQ(members[1], 1);
    EXPECT_EQ(members[2], 0);
    // sideA still holds the slots from before the run, so this shows the two ends swapped in the
    // request itself.
    EXPECT_EQ(request.sideA.slots[0], sideA.slots[2]);
    EXPECT_EQ(request.sideA.slots[2], sideA.slots[0]);
}

}  // namespace
