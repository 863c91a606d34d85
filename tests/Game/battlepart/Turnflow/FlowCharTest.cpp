/*
 * Checks the battle-time view of a character: how it binds to a role's skill, when it may act, and
 * how its mana and mana rate move. Binding joins a character, its battle status and the skill slot
 * selected for a role. Role, timing and setup state are taken over at that moment and renewed when
 * the role or the column changes. The last test reads the character through the general character
 * interface, where battle totals take the place of stored values.
 */
#include <gtest/gtest.h>

#include "Game/battlepart/Turnflow/FlowChar.h"
#include "support/BattleCast.h"

namespace {

// Shared by a newly made object and one that was reset, so both must agree. The base mana rate is
// already 2 here, but the effective rate stays 0 until a bind computes it.
void ExpectReset(const CFlowChar& flow)
{
    EXPECT_EQ(flow.Status(), nullptr);
    EXPECT_EQ(flow.SkillSlot(), nullptr);
    EXPECT_EQ(flow.SideSlots(), nullptr);
    EXPECT_TRUE(flow.IsFirstSide());
    EXPECT_TRUE(flow.IsSideA());
    EXPECT_FALSE(flow.HasDefended());
    EXPECT_FALSE(flow.IsSetup());
    EXPECT_EQ(flow.State(), FLOW_STATE_READY);
    EXPECT_EQ(flow.Role(), 0);
    EXPECT_EQ(flow.GetBattleMana(), 0);
    EXPECT_EQ(flow.BaseManaRate(), 2);
    EXPECT_EQ(flow.ManaRate(), 0);
    EXPECT_TRUE(flow.RateList().empty());
    EXPECT_EQ(flow.Timing(), 0);
    EXPECT_EQ(flow.TurnWait(), 0);
}

class FlowCharTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cast.Chara(0);
        // Column 1 of each row holds a skill whose type is the row number plus one, so a test can
        // tell from the type which row was bound.
        for (int row = 0; row < 3; ++row)
            cast.Give(0, row, 1, RoleSkill(row + 1));
        setup = RoleSkill(3);
        setup.flags = SKILL_FLAG_SETUP;
        setup.timing = 6;
        cast.Give(0, 2, 2, setup);
        // Row 2 is put back to column 1, so role 3 starts with the plain skill and the setup skill
        // in column 2 waits for SelectColumn.
        cast.charas[0].godBeast.selectedColumns[2] = 1;
    }

    BattleCast cast;
    CSkillInfo setup;
};

TEST_F(FlowCharTest, ResetDropsEveryBattleState)
{
    CFlowChar fresh;
    ExpectReset(fresh);
    EXPECT_FALSE(fresh.IsLinked());
    EXPECT_EQ(fresh.User(), &fresh);

    CFlowSide side;
    CFlowChar& flow = cast.Bind(0, 2, &side);
    // These calls move the state away from its starting values first; otherwise a Reset that did
    // nothing could pass.
    flow.SetState(FLOW_STATE_DOWN);
    flow.AddMana(30);
    flow.SetFirstSide(false);
    flow.SetTurnWait(3);
    CSkillInfo rate;
    rate.ally.chargeBattleMana = 4;
    flow.AddRateModifier(SkillGroup::Ally, rate);
    cast.statuses[0].SetBaseCharge(7);
    flow.Reset();
    ExpectReset(flow);
    EXPECT_EQ(cast.statuses[0].Charge(), 7);  // the record itself stays
}

TEST_F(FlowCharTest, BindTakesTheRowOfTheRoleOrOfTheCaller)
{
    for (int role = 1; role <= 3; ++role) {
        const CFlowChar& flow = cast.Bind(0, role);
        ASSERT_NE(flow.Skill(), nullptr);
        EXPECT_EQ(flow.Skill()->type, role);
        EXPECT_EQ(flow.Timing(), flow.Skill()->timing);
        EXPECT_EQ(flow.Role(), role);
        EXPECT_EQ(flow.ManaRate(), 2);
    }
    // Role 4 has no row of its own and takes the row of the calling role, here role 3.
    const CFlowChar& called = cast.Bind(0, FLOW_ROLE_CALLED, nullptr, 3);
    EXPECT_EQ(called.Skill()->type, 3);
    EXPECT_EQ(called.Role(), FLOW_ROLE_CALLED);

    cast.charas[0].godBeast.selectedColumns[0] = 0;  // an empty slot
    const CFlowChar& empty = cast.Bind(0, 1);
    EXPECT_EQ(empty.SkillSlot(), nullptr);
    EXPECT_EQ(empty.Timing(), 0);
    // Without a skill the character cannot act even when neither the strict state nor the
    // resources are asked for.
    EXPECT_TRUE(empty.CannotAct(false, false));
}

