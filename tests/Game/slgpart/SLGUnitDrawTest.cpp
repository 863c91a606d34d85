/*
 * Checks how units appear on the map: icon, number beside it, and the spinning marker over the
 * active unit. The fixture loads three places with a route between the last two, makes the drawing
 * task and shows it. Tests set a unit's screen state, flags or scale directly, run a frame and
 * sort the recorded draws by picture and vertex count, quads for icons and digits, triangles for
 * the marker. The active unit is global state in g_SLGCtrl and drives the marker's spin from frame
 * to frame. The last test reads real pixels back instead of draw calls.
 */
#include "Game/slgpart/SLGUnitDraw.h"

#include <gtest/gtest.h>

#include "Game/slgpart/SLGUnitMove.h"
#include "support/MapWorkTest.h"

namespace {

class SLGUnitDrawTest : public MapDrawTest {
protected:
    void SetUp() override
    {
        MapDrawTest::SetUp();
        // With the identity camera a point lands at (400 + 400x, 300 - 300y).
        MapDesc map = MapDesc::WithPlaces(3).Link(1, 2);
        map.points[1].position[0] = 0.25f;
        map.points[2].position[0] = 0.5f;
        map.points[2].position[1] = -0.5f;
        // Eight points at ninths of the straight line between the two places, stored as x, y, z: i
        // = 3 gives (0.333, -0.167, 0), about (533, 350) on the screen.
        for (int i = 1; i <= 8; ++i)
            map.routes[0].path.insert(map.routes[0].path.end(), {0.25f + 0.25f * i / 9, -0.5f * i / 9, 0.0f});
        ASSERT_EQ(LoadMap(map), S_OK);
        ASSERT_EQ(TMakeUnitDraw(parent, &slot), S_OK);
        slot->Show();
    }
    void TearDown() override
    {
        // The active unit is global, so it is cleared before the base class takes down what the
        // test was using.
        g_SLGCtrl.SetActiveUnit(nullptr);
        MapDrawTest::TearDown();
    }
    CWork_UnitDraw& Work() const { return *dynamic_cast<CWork_UnitDraw*>(slot->Work()); }
    static CSLGUnit* UnitAt(CSLGPlace* place, bool enemy, int x, int y, DWORD number = 1)
    {
        CSLGUnit* const unit = UnitOn(place, enemy);
        unit->SetScreenState(1, x, y);
        unit->number = number;
        return unit;
    }
    // One frame's draws.
    std::vector<RecordedDraw> DrawFrame()
    {
        D3D9RecordCalls(Device(), true);
        Frame(0);
        return TakeDraws();
    }
    std::vector<RecordedDraw> DrawsOf(const std::vector<RecordedDraw>& draws, DWORD picture) const
    {
        std::vector<RecordedDraw> found;
        // Asking for four vertices keeps the marker's triangles out of the count, whatever texture
        // they are drawn with.
        for (const RecordedDraw& draw : draws)
            if (draw.texture == Picture(SLGCommonTextures(), picture) && draw.vertices.size() == 4)
                found.push_back(draw);
        return found;
    }
    static std::vector<RecordedDraw> Triangles(const std::vector<RecordedDraw>& draws)
    {
        std::vector<RecordedDraw> found;
        for (const RecordedDraw& draw : draws)
            if (draw.vertices.size() == 3)
                found.push_back(draw);
        return found;
    }

