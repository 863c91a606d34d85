/*
 * Checks a single place: its ordered unit lists, its cost class and main colour, and what its
 * building slots add to it. The fixture loads a three-place map, and the tests then write straight
 * into the place's data and slots, so that each result follows from values set a few lines before.
 * Tests about buildings first install a small building table, because a slot holds just a building
 * number and a level that are looked up there.
 */
#include "Game/slgpart/slgctrl/SLGPlace.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/datachara/GameDataTable.h"
#include "support/StrategyMapTest.h"

namespace {

// Starts each test on a freshly loaded map, so that changes to place 0 do not reach the next test.
class SLGPlaceTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        MapDesc map = MapDesc::WithPlaces(3);
        map.points[0].kind = 1;
        // A failed assertion in SetUp makes the framework skip the test body, which would
        // otherwise use places that do not exist.
        ASSERT_EQ(LoadMap(map), S_OK);
    }
    // Building 1 at levels 1 and 2, building 2 at level 1.
    void SetTwoBuildings()
    {
        BuildingRow one;
        one.moveCostReduction = 100;
        one.recoveryTimeReduction = 50;
        one.manaRateBonus = 3;
        one.colourValues[0] = 1;
        one.colourValues[4] = 5;
        one.bonusValues[1] = 20;
        one.firstList[0] = 70;
        one.firstList[3] = 73;
        BuildingRow oneUp = one;
        // Differs from level 1 in this one value, so a cost reduction of 150 instead of 100 proves
        // that the level was used in the lookup.
        oneUp.moveCostReduction = 150;
        BuildingRow two;
        two.moveCostReduction = 10;
        two.recoveryTimeReduction = 100;
        two.manaRateBonus = 4;
        two.colourValues[4] = 2;
        two.bonusValues[3] = 7;
        two.energyJumpValue = 1;
        // The outer list is by building number and the inner one by level, both counted from 1 in
        // the slots.
        SetBuildings({{one, oneUp}, {two}});
    }
    static std::vector<DWORD> Numbers(CSLGUnit* const (&list)[SLG_PLACE_UNITS])
    {
        std::vector<DWORD> numbers;
        for (const CSLGUnit* unit : list)
            numbers.push_back(unit ? unit->number : 0);
        // Only the empty tail is cut. A gap between two units would stay as a 0 and fail the
        // comparison.
        while (!numbers.empty() && numbers.back() == 0)
            numbers.pop_back();
        return numbers;
    }
};

