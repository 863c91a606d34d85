/*
 * Builds small meshes with Prepare, SetVertices and SetSubset, then checks what texture animation,
 * vertex alpha, visibility and buffer uploads make of them. The fixture supplies a device for each
 * test and a helper that fills a quad of four vertices and two triangles. Checks read the
 * element's byte copy of its vertices, or lock the vertex and index buffers and compare those with
 * the copies. An element is filled before scripts are set on it, because a script names a subset
 * that has to exist.
 */
#include "Game/sazamiutility/RenderElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/D3D9TestDevice.h"

namespace {

// A position and two texture coordinate pairs, as the scene files carry them.
struct UvVertex {
    float x, y, z;
    float u0, v0, u1, v1;
};
constexpr DWORD kUvFvf = D3DFVF_XYZ | D3DFVF_TEX2;

// Copies the bytes out instead of casting the pointer, since a byte vector holds no UvVertex
// objects. The index is not checked, so it must stay below the vertex count, and the element must
// use kUvFvf.
UvVertex At(const CRenderElement& element, size_t index)
{
    UvVertex vertex{};
    std::memcpy(&vertex, element.Vertices().data() + index * sizeof vertex, sizeof vertex);
    return vertex;
}

class RenderElementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(device.Result(), D3D_OK); }

    // Two triangles sharing the edge 1-2, one subset.
    void Fill(CRenderElement& element, DWORD fvf, const std::vector<float>& vertices) const
    {
        ASSERT_EQ(element.Prepare(1, fvf, D3DFMT_INDEX16), 1);
        // The call gets a vertex count and no byte size, so the vector must hold four whole
        // vertices of the format given to Prepare. For kUvFvf that is 4 * 28 = 112 bytes.
        ASSERT_EQ(element.SetVertices(device.Get(), 4, reinterpret_cast<const BYTE*>(vertices.data())), 1);
        // WORD matches the D3DFMT_INDEX16 given to Prepare. Vertices 1 and 2 each occur twice,
        // which lets a test notice work done per index instead of per vertex.
        const WORD indices[] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(element.SetSubset(device.Get(), 0, 2, indices, nullptr, nullptr), 1);
    }

    D3D9TestDevice device;
};

TEST_F(RenderElementTest, TwoChannelsMoveTheirCoordinateSetOncePerVertex)
{
    CRenderElementEx element;
    EXPECT_FLOAT_EQ(element.extra, 1.0f);
    std::vector<float> vertices;
    for (int i = 0; i < 4; ++i)
        vertices.insert(vertices.end(), {static_cast<float>(i), 0, 0, 0, 0, 0.5f, 0.5f});
    Fill(element, kUvFvf, vertices);
    EXPECT_EQ(element.Subsets()[0].material, &DefaultSubsetMaterial());
    // Channel 0 moves the first pair. A step of 0.5 adds 0.25 * 0.5 = 0.125 to u0 and 0.5 * 0.5 =
    // 0.25 to v0.
    const SceneCommand scroll{1, 1000, 0, 0, {0.25f, 0.5f, 0, 0, 0, 0}};
    // Channel 1 moves the second pair from its start at 0.5: u1 becomes 0.5 + 1 * 0.5 = 1.0 and v1
    // becomes 0.5 - 2 * 0.5 = -0.5.
    const SceneCommand speed{2, 1000, 0, 0, {1, 1, -2, -2, 0, 0}};
    ASSERT_EQ(element.SetSubsetScript(0, 0, 1, &scroll), 1);
    ASSERT_EQ(element.SetSubsetScript(0, 1, 1, &speed), 1);
    // Prepare made one subset, and a subset has channels 0 and 1, so channel 2 and subset 1 are
    // both refused with 0.
    EXPECT_EQ(element.SetSubsetScript(0, 2, 1, &speed), 0);
    EXPECT_EQ(element.SetSubsetScript(1, 0, 1, &speed), 0);

    element.StepTextureAnimation(0.5f);
    // A shared vertex moved once per index would show u0 = 0.25 at vertices 1 and 2. The x check
    // shows that the position bytes stay as they were.
    for (size_t v = 0; v < 4; ++v) {
        const UvVertex vertex = At(element, v);
        EXPECT_FLOAT_EQ(vertex.x, static_cast<float>(v));
        EXPECT_FLOAT_EQ(vertex.u0, 0.125f) << v;
        EXPECT_FLOAT_EQ(vertex.v0, 0.25f) << v;
        EXPECT_FLOAT_EQ(vertex.u1, 1.0f) << v;
        EXPECT_FLOAT_EQ(vertex.v1, -0.5f) << v;
    }
    // Clearing channel 1 must not stop channel 0: u0 goes on from 0.125 to 0.25, while u1 keeps
    // its 1.0.
    element.ClearSubsetScripts(0, 1);
    element.StepTextureAnimation(0.5f);
    EXPECT_FLOAT_EQ(At(element, 3).u0, 0.25f);
    EXPECT_FLOAT_EQ(At(element, 3).u1, 1.0f);
}