    CTaskInfo* slot = nullptr;
    // A task's slot outlives the task: the tree releases it after the test body.
    CTaskInfo* move = nullptr;
};

TEST_F(SLGUnitDrawTest, IconsOffTheScreenOffTheirPlaceOrFlaggedOffAreNotDrawn)
{
    CSLGUnit* const unit = UnitAt(&Place(0), false, 100, 100);
    // The normal player icon is 23 by 33.
    const struct {
        int onScreen;
        bool placed;
        int x, y;
        size_t icons;
    } cases[] = {{1, true, 100, 100, 1}, {0, true, 100, 100, 0}, {1, false, 100, 100, 0},
                 {1, true, -23, 100, 1}, {1, true, -24, 100, 0}, {1, true, 100, -33, 1},
                 {1, true, 100, -34, 0}, {1, true, 800, 600, 1}, {1, true, 801, 100, 0},
                 {1, true, 100, 601, 0}};
    // The limits are inclusive: at x = -23 the icon's right edge is at 0 and it is still drawn, at
    // -24 it is not; 800 and 801 do the same on the right. The number 1 has one digit, so picture
    // 1 gives as many quads as the icon's picture 0.
    for (const auto& c : cases) {
        unit->SetScreenState(c.onScreen, c.x, c.y);
        unit->place = c.placed ? &Place(0) : nullptr;
        const auto draws = DrawFrame();
        EXPECT_EQ(DrawsOf(draws, 0).size(), c.icons) << c.onScreen << c.placed << " " << c.x << " " << c.y;
        EXPECT_EQ(DrawsOf(draws, 1).size(), c.icons) << c.onScreen << c.placed << " " << c.x << " " << c.y;
    }
    unit->place = &Place(0);
}

TEST_F(SLGUnitDrawTest, TheIconIsCentredAtItsScaleWithItsNumberRightAlignedBeside)
{
    CSLGUnit* const unit = UnitAt(&Place(0), false, 100, 100, 12);
    unit->SetIconScale(0.5f);
    // The scale shrinks both sides, then each factor stretches its own: 23 * 0.5 * 2 = 23 wide and
    // 33 * 0.5 * 1 = 16.5 high.
    unit->SetIconFactors(2.0f, 1.0f);
    // An alpha of 0 makes icon and number transparent but does not drop their draws, so their
    // positions can still be read.
    unit->displayAlpha = 0;
    const auto draws = DrawFrame();
    const auto icons = DrawsOf(draws, 0);
    ASSERT_EQ(icons.size(), 1u);
    // w = 11, h = 16 at half scale: centre (106, 108); the quad 23 by 16.5 wide at factors 2 and 1.
    EXPECT_FLOAT_EQ(icons[0].vertices[0].x, 106.0f - 11.0f);
    EXPECT_FLOAT_EQ(icons[0].vertices[3].x, 106.0f - 11.0f + 23.0f);
    EXPECT_FLOAT_EQ(icons[0].vertices[0].y, 108.0f - 8.0f);
    const auto digits = DrawsOf(draws, 1);
    ASSERT_EQ(digits.size(), 2u);
    // Right edge 112, units first: "2" advances 6, "1" 4.
    EXPECT_FLOAT_EQ(digits[0].vertices[0].x, 106.0f);
    EXPECT_FLOAT_EQ(digits[1].vertices[0].x, 102.0f);
    EXPECT_FLOAT_EQ(digits[0].vertices[0].y, 110.0f);
    for (const RecordedDraw& draw : draws)
        for (const GsSpriteVertex& corner : draw.vertices)
            EXPECT_EQ(corner.diffuse >> 24, 0u);
}

TEST_F(SLGUnitDrawTest, SpecialEnemiesAndTheCurrentUnitUseTheirOwnRectangles)
{
    CSLGUnit* const unit = UnitAt(&Place(0), true, 100, 100);
    const struct {
        DWORD flags;
        float width, height;
    } cases[] = {{SLG_UNIT_ENEMY, 23, 33},
                 {SLG_UNIT_ENEMY | SLG_UNIT_ALL_ROUNDER, 29, 33},
                 {SLG_UNIT_ENEMY | SLG_UNIT_SECOND_OPTION | SLG_UNIT_ACTING, 29, 41},
                 {SLG_UNIT_ACTING, 23, 38}};
    for (const auto& c : cases) {
        // The flags alone choose the rectangle: the last case lacks the enemy bit and gets a
        // player's size, although the unit was put on the place as an enemy.
        unit->flags = c.flags;
        const auto icons = DrawsOf(DrawFrame(), 0);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_FLOAT_EQ(icons[0].vertices[3].x - icons[0].vertices[0].x, c.width) << c.flags;
        EXPECT_FLOAT_EQ(icons[0].vertices[3].y - icons[0].vertices[0].y, c.height) << c.flags;
    }
}

TEST_F(SLGUnitDrawTest, TheMarkerIsTwoDownwardTrianglesOverTheCurrentUnitInItsSidesColours)
{
    CSLGUnit* const unit = UnitAt(&Place(0), false, 100, 100);
    // Without an active unit no marker is drawn.
    EXPECT_TRUE(Triangles(DrawFrame()).empty());
    g_SLGCtrl.SetActiveUnit(unit);
    auto triangles = Triangles(DrawFrame());
    ASSERT_EQ(triangles.size(), 2u);
    // At full width: the outer tip at (111, 99), its base 24 wide along y 82.
    const GsSpriteVertex* outer = triangles[0].vertices.data();
    // Vertex 0 is the tip, 1 and 2 are the base. The tip stands over the icon's middle, one pixel
    // above its top at y 100.
    EXPECT_FLOAT_EQ(outer[0].x, 111.0f);
    EXPECT_FLOAT_EQ(outer[0].y, 99.0f);
    EXPECT_FLOAT_EQ(outer[1].y, 82.0f);
    EXPECT_FLOAT_EQ(std::abs(outer[2].x - outer[1].x), 24.0f);
    EXPECT_EQ(outer[0].diffuse, 0xFF5B72FFu);
    const GsSpriteVertex* inner = triangles[1].vertices.data();
    EXPECT_FLOAT_EQ(inner[0].x, 111.0f);
    // One pixel above the outer tip, which leaves a rim in the side's darker colour. The inner
    // triangle shades from a tinted tip to a white base.
    EXPECT_FLOAT_EQ(inner[0].y, 98.0f);
    EXPECT_EQ(inner[0].diffuse, 0xFFAFD1E0u);
    EXPECT_EQ(inner[1].diffuse, 0xFFFFFFFFu);
    // The shared plane has to be white again after the frame, or the marker's colours would tint
    // what is drawn with it next.
    EXPECT_EQ(g_MapPlane.colours[0], 0xFFFFFFFFu);

    unit->flags |= SLG_UNIT_ENEMY;
    triangles = Triangles(DrawFrame());
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0].vertices[0].diffuse, 0xFFF08C87u);
    EXPECT_EQ(triangles[1].vertices[0].diffuse, 0xFFEB9F9Fu);
}

