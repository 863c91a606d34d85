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

// A graphics object's device as the game asks for it (hardware vertex processing, multithreaded,
// linear filtering) on the window the parameters name; false when it cannot be made.
inline bool CreateGameDevice(CGraphics& graphics, IDirect3D9* direct3d, D3DPRESENT_PARAMETERS& parameters,
                             D3DFORMAT textureFormat, bool mipmaps)
{
    SCreateDeviceParam param;
    param.direct3d = direct3d;
    param.focusWindow = parameters.hDeviceWindow;
    param.behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
    param.parameters = &parameters;
    param.fullScreenFormat = D3DFMT_X8R8G8B8;
    param.defaultTextureFormat = textureFormat;
    param.textureFilter = 1;
    param.mipmapsAllowed = mipmaps;
    return SUCCEEDED(graphics.CreateDevice(param));
}

class BenchGraphics {
public:
    BenchGraphics(const char* name, UINT width, UINT height)
    {
        m_window = CreateBenchWindow(name, static_cast<int>(width), static_cast<int>(height));
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_window || !m_direct3d)
            return;
        D3DPRESENT_PARAMETERS parameters = BenchPresentParameters(m_window, width, height);
        m_ready = CreateGameDevice(g_Graphics, m_direct3d, parameters, D3DFMT_X8R8G8B8, true);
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

    // A frame of the game's graphics object: cleared, drawn inside its scene, presented and waited for.
    template <class Draw>
    static void DrawFrame(Draw&& draw)
    {
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        draw();
        g_Graphics.EndScene();
        PresentAndWait();
    }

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

// A frame loop measured frame by frame: Loop(withScene) sets it up, Ready and
// Failure tell whether it could, Loop::Frame runs and presents one frame.
template <class Loop>
void RunLoopFrames(benchmark::State& state, const bool withScene)
{
    Loop loop(withScene);
    if (!loop.Ready()) {
        state.SkipWithError(loop.Failure());
        return;
    }
    Loop::Frame();
    for (auto _ : state)
        Loop::Frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A loop's two benchmarks in milliseconds of real time: the frame with its
// scene under `withScene`, the bare frame of the same loop under `bare`.
template <class Loop>
bool RegisterLoopFrames(const char* const withScene, const char* const bare)
{
    for (const bool scene : {true, false})
        benchmark::RegisterBenchmark(scene ? withScene : bare,
                                     [scene](benchmark::State& state) { RunLoopFrames<Loop>(state, scene); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}
