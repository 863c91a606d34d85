/*
 * Runs whole battles between a player unit and an enemy unit, and compares the result, the calls
 * recorded by the animation control and what is left of the units afterwards. Make creates the
 * battle task, Fight runs it to its result, and tests that look at a single step drive frames
 * themselves. Developer flags are changed through a setter outside the fixture, so the tests that
 * use them set and replace them in a fixed order.
 */
#include "Game/battlepart/Battle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Lib/app/GameResult.h"
#include "Game/battlepart/ChangeRoleDlg.h"
#include "Game/battlepart/Turnflow/TimingflowTask.h"
#include "Lib/app/InputPlus.h"
#include "support/BattleTaskTest.h"
#include "support/ScreenTest.h"

namespace {

// The third argument of Member is the character's hit points, 100 when left out and 0 for one
// already fallen.
class BattleTest : public BattleTaskTest<ScreenTest> {
protected:
    // Unit A's first character ends the battle in timing 1 by felling unit B's only one.
    void FellInFirstRole(CSLGUnit* unitA, CSLGUnit* unitB)
    {
        CSLGCharacter& striker = Member(unitA, 0);
        striker.stats[0] = 1000;
        CSkillInfo hit = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | 0x1);
        hit.materialPower = 100;
        Give(striker, 0, hit);
        // With 10 hit points against a stat of 1000 and a power of 100, one hit is enough.
        Member(unitB, 0, 10);
    }
};

// Nobody has a skill, so no actions are set and only the idle rule can end the fight. The eighth
// turn ends the battle instead of the turn, which leaves seven TurnEnd calls. The rule takes the
// player's hit points to 0 and leaves the enemy's at 100.
TEST_F(BattleTest, EmptyListsWithoutATurnLimitLoseByTheIdleRuleAfterEightTurns)
{
    CSLGCharacter& own = Member(player, 0);
    CSLGCharacter& other = Member(enemy, 0);
    ASSERT_EQ(Make(player, enemy), S_OK);
    EXPECT_EQ(Fight(), BATTLE_RESULT_LOST);
    EXPECT_EQ(battleTask, nullptr);
    EXPECT_EQ(Calls("TurnEnd"), 7u);
    EXPECT_EQ(Calls("SetActions"), 0u);
    EXPECT_EQ(Calls("RequestEnd"), 0u) << "no closing";
    EXPECT_EQ(own.hp, 0);
    EXPECT_EQ(other.hp, 100);
    EXPECT_EQ(enemy->GetChara(0), &other) << "no write-back, nothing deleted";
}

// With a limit of 1 the only turn is also the last, so TurnEnd is not called, but the closing is
// requested once. Of the eight recorded entries only timing 5 carries its number when nobody has a
// skill. An undecided battle counts as no win.
TEST_F(BattleTest, OneTurnPlaysEveryTimingInOrderAndATurnLimitLeavesItUndecided)
{
    CSLGCharacter& own = Member(player, 0);
    Member(enemy, 0);
    ASSERT_EQ(Make(player, enemy, 1), S_OK);
    EXPECT_EQ(Fight(), BATTLE_RESULT_OTHER);
    EXPECT_EQ(Timings(), (std::vector<std::string>{"-", "-", "-", "-", "-", "-", "5", "-"}));
    EXPECT_EQ(Calls("TurnEnd"), 0u);
    EXPECT_EQ(Calls("RequestEnd"), 1u);
    EXPECT_EQ(own.hp, 100);
    EXPECT_EQ(own.missionCounters[CHARA_COUNTER_BATTLES_WON], 0);
}

TEST_F(BattleTest, ADecisionInTimingOneStillRunsTheTurnToItsClose)
{
    FellInFirstRole(player, enemy);
    CSLGCharacter& second = Member(player, 1);
    // Starts with 0 hit points on the winning side, to show that only characters still standing
    // are credited.
    CSLGCharacter& fallen = Member(player, 2, 0);
    ASSERT_EQ(Make(player, enemy), S_OK);
    EXPECT_EQ(Fight(), BATTLE_RESULT_WON);
    // Start, then 8, 1, 7, 3, 7, 5 and the closing 6.
    const std::vector<std::string> timings = Timings();
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(timings.size(), 8u);
    EXPECT_EQ(timings[2], "1");
    EXPECT_EQ(timings[3], "7");
    EXPECT_EQ(timings[6], "5");
    EXPECT_EQ(Calls("TurnEnd"), 0u);
    // The fallen enemy is deleted and its unit stays; the standing winners count a battle won.
    EXPECT_EQ(enemy->GetChara(0), nullptr);
    EXPECT_NE(g_SLGUnitCtrl.FindEnemyUnit("e"), nullptr);
    EXPECT_EQ(second.missionCounters[CHARA_COUNTER_BATTLES_WON], 1);
    EXPECT_EQ(fallen.missionCounters[CHARA_COUNTER_BATTLES_WON], 0);
}