TEST_F(SLGUnitDrawTest, TheSpinFallsAndRisesInPhasesOfPointFourAndRestartsFromTheFall)
{
    CSLGUnit* const unit = UnitAt(&Place(0), false, 100, 100);
    // With no active unit the spin rests at full width and time does not count.
    Frame(100);
    EXPECT_FLOAT_EQ(Work().markerSpin.value, 1.0f);
    g_SLGCtrl.SetActiveUnit(unit);
    // The first frame with an active unit only starts the fall; its own time step is not used.
    Frame(0);
    // Fall: 1 - 6.25 t^2.
    Frame(200);
    // 6.25 is 1 / 0.4², which brings the fall to 0 at 400 ms. At 200 ms it is 1 - 6.25 * 0.04 =
    // 0.75.
    EXPECT_FLOAT_EQ(Work().markerSpin.value, 0.75f);
    Frame(200);
    EXPECT_FLOAT_EQ(Work().markerSpin.value, 0.0f);
    // Rise, decelerating: three quarters up at half time.
    Frame(200);
    EXPECT_NEAR(Work().markerSpin.value, 0.75f, 1e-5f);
    // One frame without a unit drops the half-finished rise. The next unit starts at 1 again, and
    // the 100 ms of its first frame are not counted.
    g_SLGCtrl.SetActiveUnit(nullptr);
    Frame(100);
    g_SLGCtrl.SetActiveUnit(unit);
    Frame(100);
    EXPECT_FLOAT_EQ(Work().markerSpin.value, 1.0f);
    HoldFastForward(true);
    // Counted four times, 50 ms are the 200 ms of the fall checked above.
    Frame(50);
    EXPECT_FLOAT_EQ(Work().markerSpin.value, 0.75f);
}

