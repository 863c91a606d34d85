/*
 * Checks the strategy state kept in the global g_SLGCtrl: mana and turn counters, the owner table
 * that decides who may occupy a place, the acting unit with its hit point snapshot, and the names
 * of scene and mission. Several tests write values straight into that object and then call one
 * operation, so the expected numbers follow from the lines just above. The last tests run
 * TaskLocalSaveDefault, which resets this state together with the places, units and event stack,
 * and check both its success and its failure when a unit cannot be made.
 */
#include "Game/slgpart/slgctrl/SlgCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Initial.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Lib/app/GameResult.h"
#include "support/FailingNew.h"
#include "support/MessageBoxRecorder.h"
#include "support/OpenDescriptors.h"
#include "support/StrategyMapTest.h"

namespace {

using SlgCtrlTest = StrategyMapTest;

// The entries of moved are the results of successive TransferMana calls. They run without a reset
// in between, so the fraction carried over from one call counts in the next.
struct TransferCase {
    const char* what;
    int pool, stock, rate;
    std::vector<int> moved;
    int poolAfter, stockAfter;
    float carryAfter;
};

TEST_F(SlgCtrlTest, TransfersManaByRate)
{
    // One call moves rate / 100 and keeps the fraction as carry. A rate of 250 means 2.5: the
    // first call moves 2 and carries 0.5, the second moves 3, and four calls move 10. In the third
    // case 100 leave the pool, the stock has room for 9, and 91 go back.
    const TransferCase cases[] = {
        {"the carry keeps the halves", 1000, 0, 250, {2, 3, 2, 3}, 990, 10, 0.0f},
        {"a short pool empties and leaves minus its amount", 1, 0, 500, {1}, 0, 1, -1.0f},
        {"the stock's excess flows back", 100, SLG_COUNTER_CAP - 9, 10000, {9}, 91, SLG_COUNTER_CAP, 0.0f},
        {"an empty pool moves nothing", 0, 5, 10000, {0}, 0, 5, 0.0f},
        {"a full stock moves nothing", 10, SLG_COUNTER_CAP, 10000, {0}, 10, SLG_COUNTER_CAP, 0.0f},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts anew, so that the carry of -1 left by the second does not count in the
        // third.
        g_SLGCtrl.Reset();
        g_SLGCtrl.SetMana(c.pool, c.stock, c.rate);
        for (const int moved : c.moved) {
            const int before = g_SLGCtrl.manaStock;
            EXPECT_EQ(g_SLGCtrl.TransferMana(), S_OK);
            EXPECT_EQ(g_SLGCtrl.manaStock - before, moved);
        }
        EXPECT_EQ(g_SLGCtrl.manaPool, c.poolAfter);
        EXPECT_EQ(g_SLGCtrl.manaStock, c.stockAfter);
        EXPECT_FLOAT_EQ(g_SLGCtrl.manaCarry, c.carryAfter);
    }
}

TEST_F(SlgCtrlTest, CountersAndManaKeepTheirCaps)
{
    // The total starts at the largest DWORD, where adding one would wrap to 0. Both counters must
    // end at the cap instead.
    g_SLGCtrl.SetIT(SLG_COUNTER_CAP, 0xFFFFFFFF);
    EXPECT_EQ(g_SLGCtrl.AdvanceIT(), S_OK);
    DWORD mission = 0;
    DWORD total = 0;
    g_SLGCtrl.GetIT(&mission, &total);
    EXPECT_EQ(mission, static_cast<DWORD>(SLG_COUNTER_CAP));
    EXPECT_EQ(total, static_cast<DWORD>(SLG_COUNTER_CAP));
    // A caller may pass nullptr for a counter it does not want.
    g_SLGCtrl.GetIT(nullptr, nullptr);

    // Pool and rate are cut at the cap, while a negative stock is stored as given.
    g_SLGCtrl.SetMana(SLG_COUNTER_CAP + 1, -7, 2000000000);
    int pool = 0, stock = 0, rate = 0;
    g_SLGCtrl.GetMana(&pool, &stock, &rate);
    EXPECT_EQ(pool, SLG_COUNTER_CAP);
    EXPECT_EQ(stock, -7);
    EXPECT_EQ(rate, SLG_COUNTER_CAP);
    // Adding to the pool does not apply the cap that SetMana does, and the amount is also counted
    // in gatheredMana.
    g_SLGCtrl.AddManaPool(5);
    EXPECT_EQ(g_SLGCtrl.manaPool, SLG_COUNTER_CAP + 5);
    EXPECT_EQ(g_SLGCtrl.gatheredMana, 5);
}

TEST_F(SlgCtrlTest, OccupiableByEveryPairOfTypes)
{
    // Owner index t has type t; 48 reads as type 0.
    for (int type = 0; type < 5; ++type)
        g_SLGCtrl.SetOwnerType(type, type);
    // Rows are the taker's type, columns the holder's. Type 4 can neither take nor be taken from,
    // and type 3 cannot take from its own type, whereas type 0 can.
    const BOOL expected[5][5] = {
        {1, 1, 1, 1, 0}, {1, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {1, 1, 1, 0, 0}, {0, 0, 0, 0, 0},
    };
    for (int taker = 0; taker < 5; ++taker)
        for (int held = 0; held < 5; ++held)
            EXPECT_EQ(g_SLGCtrl.IsOccupiable(taker, held), expected[taker][held]) << taker << " takes " << held;
    EXPECT_EQ(g_SLGCtrl.IsOccupiable(SLG_OWNER_COUNT, 3), expected[0][3]);
    EXPECT_EQ(g_SLGCtrl.IsOccupiable(1, SLG_OWNER_COUNT), expected[1][0]);
}

TEST_F(SlgCtrlTest, OwnerTableIgnoresRequestsOutsideItsLimits)
{
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(2), EALLIENCETYPE_Player);
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(47), EALLIENCETYPE_Player);
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(16), EALLIENCETYPE_Enemy);
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(17), EALLIENCETYPE_None);
    // Each of the three calls breaks one limit: types end at 4, and owner indexes run from 0 to
    // 47. They are dropped without a report to the caller, and reading an index out of range gives
    // the type none.
    g_SLGCtrl.SetOwnerType(16, 5);
    g_SLGCtrl.SetOwnerType(48, 1);
    g_SLGCtrl.SetOwnerType(-1, 1);
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(16), EALLIENCETYPE_Enemy);
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(48), EALLIENCETYPE_None);
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(-1), EALLIENCETYPE_None);
}

