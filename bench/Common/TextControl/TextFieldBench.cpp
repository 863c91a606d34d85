// A page of text on llvmpipe: building a four-line field of 120 full-width
// characters with ruby (append, layout, images, placement, upload) beside a
// plain FreeType loop over the same glyphs (the rasterising floor) and beside
// the same pictures made plainly (glyph, outline, page, upload of what was
// written), and drawing it typed half-way beside one DrawPrimitiveUP of the
// same textured quads. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Platform/Text/Text.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/Common/TextControl/PlainFace.h"
#include "bench/Platform/D3D9/BenchDevice.h"
#include "bench/Platform/D3D9/GlReference.h"

namespace {

constexpr WORD kHeight = 24;
constexpr WORD kRubyHeight = 12;
constexpr char kLine[] = "吾輩は猫である。名前はまだ無い。何処で生れたか頓と見当がつか";

// Joins four copies of the line with line feeds between them and none after the last, so the field
// gets exactly four lines and no empty fifth one.
std::string PageText()
{
    std::string text;
    for (int line = 0; line < 4; ++line)
        text += std::string(kLine) + (line < 3 ? "\n" : "");
    return text;
}

// The game's graphics object on a headless window, the standard Gothic face and one field.
class Page {
public:
    // Window, Direct3D object and device come first, because the glyph pages and the field are
    // created on `graphics`. Nothing throws on failure: the outcome is gathered in m_ready, and
    // each benchmark must ask Ready() before it calls any other method.
    Page()
    {
        m_window = CreateBenchWindow("TextFieldBench", 800, 600);
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        m_parameters.BackBufferWidth = 800;
        m_parameters.BackBufferHeight = 600;
        m_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        m_parameters.Windowed = TRUE;
        m_parameters.hDeviceWindow = m_window;
        // Present does not wait for the vertical retrace, so the frame times are not rounded up to
        // the display's refresh interval.
        m_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        m_ready = CreateGameDevice(graphics, m_direct3d, m_parameters, D3DFMT_A8R8G8B8, false);
        SFontTableEntry gothic = g_BuiltInFontTable[0];
        g_FontTable.Register(&gothic, nullptr);
        const UINT sizes[] = {1024};
        // The && chain stops at the first step that fails, so the field is not initialised without
        // its pages, nor sized before it has been added to them.
        m_ready = m_ready && SUCCEEDED(pages.Create(&graphics, 1, sizes)) &&
                  SUCCEEDED(field.Init(&graphics, nullptr, nullptr, 0)) && SUCCEEDED(pages.AddTextField(&field)) &&
                  SUCCEEDED(field.SetSize(780, 400));
    }
    // Takes things down in the reverse of their dependence: field, pages and fonts go while the
    // device still exists, then the device, the Direct3D object and last the window the device
    // presents to. It also runs when the constructor stopped half-way, hence the test of
    // m_direct3d.
    ~Page()
    {
        field.Release();
        pages.Release();
        g_FontTable.Release();
        graphics.DestroyDevice();
        if (m_direct3d)
            m_direct3d->Release();
        DestroyWindow(m_window);
    }

    bool Ready() const { return m_ready; }

    // The whole build of the page, up to the uploaded glyph pages.
    void Build()
    {
        STextAppendInfo info{nullptr, 0, kHeight, FW_NORMAL, {}, 0};
        // info.text points into this string, so it has to stay alive until SetText has returned.
        const std::string text = PageText();
        info.text = text.c_str();
        info.attribute.colour = 0xFFFFFF;
        info.attribute.decoration = TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE;
        info.attribute.quality = 6;
        info.attribute.shadowX = info.attribute.shadowY = 2;
        info.attribute.shadowAlpha = 128;
        info.attribute.outlineX = info.attribute.outlineY = 1;
        info.attribute.outlineAlpha = 255;
        field.SetText(&info);
        for (WORD line = 0; line < 4; ++line) {
            // Two rubies go on each line, of four and three characters, which makes 7 × 4 = 28
            // ruby glyphs beside the 120 of the text. The second request reuses the first one and
            // changes only column and text; line, height, weight and attributes carry over.
            STextRubyRequest ruby{line, 0, 2, 1, "わがはい", 0, kRubyHeight, FW_NORMAL, info.attribute};
            field.AddRuby(&ruby);
            ruby.column = 9;
            ruby.text = "なまえ";
            field.AddRuby(&ruby);
        }
        field.UpdateGlyphs(false);
    }

    // The first two lines whole, the rest not yet typed.
    void DrawHalf()
    {
        graphics.BeginScene();
        // Lines not yet typed are still passed to DrawLine, with 0 in place of the full colour, so
        // the frame also pays for the calls on them.
        for (UINT line = 0; line < field.GetLineCount(); ++line)
            field.DrawLine(line, line < 2 ? 0xFFFFFFFF : 0, 255);
        graphics.EndScene();
        graphics.Present(nullptr, nullptr, nullptr, nullptr);
    }

