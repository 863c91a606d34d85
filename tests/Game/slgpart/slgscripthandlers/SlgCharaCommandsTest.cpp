/*
 * Runs the character commands of the SLG scripts by their numbers and checks what they leave in
 * the unit control, the script variables and the error reports. The fixture first writes small
 * archives whose rows the tests know, then loads the two global tables the commands read. A test
 * makes characters by command or with Chara(), runs its commands, and looks the characters up
 * again by key. A refused command may still let the script go on, so the tests check the result of
 * the run, the marker behind the commands and the report text separately.
 */
#include "Game/slgpart/slgscripthandlers/SlgCharaCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Game/datachara/GameDataTable.h"
#include "fixtures/GameDataWriter.h"
#include "support/SlgCommandTest.h"

namespace {

// Adds known data tables to the command fixture. The skill and orichalcum tables are globals that
// outlive a test, so whatever SetUp loads into them TearDown must empty again.
class SlgCharaCommandsTest : public SlgCommandTest {
protected:
    void SetUp() override
    {
        SlgCommandTest::SetUp();
        // Character 1 "Hero" (growth "HER", level 3, god beast row 1 = god beast 5) and the enemy
        // character file "EMCharaInfoE1.bin" with "Imp" (god beast row 1); three orichalcum names.
        CharaRow hero;
        hero.id = 1;
        hero.name = "Hero";
        hero.level = 3;
        hero.godBeastNumber = 1;
        // The key picks the growth file: "HER" goes with GrowthHER.bin below, and the two must
        // change together.
        hero.key = "HER";
        CharaRow imp;
        imp.id = 101;
        imp.name = "Imp";
        imp.godBeastNumber = 1;
        std::vector<GrowthRow> growth(5);
        // A row's index is its level less one, so level 3 has 300 maximum HP and level 5 has 500.
        // Five rows reach the highest level a test asks for.
        for (DWORD level = 1; level <= 5; ++level)
            growth[level - 1].maxHP = 100 * level;
        GodBeastRow five;
        five.id = 5;
        BuildZpak({{"CharaInfo.bin", TableOf<CharaRow>({hero}).Content()},
                   {"EMCharaInfoE1.bin", TableOf<CharaRow>({imp}).Content()},
                   {"GrowthHER.bin", TableOf(growth).Content()},
                   {"GodBeast.bin", TableOf<GodBeastRow>({five}).Content()},
                   {"Orihalcon.bin", TableOf<OrihalconNameRow>({{1, "o1"}, {2, "o2"}, {3, "o3"}}).Content()}})
            .Write(folder.Host("Info000.zpak"));
        ASSERT_EQ(g_OrihalconNameBinany.LoadFromArchive("Orihalcon.bin", 0), S_OK);
        // The two skills differ in type and in uses, so a test can tell from a slot's uses which
        // row filled it: 3 is the first, 6 the second.
        std::vector<SkillRow> skills(2);
        skills[0].type = 1;
        skills[0].maxUses = 3;
        skills[1].type = 2;
        skills[1].maxUses = 6;
        BuildZpak({{"skills.bin", TableOf(skills).Content()}}).Write(folder.Host("Info001.zpak"));
        // The skills of god beast 5 belong at index 4, the id less one.
        ASSERT_EQ(g_SkillArrays[4].LoadFromArchiveByIndex(0, 0), S_OK);
    }
    void TearDown() override
    {
        g_SkillArrays[4] = CSkillArray();
        g_OrihalconNameBinany = COrihalconNameBinany();
        SlgCommandTest::TearDown();
    }
    static CSLGCharacter* Find(const char* key, BOOL* outside = nullptr)
    {
        // Searches the party and the outside list alike; a caller who needs to know which of them
        // held the character passes outside.
        return g_SLGUnitCtrl.FindPlayerChara(key, outside);
    }
    // Counts the party list alone, so a character moved outside no longer shows here although Find
    // still returns it.
    static int PartyCount() { return g_SLGUnitCtrl.Side(false).party.GetListCount(); }
};

TEST_F(SlgCharaCommandsTest, CreateKeysTheCharacterAndRefusesAKeyTwice)
{
    // Two of the five commands make a character. The empty key takes "Hero" from the record, which
    // turns the fourth command into a duplicate, and CharaInfo.bin has no character 9 for the
    // last.
    ASSERT_TRUE(RunCommands({Command(184, {A::Str("k"), A::Int(1)}), Command(184, {A::Str("k"), A::Int(1)}),
                             Command(184, {A::Str(""), A::Int(1)}), Command(184, {A::Str("Hero"), A::Int(1)}),
                             Command(184, {A::Str("bad"), A::Int(9)})}));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(PartyCount(), 2);
    const CSLGCharacter* const made = Find("k");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLevel(), 3);
    // The id is not the 1 in the character's record: that is a row of GodBeast.bin, and the row
    // holds id 5.
    EXPECT_EQ(made->godBeast.id, 5u);
    EXPECT_NE(Find("Hero"), nullptr) << "an empty key keys the character by its record name";
    EXPECT_EQ(reports.Count("命令: CharaCreate  原因: 既にキャラクタ（キー=\"k\"）が存在する"), 1u);
    EXPECT_EQ(reports.Count("既にキャラクタ（キー=\"Hero\"）が存在する"), 1u);
    // A failed creation is reported with 理由 and a key in use with 原因, so the counts keep the two
    // refusals apart.
    EXPECT_EQ(reports.Count("命令: CharaCreate  理由: キャラクタ（キー=\"bad\"）を作成できなかった。"), 1u);
}

