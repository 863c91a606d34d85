/*
 * Checks the steps that move characters between roles and the one that hands results back to the
 * units. Each test sets up members and skills on a cast, calls Begin, runs a step and reads the
 * outcome. Looking a character up by side and role follows the slots as they stand at that moment,
 * so tests that reorder a side save the members' addresses first and compare against those.
 */
#include <gtest/gtest.h>

#include "Game/battlepart/Turnflow/SkillEffects.h"
#include "Game/battlepart/Turnflow/TimingflowTask.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "support/DataFolder.h"
#include "support/FlowCast.h"

namespace {

constexpr int kA = 0;
constexpr int kB = 1;

// Three members on each side, each with a skill in every row.
void FillWithSkills(FlowCast& cast, const int (&hp)[3])
{
    // The hit points passed in go to side A alone; side B's members have 100 each.
    for (int side : {kA, kB})
        for (int role = 0; role < 3; ++role) {
            cast.Member(side, role, side == kA ? hp[role] : 100);
            // Row 0 holds a type 1 skill, row 1 type 2 and row 2 type 3, so the type of a
            // character's current skill shows which row its role made it use.
            for (int row = 0; row < 3; ++row)
                cast.Give(side, role, row, FlowSkill(row + 1, 0x100));
        }
}

TEST(TimingflowRolesTest, WriteBackCopiesAndAddsTheIPChange)
{
    FlowCast cast;
    cast.Member(kA, 0).stats[0] = 1000;
    CSkillInfo hit = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | 0x1);
    // Power works as a percentage of stats[0]: 1 percent of 1000 takes 10 hit points, which leaves
    // side B's character at 90.
    hit.materialPower = 1;
    hit.ally.poolIP = 5;
    hit.opponent.poolIP = -3;
    cast.Give(kA, 0, 0, hit);
    cast.Member(kA, 1);
    cast.Member(kB, 1).flags |= CHARA_FLAG_ALL_ROUNDER;
    cast.units[kB].flags |= SLG_UNIT_ALL_ROUNDER;
    cast.units[kA].ip = 100;
    CTimingflow& flow = cast.Begin();
    flow.FirstRole();
    cast.At(kA, 1).SetHP(60);
    ASSERT_EQ(cast.charas[1].hp, 100) << "the units change only by the write-back";

    flow.WriteBack(cast.units[kA], cast.units[kB]);

    EXPECT_EQ(cast.charas[1].hp, 60);
    EXPECT_EQ(cast.charas[4].hp, 90) << "the all-rounder role's character";
    // The pool change is added to what the unit holds, 100 + 5, while hit points are copied over.
    // Side B's -3 shows that the sum is not held at 0.
    EXPECT_EQ(cast.units[kA].ip, 105);
    EXPECT_EQ(cast.units[kB].ip, -3);
}

TEST(TimingflowRolesTest, SwapAndSetRoles)
{
    FlowCast cast;
    FillWithSkills(cast, {100, 100, 100});
    CTimingflow& flow = cast.Begin();
    // Saved before any move, because the same lookup returns another character once the roles
    // change.
    CFlowChar* const members[3] = {&cast.At(kA, 0), &cast.At(kA, 1), &cast.At(kA, 2)};

    // Slots are passed counting from 0, while Role() counts from 1, so slot 2 reads back as role
    // 3.
    flow.SwapRoles(true, 0, 2, false);
    EXPECT_EQ(&cast.At(kA, 0), members[2]);
    EXPECT_EQ(&cast.At(kA, 2), members[0]);
    EXPECT_EQ(members[0]->Role(), 3);
    EXPECT_EQ(members[0]->Skill()->type, 3);
    EXPECT_EQ(members[2]->Role(), 1);
    // Copy(0) still means the first character after the swap, and its role number counts from 0.
    EXPECT_EQ(cast.flow->Copy(0).GetRoleNumber(), 2);

    // Members by the slot they hold now: role 1 takes slot 1's, role 3 slot 0's.
    flow.SetRoles(1, -1, 0);
    // After the swap the slots hold members 2, 1 and 0. The first argument, 1, gives role 1 to
    // member 1; the last, 0, gives role 3 to member 2; role 2, passed as -1, is left with member
    // 0.
    EXPECT_EQ(&cast.At(kA, 0), members[1]);
    EXPECT_EQ(&cast.At(kA, 1), members[0]);
    EXPECT_EQ(&cast.At(kA, 2), members[2]);
    EXPECT_EQ(members[1]->Role(), 1);
    EXPECT_EQ(members[0]->Role(), 2);
    EXPECT_EQ(members[2]->Role(), 3);
}

