/*
 * Takes a device from creation to Present: it clears a 64 x 32 back buffer, draws one red quad in
 * screen coordinates and reads the pixels back after each of the two steps.
 */
#include <gtest/gtest.h>

#include "support/D3D9TestDevice.h"

namespace {

struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};

TEST(DeviceSmokeTest, ClearAndQuad)
{
    D3D9TestDevice device(64, 32);
    ASSERT_EQ(device.Result(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), D3D_OK);
    auto pixels = device.BackBuffer();
    ASSERT_EQ(pixels.size(), 64u * 32u);
    EXPECT_EQ(pixels[0], 0xFF102030u);

    // Pixel centres lie at whole coordinates, so edges at -0.5 and 9.5 cover pixels 0 to 9
    // exactly; pixel 10 of the first row and of the first column must keep the clear colour.
    const Vertex quad[] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0}, {9.5f, -0.5f, 0, 1, 0xFFFF0000, 1, 0},
        {-0.5f, 9.5f, 0, 1, 0xFFFF0000, 0, 1},  {9.5f, 9.5f, 0, 1, 0xFFFF0000, 1, 1},
    };
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    pixels = device.BackBuffer();
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[9 * 64 + 9], 0xFFFF0000u);
    EXPECT_EQ(pixels[10], 0xFF102030u);
    EXPECT_EQ(pixels[10 * 64], 0xFF102030u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace
