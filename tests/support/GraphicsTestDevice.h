#pragma once
// A graphics object with its device on a headless window whose class brush is
// the stock black brush, as the main window's is, made from the choices start-up
// passes (windowed, no vertical sync, 800 x 600 unless told otherwise). It
// drives its own graphics object or, when given one, that (the program's).

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Gdi/GdiObjects.h"
#include "Platform/Window/Window.h"
#include "support/D3D9TestDevice.h"

struct GraphicsTestOptions {
    UINT width = 800;
    UINT height = 600;
    D3DFORMAT fullScreenFormat = D3DFMT_X8R8G8B8;
    D3DFORMAT textureFormat = D3DFMT_A8R8G8B8;
    UINT textureFilter = 1;
    bool mipmaps = true;
};

class GraphicsTestDevice {
public:
    static constexpr DWORD kWindowedStyle = 0x02CB0000;
    static constexpr DWORD kFullScreenStyle = 0x82000000;

    explicit GraphicsTestDevice(const GraphicsTestOptions& options = {}, CGraphics* target = nullptr)
        : graphics(target ? *target : m_own), m_options(options)
    {
        RegisterOnce();
        window = CreateWindowExA(0, kClassName, "Graphics", kWindowedStyle, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        graphics.SetWindowStyles(CGraphics::MODE_WINDOWED, kWindowedStyle, 0);
        graphics.SetWindowStyles(CGraphics::MODE_FULLSCREEN, kFullScreenStyle, WS_EX_TOPMOST);
    }
    ~GraphicsTestDevice()
    {
        graphics.DestroyDevice();
        if (direct3d)
            direct3d->Release();
        if (IsWindow(window))
            DestroyWindow(window);
    }
    GraphicsTestDevice(const GraphicsTestDevice&) = delete;
    GraphicsTestDevice& operator=(const GraphicsTestDevice&) = delete;

    HRESULT Create()
    {
        parameters = D3D9TestDevice::GameParameters(m_options.width, m_options.height);
        parameters.hDeviceWindow = window;
        SCreateDeviceParam param;
        param.direct3d = direct3d;
        param.focusWindow = window;
        param.behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        param.parameters = &parameters;
        param.fullScreenFormat = m_options.fullScreenFormat;
        param.defaultTextureFormat = m_options.textureFormat;
        param.textureFilter = m_options.textureFilter;
        param.mipmapsAllowed = m_options.mipmaps;
        return graphics.CreateDevice(param);
    }

    IDirect3DDevice9* Device() const { return graphics.GetDevice(); }
    // A8R8G8B8 rows of the back buffer.
    std::vector<DWORD> BackBuffer() const
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(Device(), pixels), D3D_OK);
        return pixels;
    }

    // Loses the device and lets it be reset, as a switch away from the program does.
    void LoseDevice() const
    {
        D3D9LoseDevice(Device());
        D3D9AllowReset(Device());
    }

    // Runs the call on a thread other than the device's.
    template <class Call>
    static void OnOtherThread(Call call)
    {
        std::thread other(call);
        other.join();
    }

private:
    CGraphics m_own;

public:
    CGraphics& graphics;
    HWND window = nullptr;
    IDirect3D9* direct3d = nullptr;
    D3DPRESENT_PARAMETERS parameters{};

private:
    static constexpr LPCSTR kClassName = "GraphicsTestWindow";

    static void RegisterOnce()
    {
        static const ATOM atom = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = WNDCLASSEXA_SIZE;
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            windowClass.lpszClassName = kClassName;
            return RegisterClassExA(&windowClass);
        }();
        EXPECT_NE(atom, 0);
    }

    GraphicsTestOptions m_options;
};