TEST_F(RenderElementTest, AChannelWithoutItsCoordinateSetLeavesTheVertexAlone)
{
    // Position, colour and one pair: the second channel has no set to move.
    CRenderElementEx element;
    std::vector<float> vertices;
    for (int i = 0; i < 4; ++i) {
        float colour = 0;
        const DWORD white = 0xFFFFFFFF;
        // The colour travels in a float vector, so its bits are copied. A conversion would store
        // the number's value and give other bytes.
        std::memcpy(&colour, &white, 4);
        vertices.insert(vertices.end(), {static_cast<float>(i), 0, 0, colour, 0, 0});
    }
    Fill(element, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, vertices);
    const SceneCommand scroll{1, 1000, 0, 0, {1, 1, 0, 0, 0, 0}};
    ASSERT_EQ(element.SetSubsetScript(0, 1, 1, &scroll), 1);
    const std::vector<BYTE> before = element.Vertices();
    element.StepTextureAnimation(0.5f);
    EXPECT_EQ(element.Vertices(), before);

    SetMeshVertexAlpha(element, 0x40);
    // A vertex here takes 12 bytes of position, 4 of colour and 8 of texture coordinates, 24 in
    // all. The colour is little-endian, so red is byte 14 and alpha byte 15; the next vertex has
    // its alpha at 24 + 15 = 39.
    EXPECT_EQ(element.Vertices()[15], 0x40);
    EXPECT_EQ(element.Vertices()[14], 0xFF);
    EXPECT_EQ(element.Vertices()[24 + 15], 0x40);
}

TEST_F(RenderElementTest, TrianglesReachingTheScreenStayVisible)
{
    // Identity view and projection: positions are already in projected space.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    struct Case {
        const char* what;
        std::vector<float> corners;
        DWORD visible;
    };
    // The first two cases put the limit for x between 1.19 and 1.3, a little outside the screen
    // edge at 1. The third has no corner on the screen, yet the triangle covers its middle, so
    // looking at corners alone would wrongly drop it.
    const Case cases[] = {
        {"one corner just inside the margin", {1.19f, 0, 0, 3, 0, 0, 3, 1, 0}, 1},
        {"all corners past it", {1.3f, 0, 0, 1.4f, 0, 0, 1.3f, 0.2f, 0}, 0},
        {"corners round the screen", {-3, -3, 0, 3, -3, 0, 0, 3, 0}, 1},
    };
    for (const Case& c : cases) {
        CRenderElementEx element;
        ASSERT_EQ(element.Prepare(1, D3DFVF_XYZ, D3DFMT_INDEX16), 1);
        ASSERT_EQ(element.SetVertices(device.Get(), 3, reinterpret_cast<const BYTE*>(c.corners.data())), 1);
        const WORD indices[] = {0, 1, 2};
        ASSERT_EQ(element.SetSubset(device.Get(), 0, 1, indices, nullptr, nullptr), 1);
        ASSERT_EQ(element.UpdateVisibility(device.Get(), nullptr), S_OK);
        EXPECT_EQ(element.Subsets()[0].visibleCount, c.visible) << c.what;
    }
    CRenderElementEx element;
    EXPECT_EQ(element.UpdateVisibility(nullptr, nullptr), E_INVALIDARG);
}

