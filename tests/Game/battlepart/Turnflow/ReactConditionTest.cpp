/*
 * Checks when a character may react to an action. The first three tests take the separate
 * conditions on their own: the targets found, the triggering character's skill, and the side it
 * stands on. The fixture then puts them together in CanReact, which also looks at timing, state,
 * waiting turns, hit points and mana. CanReact is more than a question: when it succeeds it arms
 * the candidate, so a second call is refused until the state is set back.
 */
#include <gtest/gtest.h>

#include "Game/battlepart/Turnflow/ReactCondition.h"
#include "support/BattleCast.h"

namespace {

TEST(ReactConditionTest, CountConditions)
{
    BattleCast cast;
    // Slots 0 and 1 lie at the limit of 50 and just above it, so the comparison is tested on both
    // sides.
    cast.Chara(0, 50);
    cast.Chara(1, 51);
    cast.Chara(2, 100);
    const CFlowSide side = cast.Side(0, true);
    CTargetList none;
    none.Build(false, 0, side, side);
    CTargetList half;
    half.Build(false, 0x2001, side, side);
    CTargetList above;
    above.Build(false, 0x2002, side, side);

    // Condition 1 needs at least one target. Condition 2 also needs one, with hit points no higher
    // than the argument: 50 passes and 51 does not. 0 always lets the reaction through, and the
    // unknown 3 refuses.
    const struct {
        int condition;
        const CTargetList& targets;
        bool passes;
    } cases[] = {
        {0, none, true},  {1, none, false}, {1, above, true},  {2, half, true},
        {2, above, false}, {2, none, false}, {3, half, false},
    };
    CSkillInfo skill;
    skill.afterArgument = 50;
    for (const auto& c : cases) {
        skill.afterCondition = c.condition;
        EXPECT_EQ(CountConditionPasses(skill, c.targets), c.passes) << c.condition << " " << c.targets.Count();
    }
}

TEST(ReactConditionTest, ActorConditionsLookAtTheTriggersBoundSkill)
{
    struct Trigger {
        int type, timing;
        DWORD flags;
        int role;
    };
    const Trigger first{1, 2, 0, 1}, third{3, 4, 0, 3}, calledThird{3, 4, 0, 4}, heal{3, 5, SKILL_FLAG_HEAL, 3},
        early{3, 1, 0, 3}, vanish{3, 5, 0x10, 3}, calledVanish{3, 5, 0x10, 4}, guard{2, 3, 0x10, 2};
    // Conditions 1 to 3 ask for that skill type. 4 wants a type 3 skill that neither heals nor
    // comes from a called-in character, 5 a heal, 6 the early timing and 7 a called-in character.
    // 8 wants a type 3 skill with flag 0x10, called in or not, and 9 the same but not called in.
    // The unknown 10 refuses.
    const struct {
        int condition;
        Trigger trigger;
        bool passes;
    } cases[] = {
        {0, first, true},        {1, first, true},         {1, guard, false},      {2, guard, true},
        {3, third, true},        {3, first, false},        {4, third, true},       {4, calledThird, false},
        {4, heal, false},        {5, heal, true},          {5, third, false},      {6, early, true},
        {6, third, false},       {7, calledThird, true},   {7, third, false},      {8, vanish, true},
        {8, guard, false},       {8, calledVanish, true},  {9, vanish, true},      {9, calledVanish, false},
        {10, third, false},
    };
    for (const auto& c : cases) {
        BattleCast cast;
        cast.Chara(0);
        CSkillInfo bound = RoleSkill(c.trigger.type);
        bound.timing = c.trigger.timing;
        bound.flags = c.trigger.flags;
        // The row must match the one Bind will look up: roles 1 to 3 use their own row, and role 4
        // the row of its caller, role 3.
        const int row = c.trigger.type - 1;
        cast.Give(0, row, 0, bound);
        const CFlowChar& trigger = cast.Bind(0, c.trigger.role, nullptr, c.trigger.role == 4 ? 3 : 1);
        CSkillInfo skill;
        skill.boot2 = c.condition;
        EXPECT_EQ(ActorConditionPasses(skill, &trigger), c.passes)
            << c.condition << " type " << c.trigger.type << " role " << c.trigger.role;
        // With no trigger there is nothing to check, so each condition passes, even the unknown
        // 10.
        EXPECT_TRUE(ActorConditionPasses(skill, nullptr)) << c.condition;
    }
}

TEST(ReactConditionTest, SideConditions)
{
    BattleCast cast;
    cast.Chara(0);
    cast.Chara(3);
    const CFlowSide own = cast.Side(0, true);
    const CFlowSide other = cast.Side(3, false);
    // Condition 1 wants a trigger from the reacting character's own side and 2 one from the other
    // side. A missing trigger passes, and the unknown 3 refuses.
    const struct {
        int condition;
        const CFlowChar* trigger;
        bool passes;
    } cases[] = {
        {0, other.slots[0], true}, {1, own.slots[1], true},  {1, other.slots[0], false},
        {2, other.slots[0], true}, {2, own.slots[1], false}, {2, nullptr, true},
        {3, own.slots[1], false},
    };
    CSkillInfo skill;
    for (const auto& c : cases) {
        skill.boot1 = c.condition;
        EXPECT_EQ(SideConditionPasses(skill, c.trigger, *own.slots[0]), c.passes) << c.condition;
    }
}

class CanReactTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i)
            cast.Chara(i);
        CSkillInfo reaction = RoleSkill(3, 5);
        reaction.timing = 9;
        reaction.boot1 = 0;
        reaction.opponent.target = 0x1007;
        // The tests edit the bound skill through this pointer, so it has to stay valid while
        // further skills are given.
        skill = &cast.Give(2, 2, 0, reaction);
        cast.Give(0, 0, 0, RoleSkill(1));
        cast.Give(1, 1, 0, RoleSkill(2));
        own = cast.Side(0, true);
        other = cast.Side(3, false);
        // The mana equals the cost of 5, so taking away a single point is enough to refuse.
        candidate().AddMana(5);
    }
    CFlowChar& candidate() { return *own.slots[2]; }
    bool React(const CFlowChar* trigger = nullptr) { return CanReact(trigger, &candidate(), 9, own, other); }

    BattleCast cast;
    CFlowSide own, other;
    CSkillInfo* skill = nullptr;
};