    // The quads the half-typed page draws, one line's queue after the other.
    std::vector<GsSpriteVertex> TypedVertices()
    {
        std::vector<GsSpriteVertex> vertices;
        graphics.BeginScene();
        for (UINT line = 0; line < 2; ++line) {
            field.DrawLine(line, 0xFFFFFFFF, 255);
            const CTextFieldCharRender& render = field.GetRender();
            vertices.insert(vertices.end(), render.GetVertices(), render.GetVertices() + render.GetVertexCount());
        }
        graphics.EndScene();
        return vertices;
    }

    // The same quads in one call with the renderer's states.
    void DrawQuads(const std::vector<GsSpriteVertex>& vertices)
    {
        IDirect3DDevice9* const device = graphics.GetDevice();
        graphics.BeginScene();
        device->SetFVF(GS_SPRITE_FVF);
        GsBlendFunc::Normal::SetRenderStates(device, 0);
        GsBlendFunc::Normal::SetStageStates(device, 0);
        SetFixedSpriteStates(device);
        // One texture serves for all the quads because the constructor creates a single glyph
        // page.
        device->SetTexture(0, pages.GetPageTexture(0)->GetTexture());
        // A triangle list takes three vertices a triangle and the quads have six vertices each: 10
        // quads are 60 vertices and 20 triangles.
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                                sizeof(GsSpriteVertex));
        // The device holds a reference to a bound texture, so it is unbound here and the page can
        // be freed when Page is destroyed.
        device->SetTexture(0, nullptr);
        graphics.EndScene();
        graphics.Present(nullptr, nullptr, nullptr, nullptr);
    }

    CGraphics graphics;
    CTextFieldCharTextureBuffer pages;
    CTextField field;

private:
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
    bool m_ready = false;
};

