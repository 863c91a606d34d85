/*
 * Checks the tasks that take over as root for a while, either for a battle or for the character
 * screens, and then give the root back. A maker function queues its task as the pending root, the
 * following frames install it and run its first step, and it stays until its battle or screen is
 * over. The fixture remembers the root it started from in base, so each test can drive frames
 * until that task is root again. Units and characters live in global controllers, which TearDown
 * empties.
 */
#include "Game/AdvPart/AdvInterlude.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Common/TaskSystem/TaskControler.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/UmeVirtualBattle.h"
#include "Lib/app/GameResult.h"
#include "fixtures/ExclScreenArchive.h"
#include "support/AdventureTest.h"
#include "support/GameDataGlobals.h"

namespace {

using AdvPart::CTWork_AdvStatusInter;
using AdvPart::CTWork_BattleOnAdv;

class AdvInterludeTest : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        // Has to come before the loop, which fetches the units made here. Their numbers start at
        // 1, so party[0] is unit 1.
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i)
            party[i] = GetPartyUnit(i + 1);
        guest = MakeUnit(false);
        // The active unit is what a battle block means by party number 7, one past the six player
        // units.
        g_SLGCtrl.SetActiveUnit(guest);
        for (CSLGUnit*& enemy : enemies)
            enemy = MakeUnit(true);
        // The three stand in no unit; tests that need one in a battle place it with SetChara.
        for (CSLGCharacter*& character : characters)
            character = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, nullptr);
        base = g_TaskController->Root();
        WriteScreenPictures(data);
        // The battles stand in for their show.
        SetBattleControlTestHook(&anime);
    }
    void TearDown() override
    {
        SetBattleControlTestHook(nullptr);
        // The active unit is guest, which Clear is about to remove, so the pointer is dropped
        // first.
        g_SLGCtrl.SetActiveUnit(nullptr);
        g_SLGUnitCtrl.Clear();
        AdventureTest::TearDown();
    }
    static CSLGUnit* MakeUnit(const bool enemy)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit("u", enemy, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &unit),
                  S_OK);
        return unit;
    }
    // The interlude's work once it is the root and has run its first step.
    template <class Work>
    Work* Interlude()
    {
        // One frame installs the pending root and one runs its first step. BattleOf and RequestOf
        // depend on that step, as the battle or screen task has to exist by then.
        Frame();
        Frame();
        Work* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(g_TaskController->Root(), &work), S_OK);
        return work;
    }
    // The screens' pictures, and the face every character without a key asks for.
    static void WriteScreenPictures(DataFolder& folder)
    {
        folder.WriteBytes("SG000.zpak", BuildExclScreenArchive(ExclTestSharedPictures(),
                                                               {{"fc.png", FlatPicture(8, 8, 0xFFFFFFFF).Png()}})
                                            .main.bytes);
    }
    CBattle* BattleOf(CTWork_BattleOnAdv* interlude)
    {
        CBattle* battle = nullptr;
        EXPECT_EQ(GetBattleWork(interlude->battleTask, &battle), S_OK);
        return battle;
    }
    const CExclScreenCall& RequestOf(CTWork_AdvStatusInter* interlude)
    {
        CExclScreenManager* screen = nullptr;
        EXPECT_EQ(GetExclScreenWork(interlude->screenTask, &screen), S_OK);
        // The function returns a reference, so the empty answer needs a lifetime beyond the call.
        // With it a missing request shows up as a failed comparison and not as a null access.
        static const CExclScreenCall none;
        return screen && screen->request ? *screen->request : none;
    }
    void FinishInterlude()
    {
        // At most 10 frames, so an interlude that does not end fails the assertion below.
        for (int i = 0; i < 10 && g_TaskController->Root() != base; ++i)
            Frame();
        ASSERT_EQ(g_TaskController->Root(), base);
    }

    CSLGUnit* party[SLG_PLAYER_UNIT_COUNT] = {};
    CSLGUnit* guest = nullptr;
    // Enemy units 1 and 2.
    CSLGUnit* enemies[2] = {};
    CSLGCharacter* characters[3] = {};
    CTaskInfo* base = nullptr;
    BattleControlTestHook anime;
};