TEST_F(SlgCharaCommandsTest, CreateExInBothSourceFormsWithIPGrowthAndSkills)
{
    // The plain form gives key, character, level, IP growth and then skills. With flag 1 the
    // second argument is the ending of an enemy character file, so "E1" reads EMCharaInfoE1.bin.
    const bool ran = RunCommands({Command(264, {A::Str("lv5"), A::Int(1), A::Int(5), A::Int(7), A::Int(2), A::Int(0),
                                           A::Int(1)}),
                             Command(264, {A::Str("imp"), A::Str("E1"), A::Int(1), A::Int(0), A::Int(9)}, 1),
                             Command(264, {A::Str(""), A::Int(1), A::Int(0), A::Int(4), A::Int(2)})});
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ReachedMarker());
    const CSLGCharacter* const leveled = Find("lv5");
    ASSERT_NE(leveled, nullptr);
    EXPECT_EQ(leveled->GetLevel(), 5);
    EXPECT_EQ(leveled->GetIPGrowth(), 7);
    // The skill's type less one is the first slot index: type 2 lands in slots[1], type 1 in
    // slots[0]. The 0 between them in the command does not keep the 1 after it from being set.
    EXPECT_EQ(leveled->godBeast.slots[1][0].uses, 6) << "skill 2 takes the second row";
    EXPECT_EQ(leveled->godBeast.slots[0][0].uses, 3);
    const CSLGCharacter* const imp = Find("imp");
    ASSERT_NE(imp, nullptr);
    EXPECT_STREQ(imp->GetName(), "Imp");
    EXPECT_EQ(imp->godBeast.slots[0][0].skill, nullptr) << "9 lies past the god beast's table";
    // Without a key the values go to the character just made.
    const CSLGCharacter* const unkeyed = Find("Hero");
    ASSERT_NE(unkeyed, nullptr);
    // A level of 0 in the command keeps the record's own level, 3.
    EXPECT_EQ(unkeyed->GetLevel(), 3);
    EXPECT_EQ(unkeyed->GetIPGrowth(), 4);
    EXPECT_EQ(unkeyed->godBeast.slots[1][0].uses, 6);

    // "imp" is taken whichever source the first one came from, and the archive has no enemy file
    // for "E9". Both commands are reported and the run still succeeds.
    ASSERT_TRUE(RunCommands({Command(264, {A::Str("imp"), A::Int(1), A::Int(0), A::Int(0)}),
                             Command(264, {A::Str("none"), A::Str("E9"), A::Int(1), A::Int(0)}, 1)}));
    EXPECT_EQ(reports.Count("命令: CharaCreateEx  原因: 既にキャラクタ（キー=\"imp\"）が存在する"), 1u);
    EXPECT_EQ(reports.Count("命令: CharaCreateEx  理由: キャラクタ（キー=\"none\"）を作成できなかった。"), 1u);
}

