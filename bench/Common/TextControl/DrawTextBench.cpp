// Glyphs per second of the glyph renderer at 24 pixels in IPA Mincho, beside a
// plain FreeType loop over the same glyphs, face and size (the rasterising
// floor): 1x for quality 3, 2x for quality 6.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Common/TextControl/DrawText.h"
#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Gdi/DeviceContext.h"
#include "bench/Common/TextControl/PlainFace.h"

namespace {

constexpr int kHeight = 24;
constexpr char kLine[] = "吾輩猫名前何処生頓見当漢字描画速度測定東西南北春夏秋冬";

std::vector<UINT> Codes()
{
    std::vector<UINT> codes;
    const std::string text = kLine;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        codes.push_back((static_cast<BYTE>(text[i]) << 8) | static_cast<BYTE>(text[i + 1]));
    return codes;
}

void RenderGlyphs(benchmark::State& state, UINT quality)
{
    const HDC dc = GetDC(nullptr);
    const HFONT font = CreateFontA(kHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH,
                                   "ＭＳ 明朝");
    const HGDIOBJ previous = SelectObject(dc, font);
    const std::vector<UINT> codes = Codes();
    std::vector<BYTE> plane(64 * 64);
    for (auto _ : state)
        for (const UINT code : codes) {
            SGlyphMetrics metrics{};
            benchmark::DoNotOptimize(RenderGlyph(plane.data(), 64, nullptr, dc, code, quality, 0, &metrics));
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * codes.size()));
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
}

// The same face at the same em as a 24-pixel cell, loaded and rendered straight.
void FreeTypeLoop(benchmark::State& state, int scale)
{
    const PlainFace plain("IPAMincho");
    const FT_Face face = plain.Face();
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double em = kHeight * face->units_per_EM / static_cast<double>(os2->usWinAscent + os2->usWinDescent);
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em * 64 * scale + 0.5), 72, 72);
    const std::vector<FT_UInt> glyphs = plain.Glyphs(kLine);
    for (auto _ : state)
        plain.Render(glyphs);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * glyphs.size()));
}

void BM_RenderGlyph_Quality3(benchmark::State& state)
{
    RenderGlyphs(state, 3);
}
void BM_FreeType_1x(benchmark::State& state)
{
    FreeTypeLoop(state, 1);
}
void BM_RenderGlyph_Quality6(benchmark::State& state)
{
    RenderGlyphs(state, 6);
}
void BM_FreeType_2x(benchmark::State& state)
{
    FreeTypeLoop(state, 2);
}

BENCHMARK(BM_RenderGlyph_Quality3);
BENCHMARK(BM_FreeType_1x);
BENCHMARK(BM_RenderGlyph_Quality6);
BENCHMARK(BM_FreeType_2x);

}  // namespace