TEST_F(AdvInterludeTest, TheBattleGetsTheUnitsTheBlockNames)
{
    // The record owns its units, which stand in no list.
    CUmeVirtualBattle virtualBattle;
    CSLGUnit* const pc = new CSLGUnit;
    CSLGUnit* const en = new CSLGUnit;
    pc->Initialize(false);
    en->Initialize(true);
    virtualBattle.playerUnit = pc;
    virtualBattle.enemyUnit = en;
    struct Case {
        CUmeVirtualBattle* record;
        BYTE firstIsParty;
        BYTE first;
        BYTE second;
        CSLGUnit* expectedFirst;
        CSLGUnit* expectedSecond;
    };
    // The first row shows that a virtual battle's own units win over the numbers, since 1 and 1
    // would otherwise mean party[0] and enemies[0]. In the last row firstIsParty is 0, which swaps
    // the sides: first 2 is enemies[1] and second 3 is party[2].
    const Case cases[] = {
        {&virtualBattle, 1, 1, 1, pc, en},
        {nullptr, 1, 1, 2, party[0], enemies[1]},
        {nullptr, 1, 6, 1, party[5], enemies[0]},
        {nullptr, 1, 7, 1, guest, enemies[0]},
        {nullptr, 0, 2, 3, enemies[1], party[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.first));
        BattleParam param{};
        param.virtualBattle = c.record;
        param.firstIsParty = c.firstIsParty;
        param.firstUnit = c.first;
        param.secondUnit = c.second;
        // A mark in a field that has no part in choosing units, to show that the rest of the block
        // reaches the battle too.
        param.combatDeltas[3] = 0xBEEF;
        ASSERT_EQ(TMakeBattleOnAdv(&param), S_OK);
        CTWork_BattleOnAdv* const interlude = Interlude<CTWork_BattleOnAdv>();
        ASSERT_NE(interlude, nullptr);
        CBattle* const battle = BattleOf(interlude);
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->unitA, c.expectedFirst);
        EXPECT_EQ(battle->unitB, c.expectedSecond);
        EXPECT_EQ(battle->param.combatDeltas[3], 0xBEEF);
        // Forcing a win ends the battle within the frames FinishInterlude allows. The flags
        // outlast the battle, so they are cleared before the next row.
        SetBattleDeveloperFlags(BATTLE_DEV_FORCE_WON);
        FinishInterlude();
        SetBattleDeveloperFlags(0);
    }
}

TEST_F(AdvInterludeTest, TheResultGoesToRvOnceTheBattleHasOne)
{
    LONG* const rv = g_LocalScenarioVariable.FindSlot("rv");
    // Forced by the developer flags, or the real result: party unit 2's only character is down.
    characters[0]->hp = 0;
    ASSERT_EQ(party[1]->SetChara(characters[0], 0), S_OK);
    // With flags 0 nothing is forced, and the party's only fighter has 0 hp, so the battle itself
    // has to come out as lost.
    for (const DWORD flags : {BATTLE_DEV_FORCE_WON, BATTLE_DEV_FORCE_OTHER, 0u}) {
        SCOPED_TRACE(flags);
        *rv = -1;
        BattleParam param{};
        param.firstIsParty = 1;
        param.firstUnit = 2;
        param.secondUnit = 1;
        ASSERT_EQ(TMakeBattleOnAdv(&param), S_OK);
        ASSERT_NE(BattleOf(Interlude<CTWork_BattleOnAdv>()), nullptr);
        // The battle exists but has no result yet, so rv must still hold the -1 set above.
        EXPECT_EQ(*rv, -1);
        SetBattleDeveloperFlags(flags);
        for (int i = 0; i < 30 && *rv == -1; ++i)
            Frame();
        SetBattleDeveloperFlags(0);
        EXPECT_EQ(*rv, flags == BATTLE_DEV_FORCE_WON     ? BATTLE_RESULT_WON
                       : flags == BATTLE_DEV_FORCE_OTHER ? BATTLE_RESULT_OTHER
                                                         : BATTLE_RESULT_LOST);
        *rv = -1;
        // rv was put back to -1 after the result was read; if it stays so until the interlude is
        // gone, the result was written once and not on each frame.
        FinishInterlude();
        EXPECT_EQ(*rv, -1);
    }
}

