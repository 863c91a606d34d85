#pragma once
// A Direct3D 9 device on a hidden window for tests, with the game's presentation
// parameters (windowed, no vertical sync, D16 depth, lockable back buffer).

#include <gtest/gtest.h>

#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/D3D9/StandInWindow.h"

class D3D9TestDevice {
public:
    explicit D3D9TestDevice(UINT width = 800, UINT height = 600)
    {
        m_window = CreateStandInWindow(static_cast<int>(width), static_cast<int>(height));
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
        DestroyStandInWindow(m_window);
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
    D3DPRESENT_PARAMETERS& Parameters() { return m_parameters; }

    std::vector<DWORD> BackBuffer() const
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(m_device, pixels), D3D_OK);
        return pixels;
    }

private:
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
    HRESULT m_result = E_FAIL;
};
