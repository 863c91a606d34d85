#pragma once
// A Direct3D 9 device on a headless window for tests, with the game's presentation
// parameters (windowed, no vertical sync, D16 depth, lockable back buffer) and a
// back buffer of the given size.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/RecordingWindow.h"

// The device lets go of what the draws left bound (textures, vertices, indices), which would keep it alive.
inline void UnbindDrawResources(IDirect3DDevice9* const device)
{
    for (DWORD stage = 0; stage < 2; ++stage)
        device->SetTexture(stage, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
}

class D3D9TestDevice {
public:
    explicit D3D9TestDevice(UINT width = 800, UINT height = 600)
    {
        m_window = m_recording.handle;
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_window || !m_direct3d)
            return;
        m_parameters = GameParameters(width, height);
        m_parameters.hDeviceWindow = m_window;
        m_result = m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                                            &m_parameters, &m_device);
    }
    ~D3D9TestDevice()
    {
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u) << "the test left references on the device";
        }
        if (m_direct3d)
            m_direct3d->Release();
    }
    D3D9TestDevice(const D3D9TestDevice&) = delete;
    D3D9TestDevice& operator=(const D3D9TestDevice&) = delete;

    static D3DPRESENT_PARAMETERS GameParameters(UINT width, UINT height)
    {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_UNKNOWN;
        parameters.BackBufferCount = 0;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return parameters;
    }

    HRESULT Result() const { return m_result; }
    IDirect3DDevice9* operator->() const { return m_device; }
    IDirect3DDevice9* Get() const { return m_device; }
    IDirect3D9* Direct3D() const { return m_direct3d; }
    HWND Window() const { return m_window; }
    RecordingWindow& Recording() { return m_recording; }
    D3DPRESENT_PARAMETERS& Parameters() { return m_parameters; }

    std::vector<DWORD> BackBuffer() const
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(m_device, pixels), D3D_OK);
        return pixels;
    }

private:
    RecordingWindow m_recording;
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
    HRESULT m_result = E_FAIL;
};

// A pre-transformed vertex as the game's sprites use it (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1).
struct TestVertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};
constexpr DWORD kTestVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Draws a quad over the pixels (x, y) to (x + w, y + h) the way the game does,
// corners half a pixel up and left, texture coordinates 0 to (u, v), at depth z.
inline HRESULT DrawTestQuad(IDirect3DDevice9* device, float x, float y, float w, float h, DWORD diffuse,
                            float u = 1.0f, float v = 1.0f, float offset = -0.5f, float z = 0.0f)
{
    const float left = x + offset, top = y + offset, right = x + w + offset, bottom = y + h + offset;
    const TestVertex quad[6] = {
        {left, top, z, 1, diffuse, 0, 0},     {right, top, z, 1, diffuse, u, 0}, {left, bottom, z, 1, diffuse, 0, v},
        {right, top, z, 1, diffuse, u, 0},    {right, bottom, z, 1, diffuse, u, v},
        {left, bottom, z, 1, diffuse, 0, v},
    };
    device->SetFVF(kTestVertexFvf);
    HRESULT hr = device->BeginScene();
    if (FAILED(hr))
        return hr;
    hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(TestVertex));
    device->EndScene();
    return hr;
}

// Writes level 0 of an A8R8G8B8 texture in system memory through one lock of the
// rectangle; `texel` gets the coordinates within the rectangle.
inline void WriteTexels(IDirect3DTexture9* texture, const RECT& rect, const std::function<DWORD(UINT, UINT)>& texel,
                        DWORD flags = 0)
{
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, flags), D3D_OK);
    for (LONG y = 0; y < rect.bottom - rect.top; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (LONG x = 0; x < rect.right - rect.left; ++x)
            row[x] = texel(static_cast<UINT>(x), static_cast<UINT>(y));
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
}

// Level 0 of a texture in any pool as A8R8G8B8 values, rows top-down.
inline std::vector<DWORD> ReadTexels(IDirect3DTexture9* texture)
{
    IDirect3DSurface9* level = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    std::vector<DWORD> argb;
    if (level) {
        EXPECT_EQ(D3D9ReadSurface(level, argb), D3D_OK);
        level->Release();
    }
    return argb;
}

// A square A8R8G8B8 texture in video memory with the given texels (rows top-down),
// uploaded from system memory as the game uploads its pictures.
inline IDirect3DTexture9* MakeTestTexture(IDirect3DDevice9* device, UINT size, const std::vector<DWORD>& texels)
{
    IDirect3DTexture9* source = nullptr;
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr), D3D_OK);
    EXPECT_EQ(device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    if (!source || !texture)
        return nullptr;
    const LONG edge = static_cast<LONG>(size);
    WriteTexels(source, RECT{0, 0, edge, edge}, [&](UINT x, UINT y) { return texels[y * size + x]; });
    EXPECT_EQ(device->UpdateTexture(source, texture), D3D_OK);
    source->Release();
    return texture;
}
