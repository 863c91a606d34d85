#include "sample/SampleMap.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "fixtures/MapMoveAIWriter.h"
#include "fixtures/MapWriter.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/Gaf004Writer.h"
#include "sample/SampleBuildings.h"
#include "sample/SampleCanvas.h"

namespace {

constexpr float kGroundHalf = 900.0f;
// Where a point's value groups keep the colours white, blue, red, green and black.
constexpr int kColourEntries[] = {8, 6, 4, 5, 7};

SceneMeshDesc Ground()
{
    SceneMeshDesc mesh;
    mesh.name = "ground";
    mesh.fvf = 0x142;
    const float s = kGroundHalf;
    for (const auto& [x, z, u, v] :
         {std::tuple{-s, s, 0.0f, 0.0f}, {s, s, 1.0f, 0.0f}, {-s, -s, 0.0f, 1.0f}, {s, -s, 1.0f, 1.0f}}) {
        for (const ChunkData& part : {FloatBytes({x, 0, z}), U32Bytes(0xFFFFFFFF), FloatBytes({u, v})})
            mesh.vertices.insert(mesh.vertices.end(), part.begin(), part.end());
    }
    mesh.subsets = {{"grass", {0, 1, 2, 2, 1, 3}, {}}};
    return mesh;
}

MapDesc SampleMap()
{
    struct Place {
        float x;
        float z;
        WORD kind;
    };
    // Close enough together that the first view, on the Harbour, shows the places around it.
    constexpr Place kPlaces[std::size(SAMPLE_MAP_PLACES)] = {
        {-250, -200, 1}, {0, -250, SAMPLE_WAYPOINT_KIND}, {0, 0, 1}, {225, 100, 1}, {-210, 190, SAMPLE_WAYPOINT_KIND}};
    MapDesc map = MapDesc::WithPlaces(static_cast<int>(std::size(kPlaces)));
    for (size_t i = 0; i < std::size(kPlaces); ++i) {
        MapPointDesc& point = map.points[i];
        point.name = SAMPLE_MAP_PLACES[i];
        point.kind = kPlaces[i].kind;
        // Each place a step dearer to pass than the one before.
        point.baseCost = 800 + 100 * static_cast<int>(i);
        // Each place a main colour of its own, which picks its marker.
        point.firstGroup[kColourEntries[i]] = 100;
        point.secondGroup[kColourEntries[i]] = 100;
        // A battle here is fought on background 2 to BGM 2, whoever attacks.
        std::fill(std::begin(point.battleValues), std::end(point.battleValues), WORD{2});
        point.position[0] = kPlaces[i].x;
        point.position[2] = kPlaces[i].z;
        // A waypoint is only passed: no owner, room, mana nor buildings.
        if (point.kind == SAMPLE_WAYPOINT_KIND)
            continue;
        point.owner = i == 0 ? 47 : 0;
        // The Harbour's first building slot is empty for the architect's work.
        point.flagSource = i == 0 ? 1 : 0;
        // A finished gate in the Harbour's second slot and in the Keep: holding both opens the energy jump.
        const int gateSlot = i == 0 ? 1 : i == 2 ? 0 : -1;
        if (gateSlot >= 0) {
            point.buildings[gateSlot][0] = SAMPLE_GATE_BUILDING;
            point.buildings[gateSlot][1] = 1;
        }
        point.capacity = 3;
        point.mana = 10 + 5 * static_cast<int>(i);
    }
    // The road Harbour, Keep, Ridge is safe; the way from the Harbour to the Mill hurts those who walk it.
    map.Link(0, 1, SAMPLE_DAMAGING_ROUTE).Link(1, 2).Link(0, 2).Link(2, 3).Link(2, 4).Link(3, 4);
    // A trail runs through all of a route's path points: these keep each one straight from place to place.
    for (MapRouteDesc& route : map.routes) {
        const float* const a = map.points[route.a].position;
        const float* const b = map.points[route.b].position;
        for (int k = 1; k <= SLG_ROUTE_PATH_POINTS; ++k) {
            const float t = static_cast<float>(k) / (SLG_ROUTE_PATH_POINTS + 1);
            for (int axis = 0; axis < 3; ++axis)
                route.path.push_back(a[axis] + t * (b[axis] - a[axis]));
        }
    }
    return map;
}

}  // namespace

std::vector<BYTE> SampleMapScene()
{
    SceneMaterialDesc grass;
    grass.name = "grass";
    for (int i = 0; i < 4; ++i)
        grass.colours[i] = 1;
    grass.colours[16] = 1;
    grass.texture1 = "ground.png";
    // A night sky beyond the ground's edges; the camera limits are the reader's defaults.
    SceneProjectionDesc camera;
    camera.clearColour = 0xFF182840;
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {MaterialsChunk(1, {grass}), TexturesChunk(1, {"ground.png"}), ElementsChunk(1, {MeshChunk(Ground())}),
                  ObjectsChunk(1, {SceneObjectDesc{"ground", 0, 0xA7, {0, 0, 0, 0, 0, 0, 1, 1, 1}, {}}}),
                  SceneInfoChunk(camera), MapSceneChunk(SampleMap())};
    return SceneFileBytes(recipe);
}

std::vector<BYTE> SampleMapPictures()
{
    CSampleCanvas ground("ground", 64, 64);
    ground.VerticalGradient({0, 0, 64, 64}, 0xFF5A8A3C, 0xFF3C6A2A);
    return ScenePictureSet(SAMPLE_MAP_SCENE, {GafPlanesPicture(ground.Png(), GAF_PLANE_PNG)}).bytes;
}

std::vector<BYTE> SampleMapRoutines()
{
    // Routine 2 marches on the player's nearest base along the shortest route.
    return MapMoveAIArchive({MapMoveAIRow{1, 1, 0, 1, 0, 1, 0, -1}, MapMoveAIRow{SAMPLE_MARCH_ROUTINE, 0, 0, 1, 0, 0, 0, 0}})
        .main.bytes;
}
