/*
 * Runs the enemy movement AI on a seven-place map whose two ways to the enemy base differ in
 * length and cost, and checks the first step a routine returns. The fixture writes the routine
 * table to an archive, loads it into the global AI frame and puts one enemy on P0. Move then
 * selects a routine and asks for the next place, where null and the unit's own place are two
 * different ways of not moving. Other tests call the practice and destination procedures directly
 * through their tables, without a routine around them.
 */
#include "Game/slgpart/slgctrl/SLGEnemyMove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/slgctrl/SLGMapMoveAIProcs.h"
#include "Lib/app/GameResult.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/MapMoveAIWriter.h"
#include "support/StrategyMapTest.h"

namespace {

// Destination and route procedure numbers.
constexpr WORD kWait = 0, kPlayerPlace = 1, kEnemyPlace = 2, kPlayerUnit = 4, kPlayerNearUnit = 5, kLowLevel = 6,
               kReservation = 7;
constexpr WORD kMinimumStep = 0, kMinimumStepSafe = 1, kMinimumIT = 2;

// A row starts with the routine's number, then a practice procedure with its parameter, a
// destination procedure with its parameter, and the route procedure. The last value, where given,
// is the routine to go on with. Rows may share a number, as the two of routine 6 do.
const std::vector<MapMoveAIRow> kRoutines = {
    {1, 0, 0, kPlayerPlace, 0, kMinimumStep},
    {2, 0, 0, kEnemyPlace, 0, kMinimumIT},
    {3, 0, 0, kEnemyPlace, 0, kMinimumStepSafe},
    {4, 0, 0, kReservation, 0, kMinimumStep},
    {5, 0, 0, kWait, 0, kMinimumStep},
    // Both practices ask for a stay count the unit does not have.
    {6, 12, 99, kPlayerPlace, 0, kMinimumStep},
    {6, 12, 98, kPlayerPlace, 0, kMinimumStep},
    {7, 0, 0, kPlayerPlace, 0, kMinimumStep, 0, 7},
    // 8 runs 9, and 9 and 10 run each other without coming back to 8.
    {8, 0, 0, kPlayerPlace, 0, kMinimumStep, 0, 9},
    {9, 0, 0, kPlayerPlace, 0, kMinimumStep, 0, 10},
    {10, 0, 0, kPlayerPlace, 0, kMinimumStep, 0, 9},
    {11, 0, 0, kPlayerPlace, 0, kMinimumStep, 0, -2},
    {12, 25, 0, kPlayerPlace, 0, kMinimumStep},
    {13, 0, 0, kEnemyPlace, 0, kMinimumStep},
};

// P0 a waypoint where the enemy starts; P1 expensive, on the short way to the enemy base P2 and next to the
// player base P5; P3 and P4 the cheap way round; P6 alone.
MapDesc AIMap()
{
    // From P0 to P2 the way over P1 takes two steps and the way over P3 and P4 takes three, but P1
    // costs 5000 and the other two 200 together. Routing by steps and routing by cost therefore
    // leave P0 by different places.
    MapDesc map = MapDesc::WithPlaces(7);
    map.Link(0, 1).Link(1, 2).Link(0, 3).Link(3, 4).Link(4, 2).Link(1, 5);
    map.points[1].baseCost = 5000;
    map.points[3].baseCost = 100;
    map.points[4].baseCost = 100;
    map.points[2].kind = 1;
    map.points[2].owner = 4;
    map.points[5].kind = 2;
    map.points[5].owner = 2;
    return map;
}

class SLGEnemyMoveTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        ASSERT_EQ(LoadMap(AIMap()), S_OK);
        for (int i = 0; i < 7; ++i)
            Place(i).owner = static_cast<int>(AIMap().points[static_cast<size_t>(i)].owner);
        MapMoveAIArchive(kRoutines).Write(globals.data.Host("mmai.arc"));
        ASSERT_EQ(SetupEnemyAI(SLG_ENEMY_AI_ARCHIVE, SLG_ENEMY_AI_CONTENT), S_OK);
        ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("enemy", true, &Place(0), nullptr, 0, 1000, 4, nullptr, nullptr, nullptr, 0,
                                         &enemy),
                  S_OK);
    }
    void TearDown() override
    {
        g_MapMoveAIFrame.Clear();
        StrategyMapTest::TearDown();
    }
    CSLGPlace* Move(DWORD routine)
    {
        // Set anew on every call because a run can change the unit's routine, as 11 and 99 do.
        enemy->moveRoutine = routine;
        return SLGEnemyMoveLogic(enemy);
    }
    static void MoveTo(CSLGUnit* unit, CSLGPlace& place)
    {
        ASSERT_EQ(mcrSLGLeaveUnit(unit), S_OK);
        ASSERT_EQ(SetUnitPlace(unit, &place, 2), S_OK);
    }
    static void Leveled(CSLGUnit* unit, UINT slot, int level) { CharaIn(unit, slot, 1, 1)->SetLevel(level); }

    CSLGUnit* enemy = nullptr;
};

