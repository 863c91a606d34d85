/*
 * Checks the parts of the strategy map model that work without windows: whose turn is next, the IP
 * gauges, blocked routes, route trails and the places next to one. Each test describes a small map
 * with MapDesc, loads it, and only then takes places from it and puts units or links on them.
 * Places, units and routes are compared by pointer, so the map must stay loaded for the whole
 * test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/slgpart/SLGNextPlaces.h"
#include "Game/slgpart/SLGRouteProtection.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "support/StrategyMapTest.h"

namespace {

class SLGMapModelTest : public StrategyMapTest {
protected:
    static CSLGUnit* UnitWithIP(CSLGPlace* place, bool enemy, int ip)
    {
        CSLGUnit* const unit = UnitOn(place, enemy);
        unit->ip = ip;
        return unit;
    }
};

TEST_F(SLGMapModelTest, TheNextActorIsAnyReadyPlayerUnitBeforeAnEarlierReadyEnemy)
{
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2)), S_OK);
    EXPECT_EQ(SLGGetNextActingUnit(), nullptr);
    CSLGUnit* const enemy = UnitWithIP(&Place(0), true, 1000);
    EXPECT_EQ(SLGGetNextActingUnit(), enemy);
    // 999 is one short of ready, so this unit is passed over for the next one on the same place,
    // which has 1000.
    UnitWithIP(&Place(1), false, 999);
    CSLGUnit* const ready = UnitWithIP(&Place(1), false, 1000);
    EXPECT_EQ(SLGGetNextActingUnit(), ready);
}

TEST_F(SLGMapModelTest, GaugesAreClampedSortedStablyAndKeepTheirArray)
{
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2)), S_OK);
    // Without a base cost, the unit on this place gets a full gauge even with 0 IP.
    Place(1).data->baseCost = 0;
    CSLGUnit* const half = UnitWithIP(&Place(0), false, 500);
    CSLGUnit* const free = UnitWithIP(&Place(1), false, 0);
    CSLGUnit* const negative = UnitWithIP(&Place(0), true, -3000);
    CSLGUnit* const otherHalf = UnitWithIP(&Place(0), true, 500);
    CSLGUnit* const full = UnitWithIP(&Place(0), true, 5000);
    SMMUnitIPInfo* entries = nullptr;
    ASSERT_EQ(BuildUnitIPInfo(&entries, 0, 0), 5);
    // 500 IP gives 0.5, 5000 is capped at 1.0 and -3000 stops at -0.5.
    const std::vector<std::pair<CSLGUnit*, float>> expected = {
        {free, 1.0f}, {full, 1.0f}, {half, 0.5f}, {otherHalf, 0.5f}, {negative, -0.5f}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].unit, expected[i].first) << i;
        EXPECT_EQ(entries[i].ratio, expected[i].second) << i;
    }
    EXPECT_EQ(entries[2].side, 0u);
    EXPECT_EQ(entries[3].side, 1u);
    SMMUnitIPInfo* const kept = entries;
    // Handing back the array with its count of 5 lets the call fill it again instead of making a
    // new one. The caller owns it and frees it with delete[].
    ASSERT_EQ(BuildUnitIPInfo(&entries, 5, 0), 5);
    EXPECT_EQ(entries, kept);

    SMMUnitIPInfo* enemies[SLG_IP_SELECT_LIMIT] = {};
    // Side 1 has three units, and they come in gauge order. The result points into entries, so use
    // it before the array is deleted.
    EXPECT_EQ(SelectUnitIPInfo(enemies, 1, entries, 5), 3);
    EXPECT_EQ(enemies[0]->unit, full);
    delete[] entries;
}

TEST_F(SLGMapModelTest, BlockingNeedsNeighboursAndClearingOpensEveryRoute)
{
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2)), S_OK);
    // Places 0 and 2 are joined only through place 1, so the call fails and must leave every slot
    // empty.
    EXPECT_EQ(SLGPlaceRouteProtection(TRUE, &Place(0), &Place(2)), E_FAIL);
    for (int i = 0; i < 3; ++i)
        for (CSLGPlace* const slot : Place(i).protection)
            EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(SLGPlaceRouteProtection(TRUE, &Place(0), &Place(1)), S_OK);
    ASSERT_EQ(SLGPlaceRouteProtection(TRUE, &Place(2), &Place(1)), S_OK);
    SLGRoute* const first = FindNodeBetweenPlaces(&Place(1), &Place(0));
    SLGRoute* const second = FindNodeBetweenPlaces(&Place(1), &Place(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Place(0).protection[0], &Place(1));
    // Place 1 took place 0 into its first slot in the earlier call, so place 2 lands in the
    // second.
    EXPECT_EQ(Place(1).protection[1], &Place(2));
    EXPECT_TRUE(first->word & SLG_ROUTE_BLOCKED);

    EXPECT_EQ(SLGPlaceRouteProtectionClear(), S_OK);
    EXPECT_FALSE(first->word & SLG_ROUTE_BLOCKED);
    EXPECT_FALSE(second->word & SLG_ROUTE_BLOCKED);
    EXPECT_EQ(Place(0).protection[0], nullptr);
    EXPECT_EQ(Place(1).protection[1], nullptr);

    // The blocked slots of a loaded map put the bits back.
    Place(2).protection[0] = &Place(1);
    // The slot is set at one end only, and that is enough to block the route again.
    EXPECT_EQ(SLGCheckTrafficProtectionNode(), 1);
    EXPECT_TRUE(second->word & SLG_ROUTE_BLOCKED);
    EXPECT_FALSE(first->word & SLG_ROUTE_BLOCKED);
}

TEST_F(SLGMapModelTest, ATrailAskedFromTheSecondEndComesOutReversed)
{
    MapDesc map = MapDesc::WithPlaces(2).Link(0, 1);
    // Both ends lie outside the path's 0 to 7, so they can't be mistaken for path points. The
    // eight path points fill indices 1 to 8 of the trail.
    map.points[0].position[0] = -1.0f;
    map.points[1].position[0] = 100.0f;
    for (int i = 0; i < 8; ++i)
        map.routes[0].path.insert(map.routes[0].path.end(), {static_cast<float>(i), 0.0f, 0.0f});
    ASSERT_EQ(LoadMap(map), S_OK);
    D3DXVECTOR3 forward[SLG_ROUTE_TRAIL_POINTS];
    D3DXVECTOR3 backward[SLG_ROUTE_TRAIL_POINTS];
    ASSERT_EQ(GetRouteTrail(forward, &Place(0), &Place(1)), S_OK);
    ASSERT_EQ(GetRouteTrail(backward, &Place(1), &Place(0)), S_OK);
    for (int i = 0; i < SLG_ROUTE_TRAIL_POINTS; ++i)
        EXPECT_EQ(forward[i].x, backward[SLG_ROUTE_TRAIL_POINTS - 1 - i].x) << i;
    EXPECT_EQ(forward[1].x, 0.0f);
    EXPECT_EQ(forward[8].x, 7.0f);
}

TEST_F(SLGMapModelTest, ARouteToAPlaceWithoutDataIsNeverFound)
{
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2).Link(0, 1)), S_OK);
    D3DXVECTOR3 trail[SLG_ROUTE_TRAIL_POINTS];
    CSLGPlace stranger;
    EXPECT_EQ(GetRouteTrail(trail, &Place(0), &stranger), E_FAIL);
    EXPECT_EQ(FindNodeBetweenPlaces(&Place(0), nullptr), nullptr);
}

TEST_F(SLGMapModelTest, ThePlacesNextAreTheNeighboursThenTheBasesAndNoneWithoutNeighbours)
{
    MapDesc map = MapDesc::WithPlaces(4).Link(0, 1).Link(1, 2);
    // Place 2 isn't linked to place 0, so it can enter that list only as a base. Place 3 has no
    // neighbour and gets an empty list, although the base exists.
    map.points[2].kind = 1;
    ASSERT_EQ(LoadMap(map), S_OK);
    ASSERT_EQ(SearchNextPlace(&Place(3)), S_OK);
    EXPECT_EQ(SLGGetNextPlaceList().count, 0);
    ASSERT_EQ(SearchNextPlace(&Place(0)), S_OK);
    ASSERT_GE(SLGGetNextPlaceList().count, 2);
    EXPECT_EQ(SLGGetNextPlaceList().places[0], &Place(1));
    EXPECT_EQ(SLGGetNextPlaceList().places[1], &Place(2));
    EXPECT_EQ(SearchNextPlace(nullptr), E_INVALIDARG);
}

}  // namespace
