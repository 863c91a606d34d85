/*
 * Tests two D3DX helpers that write pixels: one fills a texture through a callback, the other
 * copies a surface and converts its format. Each test starts from known colours, calls the helper,
 * reads the result back and compares packed texels worked out by hand.
 */
#include <gtest/gtest.h>

#include "Platform/D3D9/D3DX9.h"
#include "support/ComPtr.h"
#include "support/D3D9TestDevice.h"

namespace {

void Constant(D3DXVECTOR4* out, const D3DXVECTOR2*, const D3DXVECTOR2*, void* data)
{
    *out = *static_cast<const D3DXVECTOR4*>(data);
}

// Red and green carry the texel centre and blue the texel width, so a stored value tells what the
// callback was given.
void TexelCentre(D3DXVECTOR4* out, const D3DXVECTOR2* coord, const D3DXVECTOR2* size, void*)
{
    *out = D3DXVECTOR4{coord->x, coord->y, size->x, 1.0f};
}

TEST(D3DXTextureTest, FillTextureFillsEveryLevelInAnyPool)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> video;
    ComPtr<IDirect3DTexture9> system;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, video.Out(), nullptr), D3D_OK);
    // Zero levels asks for the full chain 8, 4, 2, 1, so level 3 is the 1 x 1 level checked below.
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_SYSTEMMEM, system.Out(), nullptr), D3D_OK);
    // 0x80 / 255 as the graphics layer computes it comes back as 0x80.
    D3DXVECTOR4 colour{0x80 * 0.003921569f, 1.0f, 0.0f, 0.2f};
    ASSERT_EQ(D3DXFillTexture(video, Constant, &colour), D3D_OK);
    const std::vector<DWORD> argb = ReadTexels(video);
    EXPECT_EQ(argb[0], 0x3380FF00u);
    EXPECT_EQ(argb[63], 0x3380FF00u);

    ASSERT_EQ(D3DXFillTexture(system, TexelCentre, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    // A4R4G4B4 has alpha in the top four bits: 0.5 * 15 = 7.5 is stored as 8, and 1.0 as 15, hence
    // F88F.
    ASSERT_EQ(system->LockRect(3, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The 1 x 1 level: centre (0.5, 0.5), texel size 1.
    EXPECT_EQ(*static_cast<WORD*>(locked.pBits), 0xF88Fu);
    system->UnlockRect(3);
    ASSERT_EQ(system->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Texel (7, 0) of 8: centre (0.9375, 0.0625), texel size 0.125: red 14, green 1, blue 2.
    EXPECT_EQ(static_cast<WORD*>(locked.pBits)[7], 0xFE12u);
    system->UnlockRect(0);
    system.Reset();
    video.Reset();
}

TEST(D3DXTextureTest, LoadSurfaceFromTheBackBuffer)
{
    D3D9TestDevice device(32, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3060F0, 1.0f, 0);
    // The right and bottom edges are exclusive: pixel 3 of the first row is the last red one and
    // pixel 4 keeps the first clear colour.
    const D3DRECT corner{0, 0, 4, 2};
    device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ComPtr<IDirect3DSurface9> backBuffer;
    ComPtr<IDirect3DSurface9> copy;
    ComPtr<IDirect3DSurface9> small;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, copy.Out(), nullptr), D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 16, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, small.Out(), nullptr), D3D_OK);

    ASSERT_EQ(D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, backBuffer, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<DWORD*>(locked.pBits)[3] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(static_cast<DWORD*>(locked.pBits)[4] & 0xFFFFFF, 0x3060F0u);
    copy->UnlockRect();

    // Into another format, channel by channel.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(small, nullptr, nullptr, backBuffer, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(small->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<WORD*>(locked.pBits)[0], 0xF800u);
    // The red of the clear colour is 0x30 = 48, and 48 * 31 / 255 = 5.8 is stored as 6 in five
    // bits.
    EXPECT_EQ((static_cast<WORD*>(locked.pBits)[5] >> 11) & 0x1F, 6u);
    small->UnlockRect();
    small.Reset();
    copy.Reset();
    backBuffer.Reset();
}

}  // namespace
