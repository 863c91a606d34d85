// The character screens' quad layer on the Direct3D layer (Mesa llvmpipe where
// there is no GPU), 800x600, each beside a reference in the same run: 500
// textured 64x64 quads, one draw call each, beside the same quads in plain
// OpenGL; 60 six-digit numbers laid out and drawn beside one DrawPrimitiveUP
// of the same 360 quads from the number picture; a 20-character line made into
// glyph textures beside plain FreeType rendering of the same glyphs.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TextControl/FontTable.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuSquareRender.h"
#include "Game/tsubomiutility/TsuTextRender.h"
#include "Game/tsubomiutility/TsuTexture.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/Common/TextControl/PlainFace.h"
#include "bench/Platform/D3D9/SpriteQuads.h"

namespace {

// Each frame moves one quad by a pixel and back: a frame that repeats the one
// before is presented again without being drawn, which the references cannot do.

// ---- 500 quads ----

// The sprite frame's pictures as the layer's textures, its quads as square renders.
class SquareScene {
public:
    SquareScene() : m_graphics("TsuSquareBench", sprite_quads::kWidth, sprite_quads::kHeight)
    {
        m_ready = m_graphics.Ready();
        for (int n = 0; m_ready && n < sprite_quads::kPictures; ++n)
            m_ready = MakePicture(m_pictures[n], sprite_quads::PictureTexels(n));
        const float half = sprite_quads::kEdge / 2.0f;
        for (const sprite_quads::Placement& p : sprite_quads::Placements()) {
            CTsuTLSquareRender& quad = m_quads.emplace_back();
            quad.SetTexture(m_pictures[p.picture].videoTexture);
            quad.param.x = static_cast<int>(p.x - half);
            quad.param.y = static_cast<int>(p.y - half);
            quad.param.pivotIsOrigin = 0;
        }
    }

    bool Ready() const { return m_ready; }

    void Frame()
    {
        m_quads[0].param.x ^= 1;
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        for (CTsuTLSquareRender& quad : m_quads)
            quad.RenderTransformed();
        g_Graphics.EndScene();
        BenchGraphics::PresentAndWait();
    }

private:
    // RGBA bytes into an A8R8G8B8 system texture, then its video copy.
    static bool MakePicture(TsuTextureSlot& slot, const std::vector<BYTE>& rgba)
    {
        slot.systemTexture = std::make_unique<CSTexture>();
        CSTexture& system = *slot.systemTexture;
        if (FAILED(TsuCreateSystemTexture(&system, sprite_quads::kEdge, sprite_quads::kEdge, D3DFMT_A8R8G8B8)))
            return false;
        void* bits = nullptr;
        INT pitch = 0;
        if (FAILED(system.LockRect(0, nullptr, 0, &bits, &pitch)))
            return false;
        for (int y = 0; y < sprite_quads::kEdge; ++y)
            for (int x = 0; x < sprite_quads::kEdge; ++x) {
                const BYTE* const texel = &rgba[4 * static_cast<size_t>(y * sprite_quads::kEdge + x)];
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(bits) + y * pitch)[x] =
                    D3DCOLOR_ARGB(texel[3], texel[0], texel[1], texel[2]);
            }
        system.UnlockRect(0);
        return SUCCEEDED(TsuCreateTextureCopy(&slot.videoTexture, &system, D3DFMT_A8R8G8B8, "bench"));
    }

    BenchGraphics m_graphics;
    std::array<TsuTextureSlot, sprite_quads::kPictures> m_pictures;
    std::vector<CTsuTLSquareRender> m_quads;
    bool m_ready = false;
};