// The result is told from the player's side whichever unit is first: as unit B standing alone the
// player has won, and when both sides are down the player has lost.
TEST_F(BattleTest, TheFlowResultMapsToThePlayersResult)
{
    struct Case {
        bool playerFirst;
        bool playerStands;
        bool enemyStands;
        int result;
    };
    const Case cases[] = {
        {true, false, false, BATTLE_RESULT_LOST},  // both sides wiped out
        {false, true, false, BATTLE_RESULT_WON},   // the player's unit as unit B stands alone
        {false, false, true, BATTLE_RESULT_LOST},
        {true, false, true, BATTLE_RESULT_LOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playerFirst << c.playerStands << c.enemyStands);
        // Clearing drops the units of the previous case, so both must be made again before
        // characters are added.
        g_SLGUnitCtrl.Clear();
        player = MakeUnit("p", false);
        enemy = MakeUnit("e", true);
        Member(player, 0, c.playerStands ? 100 : 0);
        Member(enemy, 0, c.enemyStands ? 100 : 0);
        ASSERT_EQ(c.playerFirst ? Make(player, enemy) : Make(enemy, player), S_OK);
        EXPECT_EQ(Fight(), c.result);
        // A fallen enemy is deleted whatever the result, even in the first case, where the player
        // loses as well.
        EXPECT_EQ(enemy->GetChara(0) == nullptr, !c.enemyStands);
    }
}

TEST_F(BattleTest, DrawStartWaitsForTheAnimationControlAndTheResultEndsEverything)
{
    Member(player, 0);
    Member(enemy, 0);
    ASSERT_EQ(Make(player, enemy), S_OK);
    // The answer is 1 as long as the animation control does not exist and S_OK once it does. A
    // null task and a task that is not a battle get different errors.
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(battleTask), 1);
    EXPECT_EQ(TCtrlChild_Battle_CheckResult(battleTask), BATTLE_RESULT_NONE);
    CBattle* const battle = Battle();
    ASSERT_TRUE(FramesUntil([&] { return battle->animeTask != nullptr; }, 3));
    ASSERT_NE(battle->flowTask, nullptr);
    EXPECT_EQ(battle->animeTask->Parent(), battleTask);
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(battleTask), S_OK);
    EXPECT_EQ(anime.calls.back().name, "DrawStart");
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(nullptr), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(Root()), E_FAIL);

    recordNotifications = true;
    SetBattleDeveloperFlags(BATTLE_DEV_FORCE_WON);
    // CheckResult sets battleTask to null when it hands out a result, so the address is kept to
    // look at the ended task.
    CTaskInfo* const task = battleTask;
    EXPECT_EQ(TCtrlChild_Battle_CheckResult(task), BATTLE_RESULT_WON);
    EXPECT_EQ(battleTask, nullptr);
    EXPECT_EQ(battle->flowTask, nullptr);
    EXPECT_EQ(battle->animeTask, nullptr);
    EXPECT_FALSE(task->IsActive());
    EXPECT_FALSE(task->IsVisible());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Calls("RequestEnd"), 0u);
}

