#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <thread>

#include "support/ComPtr.h"
#include "support/D3D9TestDevice.h"

namespace {

// Render states and stage states with their Direct3D 9 defaults, as a device with
// a depth buffer starts.
struct StateDefault {
    DWORD state;
    DWORD value;
};

const StateDefault kRenderDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_FOGEND, std::bit_cast<DWORD>(1.0f)},
    {D3DRS_FOGDENSITY, std::bit_cast<DWORD>(1.0f)},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_POINTSIZE_MAX, std::bit_cast<DWORD>(64.0f)},
    {D3DRS_COLORWRITEENABLE, 0xF},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

void ExpectDefaultStates(IDirect3DDevice9* device)
{
    DWORD value = 0;
    for (const StateDefault& d : kRenderDefaults) {
        ASSERT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(d.state), &value), D3D_OK);
        EXPECT_EQ(value, d.value) << "render state " << d.state;
    }
    const StateDefault stage0[] = {{D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                                   {D3DTSS_COLORARG2, D3DTA_CURRENT}, {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                                   {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_TEXCOORDINDEX, 0}};
    for (const StateDefault& d : stage0) {
        device->GetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(d.state), &value);
        EXPECT_EQ(value, d.value) << "stage 0 state " << d.state;
    }
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    device->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 1u);
    const StateDefault sampler[] = {{D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
                                    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
                                    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MAXANISOTROPY, 1}};
    for (const StateDefault& d : sampler) {
        device->GetSamplerState(1, static_cast<D3DSAMPLERSTATETYPE>(d.state), &value);
        EXPECT_EQ(value, d.value) << "sampler state " << d.state;
    }
    IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    device->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
    D3DMATRIX world{};
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world._11, 1.0f);
    EXPECT_EQ(world._41, 0.0f);
}

TEST(DeviceTest, StartsWithTheDirect3DDefaults)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ExpectDefaultStates(device.Get());
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 48u);
    // The windowed back buffer takes the desktop format; one back buffer.
    EXPECT_EQ(device.Parameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(device.Parameters().BackBufferCount, 1u);
    DWORD value = 0;
    EXPECT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(6), &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(210), 0), D3DERR_INVALIDCALL);
}

// Every state the device keeps, set to a value other than its default.
void ChangeEverything(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    for (DWORD state = 0; state < 256; ++state)
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), state * 7 + 3);
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (DWORD type = 1; type <= 32; ++type)
            device->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), stage * 100 + type);
    }
    for (DWORD sampler = 0; sampler < 16; ++sampler) {
        for (DWORD type = 1; type <= 13; ++type)
            device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), sampler * 50 + type + 9);
    }
    D3DMATRIX m{};
    m._11 = 2.0f;
    m._43 = 5.0f;
    for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0, D3DTS_TEXTURE7})
        device->SetTransform(t, &m);
    const D3DVIEWPORT9 viewport{4, 5, 20, 10, 0.25f, 0.75f};
    device->SetViewport(&viewport);
    D3DMATERIAL9 material{};
    material.Power = 3.0f;
    device->SetMaterial(&material);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetTexture(1, texture);
}

