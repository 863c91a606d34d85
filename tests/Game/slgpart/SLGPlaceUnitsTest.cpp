/*
 * Checks how world points become screen points, how the unit icons are laid out around a place's
 * screen point, and which place a screen point picks. The projection test needs only a camera; the
 * others share a map of three places, all given the same screen state by hand, so the expected
 * pixels follow from the point (400, 300). The layout writes each icon's position into the unit
 * itself, where Corner reads it back as the top left corner. The map camera is a global pointer to
 * the fixture's member, set in SetUp and cleared before the base class is torn down.
 */
#include "Game/slgpart/SLGPlaceUnits.h"

#include <gtest/gtest.h>

#include "Game/slgpart/SLGProjection.h"
#include "support/StrategyMapTest.h"

namespace {

// A camera whose clip w is the point's z: a point at z = 1 lands at (400 + 400x, 300 - 300y) on 800x600.
CMMD3DCamera DepthCamera()
{
    CMMD3DCamera camera{};
    D3DXMatrixIdentity(&camera.view);
    D3DXMatrixIdentity(&camera.projection);
    camera.projection._34 = 1.0f;
    // Without this w would be z + 1. At 0, a point with z = 0 has w = 0 and cannot be divided,
    // which is the eye plane case of the projection test.
    camera.projection._44 = 0.0f;
    return camera;
}

TEST(SLGProjectionTest, TheScreenEdgesAndTheEyePlaneAreOffScreen)
{
    const CMMD3DCamera camera = DepthCamera();
    // The result says whether the point falls inside the window, and inFront is separate from it:
    // z = -1 still lands on the centre with result 1 but is behind the eye, so a caller needs
    // both. The right and bottom edges, 800 and 600, are already outside, and a point on the eye
    // plane gives (-1, -1).
    const struct {
        float x, y, z;
        int result;
        int inFront;
        LONG sx, sy;
    } cases[] = {{0, 0, 1, 1, 1, 400, 300},      {1, 0, 1, 0, 1, 800, 300},      {0, -1, 1, 0, 1, 400, 600},
                 {0.9975f, 0, 1, 1, 1, 799, 300}, {-1.01f, 0, 1, 0, 1, -4, 300},  {0, 0, -1, 1, 0, 400, 300},
                 {0.5f, 0.5f, 0, 0, 0, -1, -1}};
    for (const auto& c : cases) {
        POINT screen{};
        // Starts at -1, which no case expects, so an output left unwritten fails.
        int inFront = -1;
        float depth = -1;
        EXPECT_EQ(ProjectWorldToScreen(camera, &screen, &inFront, nullptr, &depth, c.x, c.y, c.z, 800, 600, nullptr),
                  c.result)
            << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(inFront, c.inFront) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(screen.x, c.sx) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(screen.y, c.sy) << c.x << " " << c.y << " " << c.z;
    }
}

class SLGPlaceUnitsTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        MapDesc map = MapDesc::WithPlaces(3);
        map.points[0].position[2] = 1.0f;
        ASSERT_EQ(LoadMap(map), S_OK);
        for (int i = 0; i < 3; ++i) {
            // An eye distance of 1000 is within the range of full scale, so the icon sizes in the
            // tests below are unscaled pixels.
            Place(i).screen = SLGPlaceScreen{1, 1, 400, 300, 1000.0f, 0.5f};
        }
        camera = DepthCamera();
        SLGSetMapCamera(&camera);
    }
    void TearDown() override
    {
        SLGSetMapCamera(nullptr);
        StrategyMapTest::TearDown();
    }
    POINT Corner(const CSLGUnit* unit) const
    {
        return POINT{static_cast<LONG>(unit->displayWords[1]), static_cast<LONG>(unit->displayWords[2])};
    }

    CMMD3DCamera camera{};
    const int owner = 0;
};

TEST_F(SLGPlaceUnitsTest, TheIconScaleFallsFromTwelveHundredToHalfAtThirtyFiveHundred)
{
    // Between the two distances the scale falls evenly: 2350 is halfway from 1200 to 3500 and
    // gives 0.75. Outside them it stays at 1 and at 0.5.
    const struct {
        float distance;
        float scale;
    } cases[] = {{0.0f, 1.0f}, {1200.0f, 1.0f}, {2350.0f, 0.75f}, {3500.0f, 0.5f}, {9000.0f, 0.5f}};
    for (const auto& c : cases) {
        Place(0).screen.eyeDistance = c.distance;
        EXPECT_NEAR(GetPlaceUnitScale(Place(0)), c.scale, 1e-5f) << c.distance;
    }
}

TEST_F(SLGPlaceUnitsTest, FivePlayerUnitsMakeARowOfFourAndOneCentredBelowThePoint)
{
    CSLGUnit* units[5] = {};
    for (CSLGUnit*& unit : units)
        unit = UnitOn(&Place(0), false);
    SLGPlaceUnitList list{};
    ASSERT_EQ(CalcPlaceUnitsScreenPos(&owner, &list, &Place(0)), S_OK);
    // Player icons are 23x33; the widest row is 92.
    const POINT expected[5] = {{354, 305}, {377, 305}, {400, 305}, {423, 305}, {354, 338}};
    // Four icons of 23 make 92, so the rows start at 400 - 46 = 354, five pixels below the point.
    // The fifth icon starts the second row at the same left edge, 33 lower.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.playerUnits[i], units[i]);
        EXPECT_EQ(Corner(units[i]).x, expected[i].x) << i;
        EXPECT_EQ(Corner(units[i]).y, expected[i].y) << i;
        EXPECT_EQ(units[i]->displayWords[0], 1u);
    }
    EXPECT_EQ(list.place, &Place(0));
}