TEST_F(SlgCtrlTest, OccupiesOnlyBasesAndCountsGainsAndLosses)
{
    MapDesc map = MapDesc::WithPlaces(3);
    map.points[0].kind = 0;
    map.points[1].kind = 4;
    map.points[2].kind = 2;
    map.points[2].mana = 30;
    ASSERT_EQ(LoadMap(map), S_OK);
    // Owners: 17 none, 4 enemy, 2 player, 30 friend.
    g_SLGCtrl.SetOwnerType(30, EALLIENCETYPE_Friend);
    // Kinds 0 and 4 are not bases, so even a forced request returns 0 and leaves the owner alone.
    for (int place : {0, 1}) {
        Place(place).owner = 4;
        EXPECT_EQ(g_SLGCtrl.OccupyPlace(2, &Place(place), TRUE), 0);
        EXPECT_EQ(Place(place).owner, 4);
    }
    CSLGPlace& base = Place(2);
    base.owner = 4;
    // The result is the change in mana seen from the player's side: 30 when the player takes the
    // place, -30 when the enemy takes it back, and 0 when it passes from enemy to friend.
    EXPECT_EQ(g_SLGCtrl.OccupyPlace(2, &base, FALSE), 30);
    EXPECT_EQ(g_SLGCtrl.captureCount, 1);
    EXPECT_EQ(g_SLGCtrl.OccupyPlace(4, &base, FALSE), -30);
    EXPECT_EQ(base.owner, 4);
    EXPECT_EQ(g_SLGCtrl.OccupyPlace(30, &base, FALSE), 0);
    EXPECT_EQ(base.owner, 30);
    // A friend's place is not the player's to take, unless forced.
    EXPECT_EQ(g_SLGCtrl.OccupyPlace(2, &base, FALSE), 0);
    EXPECT_EQ(base.owner, 30);
    // Forcing changes the owner, but taking a place from a friend yields no mana and does not
    // raise captureCount.
    EXPECT_EQ(g_SLGCtrl.OccupyPlace(2, &base, TRUE), 0);
    EXPECT_EQ(base.owner, 2);
    EXPECT_EQ(g_SLGCtrl.captureCount, 1);

    CSLGUnit* const enemy = UnitOn(nullptr, true);
    // The taker comes from the unit's owner field. Owner 17 has type none, yet the player still
    // loses the 30.
    enemy->owner = 17;
    EXPECT_EQ(g_SLGCtrl.OccupyPlaceByUnit(enemy, &base, FALSE), -30);
    EXPECT_EQ(base.owner, 17);
}