void BM_TsuSquareRenderTransformed(benchmark::State& state)
{
    TimeSceneFrames<SquareScene>(state);
}
BENCHMARK(BM_TsuSquareRenderTransformed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TsuSquarePlainGl(benchmark::State& state)
{
    TimeSceneFrames<sprite_quads::GlScene>(state);
}
BENCHMARK(BM_TsuSquarePlainGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- 60 numbers ----

constexpr int kNumbers = 60;
constexpr UINT kPictureEdge = 1024;

// The number picture (8 sets of 17 cells of 32 pixels), its glyphs of size 20 set 0,
// and 60 numbers of six digits in ten rows.
class NumberScene {
public:
    NumberScene() : m_graphics("TsuNumberBench", sprite_quads::kWidth, sprite_quads::kHeight)
    {
        m_ready = m_graphics.Ready() &&
                  MakeBenchPicture(m_picture, m_atlas, kPictureEdge, TSU_NUMBER_GLYPHS * TSU_NUMBER_CELL,
                                   TSU_NUMBER_SETS * TSU_NUMBER_CELL, D3DFMT_A8R8G8B8) &&
                  SUCCEEDED(m_resource.Setup(&m_picture, 20, 0));
        for (int i = 0; i < kNumbers; ++i) {
            CTsuNumberRender& number = m_numbers[i];
            number.resource = &m_resource;
            number.alignment = 1;
            number.param.x = 40 + (i % 6) * 120;
            number.param.y = 30 + (i / 6) * 55;
            number.SetNumber(100000 + i * 14593);
        }
    }

    bool Ready() const { return m_ready; }

    void Frame()
    {
        m_numbers[0].param.x ^= 1;
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        for (CTsuNumberRender& number : m_numbers)
            number.Layout();
        g_Graphics.EndScene();
        BenchGraphics::PresentAndWait();
    }

    // The digits' quads as laid out, as one triangle list over the whole picture.
    std::vector<TsuTLVertex> Quads() const
    {
        std::vector<TsuTLVertex> list;
        for (const CTsuNumberRender& number : m_numbers)
            for (UINT i = 0; i < number.usedDigits; ++i) {
                const TsuTextureSlot& slot = *m_resource.Textures()->Slot(number.digits[i].glyph);
                const float edge = static_cast<float>(slot.videoTexture->GetEdge());
                const TsuTLVertex* const strip = number.digits[i].Vertices();
                for (const int corner : {0, 1, 2, 1, 3, 2}) {
                    TsuTLVertex vertex = strip[corner];
                    vertex.u = (static_cast<float>(slot.source.left) + vertex.u * edge) / kPictureEdge;
                    vertex.v = (static_cast<float>(slot.source.top) + vertex.v * edge) / kPictureEdge;
                    list.push_back(vertex);
                }
            }
        return list;
    }

    // The quads in one call with the screen quads' states.
    void DrawInOne(std::vector<TsuTLVertex>& quads)
    {
        const float step = (m_nudged = !m_nudged) ? 1.0f : -1.0f;
        for (size_t i = 0; i < TSU_LIST_VERTICES; ++i)
            quads[i].x += step;
        IDirect3DDevice9* const device = g_Graphics.GetDevice();
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        device->SetFVF(TSU_TL_FVF);
        TsuDefaultDrawState(device, m_atlas.GetTexture(), nullptr);
        device->SetTexture(0, m_atlas.GetTexture());
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(quads.size() / 3), quads.data(),
                                sizeof(TsuTLVertex));
        device->SetTexture(0, nullptr);
        g_Graphics.EndScene();
        BenchGraphics::PresentAndWait();
    }

private:
    BenchGraphics m_graphics;
    CSTexture m_picture;
    CVTexture m_atlas;
    CTsuNumTexResouce m_resource;
    std::array<CTsuNumberRender, kNumbers> m_numbers;
    bool m_nudged = false;
    bool m_ready = false;
};

void BM_TsuNumberLayout(benchmark::State& state)
{
    TimeSceneFrames<NumberScene>(state);
}
BENCHMARK(BM_TsuNumberLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TsuNumberQuadsOneDraw(benchmark::State& state)
{
    NumberScene scene;
    std::vector<TsuTLVertex> quads;
    TimeFrames(
        state, scene.Ready(),
        [&] {
            scene.Frame();
            quads = scene.Quads();
        },
        [&] { scene.DrawInOne(quads); });
    state.counters["quads"] = static_cast<double>(quads.size() / 6);
}
BENCHMARK(BM_TsuNumberQuadsOneDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- a line of text ----

constexpr char kLine[] = "吾輩は猫である。名前はまだ無い。何処で生";
constexpr WORD kTextHeight = 16;

void BM_TsuTextSetText(benchmark::State& state)
{
    const BenchGraphics graphics("TsuTextBench", sprite_quads::kWidth, sprite_quads::kHeight);
    if (!graphics.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    SFontTableEntry mincho = g_BuiltInFontTable[2];
    g_FontTable.Register(&mincho, nullptr);
    CTsuTextRender text;
    for (auto _ : state)
        benchmark::DoNotOptimize(text.SetText(kLine, kTextHeight, FW_NORMAL));
    state.counters["glyphs"] = text.Count();
    text.Release();
    g_FontTable.Release();
}
BENCHMARK(BM_TsuTextSetText)->Unit(benchmark::kMicrosecond);

// The face the text's Mincho maps to, each glyph rendered as the text field renders it at quality 6.
void BM_TsuTextFreeTypeGlyphs(benchmark::State& state)
{
    const PlainFace plain("IPAMincho");
    const std::vector<FT_UInt> glyphs = plain.Glyphs(kLine);
    for (auto _ : state) {
        plain.SizeForCell(kTextHeight);
        plain.Render(glyphs);
    }
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
}
BENCHMARK(BM_TsuTextFreeTypeGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
