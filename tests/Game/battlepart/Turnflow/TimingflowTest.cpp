/*
 * Plays flows step by step and checks the recorded actions, the result, and the mana, charge and
 * modifiers left on the characters. A step such as FirstRole or TurnClose leaves its own action
 * list, so a list has to be read before the next step runs. Tests set up members and skills before
 * Begin, then call either one step or a whole turn in battle order. The last test follows one
 * first-role step with nested reactions, a guard and a counter, record by record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Game/battlepart/Turnflow/SkillEffects.h"
#include "Game/battlepart/Turnflow/TimingflowTask.h"
#include "support/FlowCast.h"
#include "support/GameDataGlobals.h"

namespace {

constexpr int kA = 0;
constexpr int kB = 1;

// Writes one digit per action, which works for kinds 0 to 9. Kind 0 appears where the fight ends,
// at the turn limit or when a side has nobody left.
std::string Kinds(const CTimingflow& flow)
{
    std::string kinds;
    for (int i = 0; i < flow.ActionCount(); ++i)
        kinds += static_cast<char>('0' + flow.Actions()[i].kind);
    return kinds;
}

// One turn as the battle task plays it, with the turn close's list kept.
std::string PlayTurn(CTimingflow& flow)
{
    flow.TurnOpen();
    flow.FirstRole();
    flow.Interlude();
    flow.ThirdRole();
    flow.Interlude();
    flow.TurnClose();
    // Read before TurnEnd and TurnStart, which come after the list this returns.
    const std::string close = Kinds(flow);
    flow.TurnEnd();
    flow.TurnStart();
    return close;
}

// No skills are given here, so an ordinary turn records nothing and any action stands out.
void FillSides(FlowCast& cast)
{
    for (int side : {kA, kB})
        for (int role = 0; role < 3; ++role)
            cast.Member(side, role);
}

TEST(TimingflowTest, TurnLimitEndsTheList)
{
    FlowCast cast;
    FillSides(cast);
    // With a limit of 3, turns 1 and 2 close with an empty list and the third records the ending.
    CTimingflow& flow = cast.Begin(3);
    EXPECT_EQ(PlayTurn(flow), "");
    EXPECT_EQ(PlayTurn(flow), "");
    EXPECT_FALSE(flow.IsTurnLimit());
    EXPECT_EQ(PlayTurn(flow), "0");
    EXPECT_TRUE(flow.IsTurnLimit());

    CTimingflow& unlimited = cast.Begin(FLOW_TURN_NO_LIMIT);
    for (int turn = 0; turn < 120; ++turn)
        ASSERT_EQ(PlayTurn(unlimited), "") << turn;
    EXPECT_FALSE(unlimited.IsTurnLimit());
}

TEST(TimingflowTest, LastCharacterFallingDecides)
{
    FlowCast cast;
    cast.Member(kA, 0).stats[0] = 1000;
    CSkillInfo hit = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | 0x1);
    hit.materialPower = 100;
    cast.Give(kA, 0, 0, hit);
    cast.Member(kA, 2);
    CSkillInfo late = FlowSkill(3);
    // Gives side A's slot 3 a reaction that TurnClose must hold back once the fight is decided.
    late.timing = 9;
    late.opponent.target = 0x4;
    cast.Give(kA, 2, 2, late);
    cast.Member(kB, 0, 10);
    CTimingflow& flow = cast.Begin();

    flow.FirstRole();
    // Kind 2 starts the skill, 3 carries its hit and 0 follows at once, because 1000 damage fells
    // side B's only character with its 10 hit points.
    EXPECT_EQ(Kinds(flow), "230");
    EXPECT_EQ(flow.Result(), FLOW_RESULT_FIRST);
    EXPECT_TRUE(flow.IsDecided());

    flow.TurnClose();
    EXPECT_EQ(Kinds(flow), "0") << "no slot 3 character reacts once decided";
}

TEST(TimingflowTest, RefusedAttacksKeepTheSideActing)
{
    for (const bool refusing : {false, true}) {
        FlowCast cast;
        FillSides(cast);
        CTimingflow& flow = cast.Begin();
        if (refusing) {
            CSkillInfo refuse;
            refuse.flags = BATTLE_STATUS_ATTACKS_REFUSED;
            // Two turns, so that the refusal is still in force when TurnEnd decides who acts next.
            refuse.opponent.duration = 2;
            cast.At(kB, 2).Status()->AddSkillModifier(SkillGroup::Opponent, refuse);
        }
        flow.TurnEnd();
        // TurnEnd normally swaps the acting side, so side B's characters become side A. A refusal
        // on side B cancels the swap. kA and kB keep naming the same units either way; only
        // IsSideA() follows the change.
        EXPECT_EQ(flow.IsSwapped(), !refusing);
        EXPECT_EQ(cast.At(kA, 0).IsSideA(), refusing);
        EXPECT_EQ(cast.At(kB, 0).IsSideA(), !refusing);
    }
}

TEST(TimingflowTest, TurnStartChargesAndManaGrowth)
{
    GameDataGlobals globals;
    // Each round of two turns uses two rows, the first for kA and the second for kB, with one
    // column per role. Round 1 reads rows 0 and 1, and round 2 reads rows 2 and 3.
    globals.SetChargeMana({{{1, 2, 3}}, {{4, 5, 6}}, {{7, 8, 9}}, {{10, 11, 12}}});
    FlowCast cast;
    FillSides(cast);
    CTimingflow& flow = cast.Begin();
    EXPECT_EQ(cast.At(kA, 1).Status()->BaseCharge(), 2);
    EXPECT_EQ(cast.At(kB, 1).Status()->BaseCharge(), 5);

    // TurnEnd is left out, so the sides are not swapped and kA stays the acting side in all these
    // turns.
    flow.TurnClose();
    flow.TurnStart();
    EXPECT_EQ(cast.At(kA, 0).GetBattleMana(), 0) << "after the first turn";

    flow.TurnClose();
    flow.TurnStart();
    // Two closes complete a round, which moves the charges to rows 2 and 3. Mana grows by 2 for
    // the acting side only, so kB stays at 0.
    for (int role = 0; role < 3; ++role) {
        EXPECT_EQ(cast.At(kA, role).Status()->BaseCharge(), 7 + role);
        EXPECT_EQ(cast.At(kB, role).Status()->BaseCharge(), 10 + role);
        EXPECT_EQ(cast.At(kA, role).GetBattleMana(), 2);
        EXPECT_EQ(cast.At(kB, role).GetBattleMana(), 0);
    }
    flow.TurnClose();
    flow.TurnStart();
    EXPECT_EQ(cast.At(kA, 0).GetBattleMana(), 4);
}

TEST(TimingflowTest, ShortChargeTableGivesCharge0)
{
    GameDataGlobals globals;
    globals.SetChargeMana({{{1, 2, 3}}});
    FlowCast cast;
    FillSides(cast);
    CTimingflow& flow = cast.Begin();
    EXPECT_EQ(cast.At(kA, 2).Status()->BaseCharge(), 3);
    // Side B would need row 1, which the table lacks, so its charge falls back to 0.
    EXPECT_EQ(cast.At(kB, 2).Status()->BaseCharge(), 0);
    // Two closes reach round 2, whose row for kA is missing as well. The charge is read again at
    // TurnStart, so it changes from 3 to 0 there.
    flow.TurnClose();
    flow.TurnClose();
    flow.TurnStart();
    EXPECT_EQ(cast.At(kA, 2).Status()->BaseCharge(), 0);
}

TEST(TimingflowTest, BattleStartGrowsTwiceAndArmsTheGuard)
{
    FlowCast cast;
    FillSides(cast);
    CTimingflow& flow = cast.Begin();
    flow.BattleStart();
    EXPECT_FALSE(flow.IsSwapped());
    EXPECT_TRUE(cast.At(kA, 0).IsSideA());
    // Growth reaches both sides here, 2 each, unlike TurnStart, which serves the acting side
    // alone. Side B's slot 2 gets 2 more and ends at 4, and side A is still the one to act.
    EXPECT_EQ(cast.At(kA, 0).GetBattleMana(), 2);
    EXPECT_EQ(cast.At(kB, 0).GetBattleMana(), 2);
    EXPECT_EQ(cast.At(kB, 1).GetBattleMana(), 4);
}

TEST(TimingflowTest, TurnEndExpiresEachStatusRecordOnce)
{
    FlowCast cast;
    cast.Member(kA, 0).flags |= CHARA_FLAG_ALL_ROUNDER;
    cast.units[kA].flags |= SLG_UNIT_ALL_ROUNDER;
    CTimingflow& flow = cast.Begin();
    const int deltas[BATTLE_DELTA_COUNT] = {10};
    cast.At(kA, 0).Status()->AddModifier(deltas, 2);
    // An all-rounder's slots share one status record. If TurnEnd counted down once per slot, the
    // modifier of 2 turns would be gone after the first call, and the size of 2 below would fail.
    ASSERT_EQ(cast.At(kA, 2).Status(), cast.At(kA, 0).Status());

    flow.TurnEnd();
    EXPECT_EQ(cast.At(kA, 0).Status()->Modifiers().size(), 2u) << "the permanent one and the one of 2 turns";
    flow.TurnEnd();
    EXPECT_EQ(cast.At(kA, 0).Status()->Modifiers().size(), 1u);
}

// Characters in slot 3 of both sides react at the step's timing.
TEST(TimingflowTest, ReactionSearchOrder)
{
    // The member function pointer lets one loop run three different steps. In sides, 1 stands for
    // side A and 0 for side B, in the order their reactions start.
    struct Case {
        const char* step;
        int timing;
        void (CTimingflow::*run)();
        std::vector<int> sides;
    } const cases[] = {
        {"turn open: side A only", 7, &CTimingflow::TurnOpen, {1}},
        {"closing: side A first", 6, &CTimingflow::Closing, {1, 0}},
        {"interlude: side B first", 10, &CTimingflow::Interlude, {0, 1}},
    };
    for (const Case& c : cases) {
        FlowCast cast;
        for (int side : {kA, kB}) {
            cast.Member(side, 2);
            CSkillInfo reaction = FlowSkill(3);
            reaction.timing = c.timing;
            reaction.boot2 = 0;
            reaction.opponent.duration = 0;
            cast.Give(side, 2, 2, reaction);
        }
        CTimingflow& flow = cast.Begin();
        (flow.*c.run)();
        std::vector<int> sides;
        // Only start records are counted, so each reaction adds its side once however many records
        // it makes.
        for (int i = 0; i < flow.ActionCount(); ++i)
            if (flow.Actions()[i].kind == FLOW_ACTION_START)
                sides.push_back(flow.Actions()[i].actorSide);
        EXPECT_EQ(sides, c.sides) << c.step;
        // Nested reactions must be fully unwound by the time the step returns.
        EXPECT_EQ(flow.Depth(), 0) << c.step;
    }
}

// One record as a readable row: kind, actor (side A or B and role), guard,
// then each target's side and role, marks, amount and counter.
std::string Row(const FlowAction& action)
{
    char text[256];
    int n = std::snprintf(text, sizeof text, "%d %c%d%s", action.kind, action.actorSide ? 'A' : 'B', action.actorRole,
                          action.guard ? " guarded" : "");
    for (int i = 0; i < action.targetCount; ++i) {
        const FlowTargetEntry& entry = action.targets[i];
        n += std::snprintf(text + n, sizeof text - n, " | %c%d %02x %d/%d", (entry.marks & FLOW_MARK_SIDE_A) ? 'A' : 'B',
                           entry.role, static_cast<unsigned>(entry.marks), entry.amount, entry.counter);
    }
    return text;
}

// Side A's first role hits side B's slots 1 and 2; side B's third role hits
// back in a reaction, side A's third role heals in a reaction to that, side
// B's guard defends slot 2 and counters, and side B's slot 1 falls.
TEST(TimingflowTest, GoldenFirstRoleTurn)
{
    FlowCast cast;
    cast.Member(kA, 0, 200, 300).stats[0] = 400;
    // Slots 1 and 2 are both hit. At power 100 the full 400 of stats[0] goes in before any guard.
    CSkillInfo hit = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | SKILL_TARGET_EVERY_SLOT | 0x3);
    hit.materialPower = 100;
    cast.Give(kA, 0, 0, hit);
    cast.Member(kA, 2);
    CSkillInfo heal = FlowSkill(3, SKILL_TARGET_EVERY_SLOT | 0x3);
    heal.timing = 1;
    heal.flags = SKILL_FLAG_HEAL;
    // Heals 60, which is 20 percent of the 300 maximum. Side A has nobody in slot 2, so the heal
    // reaches slot 1 alone.
    heal.forcePower = 20;
    cast.Give(kA, 2, 2, heal);
    cast.Member(kB, 0, 50);
    cast.Member(kB, 1, 500, 500).stats[1] = 300;
    CSkillInfo guard = FlowSkill(2);
    // The guard takes its 300 from stats[1] off the 400 coming in, leaving 100. The counter
    // returns 10 percent of the 400, which is 40.
    guard.materialPower = 100;
    guard.counterPercent = 10;
    cast.Give(kB, 1, 1, guard);
    cast.Member(kB, 2).stats[0] = 200;
    CSkillInfo back = FlowSkill(3, SKILL_TARGET_OTHER_SIDE | 0x1);
    back.timing = 1;
    // Half of 200 gives the 100 damage in side B's reaction.
    back.materialPower = 50;
    cast.Give(kB, 2, 2, back);
    CTimingflow& flow = cast.Begin();

    flow.FirstRole();

    std::vector<std::string> rows;
    for (int i = 0; i < flow.ActionCount(); ++i)
        rows.push_back(Row(flow.Actions()[i]));
    // Reactions start from the outside in but resolve from the inside out: A1 starts, B3 answers,
    // A3 answers that, then A3's heal lands before B3's hit. The guard starts next, and A1's own
    // hit comes last. A heal is recorded as a negative amount.
    const std::vector<std::string> expected = {
        "2 A1",
        "2 B3",
        "2 A3",
        "3 A3 | A1 05 -60/0",
        "3 B3 | A1 05 100/0",
        "2 B2",
        "4 B2",
        "3 A1 guarded | B1 14 400/0 | B2 06 100/40",
    };
    EXPECT_EQ(rows, expected);
    // 200 + 60 healed - 100 from the reaction - 40 from the counter.
    EXPECT_EQ(cast.At(kA, 0).GetHP(), 120);
    EXPECT_EQ(cast.At(kB, 0).GetHP(), 0);
    EXPECT_EQ(cast.At(kB, 1).GetHP(), 400);
    EXPECT_EQ(cast.flow->Copy(0).missionCounters[2], 1) << "one character downed";
    // The hit on slot 1 is recorded as 400 but counts only the 50 hit points that were there; slot
    // 2 adds its 100.
    EXPECT_EQ(cast.flow->Copy(0).missionCounters[0], 150) << "damage dealt up to the hit points";
    // Side B still has slots 2 and 3 standing, so neither side has won and both bits stay set.
    EXPECT_EQ(flow.Result(), FLOW_RESULT_FIRST | FLOW_RESULT_SECOND);
}

}  // namespace
