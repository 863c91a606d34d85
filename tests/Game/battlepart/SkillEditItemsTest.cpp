/*
 * Checks the items behind the skill editor without opening a dialog. BuildSkillEditItems turns a
 * record into items, AcceptSkillNumber and AcceptSkillText apply typed input to one item, and
 * StoreSkillEditItems writes the items back. Choice items hold a one-based position in their list
 * instead of the stored value, which is why building and storing have to translate in both
 * directions. The clipboard tests format the same items as one line of columns separated by tabs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Game/battlepart/SkillClipboard.h"
#include "Game/battlepart/SkillEditItems.h"
#include "support/ReportRecorder.h"
#include "support/SkillEditorTest.h"

namespace {

constexpr int kLevel = 4;
constexpr int kColour = 5;
constexpr int kCost = 7;
constexpr int kTiming = 14;
constexpr int kAllyTarget = 44;
constexpr int kAnimation = 63;
constexpr int kFirstFlag = SKILL_EDIT_FIRST_FLAG;

class SkillEditItemsTest : public ::testing::Test {
protected:
    TempFolder folder;
    CSkillInfo skill = SkillFromSave(folder, EditorSkillSave());
    SkillEditItems items{};
};

TEST_F(SkillEditItemsTest, ItemsShowEveryFieldAndStoreBackToTheSameRecord)
{
    BuildSkillEditItems(skill, items);
    EXPECT_STREQ(items[0].label, "Global ID");
    EXPECT_EQ(items[0].value, 7);
    EXPECT_NE(items[0].readOnly, 0);
    EXPECT_STREQ(items[2].text, "Flare");
    // A text item keeps the length of its text in percent: "Flare" has 5 characters.
    EXPECT_EQ(items[2].percent, 5);
    EXPECT_STREQ(GetSkillChoiceName(items[kColour]), "赤");
    EXPECT_EQ(GetSkillEditValueText(items[SKILL_EDIT_MATERIAL]), "120 %");
    EXPECT_EQ(GetSkillEditValueText(items[SKILL_EDIT_FORCE]), "40");
    EXPECT_EQ(GetSkillEditValueText(items[30]), "-3");
    EXPECT_EQ(GetSkillEditValueText(items[45]), "終了時・後");
    EXPECT_STREQ(items[kFirstFlag].label, "F:回復スキル");
    EXPECT_EQ(GetSkillEditValueText(items[kFirstFlag]), "有");
    EXPECT_EQ(GetSkillEditValueText(items[kFirstFlag + 1]), "無");
    EXPECT_EQ(GetSkillEditValueText(items[kFirstFlag + 9]), "無") << "F:サイレント";
    EXPECT_EQ(GetSkillEditValueText(items[kFirstFlag + 11]), "有") << "F:ダメージ 1/2";
    EXPECT_EQ(GetSkillEditValueText(items[kAnimation]), "fire01");

    const CSkillInfo before = skill;
    // Makes sure the unedited record gives the expected bytes first, so that a difference further
    // down can only come from storing.
    ASSERT_EQ(SkillFileBytes(folder, before), SkillSaveBytes(EditorSkillSave()));
    CSkillInfo stored = skill;
    // Spoils fields that have items, to prove that storing writes them. Only bits 25 to 31 may
    // keep the spoiled value, because the items cover bits 0 to 24: two percent marks and 23
    // flags.
    stored.flags = 0xFFFFFFFF;
    stored.colour = 0;
    StoreSkillEditItems(items, stored);
    EXPECT_EQ(stored.flags, before.flags | 0xFE000000u) << "bits without an item stay";
    // The upper bits would otherwise make the file differ. The spoiled colour needs no such reset,
    // since storing has put it right.
    stored.flags = before.flags;
    EXPECT_EQ(SkillFileBytes(folder, stored), SkillSaveBytes(EditorSkillSave()));
}

TEST_F(SkillEditItemsTest, EditedItemsSetFieldsFlagsAndPercentMarks)
{
    BuildSkillEditItems(skill, items);
    items[SKILL_EDIT_MATERIAL].percent = 0;
    items[SKILL_EDIT_FORCE].percent = 1;
    // Position 7 in the list stands for the stored value 10.
    items[kTiming].value = 7;       // アフタ
    items[kFirstFlag + 1].value = 2;  // アンチ・バニッシュ
    // In a flag item 1 means off and 2 means on.
    items[kFirstFlag].value = 1;
    StoreSkillEditItems(items, skill);
    // The flags start as 0x2005. The material mark 0x1 and the first flag 0x4 are cleared, the
    // force mark 0x2 and the second flag 0x8 are set, and 0x2000 is untouched, which gives 0x200A.
    EXPECT_EQ(skill.flags, 0x2u | 0x8u | 0x2000u);
    EXPECT_EQ(skill.timing, 10);
}

TEST_F(SkillEditItemsTest, AChoiceOutsideItsListIsWarnedAboutAndShowsTheFirstEntry)
{
    ReportRecorder reports;
    skill.colour = 9;
    skill.ally.target = 0x77;
    BuildSkillEditItems(skill, items);
    EXPECT_EQ(items[kColour].value, 1);
    EXPECT_EQ(items[kAllyTarget].value, 1);
    EXPECT_EQ(reports.Count("「属性」の値「9 (0x00000009)」は不適切です。"), 1u);
    EXPECT_EQ(reports.Count("「仲間／対象」の値「119 (0x00000077)」は不適切です。"), 1u);
    StoreSkillEditItems(items, skill);
    // The fallback is written back even though nobody edited the item: building and storing alone
    // change a colour of 9 to 1.
    EXPECT_EQ(skill.colour, 1);
    EXPECT_EQ(skill.ally.target, 0x10007) << "read-only items are written back too";
}

TEST(SkillEditNumberTest, ParseTakesASignDigitsAndAFinalPercentWithinThirtyTwoBits)
{
    const struct {
        const char* text;
        int result;
        int value;
        int percent;
    } cases[] = {
        {"150%", 0, 150, 1},  {"-5", 0, -5, 0},     {"0", 0, 0, 0},
        {"-", -1, 0, 0},      {"", -1, 0, 0},       {"%", -1, 0, 0},
        {"1%5", -1, 0, 0},    {"12a", -1, 0, 0},    {" 1", -1, 0, 0},
        {"--1", -1, 0, 0},    {"-7%", 0, -7, 1},    {"2147483647", 0, INT_MAX, 0},
        {"-2147483648", 0, INT_MIN, 0}, {"2147483648", -1, 0, 0},
        {"42949672960", -1, 0, 0} /* wraps to 0 in 32 bits */,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The outputs are compared only after success; this test promises nothing about them when
        // the text is refused.
        int value = 0;
        int percent = 0;
        EXPECT_EQ(ParseSkillNumber(&value, &percent, c.text), c.result);
        if (c.result == 0) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(percent, c.percent);
        }
    }
}