TEST(TimingflowRolesTest, SelectColumnPicksTheSideOfItsFirstSlot)
{
    for (const bool sideAPicks : {true, false}) {
        FlowCast cast;
        FillWithSkills(cast, {100, 100, 100});
        for (int side : {kA, kB}) {
            // The slot below keeps this skill's address, so adding the other side's skill must not
            // move it. Target 0x200 tells it apart from the 0x100 skills given before.
            CSkillInfo& second = cast.skills.emplace_back(FlowSkill(2, 0x200));
            cast.charas[side * 3 + 1].godBeast.slots[1][1] = {&second, 3};
        }
        // Flag 0x1 on the first character of side A makes that side pick; without it side B picks.
        // The other side keeps its 0x100 skill.
        if (sideAPicks)
            cast.charas[0].flags |= 0x1;
        CTimingflow& flow = cast.Begin();

        flow.SelectColumn(1, 1);

        EXPECT_EQ(cast.At(kA, 1).Skill()->opponent.target, sideAPicks ? 0x200 : 0x100) << sideAPicks;
        EXPECT_EQ(cast.At(kB, 1).Skill()->opponent.target, sideAPicks ? 0x100 : 0x200) << sideAPicks;
    }
}

TEST(TimingflowRolesTest, RoleChangeAIMovesRolesThroughTheCallback)
{
    DataFolder data;
    // Role 2 takes the member with the fewest hit points, role 0 the one with the most.
    RoleChangeAIRow row;
    // Matches the roleRoutine of 4 that the first case sets on the unit.
    row.routine = 4;
    row.requirements[0] = {2, 3, 0};
    row.requirements[1] = {0, 2, 0};
    row.requirements[2] = {1, 1, 0};
    RoleChangeAIArchive({row}).Write(data.Host("type000.bin"));

    struct Case {
        DWORD routine;
        int calls;
    } const cases[] = {{4, 1}, {0x40000, 0}};
    // With 50, 80 and 90 hit points, role 2 goes to member 0 and role 0 to member 2. Routine
    // 0x40000 has no row in the archive: the call must still succeed, but without calling back.
    for (const Case& c : cases) {
        FlowCast cast;
        FillWithSkills(cast, {50, 80, 90});
        cast.units[kA].roleRoutine = c.routine;
        CTimingflow& flow = cast.Begin();
        CFlowChar* const members[3] = {&cast.At(kA, 0), &cast.At(kA, 1), &cast.At(kA, 2)};
        struct Context {
            CTimingflow* flow;
            int calls;
        } context{&flow, 0};
        // The lambda captures nothing and reaches the flow and the counter through the context
        // pointer, which has to stay valid for the whole run.
        const auto apply = [](int a, int b, int d, void* raw) {
            Context* const ctx = static_cast<Context*>(raw);
            ++ctx->calls;
            ctx->flow->SetRoles(a, b, d);
            return S_OK;
        };

        ASSERT_EQ(flow.RunRoleChangeAI(apply, &context), S_OK) << c.routine;

        EXPECT_EQ(context.calls, c.calls) << c.routine;
        if (c.calls) {
            EXPECT_EQ(&cast.At(kA, 0), members[2]);
            EXPECT_EQ(&cast.At(kA, 2), members[0]);
            EXPECT_EQ(members[2]->Role(), 1);
        }
    }
}

}  // namespace
