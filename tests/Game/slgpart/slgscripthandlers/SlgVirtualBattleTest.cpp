/*
 * Runs script command 259, a battle between temporary units, from its argument list to the result
 * in rv and the cleanup afterwards. The command builds characters from the masks and groups,
 * overwrites the powers in the shared skill records, and leaves a pending battle that the
 * adventure plays while the script waits. The tests stop in that waiting state to inspect the work
 * object, then step on to the marker and check that characters and skill records are back as
 * before. Skill tables and controllers are global, so the fixture loads and clears them around
 * each test.
 */
#include "Game/slgpart/slgscripthandlers/SlgVirtualBattle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Game/slgpart/slgscripthandlers/UmeVirtualBattle.h"
#include "fixtures/GameDataWriter.h"
#include "support/AdventureScriptTest.h"

namespace {

// Powers as loaded, index 0 belonging to skill 1. All six values differ, so a record restored from
// the wrong skill or the wrong field is noticed.
constexpr int kMaterial[] = {11, 21, 31};
constexpr int kForce[] = {12, 22, 32};

// 259 in a new game, its battle run by the adventure's interlude. Characters 1 "Hero" and 2 "Mage" and the
// enemy file "EMCharaInfoE1.bin" with "Imp" share god beast 5, whose skills 1 to 3 are of types 1 to 3.
class SlgVirtualBattleTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        // The base goes first because the archives below are written to the data folder it
        // provides.
        AdventureScriptTest::SetUp();
        CharaRow hero;
        hero.id = 1;
        hero.name = "Hero";
        hero.level = 1;
        hero.godBeastNumber = 1;
        hero.key = "HER";
        // The copies keep the key HER, which is why a single growth table is enough for all three
        // characters.
        CharaRow mage = hero;
        mage.id = 2;
        mage.name = "Mage";
        CharaRow imp = hero;
        imp.id = 101;
        imp.name = "Imp";
        GodBeastRow five;
        five.id = 5;
        BuildZpak({{"CharaInfo.bin", TableOf<CharaRow>({hero, mage}).Content()},
                   {"EMCharaInfoE1.bin", TableOf<CharaRow>({imp}).Content()},
                   {"GrowthHER.bin", TableOf(std::vector<GrowthRow>(3)).Content()},
                   {"GodBeast.bin", TableOf<GodBeastRow>({five}).Content()}})
            .Write(data.Host("Info000.zpak"));
        std::vector<SkillRow> skills(3);
        for (int i = 0; i < 3; ++i) {
            skills[i].localId = static_cast<DWORD>(i + 1);
            skills[i].type = i + 1;
            skills[i].maxUses = 3;
            skills[i].materialPower = kMaterial[i];
            skills[i].forcePower = kForce[i];
        }
        BuildZpak({{"skills.bin", TableOf(skills).Content()}}).Write(data.Host("Info001.zpak"));
        // God beast 5 has its skills at index 4, as the arrays count from 0. The archive must
        // already be written, since this call reads it.
        ASSERT_EQ(g_SkillArrays[4].LoadFromArchiveByIndex(0, 0), S_OK);
        // The battles stand in for their show.
        SetBattleControlTestHook(&anime);
    }
    void TearDown() override
    {
        // The hook points at a member of the fixture, so it has to be taken out before the fixture
        // is destroyed.
        SetBattleControlTestHook(nullptr);
        SetBattleDeveloperFlags(0);
        AdventureScriptTest::TearDown();
        // The remaining resets empty globals that outlive the test; a leftover skill table or unit
        // would leak into the next one.
        g_SkillArrays[4] = CSkillArray();
        g_SLGUnitCtrl.Clear();
        g_SLGCtrl.Reset();
    }

    // The command with the block values 1 10 0 0, no colours or deltas, the masks and the groups.
    bool PlayBattle(const std::string& masksAndGroups, const std::string& mode = "")
    {
        // The mode is glued to the command number, so "/1" gives 259/1. The caller's text starts
        // with the player mask and the enemy mask, followed by one group per chosen character.
        return PlayAfterStart("259" + mode + " 1 10 0 0 0 0 0 0 0 0 0 0 0 " + masksAndGroups + "\n33 v:1 7\n");
    }
    // Null when no command is at work or when the work is of another type, so tests check it
    // before use.
    CUmeVirtualBattle* Work() { return dynamic_cast<CUmeVirtualBattle*>(Scenario()->CommandWork()); }
    bool WaitsForTheBattle()
    {
        return StepUntil([this] { return CurrentHandler() == UmeSlgWaitAdventure; }, 5);
    }
    // Entries count from 1 and records from 0: entry 3 reads record 2. The pointer is not checked,
    // so ask just for entries 1 to 3.
    static const CSkillInfo& Skill(int entry) { return *g_SkillArrays[4].GetRecord(static_cast<DWORD>(entry - 1)); }
    // Walks the player side's list, starting behind its head, and counts names that begin with
    // "$(". Enemy characters of the battle are counted too, because they are entered in the same
    // list.
    static int TemporaryCharacters()
    {
        int count = 0;
        for (const CSLGCharacter* chara = g_SLGUnitCtrl.Side(false).party.next; chara; chara = chara->next)
            count += std::strncmp(chara->slgName, "$(", 2) == 0 ? 1 : 0;
        return count;
    }
    static void ExpectSkillsAsLoaded()
    {
        for (int entry = 1; entry <= 3; ++entry) {
            EXPECT_EQ(Skill(entry).materialPower, kMaterial[entry - 1]) << entry;
            EXPECT_EQ(Skill(entry).forcePower, kForce[entry - 1]) << entry;
        }
    }
    LONG& Rv() { return *FindScenarioVariable("rv"); }

    BattleControlTestHook anime;
};