TEST_F(AdvInterludeTest, TheScreensGetTheirKindAndTheirCharacters)
{
    // These globals bring their own data folder, so the screen pictures have to be written there
    // as well as in SetUp.
    GameDataGlobals globals;
    WriteScreenPictures(globals.data);
    SkillRow skill;
    skill.globalId = 71;
    skill.localId = 1;
    skill.type = 3;
    globals.SetSkills(2, {skill}, {{1, 1}});
    // The ids become 10, 11 and 12, so the status screen for 11 has to show characters[1].
    for (int i = 0; i < 3; ++i)
        characters[i]->id = 10 + i;
    // Characters 0 and 2 can learn will 1's skill.
    characters[0]->godBeast.id = 2;
    characters[2]->godBeast.id = 2;
    struct Case {
        std::function<HRESULT()> make;
        LONG kind;
        std::vector<IBaseCharaInfo*> shown;
    };
    // The party screen lists all three characters. The will screen leaves out characters[1], whose
    // godBeast id was not set to 2.
    const Case cases[] = {
        {[] { return TMakeAdvStatusInter(nullptr, 11); }, EXCL_SCREEN_STATUS, {characters[1]}},
        {[] { return TMakeAdvPartyStatusInter(nullptr); }, EXCL_SCREEN_PARTY_EDIT,
         {characters[0], characters[1], characters[2]}},
        {[] { return TMakeAdvPermanentWillInter(1); }, EXCL_SCREEN_SKILL, {characters[0], characters[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.make(), S_OK);
        CTWork_AdvStatusInter* const interlude = Interlude<CTWork_AdvStatusInter>();
        ASSERT_NE(interlude, nullptr);
        EXPECT_EQ(interlude->screenTask->MvPrio(), EXCL_SCREEN_MV_PRIO);
        const CExclScreenCall& request = RequestOf(interlude);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.characters, c.shown);
        // The interlude lasts as long as its screens.
        Frame();
        EXPECT_NE(g_TaskController->Root(), base);
        // Ending the screen task stands for the player closing the screen; the interlude notices
        // and hands the root back.
        EndTask(interlude->screenTask);
        FinishInterlude();
    }
    // A character whose row holds the skill already is left out; the request learns the will.
    characters[0]->godBeast.slots[2][0].Bind(g_SkillArrays[1].GetRecord(0));
    ASSERT_EQ(TMakeAdvPermanentWillInter(1), S_OK);
    // Same call as in the last row, but characters[0] now holds the skill in a slot, so the list
    // shrinks from two characters to one.
    const CExclScreenCall& request = RequestOf(Interlude<CTWork_AdvStatusInter>());
    EXPECT_EQ(request.mode, EXCL_MODE_LEARN_WILL);
    EXPECT_EQ(request.will, 1);
    EXPECT_EQ(request.characters, (std::vector<IBaseCharaInfo*>{characters[2]}));
}

TEST_F(AdvInterludeTest, MakersRefuseWhileARootIsPendingAndPermanentWillsStartAtOne)
{
    // Wills count from 1, so 0 and negative numbers are refused before a root is queued, as the
    // check below confirms.
    EXPECT_EQ(TMakeAdvPermanentWillInter(0), E_INVALIDARG);
    EXPECT_EQ(TMakeAdvPermanentWillInter(-3), E_INVALIDARG);
    EXPECT_FALSE(IsRootTaskPending());

    BattleParam param{};
    // No frame runs in this test, so this root stays pending while the other makers are tried.
    ASSERT_EQ(TMakeAdvPartyStatusInter(nullptr), S_OK);
    ASSERT_TRUE(IsRootTaskPending());
    CTaskInfo* const pending = g_TaskController->PendingRoot();
    const std::function<HRESULT()> makers[] = {
        [&] { return TMakeBattleOnAdv(&param); },
        [] { return TMakeAdvStatusInter(nullptr, 1); },
        [] { return TMakeAdvPartyStatusInter(nullptr); },
        [] { return TMakeAdvPermanentWillInter(1); },
    };
    for (const auto& make : makers) {
        // Counted anew for each maker, so that each refusal must add exactly one error.
        const size_t errors = reports.Count("error");
        EXPECT_EQ(make(), E_ROOT_PENDING);
        EXPECT_EQ(reports.Count("error"), errors + 1);
        // A refusal must leave the root that was queued first in place; replacing it would lose
        // that interlude.
        EXPECT_EQ(g_TaskController->PendingRoot(), pending);
    }
}

}  // namespace
