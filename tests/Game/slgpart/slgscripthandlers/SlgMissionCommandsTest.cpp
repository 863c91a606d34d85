/*
 * Covers the commands that set up, reset and save a mission: control values, defeated parties,
 * skill recharging, the mission reset, the party tables and the retry save. Most tests prepare
 * global state in g_SLGCtrl, g_SLGUnitCtrl or g_SLGEventStack, run one command and read that state
 * or the variable kRv back. Tests that need tables or save files write them into the test's folder
 * first, because the commands look for them on disk.
 */
#include "Game/slgpart/slgscripthandlers/SlgMissionCommands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Common/AppFolders.h"
#include "Common/Initial.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "fixtures/GameDataWriter.h"
#include "support/SlgCommandTest.h"

namespace {

class SlgMissionCommandsTest : public SlgCommandTest {
protected:
    void TearDown() override
    {
        // The retry save test points the save folder into its own folder; clearing it keeps later
        // tests from using that path.
        SetAppFolder(AppFolder::Save, "");
        SlgCommandTest::TearDown();
    }
    // A skill slot of the character's god beast holding a skill of `maxUses` with `uses` left.
    void GiveSkill(CSLGCharacter* chara, int maxUses, int uses)
    {
        // The slot keeps a pointer to this one member, so a second call with another maximum would
        // change it for every slot filled before.
        skill.maxUses = maxUses;
        chara->godBeast.slots[0][0].skill = &skill;
        chara->godBeast.slots[0][0].uses = uses;
    }
    CSkillInfo skill;
};

TEST_F(SlgMissionCommandsTest, TheControlValuesAreSetAndRead)
{
    // The two switches work in opposite ways. A non-zero 274 sets its bit and a non-zero 282
    // clears the mark, so the mark has to be set beforehand for the clearing to show.
    g_SLGCtrl.stateFlags = SLG_STATE_SCRIPT_MARK;
    ASSERT_TRUE(RunCommands({Command(274, {A::Int(5)}), Command(275, {A::Int(12)}), Command(276, {A::Int(33)}),
                             Command(277, {A::Var(V(2))}), Command(282, {A::Int(1)})}));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(g_SLGCtrl.stateFlags, SLG_STATE_NO_OCCUPY_MANA) << "282 with a non-zero switch clears its bit";
    EXPECT_EQ(g_SLGCtrl.playerOwner, 12);
    // Command 275 also gives the chosen owner the player type, not just the index.
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(12), EALLIENCETYPE_Player);
    EXPECT_EQ(g_SLGCtrl.baseManaRate, 33);
    EXPECT_EQ(Var(V(2)), 33);

    // With zeros both bits turn round: the mana bit goes and the mark comes back.
    ASSERT_TRUE(RunCommands({Command(274, {A::Int(0)}), Command(282, {A::Int(0)})}));
    EXPECT_EQ(g_SLGCtrl.stateFlags, SLG_STATE_SCRIPT_MARK);

    EXPECT_FALSE(RunCommand(277, {A::Var(kUnnamed)})) << "an undefined output variable is fatal";
}

TEST_F(SlgMissionCommandsTest, FindDefeatedPartySkipsUnitsWithoutACastCharacter)
{
    // Unit 2: dead, only characters above the cast. Unit 4: dead, a cast character. Unit 1: alive.
    Chara(3, "alive", 100, 1, 0);
    // Numbers up to and including SLG_LAST_CAST_NUMBER belong to the cast. The two dead characters
    // sit on either side of that limit, so only unit 4 counts as defeated.
    Chara(SLG_LAST_CAST_NUMBER + 1, "guest", 100, 2, 0)->SetHP(0);
    Chara(SLG_LAST_CAST_NUMBER, "cast", 100, 4, 1)->SetHP(0);
    ASSERT_TRUE(RunCommand(278));
    EXPECT_EQ(Var(kRv), 4);

    // Once its cast character is alive again, unit 4 no longer counts, and unit 2 still does not.
    Unit(4)->GetChara(1)->SetHP(10);
    // A value other than 0 shows that the command writes its "none found" result.
    Var(kRv) = 9;
    ASSERT_TRUE(RunCommand(278));
    EXPECT_EQ(Var(kRv), 0);
}

TEST_F(SlgMissionCommandsTest, RechargeSkillsFillsTheSlotsOfBothLists)
{
    CSLGCharacter* const inside = Chara(1, "in");
    CSLGCharacter* const away = Chara(2, "out");
    // Characters outside the units are kept in a list of their own, which the command has to go
    // through as well.
    ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(away), S_OK);
    GiveSkill(inside, 5, 1);
    ASSERT_TRUE(RunCommand(285));
    EXPECT_EQ(inside->godBeast.slots[0][0].uses, 5);
    // The copied slot points to the same skill, so its maximum is 5 too, and 0 uses must rise to
    // 5.
    away->godBeast.slots[0][0] = inside->godBeast.slots[0][0];
    away->godBeast.slots[0][0].uses = 0;
    ASSERT_TRUE(RunCommand(285));
    EXPECT_EQ(away->godBeast.slots[0][0].uses, 5);
    // A slot without a skill has no maximum to read and stays empty.
    EXPECT_EQ(away->godBeast.slots[1][0].skill, nullptr);
}