// Each group has nine values: character, hit points, a third value, then three pairs of skill and
// material power. Mask 5 has bits 0 and 2 set, mask 2 has bit 1, so three groups are read; the
// first, "1 0 7 1 50 0 0 0 0", teaches character 1 skill 1 with power 50.
TEST_F(SlgVirtualBattleTest, TheMasksPickTheCharactersAndTheirGroupsFollowOneAnother)
{
    // Player characters 0 and 2; enemy character 1. Hit points 0 become 100 with the box.
    ASSERT_TRUE(PlayBattle("5 2  1 0 7 1 50 0 0 0 0  2 30 8 0 0 2 60 0 0  2 40 9 0 0 0 0 3 70"));
    ASSERT_TRUE(WaitsForTheBattle());
    CUmeVirtualBattle* const work = Work();
    ASSERT_NE(work, nullptr);
    const BattleParam& block = Adventure()->PendingBattle();
    EXPECT_EQ(block.virtualBattle, work);
    // The leading 1 and 10 of the listing arrive here as first side and turn limit.
    EXPECT_EQ(block.firstIsParty, 1);
    EXPECT_EQ(block.turnLimit, 10);
    ASSERT_NE(work->playerUnit, nullptr);
    ASSERT_NE(work->enemyUnit, nullptr);
    EXPECT_EQ(work->playerUnit->number, 6u);
    EXPECT_EQ(work->enemyUnit->number, 7u);
    EXPECT_FALSE(work->playerUnit->IsEnemy());
    EXPECT_TRUE(work->enemyUnit->IsEnemy()) << "the enemy side's unit is the enemy's";

    const CSLGCharacter* const first = work->playerUnit->GetChara(0);
    const CSLGCharacter* const third = work->playerUnit->GetChara(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // Slots follow the mask bits and are not packed: with bit 1 clear, slot 1 stays empty between
    // slots 0 and 2.
    EXPECT_EQ(work->playerUnit->GetChara(1), nullptr);
    EXPECT_STREQ(first->slgName, "$(PC.0)");
    EXPECT_STREQ(third->slgName, "$(PC.2)");
    EXPECT_EQ(first->GetId(), 1u);
    EXPECT_EQ(first->GetMaxHP(), 100);
    EXPECT_EQ(first->GetHP(), 100);
    EXPECT_EQ(first->GetValue1(), 7);
    EXPECT_EQ(third->GetId(), 2u);
    EXPECT_EQ(third->GetHP(), 30);
    EXPECT_EQ(reports.Count("HP が 0 以下です。\n100 に変更します。"), 1u);

    const CSLGCharacter* const enemy = work->enemyUnit->GetChara(1);
    ASSERT_NE(enemy, nullptr);
    EXPECT_STREQ(enemy->slgName, "$(EN.1)");
    EXPECT_EQ(enemy->GetValue1(), 9);
    EXPECT_EQ(work->enemyUnit->GetChara(0), nullptr);
    EXPECT_EQ(TemporaryCharacters(), 3) << "in the player character list while the battle runs";

    // Each learned skill's shared record holds the given material power and force 0.
    EXPECT_EQ(Skill(1).materialPower, 50);
    EXPECT_EQ(Skill(2).materialPower, 60);
    EXPECT_EQ(Skill(3).materialPower, 70);
    for (int entry = 1; entry <= 3; ++entry)
        EXPECT_EQ(Skill(entry).forcePower, 0) << entry;
    EXPECT_FALSE(ReachedMarker());
}

TEST_F(SlgVirtualBattleTest, ABattleThePlayerWinsGivesOneAndEverythingIsPutBack)
{
    // Both sides learn skill 1: the shared record is changed twice and must come back as loaded.
    ASSERT_TRUE(PlayBattle("1 1  1 50 0 1 40 2 41 0 0  1 50 0 1 80 0 0 0 0"));
    ASSERT_TRUE(WaitsForTheBattle());
    CUmeVirtualBattle* const work = Work();
    ASSERT_NE(work, nullptr);
    // The player's group turned 11 into 40 and the enemy's group then turned 40 into 80. Undoing
    // this must end at 11; going back one step too few would leave 40.
    EXPECT_EQ(Skill(1).materialPower, 80);
    // The enemy is down before the battle starts: the battle deletes it as a fallen enemy.
    work->enemyUnit->GetChara(0)->SetHP(0);
    // -1 is neither expected result, so the loop below ends on the very step in which the command
    // writes rv, while its work object is still there to be read.
    Rv() = -1;
    ASSERT_TRUE(StepUntil([this] { return Rv() != -1; }, 300));
    EXPECT_EQ(Rv(), BATTLE_RESULT_WON);
    ASSERT_EQ(Scenario()->CommandWork(), work);
    EXPECT_EQ(work->enemyUnit->GetChara(0), nullptr) << "the battle has deleted it";
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 300));
    EXPECT_EQ(TemporaryCharacters(), 0);
    EXPECT_EQ(Scenario()->CommandWork(), nullptr);
    ExpectSkillsAsLoaded();
}