TEST_F(SkillEditItemsTest, EditorInputOutsideTheItemsRangesIsRefused)
{
    BuildSkillEditItems(skill, items);
    const struct {
        int item;
        const char* text;
        bool taken;
        int value;
        int percent;
    } cases[] = {
        {SKILL_EDIT_MATERIAL, "150%", true, 150, 1},  {SKILL_EDIT_MATERIAL, "201%", false, 120, 1},
        {SKILL_EDIT_MATERIAL, "9999", true, 9999, 0}, {SKILL_EDIT_FORCE, "200%", true, 200, 1},
        {kCost, "150%", false, 6, 0},                 {kCost, "-5", false, 6, 0},
        {kCost, "99", true, 99, 0},                   {kLevel, "0", false, 5, 0},
        {kColour, "1", false, 3, 0} /* not a number item */,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A copy for each row, so that a value taken in one row is not the starting point of the
        // next.
        SkillEditItem item = items[c.item];
        EXPECT_EQ(AcceptSkillNumber(item, c.text), c.taken);
        EXPECT_EQ(item.value, c.value);
        EXPECT_EQ(item.percent, c.percent);
    }
    // A reference this time. The text of the item is the buffer in the skill itself, so accepted
    // text is in the record at once, without StoreSkillEditItems.
    SkillEditItem& animation = items[kAnimation];
    EXPECT_FALSE(AcceptSkillText(animation, "sixteen-letters!"));
    EXPECT_STREQ(skill.animation, "fire01");
    EXPECT_TRUE(AcceptSkillText(animation, "fifteen-letters"));
    EXPECT_STREQ(skill.animation, "fifteen-letters");
    EXPECT_EQ(animation.percent, 15);
}