TEST(DeviceTest, StateBlockCapturesAndRestoresEveryState)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr), D3D_OK);
    ComPtr<IDirect3DStateBlock9> defaults;
    ComPtr<IDirect3DStateBlock9> changed;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, defaults.Out()), D3D_OK);
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, changed.Out()), D3D_OK);
    ChangeEverything(device.Get(), texture);
    ASSERT_EQ(changed->Capture(), D3D_OK);

    ASSERT_EQ(defaults->Apply(), D3D_OK);
    ExpectDefaultStates(device.Get());
    ASSERT_EQ(changed->Apply(), D3D_OK);

    DWORD value = 0;
    for (DWORD state = 0; state < 256; ++state) {
        if (device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value) == D3D_OK) {
            EXPECT_EQ(value, state * 7 + 3) << "render state " << state;
        }
    }
    int stageStates = 0;
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (DWORD type = 1; type <= 32; ++type) {
            if (device->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &value) == D3D_OK) {
                EXPECT_EQ(value, stage * 100 + type) << "stage " << stage << " state " << type;
                ++stageStates;
            }
        }
    }
    EXPECT_EQ(stageStates, 8 * 18);
    for (DWORD sampler = 0; sampler < 16; ++sampler) {
        for (DWORD type = 1; type <= 13; ++type) {
            device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), &value);
            EXPECT_EQ(value, sampler * 50 + type + 9);
        }
    }
    D3DMATRIX m{};
    device->GetTransform(D3DTS_TEXTURE7, &m);
    EXPECT_EQ(m._11, 2.0f);
    EXPECT_EQ(m._43, 5.0f);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 4u);
    EXPECT_EQ(viewport.MaxZ, 0.75f);
    D3DMATERIAL9 material{};
    device->GetMaterial(&material);
    EXPECT_EQ(material.Power, 3.0f);
    device->GetFVF(&value);
    EXPECT_EQ(value, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ComPtr<IDirect3DBaseTexture9> bound;
    device->GetTexture(1, bound.Out());
    EXPECT_EQ(bound, texture);
    bound.Reset();

    defaults->Apply();
    changed.Reset();
    defaults.Reset();
    texture.Reset();
}

TEST(DeviceTest, LossAndResetBringBackTheDefaults)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr), D3D_OK);
    ComPtr<IDirect3DTexture9> kept;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kept.Out(), nullptr), D3D_OK);
    ChangeEverything(device.Get(), nullptr);

    D3D9LoseDevice(device.Get());
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_DEVICELOST);
    // Drawing on a lost device does nothing and succeeds.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);

    D3D9AllowReset(device.Get());
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Video-memory resources must go before a reset; system memory stays.
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_INVALIDCALL);
    texture.Reset();
    ComPtr<IDirect3DSurface9> backBuffer;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out());
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_INVALIDCALL);
    backBuffer.Reset();

    D3D9FailNextResets(device.Get(), 2, D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_DEVICELOST);
    D3D9AllowReset(device.Get());
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_DEVICELOST);
    D3D9AllowReset(device.Get());
    ASSERT_EQ(device->Reset(&device.Parameters()), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    ExpectDefaultStates(device.Get());
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 64u);

    // The device draws again.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device.BackBuffer()[10], 0xFF00FF00u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    kept.Reset();
}

TEST(DeviceTest, AResetThatCannotMakeItsSwapChainFailsAndKeepsTheOldOne)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9SetVideoMemory(device.Get(), 1u << 20);
    D3DPRESENT_PARAMETERS parameters = D3D9TestDevice::GameParameters(1024, 1024);  // 4 MB
    EXPECT_EQ(device->Reset(&parameters), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ComPtr<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    backBuffer.Reset();
    ASSERT_EQ(device->Reset(&device.Parameters()), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST(DeviceTest, ResetSwitchesSizeAndFormat)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = D3D9TestDevice::GameParameters(32, 16);
    parameters.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    ComPtr<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    backBuffer.Reset();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(device.BackBuffer()[0], 0xFFFF0000u);
}

TEST(DeviceTest, RunsOutOfVideoMemoryWhenTold)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9SetVideoMemory(device.Get(), 3u << 20);
    EXPECT_EQ(device->GetAvailableTextureMem(), 3u << 20);
    ComPtr<IDirect3DTexture9> first;
    ComPtr<IDirect3DTexture9> second;
    ComPtr<IDirect3DTexture9> system;
    // 512 x 512 x 4 bytes is one megabyte.
    ASSERT_EQ(device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, first.Out(), nullptr), D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), 2u << 20);
    EXPECT_EQ(device->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, second.Out(), nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(device->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, system.Out(), nullptr), D3D_OK);
    first.Reset();
    EXPECT_EQ(device->GetAvailableTextureMem(), 3u << 20);
    system.Reset();
}