// Goes through three developer modes in turn: forced results, the step mode that holds states
// until N is pressed, and the role dialog. Each Make needs the flags of its own part, so they are
// changed between battles.
TEST_F(BattleTest, DeveloperBitsForceResultsHoldGatedStatesAndOpenTheRoleDialog)
{
    Member(player, 0);
    Member(enemy, 0);
    for (const auto& [flags, result] : {std::pair{BATTLE_DEV_FORCE_WON, BATTLE_RESULT_WON},
                                        std::pair{BATTLE_DEV_FORCE_OTHER, BATTLE_RESULT_OTHER}}) {
        ASSERT_EQ(Make(player, enemy), S_OK);
        ASSERT_TRUE(Frame());
        SetBattleDeveloperFlags(flags);
        EXPECT_EQ(TCtrlChild_Battle_CheckResult(battleTask), result);
        // Cleared before the next battle is made, so that the flag of one round cannot decide the
        // next.
        SetBattleDeveloperFlags(0);
        ASSERT_TRUE(Frame());
    }

    // Step mode: the start waits for a newly pressed N.
    anime.calls.clear();
    SetBattleDeveloperFlags(BATTLE_DEV_STEP);
    ASSERT_EQ(Make(player, enemy), S_OK);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Calls("BattleStart"), 0u);
    // Update turns the key event into a new press, which the frame then sees. EndFrame ends the
    // press, so the N that released the start does not release the next held state too.
    g_InputPlus.OnKeyDown('N');
    g_InputPlus.Update(false, false, 33);
    ASSERT_TRUE(g_InputPlus.IsKeyPressed('N'));
    ASSERT_TRUE(Frame());
    g_InputPlus.EndFrame();
    EXPECT_EQ(Calls("BattleStart"), 1u);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Calls("Skip"), 1u) << "timing 8 is held too";
    SetBattleDeveloperFlags(BATTLE_DEV_FORCE_WON);
    EXPECT_EQ(TCtrlChild_Battle_CheckResult(battleTask), BATTLE_RESULT_WON);

    // The role dialog before every turn after the first.
    SetBattleDeveloperFlags(BATTLE_DEV_ROLE_DIALOG);
    int dialogs = 0;
    // Closes each dialog at once, since a modal dialog would otherwise keep the fight from going
    // on.
    SetModalDialogDriver([&dialogs](HWND dialog, WORD id) {
        dialogs += id == IDD_CHANGE_ROLE ? 1 : 0;
        EndDialog(dialog, IDOK);
    });
    ASSERT_EQ(Make(player, enemy, 3), S_OK);
    EXPECT_EQ(Fight(), BATTLE_RESULT_OTHER);
    // The driver holds a reference to the local counter and must be gone before the test returns.
    // Three turns give two dialogs, before turns 2 and 3.
    SetModalDialogDriver(nullptr);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(BattleTest, MakersRefuseMissingPartsAndTheMapsBlockComesFromThePlace)
{
    EXPECT_EQ(Make(player, nullptr), E_INVALIDARG);
    EXPECT_EQ(Make(nullptr, enemy), E_INVALIDARG);
    EXPECT_EQ(TMakeBattle_Common(&battleTask, nullptr, player, enemy), E_INVALIDARG);
    EXPECT_EQ(battleTask, nullptr);

    SLGPlaceData data;
    data.battleValues[0] = 0x117;
    data.battleValues[1] = 0x205;
    data.battleValues[2] = 0x309;
    // Each entry is ten times its index, so a copied value tells where it came from: the colours
    // 80, 60, 40, 50, 70 are entries 8, 6, 4, 5, 7, and the deltas 0, 20, 10, 30 are entries 0, 2,
    // 1, 3.
    for (int i = 0; i < 9; ++i)
        data.secondGroup[i] = 10 * i;
    CSLGPlace place;
    place.data = &data;
    // The units differ in their last digit, so a limit of 3 proves that the enemy's value was read
    // in either order; the player's would give 7.
    enemy->infoValue = 0x1203;
    player->infoValue = 0x1207;
    struct Case {
        CSLGUnit* unitA;
        CSLGUnit* unitB;
        BYTE playerFirst;
        BYTE music;
    };
    // Who comes first selects the music: 5 from 0x205 when it is the player, 9 from 0x309 when it
    // is the enemy. The background 0x17 comes from 0x117 in both cases.
    for (const Case& c : {Case{player, enemy, 1, 5}, Case{enemy, player, 0, 9}}) {
        SCOPED_TRACE(int(c.playerFirst));
        ASSERT_EQ(TMakeBattle(&battleTask, &place, c.unitA, c.unitB), S_OK);
        const BattleParam& made = Battle()->param;
        EXPECT_EQ(made.firstIsParty, c.playerFirst);
        EXPECT_EQ(made.firstUnit, 0);
        EXPECT_EQ(made.secondUnit, 0);
        EXPECT_EQ(made.turnLimit, 3) << "the enemy unit's info value";
        EXPECT_EQ(made.background, 0x17);
        EXPECT_EQ(made.music, c.music);
        EXPECT_EQ(std::vector<int>(made.colours, made.colours + 5), (std::vector<int>{80, 60, 40, 50, 70}));
        EXPECT_EQ(std::vector<int>(made.combatDeltas, made.combatDeltas + 4), (std::vector<int>{0, 20, 10, 30}));
        EXPECT_EQ(Battle()->reorganise, c.playerFirst);
        EXPECT_FALSE(Battle()->idleRule);
        // The battle is never fought, so it is ended by hand, and a frame is run before the next
        // one is made.
        EndTaskNow(battleTask);
        ASSERT_TRUE(Frame());
    }
    EXPECT_EQ(TMakeBattle(&battleTask, nullptr, player, enemy), E_INVALIDARG);
    EXPECT_EQ(TMakeBattle(nullptr, &place, player, enemy), E_INVALIDARG) << "the common maker's refusal";
}

TEST_F(BattleTest, ABattleReleasedEarlyEndsItsFlow)
{
    Member(player, 0);
    Member(enemy, 0);
    ASSERT_EQ(Make(player, enemy), S_OK);
    ASSERT_TRUE(FramesUntil([&] { return Battle()->flowTask != nullptr; }, 3));
    // Taken before the battle ends, because the flow has to be looked at afterwards.
    CTaskInfo* const flow = Battle()->flowTask;
    ASSERT_NE(flow, nullptr);
    EndTaskNow(battleTask);
    EXPECT_FALSE(flow->IsActive());
    ASSERT_TRUE(Frame());
}

TEST_F(BattleTest, AFailingChildIsFatal)
{
    Member(player, 0);
    Member(enemy, 0);
    // Names the control's call that is to fail. Here it is the creation, so the battle must be
    // left without an animation task.
    anime.failing = "Make";
    ASSERT_EQ(Make(player, enemy), S_OK);
    EXPECT_FALSE(FramesUntil([] { return false; }, 3));
    EXPECT_EQ(Battle()->animeTask, nullptr);
    anime.failing.clear();
}

}  // namespace