// The buffers follow the working copies: vertices the animation moved or a caller changed reach the
// vertex buffer at the next upload, and the whole index list comes back after the visible one was drawn.
TEST_F(RenderElementTest, UploadsBringTheBuffersToTheWorkingCopies)
{
    CRenderElementEx element;
    std::vector<float> vertices;
    for (int i = 0; i < 4; ++i)
        vertices.insert(vertices.end(), {static_cast<float>(i), 0, 0, 0, 0, 0, 0});
    Fill(element, kUvFvf, vertices);
    // Takes vertex and index buffers alike. A failed lock gives an empty vector, so the comparison
    // fails instead of reading through a null pointer.
    const auto bytesOf = [](auto* buffer, UINT size) {
        void* locked = nullptr;
        std::vector<BYTE> bytes;
        if (SUCCEEDED(buffer->Lock(0, size, &locked, D3DLOCK_READONLY))) {
            bytes.assign(static_cast<const BYTE*>(locked), static_cast<const BYTE*>(locked) + size);
            buffer->Unlock();
        }
        return bytes;
    };
    const UINT vertexBytes = 4 * sizeof(UvVertex);
    const auto buffered = [&] { return bytesOf(element.VertexBuffer(), vertexBytes); };
    const auto bufferedIndices = [&] {
        const std::vector<BYTE> bytes = bytesOf(element.Subsets()[0].indexBuffer.Get(), 12);
        std::vector<WORD> indices(6);
        std::memcpy(indices.data(), bytes.data(), std::min<size_t>(bytes.size(), 12));
        return indices;
    };
    // The const reference picks the read-only Vertices(), so comparing does not go through the
    // access a caller uses to change vertices.
    const CRenderElementEx& view = element;
    EXPECT_EQ(buffered(), view.Vertices());

    const SceneCommand scroll{1, 1000, 0, 0, {0.25f, 0.5f, 0, 0, 0, 0}};
    ASSERT_EQ(element.SetSubsetScript(0, 0, 1, &scroll), 1);
    element.StepTextureAnimation(0.5f);
    ASSERT_EQ(element.UploadVertices(), 1);
    EXPECT_EQ(buffered(), view.Vertices()) << "after the animation";
    // The byte was 0, the lowest byte of x = 0.0f, so a skipped upload leaves a visible
    // difference.
    element.Vertices()[0] = 0x7F;
    ASSERT_EQ(element.UploadVertices(), 1);
    EXPECT_EQ(buffered(), view.Vertices()) << "after a change through Vertices()";

    const std::vector<WORD> all = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(element.UploadIndices(0), 1);
    EXPECT_EQ(bufferedIndices(), all);
    SRenderSubset& subset = element.Subsets()[0];
    // Stands in for a visibility pass: just the second triangle is kept, and one triangle means
    // three indices.
    subset.visibleIndices = {2, 1, 3};
    subset.visibleCount = 1;
    ASSERT_EQ(element.UploadVisibleIndices(0), 1);
    const std::vector<WORD> visible = bufferedIndices();
    // The visible list fills the first three of six places; what the rest of the buffer holds is
    // left open.
    EXPECT_EQ(std::vector<WORD>(visible.begin(), visible.begin() + 3), std::vector<WORD>({2, 1, 3}));
    ASSERT_EQ(element.UploadIndices(0), 1);
    EXPECT_EQ(bufferedIndices(), all) << "after the visible list";
}

}  // namespace
