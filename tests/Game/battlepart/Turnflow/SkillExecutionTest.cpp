/*
 * Runs whole steps of the turn flow on small casts and checks both the action records and the
 * state the characters are left in. A step starts the actor, lets characters with a matching
 * timing react, brings in the guard and then resolves the skill. The tests compare the order of
 * the records as a string of kind digits and read amounts and marks from the last resolved record.
 * Skills are given before Begin, which binds them; mana and statuses are set after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/battlepart/Turnflow/SkillEffects.h"
#include "Game/battlepart/Turnflow/SkillExecution.h"
#include "support/FlowCast.h"

namespace {

constexpr int kA = 0;
constexpr int kB = 1;
// Bit 0x2 is the second slot, where a guard stands.
constexpr DWORD kOtherRole2 = SKILL_TARGET_OTHER_SIDE | 0x2;

// One digit for each record: 2 starts an action, 4 is the guard's defence, 3 a resolved action, 1
// one that came to nothing and 0 the end. "2243" is thus an attack that meets a guard.
std::string Kinds(const CTimingflow& flow)
{
    std::string kinds;
    for (int i = 0; i < flow.ActionCount(); ++i)
        kinds += static_cast<char>('0' + flow.Actions()[i].kind);
    return kinds;
}

const FlowAction* LastResolved(const CTimingflow& flow)
{
    // Searches from the end because reactions are resolved before the action that set them off.
    for (int i = flow.ActionCount() - 1; i >= 0; --i)
        if (flow.Actions()[i].kind == FLOW_ACTION_RESOLVED)
            return &flow.Actions()[i];
    return nullptr;
}

// Side A's slot 1 attacks side B's guard in slot 2, which defends with a skill of material 100.
struct GuardedHit {
    const char* what;
    int attack;
    int defence;
    // Zero means that no status is laid on the actor.
    DWORD actorStatus;
    int counterPercent;
    int actorHP;
    DWORD marks;
    // Damage is positive and healing negative.
    int amount;
    int counter;
    int actorAfter;
};

TEST(SkillExecutionTest, GuardedDamage)
{
    // At power 100 both sides count in full, so 400 - 300 = 100 and the halving status leaves 50.
    // In the last case nothing is taken off the 41; half of it is 20.5, recorded as a counter of
    // 21. That would kill an actor with 10 hit points, but a counter stops at 1.
    const GuardedHit cases[] = {
        {"attack against guarded defence", 400, 300, 0, 0, 100, FLOW_MARK_DEFENDED | FLOW_MARK_AMOUNT, 100, 0, 100},
        {"halved by the actor's status", 400, 300, BATTLE_STATUS_DAMAGE_HALVED, 0, 100,
         FLOW_MARK_DEFENDED | FLOW_MARK_AMOUNT, 50, 0, 100},
        {"counter keeps the actor alive", 41, 0, 0, 50, 10, FLOW_MARK_DEFENDED | FLOW_MARK_AMOUNT | FLOW_MARK_UNREDUCED,
         41, 21, 1},
    };
    for (const GuardedHit& c : cases) {
        FlowCast cast;
        cast.Member(kA, 0, c.actorHP).stats[0] = c.attack;
        CSkillInfo hit = FlowSkill(1, kOtherRole2);
        hit.materialPower = 100;
        cast.Give(kA, 0, 0, hit);
        cast.Member(kB, 1, 500, 500).stats[1] = c.defence;
        CSkillInfo guard = FlowSkill(2);
        guard.materialPower = 100;
        guard.counterPercent = c.counterPercent;
        cast.Give(kB, 1, 1, guard);
        CTimingflow& flow = cast.Begin();
        if (c.actorStatus) {
            CSkillInfo status;
            status.flags = c.actorStatus;
            // The status goes in as an opponent group, because an ally group carries no status
            // bits.
            cast.At(kA, 0).Status()->AddSkillModifier(SkillGroup::Opponent, status);
        }

        flow.FirstRole();

        EXPECT_EQ(Kinds(flow), "2243") << c.what;
        const FlowAction* const resolved = LastResolved(flow);
        ASSERT_NE(resolved, nullptr) << c.what;
        EXPECT_EQ(resolved->guard, 1) << c.what;
        // The guard's defence is part of this record, and the guard is its one target.
        ASSERT_EQ(resolved->targetCount, 1) << c.what;
        EXPECT_EQ(resolved->targets[0].marks, c.marks) << c.what;
        EXPECT_EQ(resolved->targets[0].amount, c.amount) << c.what;
        EXPECT_EQ(resolved->targets[0].counter, c.counter) << c.what;
        EXPECT_EQ(cast.At(kB, 1).GetHP(), 500 - c.amount) << c.what;
        EXPECT_EQ(cast.At(kA, 0).GetHP(), c.actorAfter) << c.what;
        EXPECT_TRUE(cast.At(kB, 1).HasDefended()) << c.what;
    }
}

TEST(SkillExecutionTest, PowerlessSkillAppliesItsEffectsOnly)
{
    FlowCast cast;
    cast.Member(kA, 0).stats[0] = 500;
    CSkillInfo weaken = FlowSkill(1, kOtherRole2);
    // No power is set, so there is neither an amount nor a mark, but the weakening still lands:
    // 200 - 50 = 150.
    weaken.opponent.duration = 3;
    weaken.opponent.combat[0] = -50;
    cast.Give(kA, 0, 0, weaken);
    cast.Member(kB, 1).stats[0] = 200;
    CTimingflow& flow = cast.Begin();

    flow.FirstRole();

    const FlowAction* const resolved = LastResolved(flow);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->targets[0].marks, 0u);
    EXPECT_EQ(resolved->targets[0].amount, 0);
    EXPECT_EQ(cast.At(kB, 1).GetHP(), 100);
    EXPECT_EQ(cast.At(kB, 1).GetStat0(), 150);
}

// Side A's third role acts; side B's slot 3 reacts to it unless the skill forbids interruption.
TEST(SkillExecutionTest, ReactionsBeforeAnAction)
{
    for (const DWORD flags : {DWORD{0}, SKILL_FLAG_NO_INTERRUPTION}) {
        FlowCast cast;
        cast.Member(kA, 2);
        cast.Give(kA, 2, 2, FlowSkill(3));
        cast.Member(kB, 2);
        CSkillInfo reaction = FlowSkill(3);
        reaction.timing = 1;
        cast.Give(kB, 2, 2, reaction);
        // The first skill given is the actor's own, so the flag goes on the skill that might be
        // interrupted.
        cast.skills.front().flags = flags;
        CTimingflow& flow = cast.Begin();

        flow.ThirdRole();

        // The reaction both starts and resolves between the actor's two records. With the flag set
        // it leaves no record at all.
        EXPECT_EQ(Kinds(flow), flags ? "23" : "2233") << flags;
        if (!flags) {
            // 0 stands for side B in a record, so the second start belongs to the reaction.
            EXPECT_EQ(flow.Actions()[1].actorSide, 0);
            EXPECT_EQ(flow.Actions()[1].actorRole, 3);
        }
    }
}

TEST(SkillExecutionTest, VanishAgainstTheTriggerLevel)
{
    struct Case {
        int targetLevel;
        const char* kinds;
    } const cases[] = {
        {20, "2213"},
        {40, "2231"},
    };
    for (const Case& c : cases) {
        FlowCast cast;
        cast.Member(kA, 2);
        CSkillInfo third = FlowSkill(3);
        third.level = 30;
        cast.Give(kA, 2, 2, third);
        cast.Member(kB, 2);
        CSkillInfo vanish = FlowSkill(3);
        vanish.timing = 1;
        vanish.flags = SKILL_FLAG_VANISH;
        vanish.targetLevel = c.targetLevel;
        cast.Give(kB, 2, 2, vanish);
        CTimingflow& flow = cast.Begin();

        flow.ThirdRole();

        EXPECT_EQ(Kinds(flow), c.kinds) << c.targetLevel;
        if (c.targetLevel == 40) {
            // The third record is the vanish itself, which carries its result in its own part of
            // the record.
            EXPECT_EQ(flow.Actions()[2].vanish.marks, FLOW_VANISH_MARK + 1);
            EXPECT_EQ(flow.Actions()[2].vanish.role, 3);
        }
    }
}

// The actor's 35 mana goes 17 and 18 to two living targets, or as the pair
// to the first two slots of an all-rounder target's side.
TEST(SkillExecutionTest, ManaLinkShares)
{
    for (const bool allRounder : {false, true}) {
        FlowCast cast;
        cast.Member(kA, 0);
        // The all-rounder is aimed at through its first slot only; the other case names the second
        // and third slots of the actor's own side.
        CSkillInfo link = FlowSkill(1, allRounder ? SKILL_TARGET_OTHER_SIDE | 0x1 : SKILL_TARGET_EVERY_SLOT | 0x6);
        link.flags = SKILL_FLAG_MANA_LINK;
        cast.Give(kA, 0, 0, link);
        if (allRounder) {
            // The cast marks both the character and its unit as an all-rounder.
            cast.Member(kB, 0).flags |= CHARA_FLAG_ALL_ROUNDER;
            cast.units[kB].flags |= SLG_UNIT_ALL_ROUNDER;
        } else {
            cast.Member(kA, 1);
            cast.Member(kA, 2);
        }
        CTimingflow& flow = cast.Begin();
        cast.At(kA, 0).SetBattleMana(35);

        flow.FirstRole();

        const FlowAction* const resolved = LastResolved(flow);
        ASSERT_NE(resolved, nullptr) << allRounder;
        // For the all-rounder the entry holds 1 and not the mana handed over, so the amounts have
        // to be read from the slots.
        EXPECT_EQ(resolved->targets[0].share, allRounder ? 1 : 17) << allRounder;
        EXPECT_EQ(cast.At(kA, 0).GetBattleMana(), 0) << allRounder;
        const int side = allRounder ? kB : kA;
        const int first = allRounder ? 0 : 1;
        EXPECT_EQ(cast.At(side, first).GetBattleMana(), 17) << allRounder;
        // 35 does not divide evenly, and the odd point goes to the second receiver. Nothing is
        // lost: 17 + 18 = 35.
        EXPECT_EQ(cast.At(side, first + 1).GetBattleMana(), 18) << allRounder;
        if (!allRounder) {
            EXPECT_EQ(resolved->targets[1].share, 18);
        }
    }
}

TEST(SkillExecutionTest, BurstHealAndReviveAmounts)
{
    struct Case {
        const char* what;
        DWORD flags;
        int target;
        int force;
        int hp;
        int amount;
        int after;
    } const cases[] = {
        {"burst of the current hit points", SKILL_FLAG_MANA_BURST, SKILL_TARGET_OTHER_SIDE | 0x2, 30, 80, 24, 56},
        {"heal of the maximum", SKILL_FLAG_HEAL, 0x2, 33, 50, -33, 83},
        {"heal stops at the maximum", SKILL_FLAG_HEAL, 0x2, 33, 90, -33, 100},
        {"revive of a fallen ally", SKILL_FLAG_REVIVE, SKILL_TARGET_EVERY_SLOT | 0x7, 50, 0, -50, 50},
    };
    for (const Case& c : cases) {
        FlowCast cast;
        cast.Member(kA, 0);
        CSkillInfo skill = FlowSkill(1, c.target);
        skill.flags = c.flags;
        skill.forcePower = c.force;
        cast.Give(kA, 0, 0, skill);
        // The target's side follows the skill's own target bits, so damage meets an opponent and
        // healing an ally.
        cast.Member(c.target & SKILL_TARGET_OTHER_SIDE ? kB : kA, 1, c.hp);
        CTimingflow& flow = cast.Begin();

        flow.FirstRole();

        const FlowAction* const resolved = LastResolved(flow);
        ASSERT_NE(resolved, nullptr) << c.what;
        // The revive covers all three slots, yet the living actor is not counted: only the fallen
        // ally is a target.
        ASSERT_EQ(resolved->targetCount, 1) << c.what;
        EXPECT_EQ(resolved->targets[0].marks & FLOW_MARK_AMOUNT, FLOW_MARK_AMOUNT) << c.what;
        EXPECT_EQ(resolved->targets[0].amount, c.amount) << c.what;
        EXPECT_EQ(cast.At(c.target & SKILL_TARGET_OTHER_SIDE ? kB : kA, 1).GetHP(), c.after) << c.what;
    }
}

// The guard's white protection against the skills that follow in the same turn.
TEST(SkillExecutionTest, ProtectionBlockedCancelledAndCarried)
{
    FlowCast cast;
    cast.Member(kA, 0).stats[0] = 100;
    cast.Member(kB, 1, 500, 500).stats[1] = 10;
    CSkillInfo guard = FlowSkill(2);
    guard.materialPower = 100;
    guard.flags = SKILL_FLAG_PROTECT_WHITE;
    // Guard and attacker get nine uses each, because the same two skills serve all five steps.
    cast.Give(kB, 1, 1, guard, 9);
    CSkillInfo hit = FlowSkill(1, kOtherRole2);
    hit.materialPower = 100;
    // Keeps a reference to the bound skill, so each step can change its colour and flags in place.
    CSkillInfo& bound = cast.Give(kA, 0, 0, hit, 9);
    CTimingflow& flow = cast.Begin();

    // The steps share one flow and build on each other, so their order matters. The guard's
    // protection carries over from step to step until an attack with white protection of its own
    // cancels it. The second and the last step use the same skill values and differ only because
    // of that.
    struct Step {
        const char* what;
        int colour;
        DWORD flags;
        DWORD marks;
    } const steps[] = {
        {"a colour outside the five is never blocked", -1, 0, FLOW_MARK_DEFENDED | FLOW_MARK_AMOUNT},
        {"white is blocked", 1, 0, FLOW_MARK_DEFENDED | FLOW_MARK_BLOCKED},
        {"blue passes", 2, 0, FLOW_MARK_DEFENDED | FLOW_MARK_AMOUNT},
        {"white protection cancels it", 1, SKILL_FLAG_PROTECT_WHITE,
         FLOW_MARK_DEFENDED | FLOW_MARK_CANCELLED | FLOW_MARK_AMOUNT},
        {"the carry has lost it", 1, 0, FLOW_MARK_DEFENDED | FLOW_MARK_AMOUNT},
    };
    for (const Step& step : steps) {
        bound.colour = step.colour;
        bound.flags = step.flags;
        // Every step needs a new record list, since five guarded attacks of four records each
        // would not fit into thirteen.
        flow.FirstRole();
        const FlowAction* const resolved = LastResolved(flow);
        ASSERT_NE(resolved, nullptr) << step.what;
        EXPECT_EQ(resolved->targets[0].marks, step.marks) << step.what;
    }
}

TEST(SkillExecutionTest, SetupCallsIntoTheFourthSlot)
{
    FlowCast cast;
    cast.Member(kA, 2);
    CSkillInfo setup = FlowSkill(3);
    setup.flags = SKILL_FLAG_SETUP;
    // The cost moves as mana: 10 - 7 leaves the caller 3, and the called-in character starts with
    // the 7.
    setup.cost = 7;
    // Becomes the timing of the called-in character, and the next field its waiting turns.
    setup.boot3 = 3;
    setup.boot4 = 4;
    cast.Give(kA, 2, 2, setup);
    CTimingflow& flow = cast.Begin();
    cast.At(kA, 2).SetBattleMana(10);

    flow.ThirdRole();

    EXPECT_EQ(Kinds(flow), "23");
    const CFlowChar* const called = flow.BuiltSide(kA).slots[FLOW_ROLE_CALLED - 1];
    ASSERT_NE(called, nullptr);
    EXPECT_EQ(called->Role(), FLOW_ROLE_CALLED);
    // Both hold the same skill, but the called-in character does not count as setup, although the
    // skill still has the flag, so it will not call in another.
    EXPECT_EQ(called->Skill(), cast.At(kA, 2).Skill());
    EXPECT_EQ(called->Timing(), 3);
    EXPECT_EQ(called->TurnWait(), 4);
    EXPECT_FALSE(called->IsSetup());
    EXPECT_EQ(called->GetBattleMana(), 7);
    // It has a single use of the skill in its slot.
    EXPECT_EQ(called->SkillSlot()->uses, 1);
    EXPECT_TRUE(called->IsSideA());
    EXPECT_EQ(cast.At(kA, 2).GetBattleMana(), 3);
}

// A called-in character of either side is removed by the first role's skill,
// and the end of the step releases its slot.
TEST(SkillExecutionTest, SetupRemoval)
{
    for (const DWORD flag : {SKILL_FLAG_REMOVE_OWN_SETUP, SKILL_FLAG_REMOVE_OTHER_SETUP}) {
        FlowCast cast;
        cast.Member(kA, 0);
        CSkillInfo remover = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | 0x1);
        remover.flags = flag;
        cast.Give(kA, 0, 0, remover);
        cast.Member(kB, 0);
        // Both sides get a called-in character, so the test can show that the other one stays.
        for (const int side : {kA, kB}) {
            cast.Member(side, 2);
            CSkillInfo setup = FlowSkill(3);
            setup.flags = SKILL_FLAG_SETUP;
            setup.boot3 = 9;
            cast.Give(side, 2, 2, setup);
        }
        CTimingflow& flow = cast.Begin();
        // Called in directly, which saves playing a third role for each side before the step under
        // test.
        flow.CallIn(cast.At(kA, 2));
        flow.CallIn(cast.At(kB, 2));

        flow.FirstRole();

        const int removed = flag == SKILL_FLAG_REMOVE_OWN_SETUP ? kA : kB;
        EXPECT_EQ(flow.BuiltSide(removed).slots[FLOW_ROLE_CALLED - 1], nullptr) << flag;
        // The sides are 0 and 1, so 1 - removed is the opposite one.
        EXPECT_NE(flow.BuiltSide(1 - removed).slots[FLOW_ROLE_CALLED - 1], nullptr) << flag;
    }
}

TEST(SkillExecutionTest, RecordListHoldsThirteen)
{
    FlowCast cast;
    cast.Member(kA, 0);
    CTimingflow& flow = cast.Begin();
    for (int i = 0; i < FLOW_ACTION_CAPACITY + 2; ++i)
        flow.Append(FLOW_ACTION_START, &cast.At(kA, 0)).targetCount = static_cast<BYTE>(i);
    EXPECT_EQ(flow.ActionCount(), FLOW_ACTION_CAPACITY);
    // The last place still holds 12, the value of the thirteenth call, so the two calls after it
    // did not overwrite it.
    EXPECT_EQ(flow.Actions()[FLOW_ACTION_CAPACITY - 1].targetCount, FLOW_ACTION_CAPACITY - 1);
}

// The longest step: the actor's two records, two for each of the four
// characters that can react, the guard's start and defence, and the end.
TEST(SkillExecutionTest, TheLongestStepFillsTheThirteenRecords)
{
    FlowCast cast;
    cast.Member(kA, 0).stats[0] = 1000;
    CSkillInfo hit = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | SKILL_TARGET_EVERY_SLOT | 0x7);
    hit.materialPower = 100;
    cast.Give(kA, 0, 0, hit);
    cast.Member(kB, 0, 10);
    cast.Member(kB, 1);
    cast.Give(kB, 1, 1, FlowSkill(2));
    CSkillInfo setup = FlowSkill(3);
    setup.flags = SKILL_FLAG_SETUP;
    CSkillInfo reaction = FlowSkill(3);
    reaction.timing = 1;
    for (const int side : {kA, kB}) {
        cast.Member(side, 2);
        cast.Give(side, 2, 2, setup);
        // Written straight into column 1, so that the setup skill in column 2 stays selected until
        // it has been used for the call.
        cast.charas[side * 3 + 2].godBeast.slots[2][1] = {&cast.skills.emplace_back(reaction), 5};
    }
    CTimingflow& flow = cast.Begin();
    for (const int side : {kA, kB}) {
        // The order matters: CallIn needs the setup skill still bound. Changing the column
        // afterwards gives the caller its reaction, so each side has two characters that can
        // react.
        flow.CallIn(cast.At(side, 2));
        cast.At(side, 2).SelectColumn(2, 1);
    }

    flow.FirstRole();

    // The actor and the four reactions all start before any of them resolves: five 2s, then four
    // 3s. The guard's 2 and 4 follow, then the attack's 3 and the closing 0, which makes 5 + 4 + 2
    // + 1 + 1 = 13.
    EXPECT_EQ(Kinds(flow), "2222233332430");
    EXPECT_EQ(flow.ActionCount(), FLOW_ACTION_CAPACITY);
}

}  // namespace