TEST(DeviceTest, RecordsTheCallsItReceives)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9RecordCalls(device.Get(), true);
    device->SetRenderState(D3DRS_ALPHAREF, 77);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    ASSERT_EQ(DrawTestQuad(device.Get(), 1, 2, 3, 4, 0x80FFFFFF), D3D_OK);
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Get());
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, D3D9CallKind::SetRenderState);
    EXPECT_EQ(calls[0].state, static_cast<DWORD>(D3DRS_ALPHAREF));
    EXPECT_EQ(calls[0].value, 77u);
    EXPECT_EQ(calls[1].stage, 1u);
    EXPECT_EQ(calls[2].kind, D3D9CallKind::SetFVF);
    EXPECT_EQ(calls[3].kind, D3D9CallKind::BeginScene);
    const D3D9Call& draw = calls[4];
    EXPECT_EQ(draw.kind, D3D9CallKind::Draw);
    EXPECT_EQ(draw.primitive, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.fvf, kTestVertexFvf);
    ASSERT_EQ(draw.vertices.size(), 6 * sizeof(TestVertex));
    TestVertex last{};
    std::memcpy(&last, draw.vertices.data() + 5 * sizeof(TestVertex), sizeof last);
    EXPECT_EQ(last.x, 0.5f);
    EXPECT_EQ(last.y, 5.5f);
    EXPECT_EQ(last.diffuse, 0x80FFFFFFu);
    EXPECT_EQ(calls[5].kind, D3D9CallKind::EndScene);
    D3D9RecordCalls(device.Get(), false);
}

TEST(DeviceTest, RenderTargetsViewportsAndCopies)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(),
                                    nullptr),
              D3D_OK);
    ComPtr<IDirect3DSurface9> level;
    ComPtr<IDirect3DSurface9> backBuffer;
    texture->GetSurfaceLevel(0, level.Out());
    device->GetRenderTarget(0, backBuffer.Out());

    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 32u);
    const D3DVIEWPORT9 tooBig{0, 0, 64, 48, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&tooBig), D3DERR_INVALIDCALL);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    const RECT square{8, 8, 16, 16};
    ASSERT_EQ(device->ColorFill(level, &square, 0xFFFFFF00), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);

    // The copy of the render target lands at (20, 10) of the back buffer.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const RECT whole{0, 0, 32, 32}, place{20, 10, 52, 42};
    ASSERT_EQ(device->StretchRect(level, &whole, backBuffer, &place, D3DTEXF_NONE), D3D_OK);
    const std::vector<DWORD> pixels = device.BackBuffer();
    EXPECT_EQ(pixels[10 * 64 + 20], 0xFF0000FFu);
    EXPECT_EQ(pixels[(10 + 9) * 64 + 20 + 9], 0xFFFFFF00u);
    EXPECT_EQ(pixels[9 * 64 + 20], 0xFF000000u);
    EXPECT_EQ(device->StretchRect(level, nullptr, level, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);

    // Drawing outside a scene is refused.
    const TestVertex point{0, 0, 0, 1, 0, 0, 0};
    device->SetFVF(kTestVertexFvf);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3DERR_INVALIDCALL);

    backBuffer.Reset();
    level.Reset();
    texture.Reset();
}

// The worker thread makes and fills system-memory textures and may upload them;
// the device's thread draws them.
TEST(DeviceTest, ResourcesComeFromAnyThread)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> source;
    ComPtr<IDirect3DTexture9> texture;
    HRESULT present = D3D_OK, clear = D3D_OK;
    std::thread worker([&] {
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.Out(), nullptr);
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr);
        WriteTexels(source, RECT{0, 0, 4, 4}, [](UINT, UINT) { return 0xFF804020u; });
        device->UpdateTexture(source, texture);
        present = device->Present(nullptr, nullptr, nullptr, nullptr);
        clear = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    });
    worker.join();
    EXPECT_EQ(present, D3DERR_INVALIDCALL);
    EXPECT_EQ(clear, D3DERR_INVALIDCALL);
    ASSERT_TRUE(source && texture);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, 4, 4, 0xFFFFFFFF), D3D_OK);
    device->SetTexture(0, nullptr);
    EXPECT_EQ(device.BackBuffer()[2 * 16 + 2], 0xFF804020u);
    std::thread([&] { texture.Reset(); }).join();
    source.Reset();
}

}  // namespace
