/*
 * Checks the ray tests behind walking on the map: the height of the ground under a point, sliding
 * along walls, and finding the ground and wall elements by name. Every test builds its own small
 * meshes from upright and level rectangles, so hits can be worked out by hand. AddElement puts
 * them into the scene and returns a reference, which the functions under test then take as ground
 * or wall. The last forms reach the same scene data through a controller.
 */
#include "Game/slgpart/SLGGround.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/sazamiutility/RenderObjectScene.h"
#include "Game/sazamiutility/RenderScene.h"
#include "support/D3D9TestDevice.h"
#include "support/ReportRecorder.h"

namespace {

struct Triangle {
    D3DXVECTOR3 corners[3];
};

// An upright wall from (x0, z0) to (x1, z1), 0 to 100 high, as two triangles.
std::vector<Triangle> Wall(float x0, float z0, float x1, float z1)
{
    // The first edge runs from the first end to the second, so swapping the ends gives a wall in
    // the same place with the opposite direction.
    const D3DXVECTOR3 a(x0, 0, z0), b(x1, 0, z1), c(x1, 100, z1), d(x0, 100, z0);
    return {{{a, b, c}}, {{a, c, d}}};
}

// A level square of ground at height y around the origin, 2 * half wide.
std::vector<Triangle> Floor(float y, float half)
{
    const D3DXVECTOR3 a(-half, y, -half), b(half, y, -half), c(half, y, half), d(-half, y, half);
    return {{{a, b, c}}, {{a, c, d}}};
}

class SLGGroundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(device.Result(), D3D_OK); }

    // One element of position-only vertices, one subset per group of triangles.
    CRenderElementEx& AddElement(const std::string& name, const std::vector<std::vector<Triangle>>& subsets)
    {
        // The reference points into the scene's list and dangles if the list grows beyond its
        // capacity. Tests that add several elements and keep references reserve room first.
        CRenderElementEx& element = scene.elements.emplace_back();
        element.SetName(name.c_str());
        EXPECT_EQ(element.Prepare(static_cast<int>(subsets.size()), D3DFVF_XYZ, D3DFMT_INDEX16), 1);
        std::vector<D3DXVECTOR3> vertices;
        std::vector<std::vector<WORD>> indices(subsets.size());
        for (size_t s = 0; s < subsets.size(); ++s)
            for (const Triangle& triangle : subsets[s])
                for (const D3DXVECTOR3& corner : triangle.corners) {
                    // The index is taken before the vertex is added. Corners are not shared, so a
                    // wall of two triangles gets six vertices with the indices 0 to 5.
                    indices[s].push_back(static_cast<WORD>(vertices.size()));
                    vertices.push_back(corner);
                }
        // An element without subsets arrives here with no vertices at all, and that has to succeed
        // too.
        EXPECT_EQ(element.SetVertices(device.Get(), static_cast<DWORD>(vertices.size()),
                                      reinterpret_cast<const BYTE*>(vertices.data())),
                  1);
        // A second pass over the subsets, because the vertex buffer is common to all of them and
        // has to be filled first.
        for (size_t s = 0; s < subsets.size(); ++s)
            EXPECT_EQ(element.SetSubsetTriangles(device.Get(), static_cast<DWORD>(s),
                                                 static_cast<DWORD>(indices[s].size() / 3), indices[s].data(),
                                                 nullptr),
                      1);
        return element;
    }

    D3D9TestDevice device;
    CRenderObjectScene scene;
    ReportRecorder reports;
};

TEST_F(SLGGroundTest, TheGroundIsTheNearestHitAndNoMeshLeavesThePoint)
{
    D3DXVECTOR3 point(5, 77, 5);
    scene.elements.reserve(4);
    // A missing ground is no error: the call succeeds and the height stays at 77.
    ASSERT_EQ(GetGroundHeight(&point, &scene, nullptr), S_OK);
    EXPECT_EQ(point.y, 77.0f);
    // The floors are separate subsets at heights 10 and 40. Below the point at 77 the upper one is
    // nearer, although it comes second.
    const CRenderElementEx& ground = AddElement("Ground01", {Floor(10, 50), Floor(40, 50)});
    ASSERT_EQ(GetGroundHeight(&point, &scene, &ground), S_OK);
    EXPECT_EQ(point.y, 40.0f);
    // x = 500 is far beyond the floor's edge at 50, so there is no hit and the height is kept.
    D3DXVECTOR3 outside(500, 77, 0);
    ASSERT_EQ(GetGroundHeight(&outside, &scene, &ground), S_OK);
    EXPECT_EQ(outside.y, 77.0f);
    EXPECT_EQ(GetGroundHeight(nullptr, &scene, &ground), E_INVALIDARG);
}