TEST_F(SlgCharaCommandsTest, DeleteRemovesTheCharacterAndZeroesItsUnitsIP)
{
    // Chara takes the id, the key, the maximum HP and, for a character in a unit, the unit number
    // and position. "c" stands in no unit and "d" goes to the outside list.
    Chara(10, "a", 100, 1, 0);
    Chara(11, "b", 100, 2, 1);
    Chara(12, "c");
    CSLGCharacter* const away = Chara(13, "d");
    ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(away), S_OK);
    // Both units start with IP, so the zeroes below can only come from the commands.
    Unit(1)->ip = Unit(2)->ip = 20;
    // 185 deletes by id and 267 by key; the unknown id 99 does not stop the run before "b" is
    // deleted.
    ASSERT_TRUE(RunCommands({Command(185, {A::Int(10)}), Command(185, {A::Int(99)}), Command(267, {A::Str("b")})}));
    EXPECT_EQ(Find("a"), nullptr);
    EXPECT_EQ(Find("b"), nullptr);
    EXPECT_EQ(Unit(1)->ip, 0);
    EXPECT_EQ(Unit(2)->ip, 0);
    EXPECT_EQ(Unit(2)->GetCharaCount(), 0);
    // Without arguments 267 deletes the whole party.
    ASSERT_TRUE(RunCommand(267));
    EXPECT_EQ(PartyCount(), 0);
    EXPECT_EQ(Find("d"), away) << "without keys the outside list stays";
}

TEST_F(SlgCharaCommandsTest, InAndOutMoveBetweenTheLists)
{
    CSLGCharacter* const member = Chara(10, "m", 100, 3, 2);
    CSLGCharacter* const spare = Chara(11, "s");
    // Taking a character out by id must clear this value, unlike command 266, which keeps the
    // unit's IP.
    Unit(3)->ip = 9;
    ASSERT_TRUE(RunCommand(187, {A::Int(10)}));
    BOOL outside = FALSE;
    EXPECT_EQ(Find("m", &outside), member);
    EXPECT_TRUE(outside);
    EXPECT_EQ(Unit(3)->GetCharaCount(), 0);
    EXPECT_EQ(Unit(3)->ip, 0);
    // Taking out a character who is already outside, or an unknown id, is tolerated, and so is
    // bringing in one who never left.
    ASSERT_TRUE(RunCommands({Command(187, {A::Int(10)}), Command(187, {A::Int(99)}), Command(186, {A::Int(10)}),
                             Command(186, {A::Int(11)})}));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(Find("m", &outside), member);
    EXPECT_FALSE(outside);
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).party.next, spare) << "back at the end of the list";
    // Bringing in an unknown id ends the run, where taking one out does not.
    EXPECT_FALSE(RunCommand(186, {A::Int(99)}));
    EXPECT_EQ(reports.Count("UmeCharaIn - mcrSLGPlayerCharToInSide() の実行に失敗しました。"), 1u);
}

TEST_F(SlgCharaCommandsTest, OutByKeyMovesTheNamedOrEveryCharacterAndKeepsTheUnitsIP)
{
    Chara(10, "a", 100, 1, 0);
    Chara(11, "b", 100, 1, 1);
    Chara(12, "c");
    Unit(1)->ip = 30;
    // "nobody" matches no character and is passed over. "b" remains in unit 1, whose IP stays at
    // 30.
    ASSERT_TRUE(RunCommand(266, {A::Str("a"), A::Str("nobody")}));
    BOOL outside = FALSE;
    Find("a", &outside);
    EXPECT_TRUE(outside);
    EXPECT_EQ(Unit(1)->ip, 30);
    ASSERT_TRUE(RunCommand(266));
    EXPECT_EQ(PartyCount(), 0);
    // "a" was already outside and the command without keys adds "b" and "c", which makes three.
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).outside.GetListCount(), 3);
}

TEST_F(SlgCharaCommandsTest, SetCharacterHPTakesAPercentageRoundedUp)
{
    CSLGCharacter* const chara = Chara(10, "a", 250);
    CSLGCharacter* const other = Chara(11, "b", 80);
    // Of 250 HP, 1 percent is 2.5 and rounds up to 3, while 40 percent is exactly 100. Values
    // above 100 stop at the maximum and negative ones at 0.
    const struct {
        LONG id, percent;
        int hp;
    } cases[] = {{10, 150, 250}, {10, 0, 0}, {10, -1, 0}, {10, 1, 3}, {10, 40, 100}};
    for (const auto& c : cases) {
        ASSERT_TRUE(RunCommand(198, {A::Int(c.id), A::Int(c.percent)})) << c.percent;
        EXPECT_EQ(chara->GetHP(), c.hp) << c.percent;
    }
    // Id 0 addresses every character, each by its own maximum: half of 250 is 125, half of 80 is
    // 40.
    ASSERT_TRUE(RunCommand(198, {A::Int(0), A::Int(50)}));
    EXPECT_EQ(chara->GetHP(), 125);
    EXPECT_EQ(other->GetHP(), 40);
    ASSERT_TRUE(RunCommand(198, {A::Int(77), A::Int(50)}));
    EXPECT_EQ(reports.Count("UmeSlgSetCharacterHP - 指定されたキャラクタＩＤ [77] を持つキャラクタは存在していません。"), 1u);
}

