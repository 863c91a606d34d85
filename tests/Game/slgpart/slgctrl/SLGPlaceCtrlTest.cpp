/*
 * Builds small maps from point and link descriptions, loads them and checks what the place
 * controller and the search tables make of them. LoadMap fills the two globals g_SLGPlaceCtrl and
 * g_SLGPlaceSearch, and the tests then reach the places of the current map by index or by name. A
 * search leaves its path, results and visit records in g_SLGPlaceSearch, so they have to be read
 * before the next search. Loading another map changes which places are current, so a reference
 * taken earlier must not be used as if it named the new map's place.
 */
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/slgpart/slgctrl/SLGPlaceSearch.h"
#include "support/StrategyMapTest.h"

namespace {

using SLGPlaceCtrlTest = StrategyMapTest;

// Seven places from 0 to 6: the fewest places run through 1 or 4 (5000 each), the least cost through 2 and 3
// (100 each); 5 stands alone.
MapDesc SearchMap()
{
    // Points that are not given a cost here count 1000, so the places between 0 and 6 cost 200 by
    // way of 2 and 3, but 5000 by way of 1 or 4.
    MapDesc map = MapDesc::WithPlaces(7);
    for (const int expensive : {1, 4})
        map.points[expensive].baseCost = 5000;
    for (const int cheap : {2, 3})
        map.points[cheap].baseCost = 100;
    // The order of the links matters: 1 is linked to 0 before 4, and the search by places is
    // expected to settle the tie between them on the later one, 4.
    map.Link(0, 1).Link(0, 2).Link(0, 4).Link(1, 6).Link(2, 3).Link(3, 6).Link(4, 6);
    return map;
}

// The table covers the free map. Enemies are stationed after it, because they would change the
// routes that the cases with avoidOccupied expect.
TEST_F(SLGPlaceCtrlTest, RouteSearchesByPlacesAndByCost)
{
    ASSERT_EQ(LoadMap(SearchMap()), S_OK);
    struct Case {
        const char* what;
        int from, to;
        BOOL byCost, avoidOccupied;
        int firstStep;  // -1 none
        // Counts the moves with the target included: 0-4-6 is 2 and 0-2-3-6 is 3. It is 0 when
        // there is no move to make.
        int steps;
    };
    // A search without a route is no error. All cases return S_OK, and a missing route shows in
    // the null first step and the 0 steps.
    const Case cases[] = {
        {"fewest places, the later of two equal paths", 0, 6, FALSE, FALSE, 4, 2},
        {"least cost", 0, 6, TRUE, FALSE, 2, 3},
        {"start is the target", 0, 0, FALSE, FALSE, -1, 0},
        {"target out of reach", 0, 5, FALSE, FALSE, -1, 0},
        {"start without neighbours", 5, 0, TRUE, FALSE, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The search refuses a first step that is not null on entry, so it is cleared for each
        // case. The -1 below differs from all expected counts and shows that the count was really
        // written.
        CSLGPlace* first = nullptr;
        int steps = -1;
        EXPECT_EQ(Place(c.from).Search(&first, &steps, &Place(c.to), c.byCost, c.avoidOccupied, FALSE), S_OK);
        EXPECT_EQ(first, c.firstStep < 0 ? nullptr : &Place(c.firstStep));
        EXPECT_EQ(steps, c.steps);
    }

    // The path of the last search that found one, from the start to the target.
    CSLGPlace* first = nullptr;
    // Searched again by places, because the table also ran a search by cost and the path store
    // keeps one path. The null pointer shows that the step count may be left out.
    ASSERT_EQ(Place(0).Search(&first, nullptr, &Place(6), FALSE, FALSE, FALSE), S_OK);
    EXPECT_EQ(g_SLGPlaceSearch.PathAt(0), &Place(0));
    EXPECT_EQ(g_SLGPlaceSearch.PathAt(1), &Place(4));
    EXPECT_EQ(g_SLGPlaceSearch.PathAt(2), &Place(6));

    // Avoiding occupied places goes round the enemy on 4, yet ends on the target the enemy holds too.
    UnitOn(&Place(4), true);
    UnitOn(&Place(6), true);
    for (const BOOL avoid : {FALSE, TRUE}) {
        // Still holds the place found in the round before, which the search would refuse as a bad
        // argument.
        first = nullptr;
        int steps = 0;
        ASSERT_EQ(Place(0).Search(&first, &steps, &Place(6), FALSE, avoid, FALSE), S_OK);
        // The enemy on 4 closes that way when occupied places are avoided, and 1 is left. Place 6
        // is held too, but being the target it does not count as an obstacle.
        EXPECT_EQ(first, avoid ? &Place(1) : &Place(4)) << avoid;
        // The way round through 1 is as short as the one through 4, so avoiding the enemy costs no
        // extra step.
        EXPECT_EQ(steps, 2);
    }
    // An enemy searching passes its own side's units.
    first = nullptr;
    // The last argument searches for the enemy side. For it the enemy unit on 4 is no obstacle, so
    // the tie between 1 and 4 falls to 4 again.
    ASSERT_EQ(Place(0).Search(&first, nullptr, &Place(6), FALSE, TRUE, TRUE), S_OK);
    EXPECT_EQ(first, &Place(4));
}

// Bad arguments give E_INVALIDARG and a cleared map gives E_FAIL, so a caller can tell the two
// apart.
TEST_F(SLGPlaceCtrlTest, RouteSearchRefusesBadArgumentsAndAMapWithoutSearchRoom)
{
    ASSERT_EQ(LoadMap(SearchMap()), S_OK);
    // Deliberately not null: a first step that is already set is refused even though the rest of
    // the call is valid.
    CSLGPlace* first = &Place(1);
    EXPECT_EQ(Place(0).Search(&first, nullptr, &Place(6), FALSE, FALSE, FALSE), E_INVALIDARG);
    EXPECT_EQ(Place(0).Search(nullptr, nullptr, &Place(6), FALSE, FALSE, FALSE), E_INVALIDARG);
    first = nullptr;
    EXPECT_EQ(Place(0).Search(&first, nullptr, nullptr, FALSE, FALSE, FALSE), E_INVALIDARG);
    // Both references are taken while the map is still current, since the calls after the clearing
    // have to go through these places.
    CSLGPlace& start = Place(0);
    CSLGPlace& target = Place(6);
    g_SLGPlaceCtrl.ClearCurrentMap();
    EXPECT_EQ(start.Search(&first, nullptr, &target, FALSE, FALSE, FALSE), E_FAIL);
    EXPECT_EQ(SearchNextBase(&start, 5), E_FAIL);
    // The null start is judged before the missing search room, otherwise this would be E_FAIL like
    // the call above it.
    EXPECT_EQ(SearchNextBase(nullptr, 5), E_INVALIDARG);
}

// Applies the four reasons for leaving out a neighbour one after another to the links of place 0,
// which lead to 1, 2 and 4.
TEST_F(SLGPlaceCtrlTest, NeighbourListsSkipClosedBlockedExcludedAndFullPlaces)
{
    MapDesc map = SearchMap();
    // With room for one unit, a single player unit is enough to make place 2 full.
    map.points[2].capacity = 1;
    ASSERT_EQ(LoadMap(map), S_OK);
    // Returns the first count entries in link order. The third argument asks for room on the
    // neighbour, the fourth says for which side.
    const auto neighbours = [](const CSLGPlace& place, const CSLGPlace* excluded, BOOL room, BOOL enemy) {
        CSLGPlace* list[SLG_PLACE_LINKS] = {};
        int count = -1;
        EXPECT_EQ(place.GetNextPointList(&count, list, excluded, room, enemy), S_OK);
        return std::vector<CSLGPlace*>(list, list + count);
    };
    using List = std::vector<CSLGPlace*>;
    EXPECT_EQ(neighbours(Place(0), nullptr, FALSE, FALSE), (List{&Place(1), &Place(2), &Place(4)}));
    UnitOn(&Place(2), false);
    EXPECT_EQ(neighbours(Place(0), nullptr, TRUE, FALSE), (List{&Place(1), &Place(4)}));
    // Room is counted for each side by itself: the player unit on 2 takes nothing from the enemy,
    // so 2 is back in the list.
    EXPECT_EQ(neighbours(Place(0), nullptr, TRUE, TRUE), (List{&Place(1), &Place(2), &Place(4)}));

    Place(1).flags |= SLG_PLACE_FLAG_CLOSED;
    // A place named in the protection of 0 is dropped from its neighbours. With 1 closed, 2
    // blocked here and 4 excluded by the call, nothing is left.
    Place(0).protection[1] = &Place(2);
    EXPECT_EQ(neighbours(Place(0), &Place(4), FALSE, FALSE), List{});
    // Counts the links themselves, whatever is closed or blocked at their far end.
    EXPECT_EQ(Place(0).GetLinkCount(), 3);
    int count = 0;
    // A null list is allowed and just counts. Nothing is excluded this time, so 4 remains and the
    // count is 1.
    EXPECT_EQ(Place(0).GetNextPointList(&count, nullptr, nullptr, FALSE, FALSE), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Place(0).GetNextPointList(nullptr, nullptr, nullptr, FALSE, FALSE), E_INVALIDARG);
}

TEST_F(SLGPlaceCtrlTest, BaseSearchStopsAtTheBasesOfTheAllianceAndRecordsTheSmallestDepth)
{
    // 0 - 1 - 2 (enemy base) - 3 (player base), 1 - 5 - 2, and 0 - 4 (player base).
    MapDesc map = MapDesc::WithPlaces(6);
    // Kinds 1, 2 and 3 all count as bases in this search; places 3 and 4 get kinds 2 and 3 below.
    // The owner decides the side: 4 is an enemy here and 2 the player.
    map.points[2].kind = 1;
    map.points[2].owner = 4;
    for (const int base : {3, 4}) {
        map.points[base].kind = static_cast<WORD>(base - 1);
        map.points[base].owner = 2;
    }
    map.Link(0, 1).Link(0, 4).Link(1, 2).Link(1, 5).Link(2, 3).Link(2, 5);
    ASSERT_EQ(LoadMap(map), S_OK);
    struct Case {
        int type;
        std::vector<int> bases;
    };
    // Type 5 stops at a base of whichever side, so 3 stays hidden behind 2. Searching for player
    // bases passes through the enemy base 2 and reaches 3. A side without bases gives an empty
    // result and still S_OK.
    const Case cases[] = {{5, {2, 4}}, {EALLIENCETYPE_Player, {3, 4}}, {EALLIENCETYPE_Enemy, {2}},
                          {EALLIENCETYPE_Friend, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(SearchNextBase(&Place(0), c.type), S_OK);
        std::vector<int> found;
        for (int i = 0; i < g_SLGPlaceSearch.ResultCount(); ++i)
            found.push_back(static_cast<int>(g_SLGPlaceSearch.Result(i)->data->number));
        // The order is compared as well: 2 comes before 4, although 4 is a direct neighbour of the
        // start and 2 is one move further.
        EXPECT_EQ(found, c.bases);
    }
    // Going beyond the enemy base, 5 was first reached from 2 at depth 2 and then from 1 at depth 1.
    ASSERT_EQ(SearchNextBase(&Place(0), EALLIENCETYPE_Player), S_OK);
    ASSERT_NE(g_SLGPlaceSearch.Visit(5), nullptr);
    // Depth starts at 0 on the neighbours of the start: 1 has 0, 2 has 1 and 3 has 2. Place 5 must
    // keep the smaller of its two depths, 1 and not 2.
    EXPECT_EQ(g_SLGPlaceSearch.Visit(5)->depth, 1);
    EXPECT_EQ(g_SLGPlaceSearch.Visit(3)->depth, 2);
    // The start leaves no visit record of its own.
    EXPECT_EQ(g_SLGPlaceSearch.Visit(0), nullptr);
}

// Sets odd, zero and negative values in the points to show which are copied as they are and which
// are replaced while the places are built.
TEST_F(SLGPlaceCtrlTest, ThePlacesTakeTheirValuesFromTheMapPoints)
{
    MapDesc map = MapDesc::WithPlaces(13);
    MapPointDesc& a = map.points[0];
    a.kind = 2;
    a.owner = 9;
    a.battleValues[2] = 33;
    // A capacity of 0 becomes 6, and a base cost of 0 or below becomes 1000. Mana has no such
    // floor and keeps its -40.
    a.capacity = 0;
    a.baseCost = 0;
    a.mana = -40;
    a.flagSource = 1;
    a.buildings[3][0] = 2;
    a.buildings[3][1] = 1;
    a.thirds[3] = 7;
    a.firstGroup[4] = 11;
    a.secondGroup[8] = 12;
    a.position[1] = 2.5f;
    map.points[1].capacity = 3;
    map.points[1].baseCost = -5;
    map.points[1].flagSource = -1;
    // A point without a name is named after its number, so this one can be found as "12".
    map.points[12].name = "";
    ASSERT_EQ(LoadMap(map), S_OK);
    ASSERT_EQ(g_SLGPlaceCtrl.GetPlaceCount(), 13);
    EXPECT_STREQ(g_SLGPlaceCtrl.GetCurrentMapName(), "map01.wed");

    const SLGPlaceData& data = *Place(0).data;
    EXPECT_EQ(data.kind, 2u);
    EXPECT_EQ(data.battleValues[2], 33u);
    EXPECT_EQ(data.capacity, 6);
    EXPECT_EQ(data.baseCost, 1000);
    EXPECT_EQ(data.mana, -40);
    EXPECT_EQ(data.firstGroup[4], 11);
    EXPECT_EQ(data.secondGroup[8], 12);
    EXPECT_FLOAT_EQ(data.position[1], 2.5f);
    EXPECT_EQ(Place(0).owner, 9);
    EXPECT_EQ(Place(0).flags, SLG_PLACE_FLAG_CONSTRUCTIBLE);
    // The flag source of -1 sets no flag, whereas the 1 of place 0 makes it constructible.
    EXPECT_EQ(Place(1).flags, 0u);
    EXPECT_EQ(Place(1).data->capacity, 3);
    EXPECT_EQ(Place(1).data->baseCost, 1000);
    // Initial pair k lands in slot k, its third word with it and in the extra words.
    for (int slot = 0; slot < SLG_PLACE_BUILDINGS; ++slot) {
        int level = 0, third = 0;
        EXPECT_EQ(Place(0).GetBuilding(slot, &level, &third), slot == 3 ? 2u : 0u) << slot;
        EXPECT_EQ(level, slot == 3 ? 1 : 0);
        EXPECT_EQ(third, slot == 3 ? 7 : 0);
        EXPECT_EQ(Place(0).extraWords[slot], slot == 3 ? 7 : 0);
    }
    EXPECT_STREQ(Place(12).name, "12");
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("12"), &Place(12));
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("P1"), &Place(1));
    // Place names are compared with regard to case.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("p1"), nullptr);
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlaceInMap("map01.wed", "P3"), &Place(3));
    // The map name has to match as well, even though the current map has a P3.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlaceInMap("other.wed", "P3"), nullptr);
}