TEST_F(SLGPlaceUnitsTest, EnemiesAloneAreCentredAndBothSidesStandLeftAndRight)
{
    CSLGUnit* const first = UnitOn(&Place(1), true);
    CSLGUnit* const second = UnitOn(&Place(1), true);
    SLGPlaceUnitList list{};
    ASSERT_EQ(CalcPlaceUnitsScreenPos(&owner, &list, &Place(1)), S_OK);
    EXPECT_EQ(Corner(first).x, 400 - 23);
    EXPECT_EQ(Corner(second).x, 400);
    EXPECT_EQ(Corner(second).y, 305);

    CSLGUnit* const player = UnitOn(&Place(1), false);
    // With both sides present the point divides them: the player's row ends at x = 400 and the
    // enemies' row starts there. The three icons are not centred as one row, so the enemies move
    // when a player unit arrives.
    ASSERT_EQ(CalcPlaceUnitsScreenPos(&owner, &list, &Place(1)), S_OK);
    EXPECT_EQ(Corner(player).x, 400 - 23);
    EXPECT_EQ(Corner(first).x, 400);
    EXPECT_EQ(Corner(second).x, 423);
}

TEST_F(SLGPlaceUnitsTest, TheCurrentUnitStandsAloneAboveThePointAndKeepsItsSlot)
{
    CSLGUnit* const before = UnitOn(&Place(0), false);
    CSLGUnit* const current = UnitOn(&Place(0), false);
    CSLGUnit* const after = UnitOn(&Place(0), false);
    current->flags |= SLG_UNIT_ACTING;
    SLGPlaceUnitList list{};
    ASSERT_EQ(CalcPlaceUnitsScreenPos(&owner, &list, &Place(0)), S_OK);
    // The current icon is 23x38, three pixels above the point at (400, 300).
    EXPECT_EQ(Corner(current).x, 400 - 11);
    // Above the point the y is the icon's top, so its height and the gap are both taken off: 259.
    EXPECT_EQ(Corner(current).y, 300 - 38 - 3);
    EXPECT_EQ(Corner(before).x, 400 - 69 / 2);
    // The row is still laid out for three icons, 69 wide, and the middle one is left empty. The
    // last therefore stands 46 from the first and the row does not close up.
    EXPECT_EQ(Corner(after).x, 400 - 69 / 2 + 46);
    EXPECT_EQ(list.playerUnits[1], current);
}

TEST_F(SLGPlaceUnitsTest, MissingCameraPlaceDataOrPlaceFailWithoutMovingAnything)
{
    CSLGUnit* const unit = UnitOn(&Place(0), false);
    // A known position, so that the check at the end shows that none of the failing calls has
    // moved the unit.
    unit->SetScreenState(0, 7, 8);
    SLGPlaceUnitList list{};
    SLGSetMapCamera(nullptr);
    EXPECT_EQ(CalcPlaceUnitsScreenPos(&owner, &list, &Place(0)), E_FAIL);
    EXPECT_EQ(reports.Count("カメラが設定されていません。"), 1u);
    EXPECT_EQ(CalcUnitScreenPos(&owner, unit, nullptr, nullptr, nullptr), E_FAIL);
    SLGSetMapCamera(&camera);
    EXPECT_EQ(CalcPlaceUnitsScreenPos(nullptr, &list, &Place(0)), E_INVALIDARG);
    CSLGPlace bare;
    EXPECT_EQ(CalcPlaceUnitsScreenPos(&owner, &list, &bare), E_FAIL);
    EXPECT_EQ(reports.Count("拠点情報がロードされていません。"), 1u);
    CSLGUnit homeless;
    EXPECT_EQ(CalcUnitScreenPos(&owner, &homeless, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(reports.Count("指定されたユニットに拠点がセットされていません。"), 1u);
    EXPECT_EQ(Corner(unit).x, 7);
    EXPECT_EQ(Corner(unit).y, 8);
}

TEST_F(SLGPlaceUnitsTest, PickingTakesTheNearerAndTheEarlierOfEquals)
{
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    // These set the distances from the eye, 100, 100 and 50, independently of the screen points
    // given to the places.
    const float positions[3][3] = {{0, 0, 100}, {0, 100, 0}, {0, 0, 50}};
    for (int i = 0; i < 3; ++i)
        std::copy(std::begin(positions[i]), std::end(positions[i]), places[i].data->position);
    places[2].screen.x = 420;
    // Place 2 is 20 pixels away, outside the radius of 16. Places 0 and 1 are equally far from the
    // eye, so the earlier one wins.
    EXPECT_EQ(FindPlaceAtScreenPoint(places, 3, camera, 400, 300, 16), &places[0]);
    // At x = 408 place 0 is 8 pixels away and place 2 is 12, both within reach. The distance from
    // the eye decides, not the one on screen, so place 2 is picked.
    EXPECT_EQ(FindPlaceAtScreenPoint(places, 3, camera, 408, 300, 16), &places[2]);
    places[2].flags |= SLG_PLACE_FLAG_CLOSED;
    EXPECT_EQ(FindPlaceAtScreenPoint(places, 3, camera, 408, 300, 16), &places[0]);
    // Place 2 is still closed, and at 2500 and 2600 from the eye the other two are too far to be
    // picked, although they lie exactly under the point.
    places[0].data->position[2] = 2500.0f;
    places[1].data->position[1] = 2600.0f;
    EXPECT_EQ(FindPlaceAtScreenPoint(places, 3, camera, 400, 300, 16), nullptr);
}

}  // namespace