TEST_F(SlgCharaCommandsTest, RecoverHPAddsAPercentageUpToTheMaximumOfEveryCharacter)
{
    CSLGCharacter* const chara = Chara(10, "a", 250);
    CSLGCharacter* const away = Chara(11, "b", 100);
    ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(away), S_OK);
    chara->SetHP(0);
    away->SetHP(10);
    // The percentage is of the maximum, not of the current HP, so a character at 0 gains too: 2.5
    // rounds up to 3. The one outside goes from 10 to 11.
    ASSERT_TRUE(RunCommand(206, {A::Int(1)}));
    EXPECT_EQ(chara->GetHP(), 3);
    EXPECT_EQ(away->GetHP(), 11);
    ASSERT_TRUE(RunCommand(206, {A::Int(200)}));
    EXPECT_EQ(chara->GetHP(), 250);
    EXPECT_EQ(away->GetHP(), 100);
    chara->SetHP(1);
    // A percentage whose product passes 32 bits is still only the maximum.
    ASSERT_TRUE(RunCommand(206, {A::Int(std::numeric_limits<LONG>::max())}));
    EXPECT_EQ(chara->GetHP(), 250);
    chara->SetHP(5);
    // A recovery of 0 is reported but changes nothing and lets the script go on.
    ASSERT_TRUE(RunCommand(206, {A::Int(0)}));
    EXPECT_EQ(chara->GetHP(), 5);
    EXPECT_EQ(reports.Count("UmeRecoverHP - 回復量に 0 が指定されています。"), 1u);
}

TEST_F(SlgCharaCommandsTest, TheValueCommandsWriteTheirValueIntoTheVariable)
{
    CSLGCharacter* const chara = Chara(10, "a", 90);
    chara->level = 8;
    chara->SetHP(70);
    // Each field gets a different number, so a command that read its neighbour's field would fail
    // its case.
    chara->value4 = 4;
    chara->value5 = 5;
    chara->value6 = 6;
    chara->value7 = 7;
    const struct {
        WORD id;
        LONG value;
    } cases[] = {{199, 8}, {200, 70}, {201, 4}, {202, 5}, {203, 6}, {204, 7}};
    for (const auto& c : cases) {
        // No case expects -1, so a command that writes nothing is noticed.
        Var(V(3)) = -1;
        ASSERT_TRUE(RunCommand(c.id, {A::Var(V(3)), A::Int(10)})) << c.id;
        EXPECT_EQ(Var(V(3)), c.value) << c.id;
    }
    Var(V(3)) = -1;
    // For an unknown character the variable is still written, with 0, and the run goes on; a
    // variable that is not defined, as in the last check, ends it.
    ASSERT_TRUE(RunCommand(199, {A::Var(V(3)), A::Int(55)}));
    EXPECT_EQ(Var(V(3)), 0);
    EXPECT_EQ(reports.Count("UmeSlgGetCharacterParam_Common - 指定されたキャラクタＩＤ [55]"), 1u);
    EXPECT_FALSE(RunCommand(200, {A::Var(kUnnamed), A::Int(10)}));
}

TEST_F(SlgCharaCommandsTest, OrihalconTakesItsNumberAndPositionFromTheDigits)
{
    CSLGCharacter* const chara = Chara(10, "a");
    // 30412 gives orichalcum name 3 and position 4.
    ASSERT_TRUE(RunCommand(189, {A::Int(10), A::Int(30412)}));
    EXPECT_EQ(chara->orihalcon[4], 3);
    // The whole array and the training ability are kept for comparison, because a refused command
    // must not leave part of its change behind.
    short before[CHARA_ORIHALCON_COUNT];
    std::memcpy(before, chara->orihalcon, sizeof before);
    const int training = chara->trainingAbility;
    // Position 5 lies past the five positions: refused, nothing written.
    ASSERT_TRUE(RunCommands({Command(189, {A::Int(10), A::Int(30512)}), Command(189, {A::Int(10), A::Int(412)}),
                             Command(189, {A::Int(99), A::Int(10000)})}));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(std::memcmp(before, chara->orihalcon, sizeof before), 0);
    EXPECT_EQ(chara->trainingAbility, training);
    EXPECT_EQ(reports.Count("指定されたオリハルコンネーム番号 3 は不正です。"), 1u);
}

}  // namespace