TEST_F(SLGPlaceCtrlTest, LinksWithoutARoutePastThePointsOrPastTheEndAreNone)
{
    MapDesc map = MapDesc::WithPlaces(5);
    // Slot by slot: 1 has a route, 2 has none, 9 is past the five points, 3 has a route, and
    // 0xFFFF ends the list. The 4 behind the end is ignored although a route to it exists. Refused
    // slots stay empty and the later ones do not move up, so 3 remains in slot 3.
    map.points[0].links = {1, 2, 9, 3, 0xFFFF, 4};
    map.points[0].position[0] = 7;
    map.points[1].position[0] = 8;
    // Ten path points whose first coordinate is their index, which shows below which of them were
    // kept.
    std::vector<float> path;
    for (int i = 0; i < 10; ++i)
        path.insert(path.end(), {static_cast<float>(i), 1, 2});
    map.routes = {{0x10001, 1, 0, path}, {0, 0, 3, {}}, {0, 0, 4, {}}};
    ASSERT_EQ(LoadMap(map), S_OK);

    const WORD none = SLG_NO_LINK;
    const WORD expected[SLG_PLACE_LINKS] = {1, none, none, 3, none, none, none, none};
    EXPECT_TRUE(std::equal(expected, expected + SLG_PLACE_LINKS, Place(0).data->links));
    const CSLGPlace* const links[SLG_PLACE_LINKS] = {&Place(1), nullptr, nullptr, &Place(3)};
    EXPECT_TRUE(std::equal(links, links + SLG_PLACE_LINKS, Place(0).links));
    EXPECT_EQ(Place(0).GetLinkCount(), 2);

    const SLGRoute* const route = g_SLGPlaceCtrl.FindRoute(0, 1);
    ASSERT_NE(route, nullptr);
    // The route is found from either end, whichever way round the map stores it.
    EXPECT_EQ(route, g_SLGPlaceCtrl.FindRoute(1, 0));
    EXPECT_EQ(Place(0).data->linkRoutes[0], route);
    EXPECT_EQ(Place(0).data->linkRoutes[1], nullptr);
    EXPECT_EQ(route->word, 0x10001u);
    // A route holds eight path points. The ten given are cut off after the eighth, not thinned
    // out: point 7 still has 7 as its first coordinate.
    EXPECT_EQ(route->pathCount, 8u);
    EXPECT_FLOAT_EQ(route->path[7][0], 7);
    // Endpoint B is place 0 here.
    EXPECT_FLOAT_EQ(route->positionB[0], 7);
    EXPECT_EQ(g_SLGPlaceCtrl.FindRoute(0, 2), nullptr);
}