TEST_F(SLGGroundTest, ATieKeepsTheFirstTriangleAndAnEmptyElementGivesNoHit)
{
    scene.elements.reserve(4);
    // Two walls in the same plane: the first one's direction is +x, the second one's -x.
    std::vector<Triangle> twins = Wall(-50, 10, 50, 10);
    const std::vector<Triangle> reversed = Wall(50, 10, -50, 10);
    twins.insert(twins.end(), reversed.begin(), reversed.end());
    const CRenderElementEx& wall = AddElement("wall", {twins});
    D3DXVECTOR3 hit{};
    float distance = 0;
    D3DXVECTOR3 direction{};
    // The direction is passed before the origin. From (10, 30, 0) along +z both walls are met at
    // distance 10, and the +x result shows that the later equal hit did not replace the first.
    ASSERT_EQ(IntersectRayElement(nullptr, &hit, &distance, &direction, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(10, 30, 0),
                                  wall),
              1);
    EXPECT_FLOAT_EQ(distance, 10.0f);
    EXPECT_FLOAT_EQ(hit.z, 10.0f);
    EXPECT_FLOAT_EQ(direction.x, 1.0f);
    const CRenderElementEx& empty = AddElement("empty", {});
    // The wall direction is optional, so null may be passed for it.
    EXPECT_EQ(IntersectRayElement(nullptr, &hit, &distance, nullptr, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 50, 0),
                                  empty),
              0);
}

TEST_F(SLGGroundTest, SlidingIntoAnLShapedCornerStopsInFrontOfIt)
{
    scene.elements.reserve(2);
    // One wall stands at z = 50 and the other at x = 50, and the target lies behind both. Sliding
    // along the first leads straight into the second, so a single correction would not be enough.
    std::vector<Triangle> corner = Wall(-100, 50, 100, 50);
    const std::vector<Triangle> side = Wall(50, -100, 50, 100);
    corner.insert(corner.end(), side.begin(), side.end());
    const CRenderElementEx& wall = AddElement("WallL", {corner});
    D3DXVECTOR3 target(200, 10, 200);
    EXPECT_EQ(SlideAlongWall(&target, D3DXVECTOR3(0, 0, 0), &scene, &wall), S_OK);
    EXPECT_LT(target.x, 50.0f);
    EXPECT_LT(target.z, 50.0f);
    // The lower bounds make sure the point is really carried into the corner and not just left at
    // the start.
    EXPECT_GT(target.x, 40.0f);
    EXPECT_GT(target.z, 40.0f);

    // A way along the wall is not changed.
    D3DXVECTOR3 free(30, 10, 0);
    // The way runs parallel to one wall and ends 20 short of the other, so the target must come
    // back exactly, without rounding.
    EXPECT_EQ(SlideAlongWall(&free, D3DXVECTOR3(0, 0, 0), &scene, &wall), S_OK);
    EXPECT_EQ(free.x, 30.0f);
    EXPECT_EQ(free.z, 0.0f);
}

TEST_F(SLGGroundTest, TheControllerFormsWorkOnTheControllersSceneAndRefuseNone)
{
    scene.elements.reserve(2);
    const CRenderElementEx& ground = AddElement("ground", {Floor(10, 50)});
    const CRenderElementEx& wall = AddElement("wall", {Wall(-100, 50, 100, 50)});
    CSceneCtrl controller;
    // Swapping hands the elements over without moving them in memory, so the two references above
    // stay valid; the fixture's scene is empty afterwards.
    controller.Data().elements.swap(scene.elements);
    D3DXVECTOR3 point(5, 77, 5);
    EXPECT_EQ(SLGGetGroundHeight(&point, &controller, &ground), S_OK);
    EXPECT_EQ(point.y, 10.0f);
    D3DXVECTOR3 target(0, 10, 200);
    EXPECT_EQ(SLGSlideAlongWall(&target, D3DXVECTOR3(0, 0, 0), &controller, &wall), S_OK);
    EXPECT_LT(target.z, 50.0f);
    // Without a controller the slide still answers S_OK while the ground query answers an error.
    // Both write the same report, hence the count of two below.
    EXPECT_EQ(SLGSlideAlongWall(&target, D3DXVECTOR3(0, 0, 0), nullptr, &wall), S_OK);
    EXPECT_EQ(SLGGetGroundHeight(&point, nullptr, &ground), E_INVALIDARG);
    EXPECT_EQ(SLGGetGroundHeight(nullptr, &controller, &ground), E_INVALIDARG);
    EXPECT_EQ(reports.Count("与えられた引数 (CSceneCtrl *lpScene) が不正です。"), 2u);
}

TEST_F(SLGGroundTest, ElementsAreFoundByTheirLowerCasedNamePrefix)
{
    scene.elements.reserve(4);
    AddElement(std::string(300, 'x'), {});
    const CRenderElementEx& ground = AddElement("Ground01", {});
    // The byte 0x41 after 0x83 would be an A on its own, yet the search below expects it unchanged
    // while WALL becomes lower case. Lower-casing therefore has to go by double-byte characters
    // and not by single bytes.
    const CRenderElementEx& wide = AddElement("\x83\x41WALL_\x82\x60", {});
    AddElement("Wall01", {});
    EXPECT_EQ(FindGroundElement(scene), &ground);
    EXPECT_EQ(FindSceneElementByName(scene, "ground01"), &ground);
    EXPECT_EQ(FindSceneElementByName(scene, "\x83\x41wall_\x82\x60"), &wide);
    // The element before also contains WALL, but not at the start of its name, so it is passed
    // over.
    EXPECT_EQ(FindWallElement(scene), &scene.elements[3]);
    // Names count up to 256 characters. The stored name has 300, so a search for 256 finds it, and
    // one character more finds nothing.
    EXPECT_EQ(FindSceneElementByName(scene, std::string(256, 'x').c_str()), &scene.elements[0]);
    EXPECT_EQ(FindSceneElementByName(scene, std::string(257, 'x').c_str()), nullptr);
    EXPECT_EQ(FindSceneElementByName(scene, "none"), nullptr);
}

}  // namespace