TEST_F(SLGEnemyMoveTest, RoutinesGiveTheFirstStepTheirRulesSay)
{
    EXPECT_EQ(Move(1), &Place(1));
    EXPECT_EQ(enemy->reservedPlace, &Place(5));
    EXPECT_EQ(Move(2), &Place(3));
    EXPECT_EQ(enemy->reservedPlace, &Place(2));
    EXPECT_EQ(Move(13), &Place(1));
    // Safe: the short way passes a player unit.
    EXPECT_EQ(Move(3), &Place(1));
    // With a player on P1 the safe route takes the longer way, while routine 13, the same without
    // the safety, still goes over P1.
    UnitOn(&Place(1), false);
    EXPECT_EQ(Move(3), &Place(3));
    EXPECT_EQ(Move(13), &Place(1));
    // A negative next value switches the unit to that routine for good.
    EXPECT_EQ(Move(11), &Place(3));
    EXPECT_EQ(enemy->moveRoutine, 2u);
}

TEST_F(SLGEnemyMoveTest, StaysWhenTheRoutineSaysSo)
{
    // Routines 4 and 5 answer with the unit's own place. Routine 6 gives null instead, because
    // neither of its practices holds.
    EXPECT_EQ(Move(4), &Place(0));
    EXPECT_EQ(Move(5), &Place(0));
    EXPECT_EQ(Move(6), nullptr);
    EXPECT_EQ(Move(7), nullptr);
    EXPECT_EQ(reports.Count("MapMoveAIApplyProc - 移動ＡＩルーチンの循環を検出しました。"), 1u);
    // The walk goes 8, 9, 10, 9, so looking out for the starting number alone would not find this
    // loop.
    EXPECT_EQ(Move(8), nullptr);
    EXPECT_EQ(reports.Count("MapMoveAIApplyProc - 移動ＡＩルーチンの循環を検出しました。"), 2u);
    EXPECT_EQ(Move(12), nullptr);
    EXPECT_EQ(enemy->moveRoutine, 12u);
    // An enemy standing on a base of its own alliance goes nowhere.
    MoveTo(enemy, Place(2));
    EXPECT_EQ(Move(2), &Place(2));
}

TEST_F(SLGEnemyMoveTest, TooLittleIPNeverMoves)
{
    enemy->SetIP(999);
    EXPECT_EQ(Move(1), nullptr);
    CrtSrand(1);
    // A random move gives null in a third of the draws anyway, so one null would prove little;
    // twenty in a row by chance come about once in three billion runs.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Move(0), nullptr);
    EXPECT_EQ(SLGEnemyMoveLogic(nullptr), nullptr);
}

