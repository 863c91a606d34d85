/*
 * Checks command 195, which teaches a character's god beast a list of permanent wills and the
 * skills tied to them. SetUp writes small skill and will tables, loads them into the global arrays
 * and adds the character "mira". The local RunCommand plays the command in a three-frame script,
 * and the tests then look at the god beast and at the reports.
 */
#include "Game/slgpart/slgscripthandlers/SlgCharaCommands.h"

#include <gtest/gtest.h>

#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "fixtures/GameDataWriter.h"
#include "support/ReportRecorder.h"
#include "support/ScriptCommandTest.h"

namespace {

using A = Cd3Argument;

class UmePermanentWillTest : public ScriptCommandTest {
protected:
    // God beast 1: skills of the first and second type, will 3 granting nothing.
    void SetUp() override
    {
        ScriptCommandTest::SetUp();
        SkillRow first;
        first.globalId = 41;
        first.localId = 1;
        first.type = 1;
        first.maxUses = 4;
        SkillRow second = first;
        second.globalId = 42;
        second.localId = 2;
        second.type = 2;
        // The second number of a pair names the skill: will 1 brings the first skill, will 2 the
        // second, and 0 stands for none.
        BuildZpak({{"skills.bin", TableOf<SkillRow>({first, second}).Content()},
                   {"wills.bin", TableOf<SkillPermanentWillRow>({{1, 1}, {2, 2}, {3, 0}}).Content()}})
            .Write(folder.Host("Info001.zpak"));
        ASSERT_EQ(g_SkillArrays[0].LoadFromArchiveByIndex(0, 0), S_OK);
        ASSERT_EQ(g_SkillPermanentWillLists[0].LoadFromArchiveByIndex(1, 0), S_OK);
        // The character is handed over to g_SLGUnitCtrl, so TearDown clears that side instead of
        // deleting the pointer.
        character = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "mira");
        character->godBeast.id = 1;
    }
    void TearDown() override
    {
        g_SLGUnitCtrl.ClearSide(false);
        // The tables are global; empty ones are put back so that other tests do not find these
        // skills.
        g_SkillArrays[0] = CSkillArray();
        g_SkillPermanentWillLists[0] = CSkillPermanentWillList();
        ScriptCommandTest::TearDown();
    }
    void RunCommand(const std::vector<Cd3Argument>& arguments)
    {
        Cd3Script script;
        // The SET behind the command works as a marker: V(0) becomes 1 only if the script gets
        // past command 195, even after a reported error.
        script.Command(195, arguments).Command(ScriptId::SET, {A::Var(V(0)), A::Int(1)}).Command(Stop());
        Run(script);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Frame());
        EXPECT_EQ(Var(V(0)), 1) << "the script goes on";
    }

    CSLGCharacter* character = nullptr;
};

TEST_F(UmePermanentWillTest, EachWillIsLearnedWithItsSkill)
{
    ReportRecorder reports;
    // Number 9 is refused on its own, and the wills before it are still learned.
    RunCommand({A::Str("mira"), A::Int(1), A::Int(2), A::Int(3), A::Int(9)});
    const CGodBeastInfo& godBeast = character->godBeast;
    EXPECT_EQ(godBeast.learnedWills[0], 1);
    EXPECT_EQ(godBeast.learnedWills[1], 2);
    EXPECT_EQ(godBeast.learnedWills[2], 3) << "a will without a skill is still learned";
    EXPECT_EQ(godBeast.learnedWills[3], 0) << "9 lies past the list";
    EXPECT_EQ(godBeast.slots[0][0].skill, g_SkillArrays[0].GetRecord(0));
    EXPECT_EQ(godBeast.slots[0][0].uses, 4);
    // The skill's type selects the row, type 1 going to row 0 and type 2 to row 1. Each skill
    // starts with its full number of uses, here 4.
    EXPECT_EQ(godBeast.slots[1][0].skill, g_SkillArrays[0].GetRecord(1));
    EXPECT_EQ(godBeast.selectedColumns[0], 0);
    EXPECT_EQ(reports.Count("パーマネント・ウィル番号（9）が不正です。神獣番号（1）"), 1u);
}

TEST_F(UmePermanentWillTest, AMissingCharacterIsShownAndChangesNothing)
{
    ReportRecorder reports;
    RunCommand({A::Str("nobody"), A::Int(1)});
    EXPECT_EQ(reports.Count("キャラクタ（キー=\"nobody\"）が存在しない"), 1u);
    EXPECT_EQ(character->godBeast.learnedWills[0], 0);
}

TEST_F(UmePermanentWillTest, ACharacterWithoutAGodBeastIsShown)
{
    ReportRecorder reports;
    character->godBeast.id = 0;
    RunCommand({A::Str("mira"), A::Int(1)});
    // The god beast's number is reduced by one to index the tables, so 0 is reported as -1 and
    // nothing is learned.
    EXPECT_EQ(reports.Count("神獣番号（-1）が不正です"), 1u);
    EXPECT_EQ(character->godBeast.learnedWills[0], 0);
}

}  // namespace
