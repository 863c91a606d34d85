// Frames per second of the Direct3D layer for a sprite-heavy 800x600 frame: 500
// alpha-blended textured 64x64 quads and one full-screen copy of the back buffer
// into a texture, as the screen captures make it; beside it the same frame in
// plain OpenGL (one streamed vertex buffer, one draw, a copy, a swap).
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "bench/Platform/D3D9/BenchDevice.h"
#include "bench/Platform/D3D9/GlReference.h"

namespace {

// Scene and GlFrame both size their frames from these constants and draw the list FrameQuads
// builds from them, so a change here reaches both sides. The capture textures are 1024x1024, which
// bounds how far the frame can grow before the copy no longer fits.
constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr UINT kQuads = 500;
constexpr float kEdge = 64.0f;

// The field order is the one D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 prescribes: 16 bytes of
// position, 4 of colour, 8 of texture coordinates, 28 in all with no padding. GlFrame reads the
// same bytes through offsetof.
struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};

// The quads of the frame, the same in every run.
std::vector<Vertex> FrameQuads()
{
    // The standard fixes the output of mt19937 for a given seed, and plain modulo is used on it,
    // so the list does not depend on the standard library.
    std::mt19937 random(3);
    std::vector<Vertex> vertices;
    for (UINT i = 0; i < kQuads; ++i) {
        // The remainder is 0 to 735, so a quad spans at most 734.5 to 798.5 and stays on screen.
        // Direct3D 9 puts pixel centres at whole coordinates: a quad from 99.5 to 163.5 covers
        // pixels 100 to 163, one texel each.
        const float x = static_cast<float>(random() % (kWidth - 64)) - 0.5f;
        const float y = static_cast<float>(random() % (kHeight - 64)) - 0.5f;
        // White with an alpha of 0x80 to 0xFF, so the vertex colour alone never makes a quad
        // transparent enough to fail the alpha test.
        const DWORD colour = 0x80FFFFFF | (random() & 0x7F000000);
        // Two triangles without an index list. Quad i therefore starts at vertex i * 6, which the
        // quad-by-quad loop in Scene::Frame relies on.
        const Vertex quad[6] = {{x, y, 0, 1, colour, 0, 0},
                                {x + kEdge, y, 0, 1, colour, 1, 0},
                                {x, y + kEdge, 0, 1, colour, 0, 1},
                                {x + kEdge, y, 0, 1, colour, 1, 0},
                                {x + kEdge, y + kEdge, 0, 1, colour, 1, 1},
                                {x, y + kEdge, 0, 1, colour, 0, 1}};
        vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
    }
    return vertices;
}

// Holds one reference to each of its Direct3D objects and gives them back in the destructor body,
// which runs before m_device is destroyed.
class Scene {
public:
    Scene() : m_device("DeviceBench", kWidth, kHeight)
    {
        // Without a device the pointers stay null, Ready() is false and the destructor has nothing
        // to release.
        if (!m_device.Get())
            return;
        m_sprite = m_device.MakeTexture(64, 3);
        // StretchRect can write to a texture's surface only if the texture was created as a render
        // target in the default pool.
        m_device->CreateTexture(1024, 1024, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &m_capture,
                                nullptr);
        // GetSurfaceLevel adds a reference of its own, so the destructor releases the surface as
        // well as the texture.
        m_capture->GetSurfaceLevel(0, &m_captureLevel);

        m_vertices = FrameQuads();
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
        // With reference 1 and GREATEREQUAL, only pixels whose alpha comes to 0 are dropped.
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHAREF, 1);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        m_device.ModulateTextureByDiffuse();
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Without a depth test the quads cover each other in list order, which the blending
        // depends on.
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetTexture(0, m_sprite);
        if (batched) {
            // One call with 1000 triangles here, 500 calls with 2 triangles below. Both walk the
            // same vertices in the same order, so only the number of draws differs.
            d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kQuads * 2, m_vertices.data(), sizeof(Vertex));
        } else {
            for (UINT i = 0; i < kQuads; ++i)
                d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, &m_vertices[i * 6], sizeof(Vertex));
        }
        // A bound texture is referenced by the device, so it is unbound before the frame ends.
        d->SetTexture(0, nullptr);
        d->EndScene();
        const RECT screen{0, 0, kWidth, kHeight};
        // Equal rectangles make this a copy without scaling into the top left 800x600 of the
        // capture. It precedes the present, so it takes the frame just drawn.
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

