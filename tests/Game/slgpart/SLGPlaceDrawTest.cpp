// The place drawing task over a generated marker scene and map, by the draws
// the device records: the markers on places and blocked routes, and the trails.
#include "Game/slgpart/SLGPlaceDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "Game/slgpart/SLGPlaceMarks.h"
#include "support/PlaceWorkTest.h"

namespace {

constexpr DWORD kWorld = 256;  // D3DTS_WORLD
// Sort takes the highest y of a marker draw, subtracts this and rounds, and the result is the
// object number: a top of 25 is object 13. This holds as long as the generated scene builds each
// object with its number added to this height.
constexpr float kMarkerHeight = 12.0f;
// The trails' texture coordinates start here; the markers' at 0.
constexpr float kTrailEdge = 0.00001f;

struct Marker {
    int object;
    float x;
    float y;
    float z;
};

// The draws of a frame sorted by what drew them.
struct Drawn {
    // Counts here cover every pass of the frame, so something drawn in both trail passes is
    // counted twice. Dots are counted in quads, two triangles each, and line colours get one entry
    // per draw call, in drawing order.
    std::vector<Marker> markers;
    int dots = 0;
    int ribbonSegments = 0;
    std::vector<D3DCOLOR> lineColours;
    bool linesTextured = false;
};

// The recorded vertices are raw bytes, so the vertex is copied out instead of read through a cast
// pointer. The index is not checked against the buffer; the caller keeps it within the call's
// vertices.
SLGTrailVertex VertexOf(const D3D9Call& call, const size_t i)
{
    SLGTrailVertex vertex{};
    std::memcpy(&vertex, call.vertices.data() + i * sizeof vertex, sizeof vertex);
    return vertex;
}

// Replays the calls in order, carrying the last world matrix and stage 0 texture along, and gives
// each draw the state in force at that moment. State set before the recording began is not seen:
// until a call sets them, the matrix is zero and the texture null.
Drawn Sort(const std::vector<D3D9Call>& calls)
{
    Drawn drawn;
    D3DMATRIX world{};
    const void* texture = nullptr;
    for (const D3D9Call& call : calls) {
        if (call.kind == D3D9CallKind::SetTransform && call.state == kWorld)
            world = call.matrix;
        if (call.kind == D3D9CallKind::SetTexture && call.stage == 0)
            texture = call.object;
        // Draws with another vertex size belong to neither trails nor markers and would be misread
        // by VertexOf.
        if (call.kind != D3D9CallKind::Draw || call.stride != sizeof(SLGTrailVertex))
            continue;
        // Only line lists are told apart by their primitive. Ribbons, dots and markers are
        // separated by the first vertex's u, compared exactly because the trail value is a stored
        // constant and not a computed one.
        if (call.primitive == D3DPT_LINELIST) {
            drawn.lineColours.push_back(VertexOf(call, 0).colour);
            drawn.linesTextured = drawn.linesTextured || texture;
        } else if (VertexOf(call, 0).u == kTrailEdge) {
            // A ribbon segment starts at its cap's corner 4, a route's dots at their first quad's corner 2.
            if (call.indices.at(0) == 4)
                ++drawn.ribbonSegments;
            else
                drawn.dots += static_cast<int>(call.primitiveCount / 2);
        } else {
            // The whole vertex buffer is scanned, since the top vertex may stand anywhere in it.
            float top = 0;
            for (size_t i = 0; i < call.vertices.size() / sizeof(SLGTrailVertex); ++i)
                top = std::max(top, VertexOf(call, i).y);
            drawn.markers.push_back(
                {static_cast<int>(std::lround(top - kMarkerHeight)), world._41, world._42, world._43});
        }
    }
    return drawn;
}

// Places 0.. on the x axis, 20 apart.
MapDesc Row(const int count)
{
    MapDesc map = MapDesc::WithPlaces(count);
    for (int i = 0; i < count; ++i)
        map.points[static_cast<size_t>(i)].position[0] = 20.0f * static_cast<float>(i);
    return map;
}

class SLGPlaceDrawTest : public PlaceWorkTest {
protected:
    // The task made, its scene loaded, shown and a frame drawn through the camera.
    void Ready(const MapDesc& map, const int markers = 16)
    {
        // The map comes first because the places have to exist before they can be put on screen
        // and before the task is made over them.
        ASSERT_EQ(LoadMap(map, markers), S_OK);
        for (int i = 0; i < g_SLGPlaceCtrl.GetPlaceCount(); ++i)
            OnScreen(Place(i));
        ASSERT_EQ(TMakePlaceDraw(screen, &task), S_OK);
        // Loading needs both the worker's jobs and the task's own frames, so each round waits for
        // the worker and then steps. The loop ends at the first request; after 20 rounds without
        // one the comparison below fails instead of the test hanging.
        for (int frame = 0; frame < 20 && requests.empty(); ++frame) {
            g_ThreadWorker.WaitJob(0xFFFFFFFFu);
            ASSERT_TRUE(Step());
        }
        ASSERT_EQ(requests, std::vector<DWORD>{SLG_REQUEST_PLACE_MARKERS_READY});
        ASSERT_EQ(TCtrlChild_PlaceDraw_SetVisible(task, TRUE), S_OK);
        UseCamera();
    }
    Drawn Frame()
    {
        Record();
        EXPECT_TRUE(Step());
        return Sort(Recorded());
    }