TEST_F(FlowCharTest, ChangeRoleAndSelectColumnRebindAndRefresh)
{
    CFlowChar& flow = cast.Bind(0, 1);
    // 7 is no real role number. It would be overwritten if a change to the role already held did
    // any work.
    cast.charas[0].roleNumber = 7;
    flow.ChangeRole(1);
    EXPECT_EQ(cast.charas[0].roleNumber, 7);  // the same role changes nothing

    flow.SetTurnWait(2);
    flow.ChangeRole(3);
    // The character stores the role counted from zero, while the battle side counts from one.
    EXPECT_EQ(cast.charas[0].roleNumber, 2);
    EXPECT_EQ(flow.Role(), 3);
    EXPECT_EQ(flow.Skill()->type, 3);
    // The change of role also drops the waiting turns set above.
    EXPECT_EQ(flow.TurnWait(), 0);
    EXPECT_FALSE(flow.IsSetup());

    flow.SelectColumn(2, 2);
    EXPECT_EQ(cast.charas[0].GetSelectedColumn(2), 2);
    EXPECT_TRUE(flow.IsSetup());
    EXPECT_EQ(flow.Timing(), 6);
}

TEST_F(FlowCharTest, UsableSlotAndCannotAct)
{
    CSkillInfo silence;
    silence.flags = SKILL_FLAG_SILENT;
    silence.targetLevel = 1;
    silence.opponent.duration = 2;
    CFlowChar& third = cast.Bind(0, 3);
    EXPECT_EQ(third.UsableSlot(), third.SkillSlot());
    cast.statuses[0].AddSkillModifier(SkillGroup::Opponent, silence);
    // Silence covers skills up to and including its level.
    EXPECT_EQ(third.UsableSlot(), nullptr);  // level 1 under silence 1
    CFlowChar& first = cast.flows[1];
    // A second battle character is bound to the same status, so the silence applies to it too and
    // only the skill type differs.
    first.Bind(nullptr, &cast.statuses[0], 1, 1);
    EXPECT_EQ(first.UsableSlot(), first.SkillSlot());  // only type 3 is silenced
    EXPECT_EQ(cast.Bind(2, 1).UsableSlot(), nullptr);  // no skill at all

    cast.Chara(1);
    cast.Give(1, 0, 0, RoleSkill(1, 10), 1);
    // State 1 refuses only under the strict check and state 2 refuses in any case. Too little
    // mana, 9 against a cost of 10, or no uses left refuse only when the resources are asked for.
    const struct {
        int state;
        int mana;
        int uses;
        bool strict, resources, cannot;
    } cases[] = {
        {0, 10, 1, true, true, false},  {1, 10, 1, true, false, true},  {1, 10, 1, false, false, false},
        {2, 10, 1, false, false, true}, {0, 9, 1, true, false, false},  {0, 9, 1, true, true, true},
        {0, 10, 0, false, true, true},  {0, 10, 0, false, false, false},
    };
    for (const auto& c : cases) {
        // Binding has to start again from no mana, or the amounts of earlier cases would add up
        // past the cost.
        CFlowChar& flow = cast.Bind(1, 1);
        flow.SetState(c.state);
        flow.AddMana(c.mana);
        cast.charas[1].godBeast.slots[0][0].uses = c.uses;
        EXPECT_EQ(flow.CannotAct(c.strict, c.resources), c.cannot)
            << c.state << " " << c.mana << " " << c.uses << " " << c.strict << c.resources;
    }
}

