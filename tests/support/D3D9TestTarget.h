#pragma once
// An A8R8G8B8 render target that a test device draws into while it lives, so that
// tests can read the alpha the draws leave; the back buffer is the target again after it.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"

class D3D9TestTarget {
public:
    D3D9TestTarget(IDirect3DDevice9* device, UINT width, UINT height) : m_device(device)
    {
        EXPECT_EQ(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        &m_texture, nullptr),
                  D3D_OK);
        if (!m_texture)
            return;
        m_texture->GetSurfaceLevel(0, &m_surface);
        EXPECT_EQ(device->SetRenderTarget(0, m_surface), D3D_OK);
    }
    ~D3D9TestTarget()
    {
        IDirect3DSurface9* backBuffer = nullptr;
        m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        m_device->SetRenderTarget(0, backBuffer);
        backBuffer->Release();
        if (m_surface)
            m_surface->Release();
        if (m_texture)
            m_texture->Release();
    }
    D3D9TestTarget(const D3D9TestTarget&) = delete;
    D3D9TestTarget& operator=(const D3D9TestTarget&) = delete;

    bool Ready() const { return m_surface != nullptr; }

    std::vector<DWORD> Pixels() const
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadSurface(m_surface, pixels), D3D_OK);
        return pixels;
    }

private:
    IDirect3DDevice9* m_device;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DSurface9* m_surface = nullptr;
};
