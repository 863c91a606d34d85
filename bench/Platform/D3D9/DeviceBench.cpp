// Frames per second of the Direct3D layer for a sprite-heavy 800x600 frame: 500
// alpha-blended textured 64x64 quads and one full-screen copy of the back buffer
// into a texture, as the screen captures make it. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "bench/Platform/D3D9/BenchDevice.h"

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

class Scene {
public:
    Scene() : m_device("DeviceBench", kWidth, kHeight)
    {
        if (!m_device.Get())
            return;
        std::mt19937 random(3);
        m_sprite = m_device.MakeTexture(64, 3);
        m_device->CreateTexture(1024, 1024, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &m_capture,
                                nullptr);
        m_capture->GetSurfaceLevel(0, &m_captureLevel);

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
        if (m_captureLevel)
            m_captureLevel->Release();
        if (m_capture)
            m_capture->Release();
        if (m_sprite)
            m_sprite->Release();
    }

    bool Ready() const { return m_sprite != nullptr; }

    // One frame: clear, the quads with the Normal sprite states, the capture, present,
    // and a one-pixel read that waits for the frame to be drawn.
    void Frame(bool batched)
    {
        IDirect3DDevice9* d = m_device.Get();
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
        d->StretchRect(m_device.BackBuffer(), &screen, m_captureLevel, &screen, D3DTEXF_NONE);
        benchmark::DoNotOptimize(m_device.PresentAndWait());
    }

private:
    BenchDevice m_device;
    IDirect3DTexture9* m_sprite = nullptr;
    IDirect3DTexture9* m_capture = nullptr;
    IDirect3DSurface9* m_captureLevel = nullptr;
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
