// Frames per second of the Direct3D layer for a sprite-heavy 800x600 frame: 500
// alpha-blended textured 64x64 quads and one full-screen copy of the back buffer
// into a texture, as the screen captures make it. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Window/Window.h"

namespace {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr UINT kQuads = 500;
constexpr float kEdge = 64.0f;

struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};

HWND CreateBenchWindow()
{
    static const ATOM atom = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = WNDCLASSEXA_SIZE;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "DeviceBench";
        return RegisterClassExA(&windowClass);
    }();
    (void)atom;
    return CreateWindowExA(0, "DeviceBench", "DeviceBench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                           nullptr, nullptr);
}

class Scene {
public:
    Scene()
    {
        m_window = CreateBenchWindow();
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = m_window;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (!m_window || !m_direct3d ||
            FAILED(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window,
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                                            &parameters, &m_device)))
            return;

        IDirect3DTexture9* source = nullptr;
        m_device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr);
        m_device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_sprite, nullptr);
        std::mt19937 random(3);
        D3DLOCKED_RECT locked{};
        source->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < 64; ++y) {
            for (UINT x = 0; x < 64; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = random();
        }
        source->UnlockRect(0);
        m_device->UpdateTexture(source, m_sprite);
        source->Release();
        m_device->CreateTexture(1024, 1024, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &m_capture,
                                nullptr);
        m_capture->GetSurfaceLevel(0, &m_captureLevel);
        m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer);

        for (UINT i = 0; i < kQuads; ++i) {
            const float x = static_cast<float>(random() % (kWidth - 64)) - 0.5f;
            const float y = static_cast<float>(random() % (kHeight - 64)) - 0.5f;
            const DWORD colour = 0x80FFFFFF | (random() & 0x7F000000);
            const Vertex quad[6] = {{x, y, 0, 1, colour, 0, 0},
                                    {x + kEdge, y, 0, 1, colour, 1, 0},
                                    {x, y + kEdge, 0, 1, colour, 0, 1},
                                    {x + kEdge, y, 0, 1, colour, 1, 0},
                                    {x + kEdge, y + kEdge, 0, 1, colour, 1, 1},
                                    {x, y + kEdge, 0, 1, colour, 0, 1}};
            m_vertices.insert(m_vertices.end(), std::begin(quad), std::end(quad));
        }
    }

    ~Scene()
    {
        if (m_backBuffer)
            m_backBuffer->Release();
        if (m_captureLevel)
            m_captureLevel->Release();
        if (m_capture)
            m_capture->Release();
        if (m_sprite)
            m_sprite->Release();
        if (m_device)
            m_device->Release();
        if (m_direct3d)
            m_direct3d->Release();
        if (m_window)
            DestroyWindow(m_window);
    }

    bool Ready() const { return m_device != nullptr; }

    // One frame: clear, the quads with the Normal sprite states, the capture, present,
    // and a one-pixel read that waits for the frame to be drawn.
    void Frame(bool batched)
    {
        IDirect3DDevice9* d = m_device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        d->BeginScene();
        d->SetVertexShader(nullptr);
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHAREF, 1);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetTexture(0, m_sprite);
        if (batched) {
            d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kQuads * 2, m_vertices.data(), sizeof(Vertex));
        } else {
            for (UINT i = 0; i < kQuads; ++i)
                d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, &m_vertices[i * 6], sizeof(Vertex));
        }
        d->SetTexture(0, nullptr);
        d->EndScene();
        const RECT screen{0, 0, kWidth, kHeight};
        d->StretchRect(m_backBuffer, &screen, m_captureLevel, &screen, D3DTEXF_NONE);
        d->Present(nullptr, nullptr, nullptr, nullptr);
        const RECT pixel{0, 0, 1, 1};
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(m_backBuffer->LockRect(&locked, &pixel, D3DLOCK_READONLY))) {
            benchmark::DoNotOptimize(*static_cast<DWORD*>(locked.pBits));
            m_backBuffer->UnlockRect();
        }
    }

private:
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_sprite = nullptr;
    IDirect3DTexture9* m_capture = nullptr;
    IDirect3DSurface9* m_captureLevel = nullptr;
    IDirect3DSurface9* m_backBuffer = nullptr;
    std::vector<Vertex> m_vertices;
};

void Run(benchmark::State& state, bool batched)
{
    Scene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    scene.Frame(batched);
    for (auto _ : state)
        scene.Frame(batched);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Each quad drawn on its own, as the immediate sprite draws do.
void BM_SpriteFrameQuadByQuad(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_SpriteFrameQuadByQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

// All quads in one draw, as a sprite batch flushes them.
void BM_SpriteFrameBatched(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_SpriteFrameBatched)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