// Gives the points the numbers 0, 2, 1. The whole map is refused, leaving neither places nor
// search room behind.
TEST_F(SLGPlaceCtrlTest, AMapThatIsNotNumberedInOrderIsRefused)
{
    MapDesc map = MapDesc::WithPlaces(3);
    map.points[1].number = 2;
    map.points[2].number = 1;
    EXPECT_EQ(LoadMap(map), E_FAIL);
    EXPECT_EQ(g_SLGPlaceCtrl.GetPlaceCount(), 0);
    EXPECT_EQ(g_SLGPlaceCtrl.GetPlaceArray(), nullptr);
    EXPECT_EQ(g_SLGPlaceSearch.Capacity(), 0);
    EXPECT_EQ(reports.Count("ポイント情報の構築に失敗。"), 1u);
    EXPECT_EQ(g_SLGPlaceCtrl.MakePlaceList("", {}, {}), E_FAIL);
}

// Opens a map, leaves it, and returns to a changed version of it twice. State and pointers have to
// follow the name of a place, not its index.
TEST_F(SLGPlaceCtrlTest, ARevisitedMapKeepsTheStateOfThePlacesThatRemain)
{
    MapDesc first = MapDesc::WithPlaces(4);
    first.Link(0, 1).Link(1, 2).Link(2, 3);
    ASSERT_EQ(LoadMap(first), S_OK);
    CSLGPlace& p1 = Place(1);
    p1.owner = 9;
    p1.flags |= SLG_PLACE_FLAG_CLOSED;
    p1.extraWords[0] = 5;
    p1.StartConstruction(50, 3, 2, 1, 0);
    // Stops at 30 of 50, so the reload has to carry a construction that is neither new nor
    // complete.
    p1.AdvanceConstruction(30);
    p1.protection[1] = &Place(2);
    CSLGUnit* const onP2 = UnitOn(&Place(2), false);
    onP2->targetPlace = &Place(1);
    CSLGUnit* const onP0 = UnitOn(&Place(0), true);

    // Another map takes over; the first keeps its places without their data.
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2), "map02.wed"), S_OK);
    // The places of a map that is not current can still be found by name, but have no data until
    // the map is opened again.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlaceInMap("map01.wed", "P1")->data, nullptr);

    // Back on the first map, reordered and without P0.
    MapDesc again = MapDesc::WithPlaces(4);
    // P1 moves from index 1 to 2, P2 from 2 to 1 and P3 from 3 to 0, so carrying state over by
    // index would mix them up.
    const char* const names[] = {"P3", "P2", "P1", "X"};
    for (int i = 0; i < 4; ++i)
        again.points[static_cast<size_t>(i)].name = names[i];
    again.Link(0, 1).Link(1, 2);
    ASSERT_EQ(LoadMap(again), S_OK);
    // The returning map takes over its old entry instead of adding a third.
    EXPECT_EQ(g_SLGPlaceCtrl.GetMapEntryCount(), 2);
    CSLGPlace* const newP1 = g_SLGPlaceCtrl.FindPlace("P1");
    CSLGPlace* const newP2 = g_SLGPlaceCtrl.FindPlace("P2");
    ASSERT_NE(newP1, nullptr);
    ASSERT_NE(newP1->data, nullptr);
    EXPECT_EQ(newP1->owner, 9);
    EXPECT_EQ(newP1->flags, SLG_PLACE_FLAG_CLOSED);
    EXPECT_EQ(newP1->extraWords[0], 5);
    EXPECT_TRUE(newP1->IsUnderConstruction(0));
    EXPECT_EQ(newP1->constructions[0].progress, 30u);
    EXPECT_EQ(newP1->constructions[0].target, 50u);
    EXPECT_FALSE(newP1->IsConstructionComplete(0));
    // Pointers held by places and by units must lead to the newly built places, since the old ones
    // have been replaced.
    EXPECT_EQ(newP1->protection[1], newP2);
    EXPECT_EQ(newP2->playerUnits[0], onP2);
    EXPECT_EQ(onP2->place, newP2);
    EXPECT_EQ(onP2->targetPlace, newP1);
    // The unit of the place that went has no place any more.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("P0"), nullptr);
    EXPECT_EQ(onP0->place, nullptr);

    // A place that comes back starts afresh.
    ASSERT_EQ(LoadMap(first), S_OK);
    // P0 was missing from the version in between, so the enemy unit that once stood on it does not
    // return.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("P0")->GetEnemyUnitCount(), 0);
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("P1")->owner, 9);
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("X"), nullptr);
}

