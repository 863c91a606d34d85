/*
 * Checks how a target code turns two sides into an ordered list of characters, and which code a
 * reaction skill aims with. The table test builds a new cast for each row and compares the list
 * with the expected characters by address, so order and identity both count. The other tests cover
 * slots that hold nobody, a side made of one character and the case where a reaction gets the
 * no-target code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/battlepart/Turnflow/TargetList.h"
#include "support/BattleCast.h"

namespace {

// Rows that leave out maxHP get 100 for each character, so hit points there double as percentages.
struct TargetCase {
    const char* name;
    int code;
    bool wantFallen;
    int hp[6];  // own slots 1..3, other slots 1..3
    // The order is checked too. An empty list also means that Build must return -1 instead of 0.
    std::vector<int> chosen;  // characters 0..2 own, 3..5 other
    int maxHP[6] = {100, 100, 100, 100, 100, 100};
};

TEST(TargetListTest, TheCodeSelectsItsSlots)
{
    // With 0x5000 and the other side at 30, 0 and 10, slot 2 is down, so slots 1 and 3 are
    // compared and 10 wins: character 5. With 0xC000, 400 of 1000 (0.4) beats 90 of 100 (0.9)
    // although 400 is the larger number.
    const TargetCase cases[] = {
        {"first of the other side's listed slots", 0x1003, false, {100, 100, 100, 0, 50, 50}, {4}},
        {"own slot 3 only", 0x4, false, {100, 100, 100, 100, 100, 100}, {2}},
        {"every listed slot that stands", 0x3005, false, {100, 100, 100, 20, 0, 0}, {3}},
        {"slot 2 first, then the lower of 1 and 3", 0x5000, false, {100, 100, 100, 30, 0, 10}, {5}},
        {"slot 2 when it stands", 0x5000, false, {100, 100, 100, 30, 90, 10}, {4}},
        {"equal hit points: slot 3 first", 0x5000, false, {100, 100, 100, 30, 0, 30}, {5}},
        {"lowest ratio, the first of a tie", 0xC000, false, {50, 25, 25, 100, 100, 100}, {1}},
        {"nobody at full hit points", 0xC000, false, {100, 100, 100, 10, 10, 10}, {}},
        {"ratios, not hit points", 0xC000, false, {90, 400, 100, 0, 0, 0}, {1}, {100, 1000, 100, 100, 100, 100}},
        {"a maximum of 0 is never chosen", 0xC000, false, {5, 60, 100, 0, 0, 0}, {1}, {0, 100, 100, 100, 100, 100}},
        {"revive: the fallen of its own side", 0x2007, true, {0, 100, 0, 0, 0, 0}, {0, 2}},
        {"everybody, own side first", 0x10000, false, {100, 0, 100, 100, 100, 0}, {0, 2, 3, 4}},
        {"no slot bits", 0x1000, false, {100, 100, 100, 100, 100, 100}, {}},
        {"the no-target marker", TARGET_CODE_NONE | 0x7, false, {100, 100, 100, 100, 100, 100}, {}},
    };
    for (const TargetCase& c : cases) {
        BattleCast cast;
        for (int i = 0; i < 6; ++i)
            cast.Chara(i, c.hp[i], c.maxHP[i]);
        const CFlowSide own = cast.Side(0, true);
        const CFlowSide other = cast.Side(3, false);
        CTargetList targets;
        EXPECT_EQ(targets.Build(c.wantFallen, c.code, own, other), c.chosen.empty() ? -1 : 0) << c.name;
        // A wrong count must stop the test here, because the loop below indexes chosen by the
        // length of the list.
        ASSERT_EQ(targets.Count(), static_cast<int>(c.chosen.size())) << c.name;
        for (int i = 0; i < targets.Count(); ++i)
            EXPECT_EQ(targets[i], &cast.flows[c.chosen[i]]) << c.name << " target " << i;
    }
}

TEST(TargetListTest, EmptySlotsAndUnboundCharactersNeverMatch)
{
    BattleCast cast;
    cast.Chara(0, 10);
    cast.Chara(2, 50);
    CFlowSide side;
    side.slots[0] = &cast.Bind(0, 1);
    side.slots[2] = &cast.flows[2];  // no status record
    CTargetList targets;
    // Slot 2 is empty, so the choice falls to slots 1 and 3. Slot 3 holds a character without a
    // status record, which leaves slot 1 with its 10 hit points.
    EXPECT_EQ(targets.Build(false, 0x5000, side, side), 0);
    ASSERT_EQ(targets.Count(), 1);
    EXPECT_EQ(targets[0], side.slots[0]);  // the empty slot counts as the highest
    // 0x6 lists just slots 2 and 3, the empty one and the unbound one, so nothing matches.
    EXPECT_EQ(targets.Build(false, 0x6, side, side), -1);
}

TEST(TargetListTest, AOneCharacterSideIsHitOnce)
{
    BattleCast cast;
    cast.Chara(0, 40);
    for (int i = 3; i < 6; ++i)
        cast.Chara(i);
    CFlowSide alone;
    cast.AllRounder(alone, 0, true);
    const CFlowSide other = cast.Side(3, false);
    CTargetList targets;
    // 0x2007 lists all three slots, yet the lone character must enter the list once, not once per
    // slot.
    ASSERT_EQ(targets.Build(false, 0x2007, alone, other), 0);
    ASSERT_EQ(targets.Count(), 1);
    EXPECT_EQ(targets[0], alone.slots[0]);
    ASSERT_EQ(targets.Build(false, 0x10000, alone, other), 0);
    // One character from the lone side plus three from the other.
    ASSERT_EQ(targets.Count(), 4);
    EXPECT_EQ(targets[0], alone.slots[0]);
    EXPECT_EQ(targets[1], other.slots[0]);
}

TEST(TargetListTest, ATimingOneSkillAimsAtNobodyAgainstACalledInTrigger)
{
    BattleCast cast;
    cast.Chara(0);
    CSkillInfo skill = RoleSkill(3);
    skill.timing = 1;
    skill.opponent.target = SKILL_TARGET_NONE_AGAINST_ROLE4 | 0x1004;
    const CFlowChar& called = cast.Bind(0, FLOW_ROLE_CALLED, nullptr, 3);
    const CFlowChar& third = cast.flows[1];
    // The no-target code needs three things together: skill timing 1, a second argument of 1 and a
    // trigger in the called role. Each check below changes one of them and gets the skill's own
    // target back unaltered.
    EXPECT_EQ(ReactionTargetCode(skill, 1, &called), TARGET_CODE_NONE);
    EXPECT_EQ(ReactionTargetCode(skill, 1, &third), skill.opponent.target);
    EXPECT_EQ(ReactionTargetCode(skill, 4, &called), skill.opponent.target);
    EXPECT_EQ(ReactionTargetCode(skill, 1, nullptr), skill.opponent.target);
    skill.timing = 4;
    EXPECT_EQ(ReactionTargetCode(skill, 1, &called), skill.opponent.target);
}

}  // namespace
