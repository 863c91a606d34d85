/*
 * Opens the sample's map in the strategy screen and checks it both through its place table and
 * through the pixels drawn. SetUp installs the sample files, prepares the model, opens the map and
 * keeps a picture of the opening view. The tests then read the global place table, or move the
 * camera with ViewFrom and hold the new frame against the places' screen points. Places go by
 * index throughout: 0 Harbour, 1 Mill, 2 Keep, 3 Ridge, 4 Grove.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGNodeLine.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Platform/Window/Cursor.h"
#include "fixtures/PlaceMarkerScene.h"
#include "support/SampleFiles.h"
#include "support/SampleMapStart.h"
#include "support/ScreenTest.h"
#include "support/SlgMainSetupTest.h"

namespace {

class SampleMapTest : public SlgMainSetupTest {
protected:
    void SetUp() override
    {
        SlgMainSetupTest::SetUp();
        // Being static, the file list is built once per run of the program, while writing it out
        // is repeated for each test.
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(globals.data, files);
        // A failed ASSERT here ends SetUp and keeps the test body from running, so the tests can
        // rely on an open map and a filled picture.
        ASSERT_EQ(sample_map::PrepareModel(), S_OK);
        // The place information window is a control of the interface root.
        ASSERT_TRUE(control.InitRoot());
        ASSERT_TRUE(sample_map::OpenMap(screen, &mainSlot, [this] { return Step(); })) << Errors();
        ASSERT_TRUE(Step());
        shown = screen_test::Picture{800, 600, device->BackBuffer()};
    }
    // The opening view, taken once in SetUp; ViewFrom returns its own picture and leaves this one
    // as it was.
    screen_test::Picture shown;

    // Moves the camera and runs one step before reading the back buffer, so the picture shows the
    // new view. Compare it with the places' screen points before the next step or camera move.
    screen_test::Picture ViewFrom(const D3DXVECTOR3* lookAt, const float pitch, const float yaw, const float distance)
    {
        const float angles[2] = {pitch, yaw};
        EXPECT_EQ(Main()->SetCameraPos(lookAt, angles, &distance), S_OK);
        EXPECT_TRUE(Step()) << Errors();
        return screen_test::Picture{800, 600, device->BackBuffer()};
    }
    // The expected colour comes from the place's own marker object, so the tests hold no colour
    // table to keep in step.
    static DWORD MarkerColour(const int place)
    {
        return PlaceMarkerColour(static_cast<int>(PlaceMarkerObject(g_SLGPlaceCtrl.GetPlaceArray()[place])));
    }
    // The marker stands on the place's point: a little above it, between the panels, it shows in its colour.
    static int MarkersSeen(const screen_test::Picture& frame, const float lift)
    {
        int seen = 0;
        for (int i = 0; i < 5; ++i) {
            const SLGPlaceScreen& at = g_SLGPlaceCtrl.GetPlaceArray()[i].screen;
            // Screen y grows downwards, so subtracting the lift moves the sample point up from the
            // place's point onto the marker.
            const int y = at.y - static_cast<int>(lift);
            // Places outside x 20 to 779 or lifted y 60 to 469 are passed over without failing.
            // Callers therefore demand a minimum count, or a view with no usable place would pass.
            if (!at.onScreen || at.x < 20 || at.x >= 780 || y < 60 || y >= 470)
                continue;
            EXPECT_FALSE(screen_test::Picture::Differs(frame.At(at.x, y), MarkerColour(i), 24))
                << "place " << i << " at " << at.x << "," << y << ": " << std::hex << frame.At(at.x, y);
            ++seen;
        }
        return seen;
    }
};

TEST_F(SampleMapTest, EachPlaceHasAMarkerOfItsOwnColour)
{
    // Equal colours collapse in the set, so a size of five proves that no two markers share one.
    std::set<DWORD> colours;
    for (int i = 0; i < 5; ++i)
        colours.insert(MarkerColour(i));
    EXPECT_EQ(colours.size(), 5u);
}

TEST_F(SampleMapTest, TheMillAndTheGroveAreWaypointsAndOnlyTheWayToTheMillIsDamaging)
{
    const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    for (int i = 0; i < 5; ++i) {
        const CSLGPlace& place = places[i];
        const bool waypoint = i == 1 || i == 4;
        SCOPED_TRACE(place.GetName());
        EXPECT_EQ(place.data->kind == 0, waypoint);
        EXPECT_EQ(IsPlaceKindWithInfo(place.data->kind), waypoint ? 0 : 1) << "only a base has a place window";
        if (!waypoint)
            continue;
        EXPECT_EQ(place.owner, 0);
        EXPECT_EQ(place.data->mana, 0);
        EXPECT_EQ(place.GetRecoveryTime(), 0);
        for (int slot = 0; slot < SLG_PLACE_BUILDINGS; ++slot)
            EXPECT_EQ(place.GetBuilding(slot, nullptr, nullptr), 0u) << slot;
    }
    // Harbour-Mill, Mill-Keep, Harbour-Keep, Keep-Ridge, Keep-Grove, Ridge-Grove.
    for (const auto& [a, b] : {std::pair{0u, 1u}, {1u, 2u}, {0u, 2u}, {2u, 3u}, {2u, 4u}, {3u, 4u}}) {
        const SLGRoute* const route = g_SLGPlaceCtrl.FindRoute(a, b);
        ASSERT_NE(route, nullptr) << a << "-" << b;
        // The whole word is compared: the way 0-1 must hold exactly SLG_ROUTE_KIND and the other
        // routes no bit at all.
        EXPECT_EQ(route->word, a == 0 && b == 1 ? SLG_ROUTE_KIND : 0u) << a << "-" << b;
    }
}

TEST_F(SampleMapTest, TheDamagingWayGlowsRedWhereTheOtherRoutesGlowBlue)
{
    int seen = 0;
    bool damagingSeen = false;
    for (const auto& [a, b] : {std::pair{0, 1}, {1, 2}, {0, 2}, {2, 3}, {2, 4}, {3, 4}}) {
        const SLGPlaceScreen& from = g_SLGPlaceCtrl.GetPlaceArray()[a].screen;
        const SLGPlaceScreen& to = g_SLGPlaceCtrl.GetPlaceArray()[b].screen;
        // A straight route's trail passes the middle of its ends on the screen too.
        const int x = (from.x + to.x) / 2;
        const int y = (from.y + to.y) / 2;
        if (!from.onScreen || !to.onScreen || x < 20 || x >= 780 || y < 60 || y >= 470)
            continue;
        // A small patch around the midpoint is averaged, so one odd pixel does not decide the
        // colour. Ends at (100, 200) and (300, 260) give the midpoint (200, 230).
        const screen_test::Box middle{x - 1, y - 1, x + 2, y + 2};
        const double red = shown.Mean(middle, 16);
        const double blue = shown.Mean(middle, 0);
        const bool damaging = a == 0 && b == 1;
        // The difference is turned round for the damaging way: red 120 and blue 60 give 60 there
        // and pass, but -60 on another route and fail.
        EXPECT_GT(damaging ? red - blue : blue - red, 20.0) << a << "-" << b << ": red " << red << ", blue " << blue;
        ++seen;
        damagingSeen = damagingSeen || damaging;
    }
    // Routes can be skipped above, so at least three of the six must have been measured, the
    // damaging one among them.
    EXPECT_GE(seen, 3);
    EXPECT_TRUE(damagingSeen);
}

TEST_F(SampleMapTest, TheMarkersShowFromEverySide)
{
    for (const float yaw : {180.0f, 0.0f, 90.0f, 270.0f, 405.0f}) {
        SCOPED_TRACE(yaw);
        const screen_test::Picture frame = ViewFrom(nullptr, 60.0f, yaw, 1400.0f);
        EXPECT_GE(MarkersSeen(frame, 8.0f), 2);
    }
}

TEST_F(SampleMapTest, CloseUpAMarkerStandsOnItsPlaceAndCoversLittleOfTheScreen)
{
    // The camera looks straight at place 2, so its point must land at the centre of the 800 by 600
    // screen, within two pixels.
    const float* const middle = g_SLGPlaceCtrl.GetPlaceArray()[2].data->position;
    const D3DXVECTOR3 at(middle[0], middle[1], middle[2]);
    for (const float yaw : {180.0f, 0.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        const screen_test::Picture frame = ViewFrom(&at, 60.0f, yaw, 300.0f);
        const SLGPlaceScreen& point = g_SLGPlaceCtrl.GetPlaceArray()[2].screen;
        EXPECT_NEAR(point.x, 400, 2);
        EXPECT_NEAR(point.y, 300, 2);
        // The sample point is lifted 30 pixels instead of 8 because a marker looks taller from 300
        // away than from 1400.
        EXPECT_GE(MarkersSeen(frame, 30.0f), 1);
        int covered = 0;
        for (const DWORD pixel : frame.argb)
            for (int i = 0; i < 5; ++i)
                covered += screen_test::Picture::Differs(pixel, MarkerColour(i), 24) ? 0 : 1;
        // The limit is 24000 pixels, a twentieth of the screen. A pixel close to two marker
        // colours is counted twice, so the sum can overstate the cover but not understate it.
        EXPECT_LT(covered, 800 * 600 / 20);
    }
}

TEST_F(SampleMapTest, TheGroundFillsTheViewBetweenThePanels)
{
    const screen_test::Box middle{200, 150, 600, 450};
    EXPECT_GT(shown.Mean(middle, 8), shown.Mean(middle, 16) + 30.0) << "green over red";
    EXPECT_GT(shown.Mean(middle, 8), shown.Mean(middle, 0) + 30.0) << "green over blue";
}

TEST_F(SampleMapTest, HoveringEachPlaceFindsItsNamePicture)
{
    CWork_SlgMain& work = *Main();
    for (int i = 0; i < 5; ++i) {
        const SLGPlaceScreen& at = g_SLGPlaceCtrl.GetPlaceArray()[i].screen;
        // Unlike the marker checks, this one skips no place: all five must be on screen in the
        // opening view to be hovered.
        ASSERT_TRUE(at.onScreen) << i;
        // The order matters: the pointer is moved first, then read into the work, and only then is
        // the place under it looked up.
        SetCursorPos(at.x, at.y - 2);
        ASSERT_EQ(SlgReadCursor(work), S_OK);
        ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK) << Errors();
        EXPECT_EQ(work.selectedPlace, &g_SLGPlaceCtrl.GetPlaceArray()[i]);
        ASSERT_TRUE(Step());
    }
    // The text reports a missing picture for a place's name. It is counted after a step has run
    // with each place selected.
    EXPECT_EQ(reports.Count("拠点名の画像がありません。"), 0u) << Errors();
}

}  // namespace