TEST_F(SLGPlaceCtrlTest, CompletedConstructionIsFoundInTheFirstSlot)
{
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(3)), S_OK);
    EXPECT_FALSE(g_SLGPlaceCtrl.IsAnyConstructionComplete());
    // Goes into slot 1. Although it completes, the search for completed constructions does not
    // look there.
    Place(2).StartConstruction(40, 1, 1, 0, 1);
    // Progress equal to the target, 40 of 40, already counts as complete.
    Place(2).AdvanceConstruction(40);
    EXPECT_EQ(g_SLGPlaceCtrl.FindCompletedConstruction(), nullptr);
    Place(1).StartConstruction(40, 1, 1, 0, 0);
    Place(1).AdvanceConstruction(40);
    EXPECT_TRUE(g_SLGPlaceCtrl.IsAnyConstructionComplete());
    EXPECT_EQ(g_SLGPlaceCtrl.FindCompletedConstruction(), &Place(1));
    // Finishing clears the construction mark and the target, while the building word stays in the
    // slot.
    Place(1).FinishConstruction(0);
    EXPECT_EQ(Place(1).GetBuilding(0, nullptr, nullptr), 1u);
    EXPECT_FALSE(Place(1).IsUnderConstruction(0));
    EXPECT_EQ(Place(1).constructions[0].target, 0u);
    // Slot numbers past the eight change nothing.
    Place(1).StartConstruction(40, 1, 1, 0, 8);
    EXPECT_EQ(Place(1).GetBuilding(8, nullptr, nullptr), 0u);
}