    CTaskInfo* task = nullptr;
};

TEST_F(SLGPlaceDrawTest, AMarkerStandsOnlyOnShownPlacesStrictlyInsideTheDepthRange)
{
    // Places 0 and 1 sit exactly on the depth limits, 2 is behind the camera and 3 is closed.
    // Place 4 is just inside the range and 5 is untouched, so the markers left stand at x = 4 * 20
    // and 5 * 20.
    Ready(Row(6));
    Place(0).screen.depth = 0.0f;
    Place(1).screen.depth = 1.0f;
    Place(2).screen.inFront = 0;
    Place(3).flags |= SLG_PLACE_FLAG_CLOSED;
    Place(4).screen.depth = 0.999f;
    const Drawn drawn = Frame();
    ASSERT_EQ(drawn.markers.size(), 2u);
    EXPECT_EQ(drawn.markers[0].x, 80.0f);
    EXPECT_EQ(drawn.markers[1].x, 100.0f);
    // Equal colours and the base cost 1000 of every place: the middle class of the colourless row.
    EXPECT_EQ(drawn.markers[0].object, 13);
}

TEST_F(SLGPlaceDrawTest, TheMarkerObjectFollowsTheMainColourAndTheCostClass)
{
    // The object is a row of three plus a cost class. Entries 4, 6, 5 and 7 lead to the rows from
    // 0, 3, 6 and 9; entry 8 or no raised entry leads to the row from 12. Within a row a cost of
    // 1100 or more adds 0, 1000 to 1099 adds 1, and 900 or less adds 2: entry 5 at 1099 gives 6 +
    // 1 = 7.
    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(1)), S_OK);
    CSLGPlace& place = Place(0);
    // The colour's second-group entry raised (none: all equal), the base cost, the object.
    const std::tuple<int, int, DWORD> cases[] = {{-1, 900, 14}, {-1, 1000, 13}, {-1, 1100, 12}, {8, 900, 14},
                                                 {6, 1200, 3},  {4, 800, 2},    {5, 1099, 7},   {7, 1000, 10}};
    for (const auto& [entry, cost, object] : cases) {
        // The data is saved and put back around each case, so a raised entry or a changed cost
        // does not carry over into the next one.
        SLGPlaceData data = *place.data;
        place.data->baseCost = cost;
        if (entry >= 0)
            place.data->secondGroup[entry] += 5;
        EXPECT_EQ(PlaceMarkerObject(place), object) << entry << " " << cost;
        *place.data = data;
    }
    // A place that was never given any map data still gets an object number.
    CSLGPlace stranger;
    EXPECT_EQ(PlaceMarkerObject(stranger), 12u);
}

TEST_F(SLGPlaceDrawTest, ABlockedRouteGetsItsMarkerOnItsFifthInnerPointUnlessAnEndIsHidden)
{
    // Each route has eight path points whose x is their own index, so the marker's x tells which
    // point it stands on. Both outer routes are blocked, but closing place 3 hides the marker of
    // the route from 2 to 3.
    MapDesc map = Row(4).Link(0, 1, SLG_ROUTE_BLOCKED).Link(2, 3, SLG_ROUTE_BLOCKED).Link(1, 2);
    for (MapRouteDesc& route : map.routes)
        for (int i = 0; i < 8; ++i)
            route.path.insert(route.path.end(), {static_cast<float>(i), 7.0f, 0.0f});
    Ready(map);
    Place(3).flags |= SLG_PLACE_FLAG_CLOSED;
    const Drawn drawn = Frame();
    std::vector<Marker> blocked;
    for (const Marker& marker : drawn.markers)
        if (marker.object == static_cast<int>(SLG_BLOCKED_ROUTE_MARKER))
            blocked.push_back(marker);
    ASSERT_EQ(blocked.size(), 1u);
    // The trail from its first end: the end, then path points 0, 1 ...: point 5 is path point 4.
    EXPECT_EQ(blocked[0].x, 4.0f);
    EXPECT_EQ(blocked[0].y, 7.0f);
    // Three shown places and one blocked route make four.
    EXPECT_EQ(drawn.markers.size(), 4u);
}

