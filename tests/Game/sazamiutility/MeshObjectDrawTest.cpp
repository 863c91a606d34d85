// A procedural mesh drawn by its object, with fog, against the picture our
// renderer drew of it. HOSHIZUE_WRITE_GOLDEN=1 writes the picture anew.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/sazamiutility/MeshObject.h"
#include "Game/sazamiutility/SceneDrawList.h"
#include "support/ComPtr.h"
#include "support/GoldenPicture.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "support/D3D9TestDevice.h"

namespace {

constexpr UINT kWidth = 160;
constexpr UINT kHeight = 120;
constexpr int kTolerance = 8;

// The fields follow the order Direct3D reads for kMeshFvf: position, diffuse, one texture
// coordinate pair. That is 12 + 4 + 8 = 24 bytes with no padding, and a field moved or added here
// has to be matched in the format.
struct MeshVertex {
    float x, y, z;
    DWORD diffuse;
    float u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

TEST(MeshObjectDrawTest, AnOpaqueAndAnAdditiveSubsetWithFogMatchTheGoldenPicture)
{
    // A small back buffer keeps the picture small.
    D3D9TestDevice device(kWidth, kHeight);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    // Comes before the SetCachedRenderState calls below, which name no device and rely on the one
    // attached here.
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    {
        // Squares of four texels: at x = 5, y = 2 the sum 5 / 4 + 2 / 4 is 1, which is odd and
        // gives 0xFFE0C020.
        std::vector<DWORD> checker(16 * 16);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
                checker[y * 16 + x] = ((x / 4 + y / 4) % 2) ? 0xFFE0C020 : 0xFF2060E0;
        ComPtr<IDirect3DTexture9> texture;
        *texture.Out() = MakeTestTexture(device.Get(), 16, checker);
        ASSERT_NE(texture.Get(), nullptr);

        SceneMeshObject mesh;
        ASSERT_EQ(CreateMeshObjectSubsets(mesh, 2, kMeshFvf), S_OK);
        // A square leaning away from the eye, and a red band across it drawn additively.
        const MeshVertex vertices[] = {
            {-2, -1.5f, -1, 0xFFFFFFFF, 0, 1}, {2, -1.5f, -1, 0xFFFFFFFF, 1, 1},
            {-2, 1.5f, 3, 0xFFFFFFFF, 0, 0},   {2, 1.5f, 3, 0xFFFFFFFF, 1, 0},
            {-2.5f, -0.4f, -1.5f, 0xC0FF2020, 0, 0.5f}, {2.5f, -0.4f, -1.5f, 0xC0FF2020, 1, 0.5f},
            {-2.5f, 0.4f, -1.5f, 0x40FF2020, 0, 0.5f},  {2.5f, 0.4f, -1.5f, 0x40FF2020, 1, 0.5f},
        };
        ASSERT_EQ(SetMeshObjectVertices(mesh, 8, vertices), S_OK);
        ASSERT_EQ(AddMaterial(mesh.materials, "ground", 0x100, DefaultSceneMaterial(), "checker.png", nullptr), 1);
        mesh.materials.selected->textures[0] = texture.Get();
        // Taken before the next add moves selected on. The pointer is used after that add, so the
        // map has to keep its entries in place.
        const SceneMaterial* const ground = mesh.materials.selected;
        ASSERT_EQ(AddMaterial(mesh.materials, "glow", 0x20000 | 0x100 | 0x1, DefaultSceneMaterial(), "checker.png",
                              nullptr),
                  1);
        mesh.materials.selected->textures[0] = texture.Get();
        const SceneMaterial* const glow = mesh.materials.selected;
        // Both triangles run clockwise as seen from the eye at negative z (bottom left, top left,
        // bottom right), the facing that counterclockwise culling keeps.
        const WORD square[] = {0, 2, 1, 1, 2, 3};
        const WORD band[] = {4, 6, 5, 5, 6, 7};
        ASSERT_EQ(SetMeshObjectIndices(mesh, 0, 2, square, ground), S_OK);
        ASSERT_EQ(SetMeshObjectIndices(mesh, 1, 2, band, glow), S_OK);
        mesh.object.current.position = D3DXVECTOR3(0, 0, 2);

        D3DXMATRIX view;
        D3DXMATRIX projection;
        const D3DXVECTOR3 eye(0, 0, -3);
        const D3DXVECTOR3 at(0, 0, 2);
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        // A field of view of 45 degrees; the 4 / 3 aspect matches 160 by 120.
        D3DXMatrixPerspectiveFovLH(&projection, 0.785398f, 4.0f / 3.0f, 1, 50);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        SetCachedRenderState(D3DRS_LIGHTING, FALSE);
        SetCachedRenderState(D3DRS_ZENABLE, TRUE);
        SetCachedRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        SetCachedRenderState(D3DRS_FOGCOLOR, 0xFF506070);
        SetCachedRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        // With the object moved by 2, the square's near edge lies at z = 1, 4 from the eye at -3,
        // and its far edge at z = 5, a distance of 8. Linear fog thus leaves the near edge clear
        // and keeps (9 - 8) / (9 - 4) = 0.2 of the far edge's own colour.
        const float start = 4;
        const float end = 9;
        DWORD bits = 0;
        // Render states are DWORDs, and the fog distances are read back as float bits. A plain
        // cast would pass the integer 4, which is almost zero when read as a float.
        std::memcpy(&bits, &start, 4);
        SetCachedRenderState(D3DRS_FOGSTART, bits);
        std::memcpy(&bits, &end, 4);
        SetCachedRenderState(D3DRS_FOGEND, bits);
        SetCachedRenderState(D3DRS_FOGENABLE, TRUE);

        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101010, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        DWORD triangles = 0;
        EXPECT_EQ(DrawSceneNode(SceneDrawNode{nullptr, FALSE, &mesh.object}, nullptr, &triangles), S_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // Two subsets of two triangles, so both the square and the band were counted.
        EXPECT_EQ(triangles, 4u);
        const std::vector<DWORD> pixels = device.BackBuffer();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);

        EXPECT_TRUE(MatchesGoldenPicture("MeshObjectFog.ppm", ReduceToRgb(pixels, kWidth, {0, 0, kWidth, kHeight}, 1),
                                         kWidth, kHeight, kTolerance));

        // The device holds references to whatever is bound, so the texture and the mesh's buffers
        // are unbound before their owners go at the end of this block.
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
    }
    // Runs once the inner block has destroyed the mesh and the texture, and before the device
    // itself goes.
    ReleaseSceneStateBlock();
}

}  // namespace
