/*
 * Plays a battle requested by the adventure through to its end and checks that the result reaches
 * the scenario variable rv. A hook replaces the battle's show, while the units, their hit points
 * and the turn limit decide the outcome as in the game.
 */
#include <gtest/gtest.h>

#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "support/AdventureScriptTest.h"

namespace {

// A battle the adventure asks for, as the battle command fills its block, on a new game.
class AdvBattleTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        SetBattleControlTestHook(&anime);
    }
    void TearDown() override
    {
        SetBattleControlTestHook(nullptr);
        g_SLGUnitCtrl.Clear();
        AdventureScriptTest::TearDown();
    }
    // Puts a new character in place 0 of the unit, on the unit's own side. maxHP stays 100, so an
    // hp of 0 means a character who is already down.
    CSLGCharacter* Character(CSLGUnit* unit, const int hp)
    {
        CSLGCharacter* const character = g_SLGUnitCtrl.AddChara(unit->IsEnemy(), new CSLGCharacter, nullptr);
        character->hp = hp;
        character->maxHP = 100;
        character->godBeast.id = 1;
        EXPECT_EQ(unit->SetChara(character, 0), S_OK);
        return character;
    }

    BattleControlTestHook anime;
};

TEST_F(AdvBattleTest, TheRealBattleRunsToItsResultAndLeavesItInRv)
{
    struct Case {
        int enemyHP;
        BYTE turnLimit;
        int result;
    };
    // An enemy with 0 hp leaves nobody to fight, so the party wins; two healthy sides with a limit
    // of one turn end undecided.
    for (const Case& c : {Case{0, 100, BATTLE_RESULT_WON}, Case{100, 1, BATTLE_RESULT_OTHER}}) {
        SCOPED_TRACE(c.result);
        // Cleared before Play, because the party unit fetched below has to belong to the new game.
        g_SLGUnitCtrl.Clear();
        ASSERT_TRUE(Play(""));
        CSLGUnit* const party = GetPartyUnit(1);
        ASSERT_NE(party, nullptr);
        CSLGUnit* enemy = nullptr;
        ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("e", true, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &enemy),
                  S_OK);
        CSLGCharacter* const hero = Character(party, 100);
        Character(enemy, c.enemyHP);
        // Set to -1, which is no battle result, so the loop below can tell when the result
        // arrives.
        LONG* const rv = FindScenarioVariable("rv");
        ASSERT_NE(rv, nullptr);
        *rv = -1;
        anime.calls.clear();

        BattleParam* param = nullptr;
        ASSERT_EQ(Adventure()->RequestBattle(&param), S_OK);
        param->firstIsParty = 1;
        param->firstUnit = 1;
        param->secondUnit = 1;
        param->turnLimit = c.turnLimit;
        // The limit of 100 steps turns a battle that does not end into a failed check instead of a
        // hang.
        for (int i = 0; i < 100 && *rv == -1; ++i)
            ASSERT_TRUE(Step());
        EXPECT_EQ(*rv, c.result);
        EXPECT_EQ(anime.calls.front().name, "Make");
        EXPECT_EQ(hero->missionCounters[CHARA_COUNTER_BATTLES_WON], c.result == BATTLE_RESULT_WON ? 1 : 0);
        // A beaten enemy has left its place in the unit; the one who survived the turn limit still
        // stands there.
        EXPECT_EQ(enemy->GetChara(0) == nullptr, c.enemyHP == 0);
    }
}

}  // namespace