// Places the eye at z -100 looking towards the origin, with place 0 at the point looked at and
// place 1 behind the eye at z -200.
TEST_F(SLGPlaceCtrlTest, ScreenPositionsComeFromTheCamera)
{
    MapDesc map = MapDesc::WithPlaces(2);
    map.points[1].position[2] = -200;
    ASSERT_EQ(LoadMap(map), S_OK);
    EXPECT_EQ(g_SLGPlaceCtrl.CalcScreenPositions(nullptr), E_FAIL);
    SceneCameraBlock camera;
    InitCameraMatrices(camera);
    camera.eye = D3DXVECTOR3(0, 0, -100);
    camera.target = D3DXVECTOR3(0, 0, 0);
    camera.nearPlane = 1;
    camera.farPlane = 1000;
    ASSERT_EQ(ApplySceneCamera(camera), S_OK);
    ASSERT_EQ(g_SLGPlaceCtrl.CalcScreenPositions(&camera), S_OK);
    // The point looked at falls on the middle of the picture, 400 by 300, and is 100 away from the
    // eye.
    EXPECT_EQ(Place(0).screen.onScreen, 1);
    EXPECT_EQ(Place(0).screen.inFront, 1);
    EXPECT_EQ(Place(0).screen.x, 400);
    EXPECT_EQ(Place(0).screen.y, 300);
    EXPECT_FLOAT_EQ(Place(0).screen.eyeDistance, 100);
    EXPECT_EQ(Place(1).screen.inFront, 0);
}

}  // namespace