TEST_F(SLGPlaceTest, UnitListsStayOrderedByNumberAndHoldSixteen)
{
    CSLGPlace& place = Place(0);
    CSLGUnit units[18];
    // Numbers start at 1, because Numbers writes 0 for an empty slot.
    for (int i = 0; i < 18; ++i)
        units[i].number = static_cast<DWORD>(i + 1);
    CSLGUnit secondTwo;
    secondTwo.number = 2;
    EXPECT_EQ(place.AddPlayerUnit(&units[0]), S_OK);
    EXPECT_EQ(place.AddPlayerUnit(&units[2]), S_OK);
    EXPECT_EQ(place.AddPlayerUnit(&units[1]), S_OK);
    EXPECT_EQ(Numbers(place.playerUnits), (std::vector<DWORD>{1, 2, 3}));
    // A unit with an equal number goes behind the one already there.
    EXPECT_EQ(place.AddPlayerUnit(&secondTwo), S_OK);
    EXPECT_EQ(place.playerUnits[1], &units[1]);
    EXPECT_EQ(place.playerUnits[2], &secondTwo);
    // The same unit is not entered twice. It is recognised by its address, since secondTwo was
    // accepted with the same number.
    EXPECT_EQ(place.AddPlayerUnit(&units[1]), S_FALSE);
    EXPECT_EQ(place.GetPlayerUnitCount(), 4);
    EXPECT_EQ(place.GetEnemyUnitCount(), 0);
    // Takes out just this unit and closes the gap, so the other unit with number 2 moves up to
    // slot 1.
    place.RemoveUnit(&units[1]);
    EXPECT_EQ(Numbers(place.playerUnits), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(place.playerUnits[1], &secondTwo);

    // The enemy list fills its sixteen slots and refuses the seventeenth.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(place.AddEnemyUnit(&units[i]), S_OK);
    EXPECT_EQ(place.AddEnemyUnit(&units[16]), E_FAIL);
    EXPECT_FALSE(place.HasEnemyRoom());
    // The same call serves both lists. This unit stands in the enemy list alone, so the player
    // list stays as it was.
    place.RemoveUnit(&units[15]);
    EXPECT_EQ(place.enemyUnits[15], nullptr);
    EXPECT_EQ(place.GetEnemyUnitCount(), 15);
    // Without place data there is no list to join.
    CSLGPlace bare;
    EXPECT_EQ(bare.AddPlayerUnit(&units[0]), E_FAIL);
    EXPECT_FALSE(bare.HasPlayerRoom());
}

TEST_F(SLGPlaceTest, CostClassesAndMainColours)
{
    CSLGPlace& place = Place(0);
    // Costs from 0 to 900 are class 2, 901 to 1099 class 1, and 1100 and above class 0. A negative
    // cost is class 0 too, although it is below 900.
    const std::pair<int, int> classes[] = {{900, 2}, {901, 1}, {1099, 1}, {1100, 0}, {-1, 0}, {0, 2}};
    for (const auto& [cost, expected] : classes) {
        place.data->baseCost = cost;
        EXPECT_EQ(place.GetCostClass(), expected) << cost;
    }
    struct Colours {
        int white, blue, red, green, black;
        int main;
    };
    // The largest value wins, even among negative ones: blue wins with -1. On a tie the earlier of
    // white, blue, red, green, black is taken, so blue beats red at 5 and white beats black at 9.
    // Five equal values give no main colour.
    const Colours colours[] = {
        {0, 0, 0, 0, 0, SLG_NO_MAIN_COLOUR}, {3, 3, 3, 3, 3, SLG_NO_MAIN_COLOUR}, {1, 5, 5, 2, 0, 1},
        {9, 1, 1, 1, 9, 0},                  {0, 0, 0, 0, 4, 4},                  {-2, -1, -3, -2, -2, 1},
    };
    for (const Colours& c : colours) {
        // The five colours do not lie in the group in the order of the table, hence the separate
        // indices.
        int* const group = place.data->secondGroup;
        group[8] = c.white;
        group[6] = c.blue;
        group[4] = c.red;
        group[5] = c.green;
        group[7] = c.black;
        EXPECT_EQ(place.GetMainColour(), c.main) << c.white << c.blue << c.red << c.green << c.black;
    }
    EXPECT_EQ(CSLGPlace().GetMainColour(), SLG_NO_MAIN_COLOUR);
    EXPECT_EQ(CSLGPlace().GetMoveCost(), -1);
}

TEST_F(SLGPlaceTest, FinishedBuildingsChangeTheInformationTheCostAndTheRecovery)
{
    SetTwoBuildings();
    CSLGPlace& place = Place(0);
    place.buildings[0] = {1, 2, 0};
    place.buildings[1] = {2, 1, 0};
    // Neither a building under construction nor one past its table counts.
    place.buildings[2] = {1 | SLG_BUILDING_UNDER_CONSTRUCTION, 1, 0};
    // Building 2 has one level in the table, so level 5 finds no record; number 13 below has no
    // entry at all.
    place.buildings[3] = {2, 5, 0};
    place.buildings[4] = {13, 1, 0};

    SLGPlaceData info;
    ASSERT_EQ(place.GetPlaceInfo(&info), S_OK);
    EXPECT_EQ(info.baseCost, 1000 - 150 - 10);
    EXPECT_EQ(info.firstGroup[8], 1);
    // Values of different buildings are added up: 5 from building 1 and 2 from building 2. The
    // second group receives the same sum.
    EXPECT_EQ(info.firstGroup[7], 7);
    EXPECT_EQ(info.secondGroup[7], 7);
    EXPECT_EQ(info.secondGroup[2], 20);
    EXPECT_EQ(info.secondGroup[3], 7);
    EXPECT_EQ(info.firstGroup[2], 0);
    // The bonuses go into the caller's copy. The place keeps its own 1000, otherwise a second call
    // would subtract them again.
    EXPECT_EQ(place.data->baseCost, 1000);
    EXPECT_EQ(place.GetMoveCost(), 840);
    EXPECT_EQ(place.GetManaRateBonus(), 7);
    EXPECT_TRUE(place.HasEnergyJumpBuilding());
    EXPECT_EQ(place.GetBuildingData(1), FindBuildingRecord(2, 1));
    EXPECT_EQ(place.GetBuildingData(2), nullptr);
    EXPECT_EQ(place.GetPlaceInfo(nullptr), E_INVALIDARG);
    EXPECT_EQ(CSLGPlace().GetPlaceInfo(&info), static_cast<HRESULT>(0x80040203));

    // Kinds 1, 2 and 3 recover in 220, 170 and 110 less the reductions (150 here), at least 1.
    const std::pair<DWORD, int> times[] = {{1, 70}, {2, 20}, {3, 1}, {0, 0}, {4, 0}};
    // The reductions are 50 and 100. Kind 1 gives 220 - 150 = 70 and kind 2 gives 20, while kind 3
    // would be -40 and is raised to 1. Kinds 0 and 4 have no recovery and stay at 0 without that
    // floor.
    for (const auto& [kind, time] : times) {
        place.data->kind = kind;
        EXPECT_EQ(place.GetRecoveryTime(), time) << kind;
    }
    place.buildings[0] = {};
    place.buildings[1] = {};
    place.data->kind = 2;
    EXPECT_EQ(place.GetRecoveryTime(), 170);
    EXPECT_FALSE(place.HasEnergyJumpBuilding());
}

TEST_F(SLGPlaceTest, BreakingABuildingRefundsTheValueItsThirdWordNames)
{
    SetTwoBuildings();
    CSLGPlace& place = Place(0);
    // The third word picks an entry of the building's first list: 0 gives 70 and 3 gives 73, while
    // 4 and -1 name no entry. An unfinished or unknown building refunds nothing.
    const struct {
        SLGBuildingSlot slot;
        int refund;
    } cases[] = {
        {{1, 1, 0}, 70},  {{1, 1, 3}, 73}, {{1, 1, 4}, 0},  {{1, 1, -1}, 0},
        {{1 | SLG_BUILDING_UNDER_CONSTRUCTION, 1, 0}, 0}, {{7, 1, 0}, 0},
    };
    for (const auto& c : cases) {
        place.buildings[5] = c.slot;
        EXPECT_EQ(place.BreakBuilding(5), c.refund) << c.slot.third;
        // The slot is emptied even if nothing was refunded.
        EXPECT_EQ(place.buildings[5].word, 0u);
        EXPECT_EQ(place.buildings[5].third, 0);
    }
    // Slot 8 is one past the last. The filled slot 7 shows that the call does not fall back on a
    // neighbour.
    place.buildings[7] = {1, 1, 0};
    EXPECT_EQ(place.BreakBuilding(8), 0);
    EXPECT_EQ(place.buildings[7].word, 1u);
}

}  // namespace
