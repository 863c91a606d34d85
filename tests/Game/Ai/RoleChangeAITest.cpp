/*
 * Tests how a role-change routine is carried out on a battle side, with entries added in memory
 * instead of loaded. Execute looks up the routine, applies the first entry whose practice holds,
 * fills the roles in the order of its requirements, tells the callbacks and rearranges the
 * request's side A. The fixture keeps what the callbacks were told in roles and columns, while
 * Arrangement reads the outcome from the slots. A test that changes hit points or gives skills
 * calls Rebind before it executes. The last two tests drive the working record and the bare frame
 * directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "Game/Ai/RoleChangeAI.h"
#include "Lib/app/GameResult.h"
#include "support/BattleCast.h"
#include "support/ReportRecorder.h"

namespace {

using Members = std::array<int, 3>;

struct Record {
    WORD routineId = 0;
    CRoleChangeAIEntry entry;
};

// Procedures and roles pair up by position: {2, 2, 1} with {0, 2, 1} fills role 0 by procedure 2,
// then role 2 by procedure 2, then role 1 by procedure 1. Requirement parameters are 0.
Record MakeRecord(WORD practice, DWORD parameter, const Members& procedures, const Members& roles = {0, 1, 2},
                  WORD routine = 1)
{
    Record record;
    record.routineId = routine;
    record.entry.practice = practice;
    record.entry.practiceParameter = parameter;
    for (int i = 0; i < 3; ++i)
        record.entry.requirements[i] = {static_cast<WORD>(roles[i]), static_cast<WORD>(procedures[i]), 0};
    return record;
}

HRESULT Add(CRoleChangeAIFrame& frame, const Record& record)
{
    return frame.AddEntry(record.routineId, record.entry);
}

// Side A of characters 0, 1, 2 and side B of 3, 4, 5, all standing with 10 mana.
class RoleChangeAITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i)
            cast.Chara(i);
        Rebind();
        request.routineId = 0x10001;  // the low 16 bits name the routine
        // The three numbers are the members given roles 0, 1 and 2; one record per call also shows
        // whether the callback ran at all.
        request.roleCallback = [](int a, int b, int c, void* context) {
            static_cast<RoleChangeAITest*>(context)->roles.push_back({a, b, c});
            return S_OK;
        };
        request.roleContext = this;
        request.skillCallback = [](int member, int column, void* context) {
            // Member and column; the third number is padding so that Members can be reused.
            static_cast<RoleChangeAITest*>(context)->columns.push_back({member, column, 0});
            return S_OK;
        };
        request.skillContext = this;
    }
    // Binds the battle characters again after the test changed their characters.
    void Rebind()
    {
        sideA = cast.Side(0, true);
        sideB = cast.Side(3, false);
        for (int i = 0; i < 6; ++i)
            cast.flows[i].AddMana(10);
        for (int role = 0; role < 3; ++role) {
            request.sideA.slots[role] = sideA.slots[role];
            request.sideB.slots[role] = sideB.slots[role];
        }
    }
    void AllRounderA()
    {
        // An all-rounder is one character standing in all three slots, marked by the flag.
        request.sideA.allRounder = 1;
        for (IBaseCharaInfo*& slot : request.sideA.slots)
            slot = &cast.flows[0];
    }
    Members Arrangement() const
    {
        // Matched by address. A slot holding none of the three characters reads as 0, so a 0 alone
        // does not prove that member 0 stands there.
        Members members{};
        for (int role = 0; role < 3; ++role)
            for (int m = 0; m < 3; ++m)
                if (request.sideA.slots[role] == &cast.flows[m])
                    members[role] = m;
        return members;
    }

    BattleCast cast;
    CFlowSide sideA, sideB;
    CRoleChangeRequest request;
    CRoleChangeAI ai;
    std::vector<Members> roles;
    std::vector<Members> columns;
    ReportRecorder reports;
};

TEST_F(RoleChangeAITest, ARoutineWhosePracticesFailChangesNothing)
{
    Add(ai, MakeRecord(7, 5, {2, 2, 2}));  // turn 5 only
    Add(ai, MakeRecord(10, 0, {2, 2, 2}));  // a turn limit only
    EXPECT_EQ(ai.Execute(&request), S_OK);
    EXPECT_TRUE(roles.empty());
    EXPECT_EQ(Arrangement(), (Members{0, 1, 2}));
}

TEST_F(RoleChangeAITest, RequirementsThatChooseNobodyKeepEveryRole)
{
    Add(ai, MakeRecord(0, 0, {7, 7, 7}));  // hit points at most 0
    EXPECT_EQ(ai.Execute(&request), S_OK);
    // The practice held, so the callback is called even though nothing moved.
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(roles[0], (Members{0, 1, 2}));
    EXPECT_EQ(Arrangement(), (Members{0, 1, 2}));
}

TEST_F(RoleChangeAITest, AMemberChosenEarlierIsNotFreeForLaterRoles)
{
    cast.charas[0].hp = 50;
    cast.charas[1].hp = 80;
    cast.charas[2].hp = 90;
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < 3; ++row)
            cast.Give(i, row, 0, ValuedSkill(0));
    Rebind();
    // Role 0 takes member 2 with 90 hit points, role 2 the best still free, member 1 with 80, and
    // role 1 is left with member 0.
    Add(ai, MakeRecord(0, 0, {2, 2, 1}, {0, 2, 1}));  // role 1 keeps its own member when free
    EXPECT_EQ(ai.Execute(&request), S_OK);
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(roles[0], (Members{2, 0, 1}));  // role 1's own member was taken: it gets the next free one
    EXPECT_EQ(Arrangement(), (Members{2, 0, 1}));
    EXPECT_TRUE(columns.empty());  // skill choice off
}

TEST_F(RoleChangeAITest, TheFirstEntryThatHoldsIsTheOnlyOneApplied)
{
    for (int i = 0; i < 3; ++i)
        cast.Give(i, 0, 0, ValuedSkill(0));
    cast.charas[0].hp = 80;
    Rebind();
    Add(ai, MakeRecord(8, 3, {2, 1, 1}));  // from turn 3
    Add(ai, MakeRecord(0, 0, {1, 1, 1}));
    // Belongs to routine 2 and must not be considered when routine 1 runs.
    Add(ai, MakeRecord(0, 0, {2, 1, 1}, {0, 1, 2}, 2));
    request.turnCounter = 2;
    EXPECT_EQ(ai.Execute(&request), S_OK);
    EXPECT_EQ(roles.back(), (Members{0, 1, 2}));
    request.turnCounter = 3;
    EXPECT_EQ(ai.Execute(&request), S_OK);
    // Role 0 takes member 1 with 100 against 80; role 1 finds its own member gone and gets 0; role
    // 2 keeps 2.
    EXPECT_EQ(roles.back(), (Members{1, 0, 2}));  // 1 and 2 stand at 100: the first keeps the tie
}

TEST_F(RoleChangeAITest, SkillChoiceHandsTheColumnsOver)
{
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < 3; ++row) {
            cast.Give(i, row, 0, ValuedSkill(0));
            cast.Give(i, row, 2, ValuedSkill(20));  // more than the 10 mana
            cast.charas[i].godBeast.selectedColumns[row] = 2;
        }
    cast.Give(1, 1, 1, ValuedSkill(10));
    Rebind();
    Add(ai, MakeRecord(0, 0, {7, 7, 7}));  // nobody: every role is filled with a chosen column
    request.skillChoice = 1;
    EXPECT_EQ(ai.Execute(&request), S_OK);
    EXPECT_EQ(roles.back(), (Members{0, 1, 2}));
    // Column 2 costs 20 and is passed over. Member 1 in role 1 gets column 1, since a cost of
    // exactly 10 still fits the 10 mana; the others fall back to column 0.
    EXPECT_EQ(columns, (std::vector<Members>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));

    // An all-rounder selects the columns itself, with no callback.
    roles.clear();
    columns.clear();
    AllRounderA();
    EXPECT_EQ(ai.Execute(&request), S_OK);
    EXPECT_TRUE(roles.empty());
    EXPECT_TRUE(columns.empty());
    EXPECT_EQ(cast.charas[0].godBeast.selectedColumns[0], 0);
    EXPECT_EQ(cast.charas[0].godBeast.selectedColumns[1], 0);

    // Without skill choice it changes nothing at all.
    cast.charas[0].godBeast.selectedColumns[1] = 2;
    request.skillChoice = 0;
    EXPECT_EQ(ai.Execute(&request), S_OK);
    EXPECT_TRUE(roles.empty());
    EXPECT_EQ(cast.charas[0].godBeast.selectedColumns[1], 2);
    EXPECT_EQ(request.sideA.slots[2], &cast.flows[0]);
}

TEST_F(RoleChangeAITest, RequestsAreChecked)
{
    Add(ai, MakeRecord(0, 0, {1, 1, 1}));
    EXPECT_EQ(ai.Execute(nullptr), E_INVALIDARG);

    const std::function<void(CRoleChangeRequest&)> faults[] = {
        [](CRoleChangeRequest& r) { r.sideA.slots[0] = r.sideA.slots[1] = r.sideA.slots[2] = nullptr; },
        [](CRoleChangeRequest& r) { r.sideB.slots[0] = r.sideB.slots[1] = r.sideB.slots[2] = nullptr; },
        [](CRoleChangeRequest& r) {
            // The flag does not excuse a gap: an all-rounder has to fill all three slots.
            r.sideA.allRounder = 1;
            r.sideA.slots[2] = nullptr;
        },
        [](CRoleChangeRequest& r) {
            r.sideB.allRounder = 1;
            r.sideB.slots[0] = nullptr;
        },
        [](CRoleChangeRequest& r) {
            r.skillChoice = 1;
            r.skillCallback = nullptr;
        },
    };
    for (const auto& fault : faults) {
        // Each fault works on a copy, so the faults do not add up and request stays valid for the
        // checks below.
        CRoleChangeRequest faulty = request;
        fault(faulty);
        EXPECT_EQ(ai.Execute(&faulty), E_INVALIDARG);
    }
    EXPECT_TRUE(roles.empty());

    request.routineId = 2;
    EXPECT_EQ(ai.Execute(&request), E_NOT_FOUND);
    CRoleChangeAIFrame bare;
    // A frame without SetProc is refused before the routine is looked up: routine 1 is missing
    // here too, yet the result is not E_NOT_FOUND.
    EXPECT_EQ(bare.Run(1, &request), E_OBJECT_MISSING);
}

TEST_F(RoleChangeAITest, AnErrorEndsTheRunAndKeepsTheArrangement)
{
    // Requirements 14 and 32 lie inside the table but end in E_NOTIMPL; requirement 33 and
    // practice 12 lie past their tables and give E_FAIL.
    const struct {
        const char* name;
        Record record;
        HRESULT hr;
    } cases[] = {
        {"requirement 14", MakeRecord(0, 0, {1, 14, 1}), E_NOTIMPL},
        {"requirement 32", MakeRecord(0, 0, {32, 1, 1}), E_NOTIMPL},
        {"a practice past the table", MakeRecord(12, 0, {1, 1, 1}), E_FAIL},
        {"a requirement past the table", MakeRecord(0, 0, {1, 33, 1}), E_FAIL},
    };
    for (const auto& c : cases) {
        CRoleChangeAI fresh;
        Add(fresh, c.record);
        Add(fresh, MakeRecord(0, 0, {1, 1, 1}));  // never reached
        EXPECT_EQ(fresh.Execute(&request), c.hr) << c.name;
        EXPECT_TRUE(roles.empty()) << c.name;
        EXPECT_EQ(Arrangement(), (Members{0, 1, 2})) << c.name;
    }
}

TEST_F(RoleChangeAITest, AFailingCallbackLeavesTheRequestsSideAsItWas)
{
    cast.charas[2].hp = 95;
    for (int i = 0; i < 3; ++i)
        cast.Give(i, 0, 0, ValuedSkill(0));
    Rebind();
    Add(ai, MakeRecord(0, 0, {3, 1, 1}));  // role 0 takes the member with the fewest hit points
    request.roleCallback = [](int, int, int, void*) { return E_ACCESSDENIED; };
    // The callback comes before the slots are written, and its error is returned as it is.
    EXPECT_EQ(ai.Execute(&request), E_ACCESSDENIED);
    EXPECT_EQ(Arrangement(), (Members{0, 1, 2}));
    request.roleCallback = nullptr;  // without a callback only the request changes
    EXPECT_EQ(ai.Execute(&request), S_OK);
    // Member 2 has 95 against 100, so role 0 takes it; role 1 keeps member 1 and role 2 gets
    // member 0.
    EXPECT_EQ(Arrangement(), (Members{2, 1, 0}));
}

TEST_F(RoleChangeAITest, ATwoCharacterSideWithoutTheAllRounderFlagIsNeverRearranged)
{
    request.sideA.slots[2] = nullptr;
    Add(ai, MakeRecord(0, 0, {1, 1, 1}));
    const size_t errors = reports.Count("error");
    // The request passes the argument check, as the side is not empty; the run itself then fails
    // with E_FAIL and reports an error.
    EXPECT_EQ(ai.Execute(&request), E_FAIL);
    EXPECT_GT(reports.Count("error"), errors);
    EXPECT_TRUE(roles.empty());
    EXPECT_EQ(request.sideA.slots[0], &cast.flows[0]);
    EXPECT_EQ(request.sideA.slots[1], &cast.flows[1]);
}

TEST(RoleChangeWorkTest, AssignRefusesTakenMembersAndRoles)
{
    ReportRecorder reports;
    CRoleChangeWork work;
    // The order 2, 0, 1 wraps round: after 2 comes 0, and after 1 comes 2 again.
    work.roleOrder[0] = 2;
    work.roleOrder[1] = 0;
    work.roleOrder[2] = 1;
    work.currentMembers[0] = 0;
    work.currentMembers[2] = 2;
    EXPECT_EQ(work.CountUnassigned(), 3);
    EXPECT_EQ(work.NextRole(2), 0);
    EXPECT_EQ(work.NextRole(1), 2);
    EXPECT_EQ(work.NextFreeMember(1), 2);  // role 1 has nobody: on round the order to role 2
    EXPECT_EQ(work.NextFreeMember(3), E_INVALIDARG);

    // Role 0 takes member 2. The refused calls after it change nothing, so two roles remain
    // unassigned.
    EXPECT_EQ(work.Assign(0, 2, 1), S_OK);
    EXPECT_EQ(work.Assign(1, 2, 0), E_OBJECT_EXISTS);  // chosen already
    EXPECT_EQ(work.Assign(0, 0, 0), E_OBJECT_EXISTS);  // the role is taken
    EXPECT_EQ(work.Assign(1, 1, 0), E_NOT_FOUND);      // not a current member
    EXPECT_EQ(work.Assign(1, -1, 0), E_NOT_FOUND);
    EXPECT_EQ(work.Assign(3, 0, 0), E_INVALIDARG);
    EXPECT_EQ(work.CountUnassigned(), 2);
    // Role 2's own member is taken, so the search moves on to role 0 and its member 0.
    EXPECT_EQ(work.NextFreeMember(2), 0);
    EXPECT_FALSE(work.IsMemberFree(2));

    const size_t errors = reports.Count("error");
    EXPECT_FALSE(work.IsMemberFree(-1));
    EXPECT_EQ(work.NextRole(-1), -1);
    // A negative member or role is answered with false or -1 plus an error report, two in all for
    // the two calls.
    EXPECT_EQ(reports.Count("error"), errors + 2);
}

TEST(RoleChangeFrameTest, SetProcNeedsAPracticeTableForItsCount)
{
    CRoleChangeAIFrame frame;
    EXPECT_EQ(frame.SetProc(nullptr, 1, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(frame.SetProc(nullptr, 0, nullptr, 5, RoleChangeAIApplyProc), S_OK);
    ASSERT_EQ(Add(frame, MakeRecord(0, 0, {1, 1, 1})), S_OK);
    CRoleChangeRequest request;
    EXPECT_EQ(frame.Run(1, &request), E_FAIL);  // practice 0 lies past an empty table
}

}  // namespace