TEST_F(FlowCharTest, ManaIsHeldAndAOneCharacterSideSharesIt)
{
    CFlowChar& alone = cast.Bind(0, 1);
    alone.AddMana(95);
    alone.AddMana(7);
    EXPECT_EQ(alone.GetBattleMana(), 99);
    alone.AddMana(-120);
    EXPECT_EQ(alone.GetBattleMana(), 0);
    alone.AddManaPair(5, 6);  // only a shared side has a pair
    EXPECT_EQ(alone.GetBattleMana(), 0);

    CFlowSide side;
    cast.Chara(3);
    cast.AllRounder(side, 3, true);
    // The three slots stand for one character, so mana added through the middle slot appears in
    // all of them.
    side.slots[1]->AddMana(40);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(side.slots[slot]->GetBattleMana(), 40);
    // The pair goes to the first two slots whichever slot it is called on: 40 + 17 = 57, and 40 +
    // 70 is held at 99. The third slot keeps its 40.
    side.slots[2]->AddManaPair(17, 70);
    EXPECT_EQ(side.slots[0]->GetBattleMana(), 57);
    EXPECT_EQ(side.slots[1]->GetBattleMana(), 99);
    EXPECT_EQ(side.slots[2]->GetBattleMana(), 40);
}

TEST_F(FlowCharTest, TheManaRateFollowsItsListAndExpires)
{
    CFlowChar& flow = cast.Bind(0, 1);
    CSkillInfo skill;
    skill.opponent.chargeBattleMana = -5;
    skill.opponent.duration = -1;
    skill.ally.chargeBattleMana = 120;
    skill.ally.duration = 100;
    flow.AddRateModifier(SkillGroup::Opponent, skill);
    EXPECT_EQ(flow.ManaRate(), 0);  // 2 - 5, held
    flow.AddRateModifier(SkillGroup::Ally, skill);
    EXPECT_EQ(flow.ManaRate(), 99);
    ASSERT_EQ(flow.RateList().size(), 2u);
    // The negative duration is stored without its sign, so this entry goes in the first pass,
    // while the permanent 100 stays.
    EXPECT_EQ(flow.RateList()[0].duration, 1);

    flow.ExpireRate();
    ASSERT_EQ(flow.RateList().size(), 1u);
    // 2 + 120 is held at 99 again, and without any entry the rate returns to its base of 2.
    EXPECT_EQ(flow.ManaRate(), 99);
    flow.RemoveNewestRate();
    EXPECT_EQ(flow.ManaRate(), 2);
}

TEST_F(FlowCharTest, TheBattleColumnAnswersTheBattlesValues)
{
    cast.charas[0].stats[2] = 300;
    cast.charas[0].colours[4] = 30;
    cast.charas[0].trainingAbility = 7;
    cast.charas[0].extra[0] = 5;
    cast.charas[0].godBeast.slots[0][1].uses = 4;
    CFlowChar& flow = cast.Bind(0, 1);
    int deltas[BATTLE_DELTA_COUNT] = {0, 0, 25, 0, 0, 0, 0, 0, 12};
    cast.statuses[0].AddModifier(deltas, 100);
    flow.AddMana(9);
    // Reads go through the interface on purpose, because it answers some questions differently
    // from the character behind it.
    const IBaseCharaInfo& info = flow;

    EXPECT_EQ(info.GetStat2(), 325);
    EXPECT_EQ(info.GetStatBonus2(), 25);
    EXPECT_EQ(info.GetAttribute(4), 12);
    // The attribute is the modifiers' 12 alone, so against the character's own 30 the bonus is 12
    // - 30 = -18.
    EXPECT_EQ(info.GetAttributeBonus(4), -18);
    EXPECT_EQ(info.GetBattleMana(), 9);
    // The uses of the selected slot, the training ability and the extra value are withheld with
    // fixed answers, although the character has values for the last two. The uses of a slot named
    // by row and column are real.
    EXPECT_EQ(info.GetSelectedUses(0), -1);
    EXPECT_EQ(info.GetSlotUses(0, 1), 4);
    EXPECT_EQ(info.GetTrainingAbility(), 0);
    EXPECT_EQ(flow.GetCharaTrainingAbility(), 7);
    EXPECT_EQ(info.GetExtra0(), 0);
    EXPECT_EQ(info.GetValueCount(), 5);
    EXPECT_EQ(info.GetRecordSize(), 0u);

    // An unbound battle character answers as an empty one and changes nothing.
    CFlowChar unbound;
    unbound.SetHP(40);
    EXPECT_EQ(unbound.GetHP(), 0);
    EXPECT_EQ(unbound.GetGodBeastInfo(), nullptr);
    EXPECT_FALSE(unbound.AddHP(5, false));
    EXPECT_EQ(unbound.GetStat0(), 0);
}

}  // namespace
