/*
 * Checks how a skill record is read, limited, saved, judged and finally learned by a character.
 * The first tests write a SkillRow into the global skill tables through GameDataGlobals and look
 * at the CSkillInfo that comes out, while the rule tests fill a CSkillInfo by hand. The learning
 * tests build on the same fixture: the character's god beast selects a table, a will number leads
 * to a skill in it, and the skill goes into a slot chosen by its type and a column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/datachara/SkillInfo.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/GameDataWriter.h"
#include "support/GameDataGlobals.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

class SkillInfoTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog(); }
    void TearDown() override { EndLog(); }

    // The skill as god beast 1's table holds it.
    CSkillInfo Read(const SkillRow& row)
    {
        // God beasts are numbered from 1 and the arrays from 0, so the table set for number 1 is
        // found at g_SkillArrays[0].
        globals.SetSkills(1, {row});
        EXPECT_EQ(g_SkillArrays[0].GetCount(), 1u);
        // Returns a copy, which stays valid when the table is set again. If the row was not
        // loaded, the failed check above is recorded and a default skill keeps the test from using
        // a null record.
        return g_SkillArrays[0].GetCount() ? *g_SkillArrays[0].GetRecord(0) : CSkillInfo();
    }

    GameDataGlobals globals;
    ReportRecorder reports;
};

TEST_F(SkillInfoTest, TheNameIsCutAtItsHyphenAndEveryFieldRead)
{
    SkillRow row;
    row.globalId = 900;
    row.localId = 1;
    // The hyphen and what follows are dropped on reading, so \"abc-12\" becomes \"abc\".
    row.name = "abc-12";
    row.colour = 3;
    row.maxUses = 9;
    row.type = 2;
    row.flags = 0x1800;
    row.timing = 3;
    row.boot4 = 50;
    row.opponent.target = 0x1002;
    row.opponent.skillUses = -4;
    row.ally.duration = -3;
    row.ally.poolIP = 1000;
    row.descriptionPages = 2;
    row.animation = "Fire";
    const CSkillInfo skill = Read(row);
    EXPECT_STREQ(skill.name, "abc");
    EXPECT_EQ(skill.globalId, 900u);
    EXPECT_EQ(skill.colour, 3);
    EXPECT_EQ(skill.maxUses, 9);
    EXPECT_EQ(skill.flags, 0x1800u);
    EXPECT_EQ(skill.boot4, 50);
    EXPECT_EQ(skill.opponent.target, 0x1002);
    EXPECT_EQ(skill.opponent.skillUses, -4);
    EXPECT_EQ(skill.ally.duration, -3);
    EXPECT_EQ(skill.ally.poolIP, 1000);
    EXPECT_EQ(skill.descriptionPages, 2);
    EXPECT_STREQ(skill.animation, "Fire");
    EXPECT_EQ(skill.GetRecordSize(), 318u);
    EXPECT_STREQ(skill.GetArchiveName(), "Info001.zpak");
}

// Tries values at and just past the limits. Field attributes keep -100 and 100 but lose 150 and
// -101; combat values keep -500 but lose 501 and -501; colours keep 200 but lose 201 and -101. A
// lost value reads as 0 and sets a bit in the mask of its group.
TEST_F(SkillInfoTest, ValuesOutsideTheirRangesReadAsZeroWithTheirClearBits)
{
    SkillRow row;
    row.fieldAttributes[0] = 150;
    row.fieldAttributes[1] = -100;
    row.fieldAttributes[2] = 100;
    row.fieldAttributes[4] = -101;
    row.opponent.combat[0] = 501;
    row.opponent.combat[3] = -500;
    row.opponent.colours[0] = 200;
    row.opponent.colours[1] = 201;
    row.ally.colours[4] = -101;
    row.ally.combat[2] = -501;
    const CSkillInfo skill = Read(row);
    EXPECT_EQ(skill.fieldAttributes[0], 0);
    EXPECT_EQ(skill.fieldAttributes[1], -100);
    EXPECT_EQ(skill.fieldAttributes[2], 100);
    // Bit i stands for attribute i: indexes 0 and 4 were out of range, giving 0x01 + 0x10 = 0x11.
    EXPECT_EQ(skill.fieldClearMask, 0x11u);
    EXPECT_EQ(skill.opponent.combat[0], 0);
    EXPECT_EQ(skill.opponent.combat[3], -500);
    EXPECT_EQ(skill.opponent.colours[0], 200);
    EXPECT_EQ(skill.opponent.colours[1], 0);
    // Combat values and colours share one mask, with the colours starting at bit 4. Combat 0 gives
    // 0x1 and colour 1 gives bit 5, 0x20; on the ally side combat 2 gives 0x4 and colour 4 gives
    // bit 8, 0x100.
    EXPECT_EQ(skill.opponent.clearMask, 0x1u | 0x20u);
    EXPECT_EQ(skill.ally.clearMask, 0x4u | 0x100u);

    int values[5] = {};
    // The array argument may be left out, as the next call on a default skill does, and the return
    // value alone be used.
    EXPECT_TRUE(skill.GetFieldAttributes(values));
    EXPECT_EQ(values[1], -100);
    EXPECT_FALSE(CSkillInfo().GetFieldAttributes());
}

// The masks must be saved themselves, since a cleared value is stored as 0 and could not be told
// from a real 0 afterwards. One value out of range in each group sets them: attribute 3 gives 0x8,
// combat 1 gives 0x2 and colour 2 gives bit 6, 0x40.
TEST_F(SkillInfoTest, TheSaveFormKeepsTheThreeMasks)
{
    SkillRow row;
    row.name = "Burst";
    row.fieldAttributes[3] = 999;
    row.opponent.combat[1] = 600;
    row.ally.colours[2] = 300;
    CSkillInfo skill = Read(row);
    TempFolder folder;
    const auto save = [&folder](CSkillInfo& s) {
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("a.sk").c_str(), true, true, true), S_OK);
        EXPECT_EQ(s.WriteSave(file), S_OK);
        file.Close();
        return folder.ReadBytes("a.sk");
    };
    const std::vector<BYTE> bytes = save(skill);
    CSkillInfo read;
    {
        // The braces end the life of this file object before save opens the same a.sk for writing
        // again.
        CRWFile file;
        ASSERT_EQ(file.Open(folder.Game("a.sk").c_str(), true, false, false), S_OK);
        ASSERT_EQ(read.ReadSave(file), S_OK);
    }
    EXPECT_EQ(read.fieldClearMask, 0x8u);
    EXPECT_EQ(read.opponent.clearMask, 0x2u);
    EXPECT_EQ(read.ally.clearMask, 0x40u);
    EXPECT_EQ(save(read), bytes);
    CSkillInfo copy;
    ASSERT_EQ(copy.CopyFrom(read), S_OK);
    EXPECT_EQ(save(copy), bytes);
}

TEST_F(SkillInfoTest, DefaultsTypeRowsAndTargetLabels)
{
    const CSkillInfo skill;
    EXPECT_EQ(skill.colour, -1);
    EXPECT_EQ(skill.boot1, 2);
    EXPECT_EQ(skill.boot3, 1);
    EXPECT_EQ(skill.type, 0);
    EXPECT_STREQ(skill.name, "");

    // Indexed by type: type 0 has no row and gives -1, types 1 and 2 have rows of their own, and 3
    // to 5 share row 2.
    const int rows[] = {-1, 0, 1, 2, 2, 2};
    for (int type = 0; type <= 5; ++type) {
        CSkillInfo typed;
        typed.type = type;
        EXPECT_EQ(typed.GetTypeIndex(), rows[type]) << type;
    }

    // Adding 0x1000 to the single targets 1, 2 and 4 moves the label on by three, from 5, 6, 7 to
    // 8, 9, 10. For 0x2003 and 0x4000 it moves it on by one. The bit 0x40000000 changes nothing
    // with target 4, and combinations without a label, such as 3 or 0x2005, give 0.
    const struct {
        int target;
        int index;
    } labels[] = {{1, 5},      {2, 6},      {4, 7},      {0x40000004, 7}, {0x1001, 8},      {0x1002, 9},
                  {0x1004, 10}, {0x40001004, 10}, {0x2003, 1}, {0x2007, 1}, {0x3003, 2}, {0x3007, 2},
                  {0x4000, 3}, {0xC000, 3}, {0x5000, 4}, {0x2005, 0},      {0, 0},         {3, 0}};
    for (const auto& label : labels)
        EXPECT_EQ(GetSkillTargetIndex(label.target), label.index) << std::hex << label.target;
}

TEST_F(SkillInfoTest, CheckSkillSettingHasOneRuleForEachCombination)
{
    constexpr DWORD kSetup = SKILL_FLAG_SETUP;
    // Holds the protection bit of white and the one two places above it, leaving out the one
    // between. With this mask a type 1 skill of colour 1 is allowed and one of colour 2 is
    // refused, whereas type 2 passes with colour 2 as well.
    constexpr DWORD kWhiteAndRed = SKILL_FLAG_PROTECT_WHITE | (SKILL_FLAG_PROTECT_WHITE << 2);
    // A white skill aiming at role 2, changed as the case says.
    const struct {
        // Several neighbouring cases differ in one field, so a failure names the rule that broke.
        // The setup skill allowed at timing 4, for example, is refused once timing becomes 5, mana
        // link is added or damageHP becomes 10.
        const char* what;
        int type, timing, target, colour;
        DWORD flags;
        int boot3, afterCondition, afterArgument, damageHP;
        int allowed;
    } cases[] = {
        {"type 1 at timing 2", 1, 2, 2, 1, 0, 1, 0, 0, 0, 1},
        {"type 1 at timing 3", 1, 3, 2, 1, 0, 1, 0, 0, 0, 0},
        {"type 2 at timing 3", 2, 3, 2, 1, 0, 1, 0, 0, 0, 1},
        {"type 2 aiming at the other side only", 2, 3, 0x1000, 1, 0, 1, 0, 0, 0, 0},
        {"type 3 at timing 2", 3, 2, 2, 1, 0, 1, 0, 0, 0, 0},
        {"type 3 at timing 5", 3, 5, 2, 1, 0, 1, 0, 0, 0, 1},
        {"role-4 target on a first-timing skill", 3, 1, 0x40001004, 1, 0, 1, 0, 0, 0, 1},
        {"role-4 target on a late skill", 3, 5, 0x40001004, 1, 0, 1, 0, 0, 0, 0},
        {"role-4 bit on another target", 3, 1, 0x40000002, 1, 0, 1, 0, 0, 0, 0},
        {"protecting its own colour", 1, 2, 2, 1, kWhiteAndRed, 1, 0, 0, 0, 1},
        {"protecting another colour only", 1, 2, 2, 2, kWhiteAndRed, 1, 0, 0, 0, 0},
        {"a guard protecting another colour", 2, 3, 2, 2, kWhiteAndRed, 1, 0, 0, 0, 1},
        {"an after argument at timing 2", 1, 2, 2, 1, 0, 1, 0, 5, 0, 0},
        {"an after condition at timing 10", 0, 10, 2, 1, 0, 1, 2, 0, 0, 1},
        {"a setup skill at timing 4", 3, 4, 2, 1, kSetup, 1, 0, 0, 0, 1},
        {"a setup skill at timing 5", 3, 5, 2, 1, kSetup, 1, 0, 0, 0, 0},
        {"a setup skill with mana link", 3, 4, 2, 1, kSetup | SKILL_FLAG_MANA_LINK, 1, 0, 0, 0, 0},
        {"a setup skill that costs hit points", 3, 4, 2, 1, kSetup, 1, 0, 0, 10, 0},
        {"a setup skill calling in at timing 10, with an after condition", 3, 4, 2, 1, kSetup, 10, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so fields the table does not list, such as the ally side, keep
        // their defaults.
        CSkillInfo skill;
        skill.type = c.type;
        skill.timing = c.timing;
        skill.opponent.target = c.target;
        skill.colour = c.colour;
        skill.flags = c.flags;
        skill.boot3 = c.boot3;
        skill.afterCondition = c.afterCondition;
        skill.afterArgument = c.afterArgument;
        skill.damageHP = c.damageHP;
        EXPECT_EQ(CheckSkillSetting(skill), c.allowed) << c.what;
    }
}

class SkillLearningTest : public SkillInfoTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since it opens the log before any table is set.
        SkillInfoTest::SetUp();
        SkillRow first;
        first.globalId = 71;
        first.localId = 1;
        first.type = 3;
        first.maxUses = 6;
        SkillRow second = first;
        second.globalId = 72;
        second.localId = 2;
        SkillRow typeless = first;
        typeless.globalId = 73;
        typeless.localId = 3;
        typeless.type = 0;
        // The second list pairs a will number with a local skill id. Wills 1 and 2 lead to usable
        // skills, 3 names skill 0, 4 names the skill without a type, and 5 names skill 9, which
        // the table lacks. The character's god beast id of 2 selects this table.
        globals.SetSkills(2, {first, second, typeless}, {{1, 1}, {2, 2}, {3, 0}, {4, 3}, {5, 9}});
        character.godBeast.id = 2;
    }

    CCharaInfo character;
};

TEST_F(SkillLearningTest, AWillBindsItsSkillWithFullUsesAndIsLearned)
{
    ASSERT_EQ(TUtilityGetLearningSkill(&character, 2), g_SkillArrays[1].GetRecord(1));
    EXPECT_EQ(TUtilityCanLearnSkill(&character, 2), 1);
    ASSERT_EQ(TUtilityLearningSkill(&character, 2, 1), S_OK);
    // The slot row comes from the type, 3 giving row 2, and the column is the one passed in. The
    // uses start at the skill's maxUses of 6.
    const GodBeastSkillSlot* const slot = character.GetSkillSlot(2, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->skill->globalId, 72u);
    EXPECT_EQ(slot->uses, 6);
    EXPECT_EQ(character.godBeast.learnedWills[0], 2);
    // The row now holds that global id.
    EXPECT_EQ(TUtilityCanLearnSkill(&character, 2), 0);
    // Will 1 leads to a skill of the same type and so of the same row, but its global id 71 is not
    // held there yet, so it can still be learned.
    EXPECT_EQ(TUtilityCanLearnSkill(&character, 1), 1);
}

TEST_F(SkillLearningTest, AWillWithoutASkillOrARowIsRefusedAndChangesNothing)
{
    // Numbers below 1 are reported as well as refused. The two calls leave two messages for each
    // number, and the number in the text keeps the counts apart.
    for (const int n : {0, -2}) {
        EXPECT_EQ(TUtilityGetLearningSkill(&character, n), nullptr);
        EXPECT_EQ(TUtilityLearningSkill(&character, n, 0), E_INVALIDARG);
        EXPECT_EQ(reports.Count("パーマネントウイルデータのインデックスが不正です " + std::to_string(n)), 2u);
    }
    // In order: a will naming skill 0, a will without a row, a will whose skill does not exist, a
    // skill without a type, and two columns outside 0 to 2. In the last two only the column is
    // wrong, so will 1 still counts as learnable.
    const struct {
        int n;
        int column;
    } refused[] = {{3, 0}, {6, 0}, {5, 0}, {4, 0}, {1, 3}, {1, -1}};
    for (const auto& r : refused) {
        EXPECT_EQ(TUtilityLearningSkill(&character, r.n, r.column), E_INVALIDARG) << r.n;
        EXPECT_EQ(TUtilityCanLearnSkill(&character, r.n), r.n == 1 ? 1 : 0) << r.n;
    }
    // Looks through the whole grid of three rows and three columns, since a refused call could
    // have written to a slot other than the one asked for.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(character.GetSkillSlot(row, column), nullptr);
    EXPECT_EQ(character.godBeast.learnedWills[0], 0);

    // No god beast, or one without a will list.
    character.godBeast.id = 0;
    EXPECT_EQ(TUtilityGetLearningSkill(&character, 1), nullptr);
    character.godBeast.id = 20;
    EXPECT_EQ(TUtilityGetLearningSkill(&character, 1), nullptr);
}

}  // namespace