TEST_F(SLGEnemyMoveTest, RandomMoveStaysInAThirdOfTheDraws)
{
    const auto draws = [this] {
        CrtSrand(1);
        std::vector<const CSLGPlace*> places;
        for (int i = 0; i < 3000; ++i)
            places.push_back(Move(99));
        return places;
    };
    const std::vector<const CSLGPlace*> first = draws();
    EXPECT_EQ(enemy->moveRoutine, 0u);
    EXPECT_EQ(draws(), first);
    const auto count = [&](const CSLGPlace* place) { return std::count(first.begin(), first.end(), place); };
    // With 3000 draws at one third the standard deviation is about 26, so 90 allows roughly three
    // and a half of them. The sum below rules out places that are not next to P0.
    EXPECT_NEAR(static_cast<double>(count(nullptr)), 1000.0, 90.0);
    EXPECT_NEAR(static_cast<double>(count(&Place(1))), 1000.0, 90.0);
    EXPECT_EQ(count(nullptr) + count(&Place(1)) + count(&Place(3)), 3000);
}

TEST_F(SLGEnemyMoveTest, PracticeProcedures)
{
    const auto practice = [this](DWORD number, DWORD param) {
        return g_MapMoveAIPracticeProcs[number](param, enemy, 0, nullptr);
    };
    // The percentages in the labels are per character: 40 of 100 is 40 % and 25 of 50 is 50 %,
    // which average to 45. With 60 points the first makes it 55.
    CSLGCharacter* const a = CharaIn(enemy, 0, 40, 100);
    CSLGCharacter* const b = CharaIn(enemy, 1, 25, 50);
    const struct {
        const char* what;
        int hpA, hpB;
        DWORD number, param;
        HRESULT expected;
    } cases[] = {
        {"average 45 % below 50", 40, 25, 1, 50, S_OK},
        {"average 55 % not below 50", 60, 25, 1, 50, S_FALSE},
        {"a member at full", 100, 10, 9, 100, S_OK},
        {"no member at full", 99, 49, 9, 100, S_FALSE},
        {"no member left", 0, 0, 11, 0, S_OK},
        {"two members left", 1, 1, 11, 2, S_OK},
        {"four members", 1, 1, 11, 4, E_INVALIDARG},
        {"a waypoint is no base", 40, 25, 15, 50, S_FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        a->SetHP(c.hpA);
        b->SetHP(c.hpB);
        EXPECT_EQ(practice(c.number, c.param), c.expected);
    }
    b->SetMaxHP(0);
    b->SetHP(5);
    EXPECT_EQ(practice(6, 1), S_OK) << "a member without maximum counts as 0 %";
    EXPECT_EQ(practice(0, 0), S_OK);
    EXPECT_EQ(practice(12, 0), S_OK);
    EXPECT_EQ(practice(12, 1), S_FALSE);

    // The unit's target place is where it was made.
    EXPECT_EQ(practice(14, 0), S_FALSE);
    enemy->targetPlace = nullptr;
    EXPECT_EQ(practice(14, 0), S_OK);
    MoveTo(enemy, Place(2));
    EXPECT_EQ(practice(14, 0), S_FALSE);
    EXPECT_EQ(practice(16, 100), S_OK);

    EXPECT_EQ(practice(13, 0), S_FALSE);
    // P4 is linked to P2, where the enemy now stands, so this puts a player next to it.
    UnitOn(&Place(4), false);
    EXPECT_EQ(practice(13, 0), S_OK);
    EXPECT_EQ(g_MapMoveAIPracticeProcs[1](50, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(IsArrowCheck(5, 1, 1), E_FAIL);
}

TEST_F(SLGEnemyMoveTest, PlayerUnitDestinations)
{
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    const auto destination = [this](WORD number, DWORD param, CSLGPlace** place) {
        IMapMoveDestinationInfo* info = nullptr;
        const HRESULT hr = g_MapMoveAIDestinationProcs[number](param, &info, enemy, 0, nullptr);
        *place = info ? static_cast<CMapMoveDestinationInfo*>(info)->place : nullptr;
        delete info;
        return hr;
    };
    CSLGPlace* place = nullptr;
    EXPECT_EQ(destination(kPlayerNearUnit, 0, &place), S_OK);
    EXPECT_EQ(place, nullptr);

    // Unit 1 stands where no route leads; 2 and 3 are one step away.
    MoveTo(GetPartyUnit(1), Place(6));
    MoveTo(GetPartyUnit(3), Place(1));
    // Unit 3 is placed before unit 2, so the expected P3 shows that the tie goes to the lower
    // number and not to the unit placed first.
    MoveTo(GetPartyUnit(2), Place(3));
    EXPECT_EQ(destination(kPlayerNearUnit, 0, &place), S_OK);
    EXPECT_EQ(place, &Place(3));

    EXPECT_EQ(destination(kPlayerUnit, 3, &place), S_OK);
    EXPECT_EQ(place, &Place(1));
    // A 3 picks party unit 3, while 7 stands for the active unit and is refused as long as none is
    // set. 0 and 8 lie outside the range.
    EXPECT_EQ(destination(kPlayerUnit, 0, &place), E_INVALIDARG);
    EXPECT_EQ(destination(kPlayerUnit, 8, &place), E_INVALIDARG);
    EXPECT_EQ(destination(kPlayerUnit, 7, &place), E_INVALIDARG);
    g_SLGCtrl.SetActiveUnit(GetPartyUnit(2));
    EXPECT_EQ(destination(kPlayerUnit, 7, &place), S_OK);
    EXPECT_EQ(place, &Place(3));
    g_SLGCtrl.SetActiveUnit(nullptr);

    // The lowest sum of levels, the lower number on ties.
    Leveled(GetPartyUnit(1), 0, 9);
    // The sums become 9, 7 and 5, so unit 3 on P1 wins. An average would pick unit 2 with 3.5.
    Leveled(GetPartyUnit(2), 0, 4);
    Leveled(GetPartyUnit(2), 1, 3);
    Leveled(GetPartyUnit(3), 0, 5);
    EXPECT_EQ(destination(kLowLevel, 0, &place), S_OK);
    EXPECT_EQ(place, &Place(1));
    // Now the sums are 17, 7 and 7, and of the tied units 2 and 3 the former is taken.
    Leveled(GetPartyUnit(3), 1, 2);
    Leveled(GetPartyUnit(1), 1, 8);
    EXPECT_EQ(destination(kLowLevel, 0, &place), S_OK);
    EXPECT_EQ(place, &Place(3));
    EXPECT_EQ(enemy->reservedPlace, &Place(3));
}

TEST_F(SLGEnemyMoveTest, PlayerPlaceNeverNamesTheUnitsOwnPlace)
{
    IMapMoveDestinationInfo* info = nullptr;
    // P5 is the player base of this map, so the enemy already stands on the goal. That is a
    // success with an info object whose place is null, not an error.
    MoveTo(enemy, Place(5));
    ASSERT_EQ(g_MapMoveAIDestinationProcs[kPlayerPlace](0, &info, enemy, 0, nullptr), S_OK);
    EXPECT_EQ(static_cast<CMapMoveDestinationInfo*>(info)->place, nullptr);
    delete info;
}

TEST_F(SLGEnemyMoveTest, SetUpRefusesMissingNamesAndBadFiles)
{
    EXPECT_EQ(SetupEnemyAI(nullptr, SLG_ENEMY_AI_CONTENT), E_INVALIDARG);
    // Overwrites the archive from SetUp, so the same two names now fail in loading. The single
    // report shows that the null name above was turned down without this message.
    MapMoveAIArchive(kRoutines, {.zeroIdRecord = 3}).Write(globals.data.Host("mmai.arc"));
    EXPECT_EQ(SetupEnemyAI(SLG_ENEMY_AI_ARCHIVE, SLG_ENEMY_AI_CONTENT), E_INVALIDARG);
    EXPECT_EQ(reports.Count("SetupEnemyAI - CMapMoveAIFrame::Load() の実行に失敗しました。[mmai.arc / mmai.bin]"), 1u);
    EXPECT_STREQ(g_MapMoveAIFrame.GetContentName(), "???");
}

}  // namespace
