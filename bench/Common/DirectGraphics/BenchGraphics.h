#pragma once
// The program's graphics object with its device on a headless window, as the
// game makes it (windowed, D16 depth, lockable back buffer, no vertical sync),
// for the benchmarks of paths that draw through it.

#include <benchmark/benchmark.h>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "bench/Platform/D3D9/BenchDevice.h"

class BenchGraphics {
public:
    BenchGraphics(const char* name, UINT width, UINT height)
    {
        m_window = CreateBenchWindow(name, static_cast<int>(width), static_cast<int>(height));
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_window || !m_direct3d)
            return;
        D3DPRESENT_PARAMETERS parameters = BenchPresentParameters(m_window, width, height);
        SCreateDeviceParam param;
        param.direct3d = m_direct3d;
        param.focusWindow = m_window;
        param.behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        param.parameters = &parameters;
        param.fullScreenFormat = D3DFMT_X8R8G8B8;
        param.defaultTextureFormat = D3DFMT_X8R8G8B8;
        param.textureFilter = 1;
        param.mipmapsAllowed = true;
        m_ready = SUCCEEDED(g_Graphics.CreateDevice(param));
    }
    ~BenchGraphics()
    {
        g_Graphics.DestroyDevice();
        if (m_direct3d)
            m_direct3d->Release();
        if (m_window)
            DestroyWindow(m_window);
    }
    BenchGraphics(const BenchGraphics&) = delete;
    BenchGraphics& operator=(const BenchGraphics&) = delete;

    bool Ready() const { return m_ready; }

    // Present, then a one-pixel read of the back buffer that waits for the frame.
    static void PresentAndWait()
    {
        g_Graphics.Present(nullptr, nullptr, nullptr, nullptr);
        IDirect3DSurface9* backBuffer = nullptr;
        if (FAILED(g_Graphics.GetDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
            return;
        const RECT pixel{0, 0, 1, 1};
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(backBuffer->LockRect(&locked, &pixel, D3DLOCK_READONLY))) {
            benchmark::DoNotOptimize(*static_cast<DWORD*>(locked.pBits));
            backBuffer->UnlockRect();
        }
        backBuffer->Release();
    }

private:
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    bool m_ready = false;
};
