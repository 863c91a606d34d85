// The ".wed" scene files: the chunk lists, the digests and every loader, then the
// strategy map's place list from the map points and routes read.
#include "Game/sazamiutility/RenderObjectScene.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/MapWriter.h"
#include "fixtures/SceneWriter.h"
#include "fuzz/FuzzTarget.h"

namespace {

void RunScene(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size, "fuzz.wed");
    CRenderObjectScene scene;
    if (!scene.OpenChunks(file.Handle(), static_cast<DWORD>(size)))
        return;
    // The guarded chunks by their digest index.
    const DWORD guarded[] = {ChankTag("ELEM"), ChankTag("OBJ "), ChankTag("SURF"),
                             ChankTag("TXTR"), ChankTag("MAP "), ChankTag("INFO")};
    CMMChankCheck list;
    for (int index = 2; index < kSceneDigestCount; ++index)
        if (scene.LoadChunk(list, guarded[index - 2]))
            scene.CheckChunkDigest(index, list);
    scene.ReadGeometry(nullptr, INVALID_HANDLE_VALUE, 0);
    scene.ReadMapAndInfo(INVALID_HANDLE_VALUE, 0);
    g_SLGPlaceCtrl.MakePlaceList("fuzz.wed", scene.points, scene.nodes);
    g_SLGPlaceCtrl.FreeAll();
    g_SLGPlaceCtrl.ClearCurrentMap();
}

// A small map: three places in a ring, one with a link past the points and one without a route.
std::vector<BYTE> MapSeed()
{
    MapDesc map = MapDesc::WithPlaces(4);
    map.Link(0, 1).Link(1, 2).Link(2, 0, 0x10000);
    map.points[3].links = {9, 0};
    map.points[2].buildings[0][0] = 1;
    map.points[2].buildings[0][1] = 1;
    map.routes[0].path = {1, 2, 3, 4, 5, 6};
    return MapSceneFile(map);
}

std::vector<std::vector<BYTE>> SceneSeeds()
{
    SceneMeshDesc mesh{"m", 0x002, PositionVertices(3), {{"s", {0, 1, 2}, {{SceneCommand{1, 500, 0, 0, {}}}}}}, {}};
    SceneMaterialDesc material;
    material.name = "s";
    material.texture1 = "a.png";
    SceneFileRecipe recipe;
    recipe.version = 0x00010001;
    recipe.top = {MaterialsChunk(1, {material}), TexturesChunk(1, {"a.png"}), ElementsChunk(1, {MeshChunk(mesh)}),
                  ObjectsChunk(1, {SceneObjectDesc{"m", 0, 1, {}, {{SceneCommand{1, 500, 0, 0, {}}}}}})};
    recipe.inScene = {MapChunk(true, {PointChunk("p", U32Bytes(1), {1, 2, 3}), NodeChunk({0, 1, 2, 1}, 1)}),
                      ChunkBytes("INFO", CameraChunk("c", {SceneCommand{}}, {}))};
    SceneFileRecipe later = recipe;
    later.version = 0x00010002;
    return {SceneFileBytes(recipe), SceneFileBytes(later), MapSeed()};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(Scene, RunScene, SceneSeeds);