// Draws through the context and framebuffer of m_gl. The textures, the capture framebuffer and the
// buffer belong to this class, the program to m_gl.
class GlFrame {
public:
    GlFrame() : m_gl("DeviceBenchGl", kWidth, kHeight)
    {
        if (!m_gl.Ready())
            return;
        // The fragment shader does the alpha test by hand, rounding alpha to 8 bits first: 0.4/255
        // rounds to 0 and is discarded, 0.6/255 rounds to 1 and is kept.
        m_program = m_gl.MakeProgram(
            "#version 130\n"
            "in vec4 a_position;\nin vec4 a_diffuse;\nin vec2 a_tex;\n"
            "uniform vec4 u_screen;\nout vec4 v_diffuse;\nout vec2 v_tex;\n"
            "void main() {\n"
            "    gl_Position = vec4(a_position.xy * u_screen.xy + u_screen.zw, a_position.z * 2.0 - 1.0, 1.0);\n"
            "    v_diffuse = a_diffuse;\n    v_tex = a_tex;\n}\n",
            "#version 130\n"
            "in vec4 v_diffuse;\nin vec2 v_tex;\nuniform sampler2D u_texture;\n"
            "void main() {\n"
            "    vec4 c = texture(u_texture, v_tex) * v_diffuse;\n"
            "    if (floor(c.a * 255.0 + 0.5) < 1.0) discard;\n"
            "    gl_FragColor = c;\n}\n",
            {"a_position", "a_diffuse", "a_tex"});
        // Maps pixels to clip space with Direct3D's half-pixel shift: x = -0.5 gives -1 and x =
        // 799.5 gives 1. It needs the program in use, as MakeProgram leaves it. u_texture is not
        // set, since samplers start at unit 0.
        glUniform4f(glGetUniformLocation(m_program, "u_screen"), 2.0f / kWidth, -2.0f / kHeight, 1.0f / kWidth - 1.0f,
                    1.0f - 1.0f / kHeight);
        glActiveTexture(GL_TEXTURE0);
        m_sprite = GlReference::Texture(64, 3);
        // Replaces the linear filters set by Texture(), which leaves its texture bound. It must
        // come before ColorTexture() binds another one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_capture = GlReference::ColorTexture(1024, 1024);
        glGenFramebuffers(1, &m_captureFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_captureFramebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_capture, 0);
        glGenBuffers(1, &m_buffer);
        m_vertices = FrameQuads();
    }

    ~GlFrame()
    {
        if (!m_gl.Ready())
            return;
        // GL names belong to a context, and another one may be current by now. m_gl deletes this
        // context only after this body has run.
        m_gl.MakeCurrent();
        glDeleteBuffers(1, &m_buffer);
        glDeleteFramebuffers(1, &m_captureFramebuffer);
        glDeleteTextures(1, &m_capture);
        glDeleteTextures(1, &m_sprite);
    }

    bool Ready() const { return m_gl.Ready(); }

    void Frame()
    {
        m_gl.BeginFrame();
        glClearColor(0.125f, 0.19f, 0.25f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(m_program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_sprite);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        // Uploaded anew each frame, as DrawPrimitiveUP also takes its vertices from memory on each
        // call.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                     GL_STREAM_DRAW);
        GlReference::Attribute(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), 0);
        // A DWORD colour 0xAARRGGBB lies in memory as B, G, R, A. GL_BGRA as the size puts the
        // channels back in order and requires normalized unsigned bytes.
        GlReference::Attribute(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offsetof(Vertex, diffuse));
        GlReference::Attribute(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, u));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
        glDisable(GL_BLEND);
        // Only the draw binding changes. BeginFrame bound the frame's framebuffer for reading too,
        // so the blit reads from there.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_captureFramebuffer);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        benchmark::DoNotOptimize(m_gl.EndFrame());
    }

private:
    GlReference m_gl;
    GLuint m_program = 0;
    GLuint m_sprite = 0;
    GLuint m_capture = 0;
    GLuint m_captureFramebuffer = 0;
    GLuint m_buffer = 0;
    std::vector<Vertex> m_vertices;
};

// Chooses how the first frame and the later ones are drawn: separate and separate, batched and
// batched, or batched and then separate.
enum class Drawing { QuadByQuad, Batched, QuadByQuadAfterBatch };

void RunLayer(benchmark::State& state, Drawing drawing)
{
    // Built anew for each call, so the first frame drawn is also the first its device sees.
    Scene scene;
    // The device's first frame, one large draw in the last case.
    TimeFrames(
        state, scene.Ready(), [&] { scene.Frame(drawing != Drawing::QuadByQuad); },
        [&] { scene.Frame(drawing == Drawing::Batched); });
}

// Each quad drawn on its own, as the immediate sprite draws do.
void BM_SpriteFrameQuadByQuad(benchmark::State& state)
{
    RunLayer(state, Drawing::QuadByQuad);
}
// Wall time is measured because the wait for the finished frame need not use CPU time on this
// thread.
BENCHMARK(BM_SpriteFrameQuadByQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

// All quads in one draw, as a sprite batch flushes them.
void BM_SpriteFrameBatched(benchmark::State& state)
{
    RunLayer(state, Drawing::Batched);
}
BENCHMARK(BM_SpriteFrameBatched)->Unit(benchmark::kMillisecond)->UseRealTime();

// Quad by quad on a device whose first frame was one large draw: the frame time must not depend on it.
void BM_SpriteFrameQuadByQuadAfterBatch(benchmark::State& state)
{
    RunLayer(state, Drawing::QuadByQuadAfterBatch);
}
BENCHMARK(BM_SpriteFrameQuadByQuadAfterBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same frame in plain OpenGL.
void BM_SpriteFramePlainGl(benchmark::State& state)
{
    GlFrame frame;
    TimeFrames(state, frame.Ready(), [&] { frame.Frame(); }, [&] { frame.Frame(); });
}
BENCHMARK(BM_SpriteFramePlainGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