TEST_F(SLGPlaceDrawTest, FifteenMarkerObjectsStopTheGameAndTwentyWorkWithTheFirstSixteen)
{
    // Place markers alone use objects 0 to 14, so 15 objects leave none for the blocked route.
    ASSERT_EQ(LoadMap(Row(1), 15), S_OK);
    ASSERT_EQ(TMakePlaceDraw(screen, &task), S_OK);
    // The load runs in the task's first move, a frame after it was made.
    EXPECT_TRUE(Step());
    // A false step is the game stopping: the shortage is reported once and the ready request is
    // not sent.
    EXPECT_FALSE(Step());
    EXPECT_EQ(reports.Count("拠点用のオブジェクトの個数が足りない。"), 1u);
    EXPECT_TRUE(requests.empty());
}

TEST_F(SLGPlaceDrawTest, TwentyMarkerObjectsAreTakenAndOnlyTheFirstSixteenUsed)
{
    MapDesc map = Row(2).Link(0, 1, SLG_ROUTE_BLOCKED);
    Ready(map, 20);
    // The table keeps all the objects loaded, including those that no marker uses.
    ASSERT_EQ(TCtrlChild_PlaceDraw_GetObjectTable(task)->size(), 20u);
    const Drawn drawn = Frame();
    ASSERT_EQ(drawn.markers.size(), 3u);
    for (const Marker& marker : drawn.markers)
        EXPECT_LT(marker.object, 16);
}

TEST_F(SLGPlaceDrawTest, NothingIsDrawnBeforeTheTaskIsShownOrWithoutACamera)
{
    // The three conditions are tried one by one: a camera but a hidden task, a shown task but no
    // camera, then both. Hiding the task again stops the drawing even though everything is loaded.
    ASSERT_EQ(LoadMap(Row(2).Link(0, 1)), S_OK);
    OnScreen(Place(0));
    OnScreen(Place(1));
    ASSERT_EQ(TMakePlaceDraw(screen, &task), S_OK);
    UseCamera();
    for (int frame = 0; frame < 5; ++frame) {
        // Waiting for the worker in each frame lets the loading go on, so the empty frames come
        // from the task being hidden and not only from a scene that is still loading.
        g_ThreadWorker.WaitJob(0xFFFFFFFFu);
        const Drawn drawn = Frame();
        EXPECT_TRUE(drawn.markers.empty());
        EXPECT_TRUE(drawn.lineColours.empty() && drawn.ribbonSegments == 0);
    }
    SLGSetMapCamera(nullptr);
    ASSERT_EQ(TCtrlChild_PlaceDraw_SetVisible(task, TRUE), S_OK);
    EXPECT_TRUE(Frame().markers.empty());
    UseCamera();
    EXPECT_EQ(Frame().markers.size(), 2u);
    ASSERT_EQ(TCtrlChild_PlaceDraw_SetVisible(task, FALSE), S_OK);
    EXPECT_TRUE(Frame().markers.empty());
}

TEST_F(SLGPlaceDrawTest, MakingItAgainKeepsTheTaskAndGoesBackToRibbons)
{
    Ready(Row(2).Link(0, 1));
    CTaskInfo* const made = task;
    // Style 2 draws trails as lines: the single route gives one line draw in each of the two
    // passes.
    ASSERT_EQ(TCtrlChild_PlaceDraw_SetTrailStyle(task, 2), S_OK);
    EXPECT_EQ(Frame().lineColours.size(), 2u);
    // A second make on a live task returns the same task and leaves it shown, but resets the trail
    // style.
    ASSERT_EQ(TMakePlaceDraw(screen, &task), S_OK);
    EXPECT_EQ(task, made);
    const Drawn drawn = Frame();
    EXPECT_TRUE(drawn.lineColours.empty());
    // A route runs through its two ends and eight path points, which makes 9 segments, each drawn
    // in 2 passes.
    EXPECT_EQ(drawn.ribbonSegments, 2 * 9);
    // The ready request came once, after the textures.
    EXPECT_EQ(requests, std::vector<DWORD>{SLG_REQUEST_PLACE_MARKERS_READY});
}

