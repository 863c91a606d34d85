/*
 * Checks the list of timed colour values that skills lay on the field. Entries go in directly or
 * through a skill's before and after phases, and SumOf adds up one colour over the list, with each
 * step held in range. Expire and the clear mask then take entries or single colours out again.
 */
#include <gtest/gtest.h>

#include "Game/battlepart/Turnflow/FieldAttributeList.h"
#include "Game/datachara/SkillInfo.h"

namespace {

constexpr int kWhite = 0;
constexpr int kBlue = 1;
constexpr int kRed = 2;

CSkillInfo FieldSkill(int duration, int white, int red = 0, DWORD clearMask = 0)
{
    CSkillInfo skill;
    skill.opponent.duration = duration;
    skill.fieldAttributes[kWhite] = white;
    skill.fieldAttributes[kRed] = red;
    skill.fieldClearMask = clearMask;
    return skill;
}

TEST(FieldAttributeListTest, SumsAreHeldAfterEachAddition)
{
    CFieldAttributeList list;
    list.AddValues({80, 0, 0, 0, 0}, 5);
    list.AddValues({50, 0, 0, 0, 0}, 5);
    // 80 + 50 is cut to 99 before the -40 is added, so the sum ends at 59 and not at 90.
    EXPECT_EQ(list.SumOf(kWhite), 99);
    list.AddValues({-40, 0, 0, 0, 0}, 5);
    EXPECT_EQ(list.SumOf(kWhite), 59);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SumOf(kWhite), 0);
}

TEST(FieldAttributeListTest, ClearMaskCancelsItsColoursInEveryEntry)
{
    CFieldAttributeList list;
    list.AddValues({10, 20, 30, 0, 0}, 5);
    list.AddValues({1, 2, 3, 0, 0}, 5);
    // Bit 2 of the mask is colour index 2, red.
    list.ClearByMask(FieldSkill(1, 0, 0, 0x4));
    EXPECT_EQ(list.SumOf(kWhite), 11);
    EXPECT_EQ(list.SumOf(kBlue), 22);
    EXPECT_EQ(list.SumOf(kRed), 0);
}

TEST(FieldAttributeListTest, ExpiryKeepsPermanentEntries)
{
    CFieldAttributeList list;
    // Duration 100 is never counted down, so this entry outlives the ten passes below.
    list.AddValues({10, 0, 0, 0, 0}, 100);
    list.AddValues({5, 0, 0, 0, 0}, 1);
    list.AddValues({3, 0, 0, 0, 0}, 2);
    list.Expire();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.SumOf(kWhite), 13);
    for (int turn = 0; turn < 10; ++turn)
        list.Expire();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.SumOf(kWhite), 10);
}

// The phase of a skill follows the sign of its opponent duration.
TEST(FieldAttributeListTest, PhasesFollowTheDuration)
{
    const CSkillInfo after = FieldSkill(3, 20);
    const CSkillInfo before = FieldSkill(-2, 7);
    const CSkillInfo undo = FieldSkill(0, 9);

    CFieldAttributeList list;
    list.ApplyBefore(after, nullptr);
    EXPECT_EQ(list.Count(), 0);
    list.ApplyAfter(after);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Entries().back().duration, 3);

    // A zero duration adds its values in the before phase, and the after phase takes one entry
    // away again. The sum here is 20 + 9 + 7, with the second skill's entry last.
    list.ApplyBefore(undo, &before);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Entries().back().duration, 2);
    EXPECT_EQ(list.SumOf(kWhite), 36);
    list.ApplyAfter(before);
    EXPECT_EQ(list.Count(), 3);
    list.ApplyAfter(undo);
    EXPECT_EQ(list.Count(), 2);

    list.ApplyAction(after, &undo);
    EXPECT_EQ(list.Count(), 2);
    // Two entries that make 40 can only be the 20 of the first skill twice.
    EXPECT_EQ(list.SumOf(kWhite), 40);
}

}  // namespace