TEST_F(SkillEditItemsTest, TheClipboardLineHasElevenColumnGroupsWithoutTheAbility)
{
    BuildSkillEditItems(skill, items);
    // Each column ends with a tab, the last one included, and an empty column still has its tab.
    // The percent mark is left out of COPY=120 but written in the later 120% column, without the
    // space that the editor shows.
    const std::string golden = std::string("7\t2\t\"Flare\"\t3\t5\t\"赤\"\t4\t6\t2\t3\t") +
                               "COPY=120\tCOPY=40\t" +
                               "\"アタック\"\t\tCOPY\t" +
                               "\"アタック\"\t9\t\"仲間\"\t\"サポート( S )\"\t\"エンド\"\t5\t\"なし\"\t" +
                               "0\t30\t20\t10\t-20\t0\t5\t0\t" +
                               "\"相手アタッカ\"\t\"-3\"\t-10\t0\t5\t0\t0\t0\t-15\t0\t0\t-100\t-2\t1\t-1\t" +
                               "COPY=仲間全体\tCOPY=終了時・後\t0\t10\t0\t0\t5\t0\t0\t0\t0\t50\t3\t-1\t2\t-30\t2\t44\t1\t" +
                               "\"fire01\"\t\t" +
                               "120%\t40\t" +
                               "COPY=1\tCOPY=0\t" +
                               "\"有\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"有\"\t" +
                               "\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t\"無\"\t";
    EXPECT_EQ(FormatSkillClipboardLine(items), golden);
}

TEST_F(SkillEditItemsTest, ALineTooLongForItsBufferKeepsItsWholeColumns)
{
    // INT_MIN takes 11 characters, the longest a signed 32-bit number can be in decimal, so these
    // fields stretch the line as far as it goes.
    for (int* field : {&skill.stages, &skill.bootName, &skill.descriptionId, &skill.descriptionPages, &skill.godBeastId,
                       &skill.damageHP, &skill.limited, &skill.boot4, &skill.afterArgument, &skill.counterPercent,
                       &skill.reversePercent, &skill.level, &skill.maxUses, &skill.cost, &skill.targetLevel})
        *field = INT_MIN;
    for (SkillEffectGroup* group : {&skill.opponent, &skill.ally}) {
        for (int& value : group->combat)
            value = INT_MIN;
        for (int& value : group->colours)
            value = INT_MIN;
        group->poolIP = group->battleMana = group->chargeBattleMana = group->skillUses = INT_MIN;
    }
    for (int& value : skill.fieldAttributes)
        value = INT_MIN;
    skill.globalId = skill.localId = 0x80000000u;
    skill.materialPower = skill.forcePower = INT_MIN;
    skill.boot2 = 6;  // the longest name of any list
    // Fills the text up to its last usable byte; the terminating zero already in the record stays.
    std::memset(skill.name, 'N', sizeof skill.name - 1);
    std::memset(skill.animation, 'A', sizeof skill.animation - 1);
    BuildSkillEditItems(skill, items);
    const std::string line = FormatSkillClipboardLine(items);
    ASSERT_LT(line.size(), SKILL_CLIPBOARD_BUFFER);
    // The line must come close to the end of the buffer, so dropping far more than the column that
    // no longer fits would be noticed. The tab at the end shows that no column was cut in the
    // middle.
    EXPECT_GT(line.size(), SKILL_CLIPBOARD_BUFFER - 40);
    EXPECT_EQ(line.back(), '\t');
}

}  // namespace