TEST_F(SLGUnitDrawTest, IconsAreDrawnOnlyWithAMapCameraAndFailWhileThePicturesLoad)
{
    UnitAt(&Place(0), false, 100, 100);
    // A missing camera is no error: the frame runs and draws nothing. Missing textures, below,
    // make the run fail.
    SLGSetMapCamera(nullptr);
    EXPECT_TRUE(DrawFrame().empty());
    SLGSetMapCamera(&camera);
    SLGCommonTextures().ReleaseTextures();
    g_FrameTimer.timeStep = 0;
    // Run directly, since the failure shows in the controller's return value; the report must
    // appear once, not once for each picture.
    EXPECT_FALSE(g_TaskController->Run());
    EXPECT_EQ(reports.Count("DrawPlaceInUnit() に失敗"), 1u);
}

TEST_F(SLGUnitDrawTest, AFrameOfIconsMarkerAndAMoveReadsBackInTheIconsColours)
{
    CSLGUnit* const current = UnitAt(&Place(0), false, 100, 300);
    CSLGUnit* const enemy = UnitAt(&Place(0), true, 140, 300);
    CSLGUnit* const mover = UnitAt(&Place(1), false, 0, 0);
    g_SLGCtrl.SetActiveUnit(current);
    // The mover travels from x 500 to 600, well away from the units at 100 and 140, so the icons
    // do not cover one another.
    ASSERT_EQ(TMakeUnitMove(parent, &move, SLG_UNIT_MOVE, mover, &Place(2)), S_OK);
    // The move is admitted, set up and 300 ms on its way; the marker at 0.4375 of its width.
    Frame(0);
    Frame(0);
    Frame(200);
    // Wipes out what the three frames before have drawn, so that the pixels read below come from
    // the last frame alone.
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Frame(100);
    // The mover is on its way, between the places' points.
    ASSERT_GT(mover->ScreenX(), 400);
    ASSERT_LT(mover->ScreenX(), 600);
    const struct {
        const CSLGUnit* unit;
        DWORD colour;
        int height;
    } icons[] = {{current, kPlayerCurrentIcon, 38}, {enemy, kEnemyIcon, 33}, {mover, kPlayerIcon, 33}};
    for (const auto& icon : icons) {
        const int x = icon.unit->ScreenX();
        const int y = icon.unit->ScreenY();
        // Near the top left, in the middle and near the bottom left: together they show that the
        // icon has its full height and one colour throughout.
        const POINT inside[] = {{x + 2, y + 2}, {x + 11, y + icon.height / 2}, {x + 3, y + icon.height - 3}};
        for (const POINT& at : inside)
            EXPECT_EQ(PixelAt(at.x, at.y), icon.colour) << at.x << " " << at.y;
        // Two pixels to the left the background must show. For the enemy that is x 138, clear of
        // the current unit's icon, which ends at 123.
        EXPECT_EQ(PixelAt(x - 2, y + 2), 0xFF000000u) << x;
    }
    // Ten pixels above the icon lies between the marker's base, 18 above, and its tip, 1 above. At
    // 0.4375 the base is still 24 * 0.4375 = 10.5 pixels wide, so the middle column is covered.
    const DWORD marker = PixelAt(current->ScreenX() + 11, current->ScreenY() - 10);
    EXPECT_NE(marker, 0xFF000000u);
    // Blue runs from 0xE0 at the inner tip to 0xFF at its base, so a value in that range means the
    // inner triangle lies on top of the outer one.
    EXPECT_GE(marker & 0xFF, 0xE0u);
}

}  // namespace
