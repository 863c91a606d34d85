/*
 * Checks how a battle status combines a character's stats, its equipment and a list of timed
 * modifiers into totals, and how the power formulas use those totals. The fixture binds one status
 * to one character, and the tests then change the character or add modifiers and read the results.
 * The limits apply after each addition, so the order of the additions matters. A character changed
 * after Bind is taken in by Recompute or by the next added modifier.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Game/battlepart/Turnflow/BattleStatus.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "support/GameDataGlobals.h"

namespace {

class BattleStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Item 1 adds 30 attack, 7 defence, 5 force, 3 resistance.
        globals.SetOrihalcon({{1, "Edge", {0, 0, 30, 7, 5, 3, 0, 0}}});
        // The stats sit near or past the limit of 1000 and colour 1 past its limit of 200, so the
        // tests can show where a value is cut.
        character.stats[0] = 990;
        character.stats[1] = 100;
        character.stats[2] = 300;
        character.stats[3] = 1200;
        character.colours[1] = 250;
        status.Bind(&character);
    }
    void Modify(int attack, int duration)
    {
        // The deltas not listed are zero, so only the attack total moves.
        int deltas[BATTLE_DELTA_COUNT] = {attack};
        status.AddModifier(deltas, duration);
    }

    GameDataGlobals globals;
    CCharaInfo character;
    CBattleStatus status;
};

TEST_F(BattleStatusTest, EachAdditionIsHeldInItsRange)
{
    character.orihalcon[2] = 1;
    // The item is put on after Bind, so the totals are recomputed before they are read.
    status.Recompute();
    EXPECT_EQ(status.Total(0), 1000);  // 990 + 30, held
    EXPECT_EQ(status.Total(3), 1000);  // the base itself is held before the item adds
    Modify(-50, 100);
    EXPECT_EQ(status.Total(0), 950);  // not 990 + 30 - 50
    EXPECT_EQ(status.Total(1), 107);

    // Deltas 0 to 3 belong to the stats and 4 to 8 to the five colours, so this changes colours 0
    // and 1.
    int colours[BATTLE_DELTA_COUNT] = {0, 0, 0, 0, 150, -20};
    status.AddModifier(colours, 100);
    status.AddModifier(colours, 100);
    // 150 + 150 is held at 200. A colour total counts the modifiers alone: colour 1 goes from 0 by
    // -20 to a held 0, although the character's own value is 250.
    EXPECT_EQ(status.Colour(0), 200);
    EXPECT_EQ(status.Colour(1), 0);

    // The bonuses: the total against the base with its equipment, the colour against the character's own.
    EXPECT_EQ(status.StatBonus(0), -50);
    EXPECT_EQ(status.StatBonus(1), 0);
    EXPECT_EQ(status.ColourBonus(0), 200);
    EXPECT_EQ(status.ColourBonus(1), -200);  // own 250 held at 200
}

TEST_F(BattleStatusTest, TheBaseChargeIsHeldAndModifiersAddToIt)
{
    const struct {
        // The stored byte is signed: 0xF0 reads as -16 and is raised to 0, while 120 is cut to 99.
        signed char stored;
        int charge;
    } cases[] = {{static_cast<signed char>(0xF0), 0}, {0, 0}, {40, 40}, {99, 99}, {120, 99}};
    for (const auto& c : cases) {
        status.SetBaseCharge(c.stored);
        EXPECT_EQ(status.Charge(), c.charge) << int{c.stored};
    }
    CSkillInfo skill;
    skill.ally.chargeBattleMana = 5;
    status.SetBaseCharge(97);
    status.AddSkillModifier(SkillGroup::Ally, skill);
    // 97 + 5 = 102 is held at 99, and the stored base keeps its 97 for when the modifier goes.
    EXPECT_EQ(status.Charge(), 99);
    EXPECT_EQ(status.BaseCharge(), 97);
}

TEST_F(BattleStatusTest, ModifiersExpireByTheirDurations)
{
    // A duration of 100 is permanent and is not counted down. 0 is not permanent and goes in the
    // first pass together with 1, which leaves the three modifiers of 2, 100 and 250; the second
    // pass drops the 2.
    const int durations[] = {1, 2, 100, 0, 250};
    for (const int duration : durations)
        Modify(1, duration);
    const int attackAfterPass[] = {990 + 3, 990 + 2, 990 + 2, 990 + 2};
    for (const int attack : attackAfterPass) {
        status.ExpireModifiers();
        EXPECT_EQ(status.Total(0), attack);
    }
    ASSERT_EQ(status.Modifiers().size(), 2u);
    EXPECT_EQ(status.Modifiers().front().duration, 100);
}

TEST_F(BattleStatusTest, AnOpponentGroupCarriesStatusSilenceAndClearBits)
{
    character.orihalcon[0] = 1;
    CSkillInfo skill;
    // With every flag set, the expected status shows exactly which bits a modifier takes over from
    // a skill.
    skill.flags = 0xFFFFFFFF;
    skill.targetLevel = 12;
    skill.fieldClearMask = 0x3FF;
    skill.opponent.duration = -3;
    skill.opponent.combat[0] = 40;
    skill.ally.combat[0] = 70;
    status.AddSkillModifier(SkillGroup::Opponent, skill);
    EXPECT_EQ(status.Status(), 0x1072000u);
    EXPECT_EQ(status.SilenceLevel(), 12);
    // Ten bits were set, but only the five that stand for colours are kept.
    EXPECT_EQ(status.ClearBits(), 0x1Fu);
    EXPECT_EQ(status.Modifiers().back().duration, 3);
    // The equipment-off bit of the modifier counts at once.
    EXPECT_EQ(status.Total(1), 100);

    // The same skill gives its ally group no status and no silence, so those reach the opponents
    // alone. The attack is already held at 1000, and the further 70 cannot raise it.
    status.AddSkillModifier(SkillGroup::Ally, skill);
    EXPECT_EQ(status.Modifiers().back().status, 0u);
    EXPECT_EQ(status.Modifiers().back().silenceLevel, 0);
    EXPECT_EQ(status.Total(0), 1000);

    // The target level silences only when the silent flag is set, and a level of zero or below
    // counts as no silence.
    const struct {
        DWORD flags;
        int level;
        int silence;
    } silences[] = {{SKILL_FLAG_SILENT, 12, 12}, {SKILL_FLAG_SILENT, 0, 0}, {SKILL_FLAG_SILENT, -4, 0}, {0, 12, 0}};
    for (const auto& c : silences) {
        // A new status for each case keeps the silence of earlier cases out of the result.
        CBattleStatus other;
        other.Bind(&character);
        skill.flags = c.flags;
        skill.targetLevel = c.level;
        other.AddSkillModifier(SkillGroup::Opponent, skill);
        EXPECT_EQ(other.SilenceLevel(), c.silence) << c.flags << " " << c.level;
    }
}

TEST_F(BattleStatusTest, ExpiredStatusSilenceAndClearBitsStopActing)
{
    CSkillInfo skill;
    skill.flags = BATTLE_STATUS_ATTACKS_REFUSED | SKILL_FLAG_SILENT;
    skill.targetLevel = 5;
    skill.fieldClearMask = 0x2;
    skill.opponent.duration = 1;
    status.AddSkillModifier(SkillGroup::Opponent, skill);
    // The silent flag is not among the status bits; it shows through SilenceLevel instead.
    ASSERT_EQ(status.Status(), BATTLE_STATUS_ATTACKS_REFUSED);
    status.ExpireModifiers();
    EXPECT_EQ(status.Status(), 0u);
    EXPECT_EQ(status.SilenceLevel(), 0);
    EXPECT_EQ(status.ClearBits(), 0u);
}

TEST_F(BattleStatusTest, ClearMasksCancelDeltas)
{
    int deltas[BATTLE_DELTA_COUNT] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    status.AddModifier(deltas, 100);
    status.AddModifier(deltas, 100);
    // Bit 0 of this mask is the first colour, so bits 0 and 4 clear deltas 4 and 8, and only in
    // the newest modifier.
    status.ClearNewestColours(0x1 | 0x10 | 0x20);  // bit 5 lies past the colours
    EXPECT_EQ(status.Modifiers().back().deltas[4], 0);
    EXPECT_EQ(status.Modifiers().back().deltas[8], 0);
    EXPECT_EQ(status.Modifiers().back().deltas[5], 6);
    EXPECT_EQ(status.Modifiers().front().deltas[4], 5);
    EXPECT_EQ(status.Colour(0), 5);

    // Here bit 0 is the first stat, so 0x100 means delta 8, the last colour, and every modifier in
    // the list is affected. Defence keeps both its deltas: 100 + 2 + 2 = 104.
    status.ClearValues(0x1 | 0x100);
    for (const CBattleModifier& modifier : status.Modifiers()) {
        EXPECT_EQ(modifier.deltas[0], 0);
        EXPECT_EQ(modifier.deltas[1], 2);
        EXPECT_EQ(modifier.deltas[8], 0);
    }
    EXPECT_EQ(status.Total(0), 990);
    EXPECT_EQ(status.Total(1), 104);

    // A group whose read checks cleared a value cancels it in the older modifiers too.
    CSkillInfo skill;
    skill.opponent.clearMask = 0x2;
    status.AddSkillModifier(SkillGroup::Opponent, skill);
    EXPECT_EQ(status.Total(1), 100);

    // The list holds three modifiers by now, so the fourth call finds it empty and must do
    // nothing.
    status.RemoveNewest();
    status.RemoveNewest();
    status.RemoveNewest();
    status.RemoveNewest();
    EXPECT_TRUE(status.Modifiers().empty());
}

TEST_F(BattleStatusTest, PowerFormulas)
{
    character.stats[0] = 300;
    character.stats[1] = 200;
    character.stats[2] = 400;
    character.stats[3] = 100;
    // Delta 6 is the third colour, and the skill names it as 3 because skill colours count from
    // one.
    int colours[BATTLE_DELTA_COUNT] = {0, 0, 0, 0, 0, 0, 50};
    // Adding the modifier also brings the stats written above into the totals, so no separate
    // Recompute is called here.
    status.AddModifier(colours, 100);
    CSkillInfo skill;
    skill.materialPower = 150;
    skill.forcePower = 33;
    skill.colour = 3;
    EXPECT_EQ(status.MaterialAttack(skill, false), 450);
    EXPECT_EQ(status.MaterialAttack(skill, true), 675);  // 4500 + 2250, / 10
    EXPECT_EQ(status.ForceAttack(skill, false), 132);
    // The attack by hit points is hit points x stat x power / 10000: 500 x 300 x 150 gives 2250.
    // The force case is 500 x 400 x 33 / 10000 = 660, and half as much again for the colour makes
    // 990.
    EXPECT_EQ(status.MaterialAttackByHP(skill, 500, false), 2250);
    EXPECT_EQ(status.ForceAttackByHP(skill, 500, true), 990);
    EXPECT_EQ(status.MaterialDefence(skill, false), 300);
    // 33 raised by half is 49.5, which is cut to 49.
    EXPECT_EQ(status.ForceDefence(skill, true), 49);
    EXPECT_EQ(CBattleStatus::Percent(skill, 100), 33);
    EXPECT_EQ(CBattleStatus::Percent(skill, 101), 33);
    // Percent uses the force power and rounds instead of cutting: 33.33 becomes 33, but 49.5
    // becomes 50.
    EXPECT_EQ(CBattleStatus::Percent(skill, 150), 50);

    // Colours outside 1 to 5 must not index the colour totals, so the result is the plain 450 even
    // when the colour is asked for.
    for (const int colour : {-1, 0, 6}) {
        skill.colour = colour;
        EXPECT_EQ(status.MaterialAttack(skill, true), 450) << colour;
    }
    // Table extremes exceed 32 bits on the way and are held at the end.
    skill.materialPower = 9999;
    character.stats[0] = 1000;
    status.Recompute();
    EXPECT_EQ(status.MaterialAttackByHP(skill, 1'000'000'000, false), INT_MAX);
    // 2,000,000 x 1000 x 9999 needs more than 32 bits before the division by 10000, yet the result
    // fits and must come out exact.
    EXPECT_EQ(status.MaterialAttackByHP(skill, 2'000'000, false), 1'999'800'000);
}

}  // namespace