// The window, device and field are made once outside the loop; each iteration rebuilds the text on
// the same field and pages.
void BM_TextFieldBuildPage(benchmark::State& state)
{
    Page page;
    if (!page.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        page.Build();
}

// The face the standard Gothic maps to, and the page's glyphs and its ruby's in it.
class PageFace : public PlainFace {
public:
    // The base class is constructed first, so the face is already open when Glyphs looks up the
    // indices. The lookup is thus done once and stays out of the timed loops.
    PageFace() : PlainFace("IPAGothic"), text(Glyphs(PageText())), ruby(Glyphs("わがはいなまえ")) {}

    const std::vector<FT_UInt> text;
    const std::vector<FT_UInt> ruby;
};

// Every glyph of the page and its ruby, loaded and rendered at the field's size.
void BM_FreeTypePageGlyphs(benchmark::State& state)
{
    const PageFace plain;
    for (auto _ : state) {
        // A face has one current size, so it has to be switched between text and ruby within every
        // iteration. The ruby string holds one line's seven characters and is rendered four times,
        // once for each line.
        plain.SizeForCell(kHeight);
        plain.Render(plain.text);
        plain.SizeForCell(kRubyHeight);
        for (int n = 0; n < 4; ++n)
            plain.Render(plain.ruby);
    }
}

// The page's pictures made plainly: each glyph rendered at 2x and halved, its one-pixel
// outline stamped nine times at a third, both side by side on shelves of a 1024² page
// in memory (white, coverage in alpha), and the area written uploaded to an OpenGL
// texture. The shadow takes the glyph's texels, as the field's does.
class PlainPage {
public:
    // m_gl is the first member, so its context exists before the texture is made and outlives the
    // destructor body that deletes it. Without a context m_texture stays 0, which is what Ready()
    // tests.
    PlainPage() : m_gl("PlainPage", 64, 64), m_texels(static_cast<size_t>(kEdge) * kEdge)
    {
        if (!m_gl.Ready())
            return;
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // Only the storage is allocated here; Build fills it through glTexSubImage2D, so no
        // iteration pays for a new texture.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kEdge, kEdge, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        // The default minifying filter expects a full mipmap chain; limiting the texture to level
        // 0 makes it complete with this one image.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    ~PlainPage()
    {
        if (m_texture) {
            m_gl.MakeCurrent();
            glDeleteTextures(1, &m_texture);
        }
    }
    PlainPage(const PlainPage&) = delete;
    PlainPage& operator=(const PlainPage&) = delete;

    bool Ready() const { return m_texture != 0; }

    void Build(const PageFace& plain)
    {
        // Starts the shelves over at the top left corner. The texels of the last build are not
        // cleared: the same glyphs in the same order land on the same places and overwrite them.
        m_x = m_top = m_bottom = m_right = 0;
        plain.SizeForCell(kHeight);
        for (const FT_UInt glyph : plain.text)
            Add(plain.Face(), glyph);
        plain.SizeForCell(kRubyHeight);
        for (int n = 0; n < 4; ++n)
            for (const FT_UInt glyph : plain.ruby)
                Add(plain.Face(), glyph);
        m_gl.MakeCurrent();
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // The rows in m_texels lie 1024 texels apart though only m_right of them are uploaded. The
        // row length is context state, so it goes back to 0 afterwards.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, kEdge);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_right, m_bottom, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        m_texels.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }

private:
    static constexpr int kEdge = 1024;

    void Add(FT_Face face, FT_UInt index)
    {
        FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        // This refers to the face's single glyph slot, which the next load overwrites, so the
        // picture is reduced into m_glyph before returning.
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int full = static_cast<int>(bitmap.width);
        const int fullRows = static_cast<int>(bitmap.rows);
        // Halves are rounded up so that an odd last column or row is kept: 23 columns become 12.
        const int w = (full + 1) / 2;
        const int h = (fullRows + 1) / 2;
        // A glyph without a picture, such as a space, takes no room on the shelf.
        if (w == 0 || h == 0)
            return;
        m_glyph.assign(static_cast<size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                // Averages a 2x2 block. Positions beyond the bitmap add nothing but the divisor
                // stays 4, so a lone corner texel of 200 becomes 50.
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        if (2 * y + dy < fullRows && 2 * x + dx < full)
                            sum += bitmap.buffer[(2 * y + dy) * bitmap.pitch + 2 * x + dx];
                m_glyph[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(sum / 4);
            }
        const int ow = w + 2;
        const int oh = h + 2;
        m_outline.assign(static_cast<size_t>(ow) * oh, 0);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        unsigned char& out = m_outline[static_cast<size_t>(y + dy) * ow + x + dx];
                        // Each of the nine stamps adds a third of the coverage and the sum stops
                        // at 255. A full texel gives 85 a stamp, so three overlapping stamps reach
                        // 255 and further ones change nothing.
                        out = static_cast<unsigned char>(std::min(255, out + m_glyph[static_cast<size_t>(y) * w + x] / 3));
                    }
        // Glyph and outline are never split between shelves. With w = 24 the pair takes 24 + 26 =
        // 50 texels, so twenty pairs fill 1000 and the next one opens a shelf below the lowest row
        // used so far.
        if (m_x + w + ow > kEdge) {
            m_x = 0;
            m_top = m_bottom;
        }
        Put(m_glyph, w, h, m_x, m_top);
        Put(m_outline, ow, oh, m_x + w, m_top);
        m_x += w + ow;
        // m_right and m_bottom bound everything written since the start of the build, which is the
        // rectangle Build uploads. The outline is the taller of the two pictures, so its height
        // decides the shelf's.
        m_right = std::max(m_right, m_x);
        m_bottom = std::max(m_bottom, m_top + oh);
    }

    void Put(const std::vector<unsigned char>& plane, int width, int height, int left, int top)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_texels[static_cast<size_t>(top + y) * kEdge + left + x] =
                    0x00FFFFFFu | (static_cast<unsigned>(plane[static_cast<size_t>(y) * width + x]) << 24);
    }

    GlReference m_gl;
    GLuint m_texture = 0;
    std::vector<unsigned> m_texels;
    std::vector<unsigned char> m_glyph;
    std::vector<unsigned char> m_outline;
    int m_x = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_right = 0;
};

void BM_PlainPageBuild(benchmark::State& state)
{
    const PageFace plain;
    PlainPage page;
    if (!page.Ready()) {
        state.SkipWithError("no context");
        return;
    }
    for (auto _ : state)
        page.Build(plain);
}

void BM_TextFieldDrawHalf(benchmark::State& state)
{
    Page page;
    if (!page.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    // The build is done once ahead of the loop, so only drawing is timed. The quads are counted
    // after it for the same reason, at six vertices each.
    page.Build();
    for (auto _ : state)
        page.DrawHalf();
    state.counters["quads"] = static_cast<double>(page.TypedVertices().size() / 6);
}

void BM_DrawPrimitiveUpSameQuads(benchmark::State& state)
{
    Page page;
    if (!page.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    page.Build();
    // Taken before the loop, so the field's own drawing code is not part of what is timed here,
    // only the state changes, the draw call and the present.
    const std::vector<GsSpriteVertex> vertices = page.TypedVertices();
    for (auto _ : state)
        page.DrawQuads(vertices);
    state.counters["quads"] = static_cast<double>(vertices.size() / 6);
}

BENCHMARK(BM_TextFieldBuildPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypePageGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPageBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFieldDrawHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPrimitiveUpSameQuads)->Unit(benchmark::kMillisecond);

}  // namespace