TEST_F(SlgMissionCommandsTest, ResetMissionClearsTheMissionCounters)
{
    CSLGCharacter* const chara = Chara(1, "a");
    chara->missionCounters[2] = 7;
    g_SLGCtrl.missionIT = 40;
    g_SLGCtrl.totalIT = 90;
    g_SLGCtrl.defeatCount = 3;
    ASSERT_TRUE(RunCommand(245));
    EXPECT_EQ(chara->missionCounters[2], 0);
    EXPECT_EQ(g_SLGCtrl.missionIT, 0u);
    EXPECT_EQ(g_SLGCtrl.defeatCount, 0);
    EXPECT_EQ(g_SLGCtrl.totalIT, 90u) << "the whole game's count stays";
}

TEST_F(SlgMissionCommandsTest, ResetMissionKeepsOnlyTheRunningEvent)
{
    // The comparison is "always", so the factor's value does not decide anything and both events
    // pass the check below.
    SSLGEventFactor number;
    number.kind = SLG_FACTOR_NUMBER;
    number.value = 1;
    for (const char* name : {"a", "b"})
        ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, SLG_COMBINE_ALL | SLG_COMPARE_ALWAYS,
                                         number, 0, nullptr, name, "x"),
                  S_OK);
    // Both events are now waiting, and the one that GetWaitStack returns is the running one. The
    // reset must drop the other as well as the registered entries, but leave this one at the same
    // address.
    ASSERT_EQ(g_SLGEventStack.CheckITList(), 2);
    const SSLGEventStackInf* const running = g_SLGEventStack.GetWaitStack();
    ASSERT_TRUE(RunCommand(245));
    EXPECT_EQ(g_SLGEventStack.GetWaitStack(), running);
    EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 1);
    EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::IT), nullptr);
    // One event is still waiting in the global stack and must not reach the next test.
    g_SLGEventStack.FreeAll();
}

TEST_F(SlgMissionCommandsTest, SetMissionIdLoadsItsPartiesAndAMissingTableIsFatal)
{
    PartyInfoRow member;
    member.key = "E1";
    // The file name comes from the mission number, 5 giving mp005.bin. Three rows make it easy to
    // tell this table from an empty one.
    BuildZpak({{"mp005.bin", TableOf<PartyInfoRow>({member, member, member}).Content()}})
        .Write(folder.Host("Info000.zpak"));
    ASSERT_TRUE(RunCommand(246, {A::Int(5)}));
    EXPECT_EQ(g_SLGCtrl.GetMissionID(), 5);
    EXPECT_EQ(GetMissionPartyTable().GetCount(), 3u);
    ASSERT_TRUE(RunCommand(246, {A::Int(0)}));
    EXPECT_EQ(GetMissionPartyTable().GetCount(), 3u) << "mission 0 loads nothing";
    // There is no mp006.bin. The old rows are gone after the failure, so the parties of mission 5
    // cannot be taken for those of mission 6.
    EXPECT_FALSE(RunCommand(246, {A::Int(6)}));
    EXPECT_EQ(GetMissionPartyTable().GetCount(), 0u);
}

TEST_F(SlgMissionCommandsTest, PartyTableNamesHaveAtLeastThreeDigitsAndAFailureIsRecorded)
{
    PartyInfoRow member;
    // Three digits are a minimum width: 12 is padded to 012, while 1000 keeps all four digits.
    BuildZpak({{"mp012.bin", TableOf<PartyInfoRow>({member}).Content()},
               {"mp1000.bin", TableOf<PartyInfoRow>({member, member}).Content()}})
        .Write(folder.Host("Info000.zpak"));
    ASSERT_EQ(LoadMissonEMPartyInfo(12), S_OK);
    EXPECT_EQ(GetMissionPartyTable().GetCount(), 1u);
    ASSERT_EQ(LoadMissonEMPartyInfo(1000), S_OK);
    EXPECT_EQ(GetMissionPartyTable().GetCount(), 2u);
    EXPECT_TRUE(FAILED(LoadMissonEMPartyInfo(13)));
    EXPECT_EQ(GetMissionPartyTable().GetCount(), 0u);
    // The exit box appears because the failed load left an error behind; the two successful loads
    // add none.
    ShowExitError(nullptr);
    EXPECT_EQ(exitBoxes.size(), 1u);
}

TEST_F(SlgMissionCommandsTest, TheRetrySaveGoesOnWhenItFailsAndItsDeleteTakesTheFile)
{
    ASSERT_TRUE(SetAppFolder(AppFolder::Save, folder.Game("").c_str()));
    // Without a display the blank thumbnails cannot be made.
    ASSERT_TRUE(RunCommand(262));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(reports.Count("UmeSlgRetrySave - リトライ用のセーブデータを保存することが出来ませんでした。"), 1u);

    ASSERT_TRUE(RunCommand(263)) << "no file: nothing to do";
    // The save above failed and left no file, so one is put there by hand. Its content does not
    // matter, as the command only deletes it.
    folder.WriteBytes("HoshizueTrial054.bin", {1, 2, 3});
    const std::string host = folder.Host("HoshizueTrial054.bin");
    ASSERT_TRUE(std::filesystem::exists(host));
    ASSERT_TRUE(RunCommand(263));
    EXPECT_FALSE(std::filesystem::exists(host));
}

}  // namespace
