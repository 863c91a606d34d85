/*
 * Checks how a mesh object's setters fill the render element it carries. The subsets come first,
 * with the vertex format, then the vertices, then an index list for a subset chosen by its number.
 * Bad input is refused with an error code, and creating the subsets again starts the whole mesh
 * over.
 */
#include "Game/sazamiutility/MeshObject.h"

#include <gtest/gtest.h>

#include "support/SceneDeviceTest.h"

namespace {

class MeshObjectTest : public SceneDeviceTest {
protected:
    // googletest builds a new fixture for each test, so no mesh carries over from one to the next.
    SceneMeshObject mesh;
};

TEST_F(MeshObjectTest, SubsetsVerticesAndIndicesFillTheOwnElement)
{
    EXPECT_EQ(mesh.object.element, &mesh.element);
    EXPECT_EQ(mesh.object.drawFlags, 0xFFFFFEEFu);
    ASSERT_EQ(CreateMeshObjectSubsets(mesh, 3, D3DFVF_XYZ), S_OK);
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_EQ(SetMeshObjectVertices(mesh, 3, corners), S_OK);
    EXPECT_NE(mesh.element.VertexBuffer(), nullptr);
    const WORD indices[] = {0, 1, 2};
    ASSERT_EQ(SetMeshObjectIndices(mesh, 2, 1, indices, nullptr), S_OK);
    EXPECT_EQ(mesh.element.Subsets()[2].triangleCount, 1u);
    // A null material falls back to the shared default one.
    EXPECT_EQ(mesh.element.Subsets()[2].material, &DefaultSubsetMaterial());
    EXPECT_NE(mesh.element.Subsets()[2].indexBuffer.Get(), nullptr);

    // Three subsets are numbered 0 to 2, so 3 is the first number out of range.
    EXPECT_EQ(SetMeshObjectIndices(mesh, 3, 1, indices, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetMeshObjectIndices(mesh, 0, 1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetMeshObjectVertices(mesh, 3, nullptr), E_INVALIDARG);
    // No vertices change nothing.
    EXPECT_EQ(SetMeshObjectVertices(mesh, 0, nullptr), S_OK);
    EXPECT_EQ(mesh.element.VertexCount(), 3u);
}

TEST_F(MeshObjectTest, CreatingTheSubsetsAgainReleasesWhatWasThere)
{
    ASSERT_EQ(CreateMeshObjectSubsets(mesh, 1, D3DFVF_XYZ), S_OK);
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_EQ(SetMeshObjectVertices(mesh, 3, corners), S_OK);
    const WORD indices[] = {0, 1, 2};
    ASSERT_EQ(SetMeshObjectIndices(mesh, 0, 1, indices, nullptr), S_OK);
    // One move command goes into both the object's motion and the subset's script, so that the
    // second creation has both kinds to clear.
    const SceneCommand move{1, 1000, 0, 0, {1, 0, 0, 0, 0, 0}};
    ASSERT_EQ(mesh.object.SetObjectMotion(0, 1, &move), 1);
    ASSERT_EQ(mesh.element.SetSubsetScript(0, 0, 1, &move), 1);

    ASSERT_EQ(CreateMeshObjectSubsets(mesh, 2, D3DFVF_XYZ | D3DFVF_TEX1), S_OK);
    EXPECT_EQ(mesh.element.VertexBuffer(), nullptr);
    EXPECT_EQ(mesh.element.VertexCount(), 0u);
    ASSERT_EQ(mesh.element.Subsets().size(), 2u);
    EXPECT_EQ(mesh.element.Subsets()[0].indexBuffer.Get(), nullptr);
    EXPECT_TRUE(mesh.object.motions[0].commands.empty());
    EXPECT_TRUE(mesh.element.Channels()[0].commands.empty());
    EXPECT_EQ(mesh.element.Fvf(), D3DFVF_XYZ | D3DFVF_TEX1);
}

}  // namespace
