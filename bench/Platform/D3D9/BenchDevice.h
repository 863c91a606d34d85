#pragma once
// The window and the Direct3D device the layer's benchmarks draw on: 800x600,
// windowed, D16 depth, lockable back buffer, no vertical sync, as the game makes it.

#include <benchmark/benchmark.h>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Window/Window.h"

// Times frames after a first one that is not timed, and counts frames per second.
template <class First, class Frame>
void TimeFrames(benchmark::State& state, bool ready, First&& first, Frame&& frame)
{
    if (!ready) {
        state.SkipWithError("no device or context");
        return;
    }
    first();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A scene made once, with Ready() and Frame(), its frames timed.
template <class Scene>
void TimeSceneFrames(benchmark::State& state)
{
    Scene scene;
    TimeFrames(state, scene.Ready(), [&] { scene.Frame(); }, [&] { scene.Frame(); });
}

// Registers the benchmark of a scene's frames in real time (the CPU column is the main thread's);
// kept in a namespace-scope constant, it registers at start-up as BENCHMARK does.
template <class Scene>
benchmark::internal::Benchmark* SceneFrameBenchmark(const char* name)
{
    return benchmark::RegisterBenchmark(name, TimeSceneFrames<Scene>)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// A hidden pop-up window of its own class.
inline HWND CreateBenchWindow(const char* name, int width, int height)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = WNDCLASSEXA_SIZE;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, name, name, WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

// Windowed, D16 depth, lockable back buffer, no vertical sync.
inline D3DPRESENT_PARAMETERS BenchPresentParameters(HWND window, UINT width, UINT height)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

class BenchDevice {
public:
    BenchDevice(const char* name, UINT width, UINT height)
    {
        m_window = CreateBenchWindow(name, static_cast<int>(width), static_cast<int>(height));
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters = BenchPresentParameters(m_window, width, height);
        if (!m_window || !m_direct3d ||
            FAILED(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &parameters, &m_device)))
            return;
        m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer);
    }
    ~BenchDevice()
    {
        if (m_backBuffer)
            m_backBuffer->Release();
        if (m_device)
            m_device->Release();
        if (m_direct3d)
            m_direct3d->Release();
        if (m_window)
            DestroyWindow(m_window);
    }
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    IDirect3DDevice9* Get() const { return m_device; }
    IDirect3DDevice9* operator->() const { return m_device; }

    // An A8R8G8B8 texture in video memory of texels from a seed, uploaded from system memory.
    IDirect3DTexture9* MakeTexture(UINT size, unsigned seed) const
    {
        IDirect3DTexture9* source = nullptr;
        IDirect3DTexture9* texture = nullptr;
        m_device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr);
        m_device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
        D3DLOCKED_RECT locked{};
        source->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < size; ++x) {
                seed = seed * 1103515245u + 12345u;
                row[x] = seed;
            }
        }
        source->UnlockRect(0);
        m_device->UpdateTexture(source, texture);
        source->Release();
        return texture;
    }

    // Present, then a one-pixel read of the back buffer that waits for the frame.
    DWORD PresentAndWait() const
    {
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        const RECT pixel{0, 0, 1, 1};
        D3DLOCKED_RECT locked{};
        DWORD value = 0;
        if (SUCCEEDED(m_backBuffer->LockRect(&locked, &pixel, D3DLOCK_READONLY))) {
            value = *static_cast<DWORD*>(locked.pBits);
            m_backBuffer->UnlockRect();
        }
        return value;
    }

    IDirect3DSurface9* BackBuffer() const { return m_backBuffer; }

    // Stage 0: the texture times the diffuse colour, in colour and in alpha.
    void ModulateTextureByDiffuse() const
    {
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

private:
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DSurface9* m_backBuffer = nullptr;
};
