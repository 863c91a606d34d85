#pragma once
// The program's graphics object with its device on a headless window, as the
// game makes it (windowed, D16 depth, lockable back buffer, no vertical sync),
// for the benchmarks of paths that draw through it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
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
    HWND Window() const { return m_window; }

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

// A data file the benchmark writes for itself, its folders made.
inline void WriteBenchFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A video texture showing a pattern that changes every pixel, from a system-memory
// source of the same format; false when a step fails.
inline bool MakeBenchPicture(CSTexture& source, CVTexture& picture, UINT edge, UINT width, UINT height,
                             D3DFORMAT format)
{
    if (FAILED(source.Create(&g_Graphics, edge, format)) || FAILED(picture.Create(&g_Graphics, edge, 1, format, false)))
        return false;
    void* bits = nullptr;
    INT pitch = 0;
    if (FAILED(source.LockRect(0, nullptr, 0, &bits, &pitch)))
        return false;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(bits) + y * pitch)[x] = (x * 0x010203u) ^ (y * 0x030201u);
    source.UnlockRect(0);
    return SUCCEEDED(picture.SetSourceTexture(&source)) && SUCCEEDED(picture.Update(true));
}