TEST_F(SLGPlaceDrawTest, TheControlsTreatAMissingTaskAsFatal)
{
    EXPECT_EQ(TCtrlChild_PlaceDraw_SetVisible(nullptr, TRUE), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_PlaceDraw_SetTrailStyle(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_PlaceDraw_RestorTexture(nullptr), E_INVALIDARG);
    // The count is taken before the two queries below, so it covers the three controls alone.
    EXPECT_EQ(reports.Count("引数エラー"), 3u);
    EXPECT_EQ(TCtrlChild_PlaceDraw_GetObjectTable(nullptr), nullptr);
    EXPECT_EQ(PlaceDraw_IsTargetPointActive(nullptr), 0);
}

TEST_F(SLGPlaceDrawTest, ATrailIsDrawnInBothPassesOnlyBetweenShownPlaces)
{
    // The colours come out as route 0-1, route 1-2, and then both again, so a pass finishes all
    // routes before the next pass starts. Closing place 2 removes route 1-2 from both passes and
    // leaves the other alone.
    Ready(Row(3).Link(0, 1).Link(1, 2, SLG_ROUTE_KIND));
    ASSERT_EQ(TCtrlChild_PlaceDraw_SetTrailStyle(task, 2), S_OK);
    Drawn drawn = Frame();
    EXPECT_EQ(drawn.lineColours,
              (std::vector<D3DCOLOR>{SLG_TRAIL_COLOUR, SLG_TRAIL_KIND_COLOUR, SLG_TRAIL_COLOUR, SLG_TRAIL_KIND_COLOUR}));
    EXPECT_FALSE(drawn.linesTextured);
    Place(2).flags |= SLG_PLACE_FLAG_CLOSED;
    drawn = Frame();
    EXPECT_EQ(drawn.lineColours, (std::vector<D3DCOLOR>{SLG_TRAIL_COLOUR, SLG_TRAIL_COLOUR}));
}

TEST_F(SLGPlaceDrawTest, DotsFallEvery2UnitsFromEachTrailPoint)
{
    // Every path point on the first end: only the last segment has a length.
    for (const auto& [length, dots] : {std::pair{0.0f, 9}, {3.9f, 10}, {4.0f, 11}}) {
        // Each of the 9 segments puts a dot on its starting point, even with no length, and the
        // last one adds a dot for every full 2 units: 3.9 gives 9 + 1 and 4.0 gives 9 + 2. Both
        // passes draw them, hence the doubling below.
        MapDesc map = MapDesc::WithPlaces(2).Link(0, 1);
        map.points[1].position[0] = length;
        map.routes[0].path.assign(24, 0.0f);
        Ready(map);
        ASSERT_EQ(TCtrlChild_PlaceDraw_SetTrailStyle(task, 0), S_OK);
        EXPECT_EQ(Frame().dots, 2 * dots) << length;
        // Everything is undone before the next length: the step lets the killed task go, the
        // requests are emptied because Ready expects exactly one, and the map is freed so that
        // another can be loaded.
        SLGKillTask(task);
        ASSERT_TRUE(Step());
        requests.clear();
        g_SLGPlaceCtrl.FreeAll();
        g_SLGPlaceCtrl.ClearCurrentMap();
    }
}

TEST_F(SLGPlaceDrawTest, ARibbonTrailOutOfViewIsSkippedAndOneReachingIntoItDrawnWhole)
{
    // The first route lies wholly beyond x = 20000. The second starts at 0 and has its other
    // points at 30000, so only its first segment reaches into view.
    MapDesc map = MapDesc::WithPlaces(4).Link(0, 1).Link(2, 3);
    map.points[0].position[0] = 20000.0f;
    map.points[1].position[0] = 21000.0f;
    map.points[2].position[0] = 0.0f;
    map.points[3].position[0] = 30000.0f;
    for (int i = 0; i < 8; ++i) {
        map.routes[0].path.insert(map.routes[0].path.end(), {20500.0f, 0.0f, 0.0f});
        map.routes[1].path.insert(map.routes[1].path.end(), {30000.0f, 0.0f, 0.0f});
    }
    Ready(map);
    // Culling works on whole routes: 18 means one route with all its 9 segments in both passes,
    // where two routes would give 36 and culling by segment would give 2.
    EXPECT_EQ(Frame().ribbonSegments, 2 * 9);
}

}  // namespace