TEST_F(SlgCtrlTest, ActingUnitKeepsASnapshotOfItsHitPoints)
{
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    // Number 7 stands for the acting unit, so it finds nothing until one is set.
    EXPECT_EQ(GetPartyUnit(7), nullptr);
    g_SLGCtrl.SetActiveUnit(nullptr);

    CSLGUnit* const unit = UnitOn(nullptr, false);
    CharaIn(unit, 0, 40, 100)->SetId(3);
    CharaIn(unit, 2, 15, 100)->SetId(9);
    g_SLGCtrl.SetActiveUnit(unit);
    EXPECT_EQ(GetPartyUnit(7), unit);
    EXPECT_NE(unit->flags & SLG_UNIT_ACTING, 0u);
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(0).chara, 3);
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(0).hp, 40);
    // Role 1 is empty, which the snapshot records as -1 for both character and hit points.
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(1).chara, -1);
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(1).hp, -1);
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(2).hp, 15);

    unit->GetChara(0)->SetHP(1);
    // Even a character brought down to 0 gets its saved hit points back.
    unit->GetChara(2)->SetHP(0);
    g_SLGCtrl.RestoreActiveUnitHP();
    EXPECT_EQ(unit->GetChara(0)->GetHP(), 40);
    EXPECT_EQ(unit->GetChara(2)->GetHP(), 15);

    CSLGUnit* const next = UnitOn(nullptr, false);
    g_SLGCtrl.SetActiveUnit(next);
    EXPECT_EQ(unit->flags & SLG_UNIT_ACTING, 0u);
    // The new unit has no characters, so its snapshot replaces the old values with -1.
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(0).chara, -1);
    g_SLGCtrl.SetActiveUnit(nullptr);
    EXPECT_EQ(next->flags & SLG_UNIT_ACTING, 0u);
    EXPECT_EQ(GetPartyUnit(7), nullptr);
    // Without an acting unit the snapshot is zeroed, which differs from the -1 of an empty role.
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(0).chara, 0);
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(1).hp, 0);
}

TEST_F(SlgCtrlTest, PlayEsoNamesAreClearedAndCut)
{
    const std::string longName(400, 'e');
    g_SLGCtrl.SetPlayEso(longName.c_str(), "comp");
    // The name is cut to leave room for the terminator. Passing nullptr below clears both names.
    EXPECT_EQ(std::strlen(g_SLGCtrl.GetEsoFile()), static_cast<size_t>(SLG_CTRL_NAME_SIZE - 1));
    EXPECT_STREQ(g_SLGCtrl.GetEsoComposition(), "comp");
    g_SLGCtrl.SetPlayEso(nullptr, nullptr);
    EXPECT_STREQ(g_SLGCtrl.GetEsoFile(), "");
    EXPECT_STREQ(g_SLGCtrl.GetEsoComposition(), "");
}

TEST_F(SlgCtrlTest, MissionWithoutItsPartyFileKeepsTheId)
{
    const MessageBoxRecorder boxes;
    // Mission 0 succeeds with no party file in place, while 12 needs one. The id is stored even
    // though the load fails.
    EXPECT_EQ(g_SLGCtrl.SetMissionID(0), S_OK);
    EXPECT_TRUE(FAILED(g_SLGCtrl.SetMissionID(12)));
    EXPECT_EQ(g_SLGCtrl.GetMissionID(), 12);
    EXPECT_EQ(reports.Count("CSLGCtrl::SetMissionID - LoadMissonEMPartyInfo() の実行に失敗しました。"), 1u);
    ShowExitError(nullptr);
}