TEST_F(CanReactTest, AReadyCharacterWithTargetsIsArmed)
{
    EXPECT_TRUE(React());
    EXPECT_EQ(candidate().State(), FLOW_STATE_ARMED);
    EXPECT_FALSE(React());  // armed already
    EXPECT_FALSE(CanReact(nullptr, nullptr, 9, own, other));
}

TEST_F(CanReactTest, EachRequirementRefuses)
{
    EXPECT_FALSE(CanReact(nullptr, &candidate(), 4, own, other));  // another timing
    // Each obstacle is removed before the next one is set, so that every refusal has one cause.
    candidate().SetTurnWait(1);
    EXPECT_FALSE(React());
    candidate().SetTurnWait(0);
    cast.charas[2].hp = 0;
    EXPECT_FALSE(React());
    cast.charas[2].hp = 100;
    candidate().AddMana(-1);  // below the cost
    EXPECT_FALSE(React());
    candidate().AddMana(1);
    for (int i = 3; i < 6; ++i)
        cast.charas[i].hp = 0;
    EXPECT_FALSE(React());  // nobody to hit
    for (int i = 3; i < 6; ++i)
        cast.charas[i].hp = 100;
    skill->boot1 = 1;  // a trigger on the own side only
    EXPECT_FALSE(React(other.slots[0]));
    skill->boot2 = 1;  // a trigger with a type 1 skill only
    // This trigger passes the side condition that is still set, but its skill is of type 2.
    EXPECT_FALSE(React(own.slots[1]));
    // Refusals leave the state alone; had one of them armed the candidate, the last call would
    // fail.
    EXPECT_EQ(candidate().State(), FLOW_STATE_READY);
    EXPECT_TRUE(React(own.slots[0]));
}

TEST_F(CanReactTest, DamageHPMustLeaveHitPoints)
{
    skill->damageHP = 50;
    // Paying 50 out of 50 would leave nothing, so it is refused; 51 leaves one hit point.
    cast.charas[2].hp = 50;
    EXPECT_FALSE(React());
    cast.charas[2].hp = 51;
    EXPECT_TRUE(React());
}

TEST_F(CanReactTest, AReactionToACalledInTriggerMayAimAtNobody)
{
    CSkillInfo& reaction = *skill;
    reaction.timing = 1;
    reaction.opponent.target = SKILL_TARGET_NONE_AGAINST_ROLE4 | 0x1004;
    // Timing and the setup state are copies taken from the skill, so editing them in the skill
    // takes effect only after a refresh. The condition fields are read from the skill directly.
    candidate().RefreshSkill();
    for (int i = 3; i < 6; ++i)
        cast.charas[i].hp = 0;
    CFlowChar& called = cast.flows[6];
    called.Bind(nullptr, &cast.statuses[3], FLOW_ROLE_CALLED, 3);
    EXPECT_TRUE(CanReact(&called, &candidate(), 1, own, other));
    reaction.afterCondition = 1;  // the count condition still sees no targets
    // The successful call above armed the candidate, and that state alone would refuse the next
    // one.
    candidate().SetState(FLOW_STATE_READY);
    EXPECT_FALSE(CanReact(&called, &candidate(), 1, own, other));
}

TEST_F(CanReactTest, ASetupSkillWaitsForTheCalledInSlot)
{
    CSkillInfo& setup = *skill;
    setup.flags = SKILL_FLAG_SETUP;
    setup.boot1 = 2;  // checked only for the called-in character
    candidate().RefreshSkill();
    own.slots[3] = &cast.flows[6];  // unbound: nobody there
    // The trigger is on the wrong side for condition 2, but while the fourth slot has nobody in it
    // the condition is not looked at.
    EXPECT_TRUE(React(own.slots[1]));
    candidate().SetState(FLOW_STATE_READY);
    cast.flows[6].Bind(nullptr, &cast.statuses[0], FLOW_ROLE_CALLED, 3);
    EXPECT_FALSE(React(own.slots[1]));
}

}  // namespace