TEST_F(SlgVirtualBattleTest, ABattleTheEnemyWinsGivesTwo)
{
    ASSERT_TRUE(PlayBattle("1 1  1 50 0 0 0 0 0 3 33  \"E1\" 50 0 1 44 0 0 0 0", "/1"));
    ASSERT_TRUE(WaitsForTheBattle());
    CUmeVirtualBattle* const work = Work();
    ASSERT_NE(work, nullptr);
    const CSLGCharacter* const imp = work->enemyUnit->GetChara(0);
    ASSERT_NE(imp, nullptr);
    // The text "E1" selects EMCharaInfoE1.bin, whose first row is the Imp.
    EXPECT_EQ(imp->GetId(), 101u) << "flag bit 0: from row 1 of the enemy file";
    work->playerUnit->GetChara(0)->SetHP(0);
    Rv() = -1;
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 300));
    EXPECT_EQ(Rv(), BATTLE_RESULT_LOST);
    EXPECT_EQ(TemporaryCharacters(), 0);
    ExpectSkillsAsLoaded();
}

TEST_F(SlgVirtualBattleTest, SidesWithoutCharactersFightEmptyAndAShortListSchedulesNoBattle)
{
    // Mask bit 3 names nobody; character 9 is past the table: reported, and its group passed over.
    ASSERT_TRUE(PlayBattle("9 0  9 50 0 0 0 0 0 0 0"));
    // Mask 9 has bits 0 and 3. Bit 3 has no slot and takes no group, so the one group of nine
    // values belongs to bit 0 and is consumed although its character cannot be made.
    ASSERT_TRUE(WaitsForTheBattle());
    ASSERT_NE(Work(), nullptr);
    EXPECT_EQ(Work()->playerUnit->GetCharaCount(), 0);
    EXPECT_EQ(reports.Count("キャラクタ（キー=\"$(PC.0)\"）を作成できません。"), 1u);
    // Both sides are empty, so the developer flag decides the battle. It is cleared right after,
    // and TearDown clears it again in case the ASSERT leaves early.
    SetBattleDeveloperFlags(BATTLE_DEV_FORCE_WON);
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 300));
    SetBattleDeveloperFlags(0);

    // Mask bit 0 asks for nine values and the list has eight, so no battle may be pending and no
    // temporary character may remain.
    ASSERT_TRUE(PlayBattle("1 0  1 50 0 0 0 0 0 0"));
    EXPECT_FALSE(StepUntil([] { return false; }, 5)) << "one argument short ends the game";
    EXPECT_FALSE(Adventure()->IsSwitchPending());
    EXPECT_EQ(TemporaryCharacters(), 0);
}

}  // namespace