TEST_F(SlgCtrlTest, OpensTheActiveSceneAndReleasesItOnEveryPath)
{
    MapArchive({{"map07.wed", MapDesc::WithPlaces(4).Link(0, 1)}}).Write(globals.data.Host("WED.arc"));
    // Counted once the archive is written, so that a handle left open by either the successful or
    // the failed opening shows up as a difference.
    const size_t descriptors = OpenDescriptorCount();
    ASSERT_EQ(mcrSLGOpenActiveScene("map07.wed"), S_OK);
    EXPECT_STREQ(g_SLGCtrl.GetActiveSceneName(), "map07.wed");
    EXPECT_STREQ(g_SLGPlaceCtrl.GetCurrentMapName(), "map07.wed");
    EXPECT_EQ(g_SLGPlaceCtrl.GetPlaceCount(), 4);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);

    EXPECT_TRUE(FAILED(mcrSLGOpenActiveScene("missing.wed")));
    // The name is kept although the scene could not be opened.
    EXPECT_STREQ(g_SLGCtrl.GetActiveSceneName(), "missing.wed");
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(SlgCtrlTest, NewGameLeavesOnlyTheNewGameState)
{
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2)), S_OK);
    UnitOn(&Place(0), true);
    g_SLGCtrl.SetMana(5, 6, 7);
    g_SLGCtrl.SetIT(3, 4);
    g_SLGCtrl.SetOwnerType(20, 3);
    g_SLGCtrl.defeatCount = 2;
    g_SLGCtrl.battleResult = 1;
    g_SLGCtrl.lookAt[0] = 12.0f;
    // An event is put on the stack so that the test can tell whether a new game empties it.
    const SSLGEventFactor plain{SLG_FACTOR_NUMBER, 1, nullptr};
    ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, SLG_COMBINE_FIRST | SLG_COMPARE_ALWAYS,
                                     plain, 0, nullptr, "a", "b"),
              S_OK);

    ASSERT_EQ(TaskLocalSaveDefault(), S_OK);
    EXPECT_EQ(g_SLGCtrl.manaPool, 0);
    EXPECT_EQ(g_SLGCtrl.manaStock, 0);
    EXPECT_EQ(g_SLGCtrl.missionIT, 0u);
    EXPECT_EQ(g_SLGCtrl.GetOwnerType(20), EALLIENCETYPE_None);
    EXPECT_EQ(g_SLGCtrl.defeatCount, 0);
    EXPECT_EQ(g_SLGCtrl.battleResult, -1);
    EXPECT_EQ(g_SLGCtrl.bgm, SLG_DEFAULT_BGM);
    EXPECT_EQ(g_SLGCtrl.playerOwner, 2);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraDistance, 776.5468f);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraAngles[0], 61.12456f);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraAngles[1], 180.0f);
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraOffset[1], 680.0f);
    // The camera's distance, angles and offset go back to their defaults, but lookAt keeps the
    // value set before.
    EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[0], 12.0f);
    EXPECT_EQ(g_SLGPlaceCtrl.GetMapEntryCount(), 0);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.GetListCount(), 0);
    // The enemy side ends up empty, and the player side holds exactly the numbered party units.
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).units.GetListCount(), SLG_PLAYER_UNIT_COUNT);
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n)
        EXPECT_NE(GetPartyUnit(n), nullptr);
    EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::IT), nullptr);
    EXPECT_EQ(g_SLGEventStack.CountNamed("a", "b"), 0);
}

TEST_F(SlgCtrlTest, NewGameRecordsAFailedUnitAsTheFatalError)
{
    const MessageBoxRecorder boxes;
    ShowExitError(nullptr);
    FailNothrowNew(1);
    EXPECT_EQ(TaskLocalSaveDefault(), E_FAIL);
    // Switched off before the checks, so that the forced allocation failure does not reach them.
    FailNothrowNew(0);
    EXPECT_EQ(reports.Count("TaskLocalSaveDefault - mcrSLGMakePlayerUnit() の実行に失敗。"), 1u);
    EXPECT_NE(SetExitErrorHr(SRC_LOC, E_OUTOFMEMORY), 0);
    ShowExitError(nullptr);
}

}  // namespace
