// One frame of the strategy map's unit icons at 800x600 on the Direct3D layer
// (Mesa llvmpipe where there is no GPU): 48 units, 16 on each of three places
// (8 per side), each with a two-digit number, the current-unit marker and a
// pulsing highlight, on the sample installation's pictures; beside the same
// quads and triangles, as the layer received them, drawn with plain OpenGL.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGUnitDraw.h"
#include "Game/slgpart/SLGUnitDrawInfo.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "bench/Platform/D3D9/GlReference.h"
#include "bench/sample/SampleBenchLoop.h"

namespace {

constexpr int kPlaces = 3;
constexpr int kUnitsPerSide = 8;

// One draw as the layer received it: its texture (0 none, 1 icons, 2 digits), whether it was
// additive, and its triangles' corners.
struct LayerDraw {
    int texture;
    bool additive;
    std::vector<GsSpriteVertex> corners;
};

class UnitDrawLoop : public SampleBenchLoop {
public:
    UnitDrawLoop() : SampleBenchLoop("SLGUnitDrawBench")
    {
        if (Prepared())
            Finish(Start());
    }
    ~UnitDrawLoop()
    {
        g_TaskController.reset();
        g_SLGCtrl.SetActiveUnit(nullptr);
        g_SLGUnitCtrl.Clear();
        SLGSetMapCamera(nullptr);
        SLGCommonRelease();
        g_ThreadWorker.Stop();
    }
    UnitDrawLoop(const UnitDrawLoop&) = delete;
    UnitDrawLoop& operator=(const UnitDrawLoop&) = delete;

    // The frame cleared first, as the reference's is.
    static void ClearedFrame()
    {
        g_Graphics.Clear();
        Frame();
    }

    // The draws of one frame, for the reference.
    std::vector<LayerDraw> RecordFrame() const
    {
        IDirect3DDevice9* const device = g_Graphics.GetDevice();
        D3D9RecordCalls(device, true);
        ClearedFrame();
        const void* const icons = SLGGetCommonTexture(0)->GetTexture();
        std::vector<LayerDraw> draws;
        int texture = 0;
        bool additive = false;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(device)) {
            if (call.kind == D3D9CallKind::SetTexture && call.stage == 0)
                texture = !call.object ? 0 : call.object == icons ? 1 : 2;
            if (call.kind == D3D9CallKind::SetRenderState && call.state == D3DRS_DESTBLEND)
                additive = call.value == D3DBLEND_ONE;
            if (call.kind != D3D9CallKind::Draw)
                continue;
            std::vector<GsSpriteVertex> vertices(call.vertices.size() / sizeof(GsSpriteVertex));
            std::memcpy(vertices.data(), call.vertices.data(), vertices.size() * sizeof(GsSpriteVertex));
            LayerDraw& draw = draws.emplace_back(LayerDraw{texture, additive, {}});
            for (const UINT index : call.indices)
                draw.corners.push_back(vertices[index]);
        }
        D3D9RecordCalls(device, false);
        return draws;
    }

private:
    // The step that failed, or null.
    const char* Start()
    {
        if (FAILED(SLGCommonTextureStartup()))
            return "common pictures";
        HRESULT code = S_OK;
        while (!SLGCommonTextures().IsLoadingFinished(&code))
            if (FAILED(code))
                return "common pictures";
        if (FAILED(SLGCommonTextures().UpdateTexture()))
            return "common textures";
        D3DXMatrixIdentity(&m_camera.view);
        D3DXMatrixIdentity(&m_camera.projection);
        SLGSetMapCamera(&m_camera);
        CSLGUnit* current = nullptr;
        for (int p = 0; p < kPlaces; ++p) {
            m_places[p].data = &m_placeData[p];
            for (int i = 0; i < 2 * kUnitsPerSide; ++i) {
                const bool enemy = i >= kUnitsPerSide;
                CSLGUnit* unit = nullptr;
                if (FAILED(g_SLGUnitCtrl.MakeUnit("u", enemy, &m_places[p], nullptr, 0, 0, 0, nullptr, nullptr,
                                                  nullptr, 0, &unit)))
                    return "units";
                const int column = i % 4 + (enemy ? 4 : 0);
                const int row = i % kUnitsPerSide / 4;
                unit->SetScreenState(1, 60 + 260 * p + 23 * column, 240 + 40 * row);
                unit->number = static_cast<DWORD>(10 + p * 16 + i);
                current = current ? current : unit;
            }
        }
        g_SLGCtrl.SetActiveUnit(current);
        if (FAILED(TMakeUnitDraw(g_TaskController->Root(), &m_unitDraw)))
            return "unit draw";
        m_unitDraw->Show();
        if (FAILED(TMakeUnitDrawInfo(g_TaskController->Root(), &m_pulse, current)))
            return "pulse";
        return nullptr;
    }

    CMMD3DCamera m_camera{};
    std::array<SLGPlaceData, kPlaces> m_placeData{};
    std::array<CSLGPlace, kPlaces> m_places{};
    CTaskInfo* m_unitDraw = nullptr;
    CTaskInfo* m_pulse = nullptr;
};

struct GlCorner {
    float x, y, u, v;
    D3DCOLOR diffuse;
};

// The layer's draws replayed one OpenGL draw each, with its texture and blending, from one streamed buffer.
class GlUnitScene {
public:
    explicit GlUnitScene(const std::vector<LayerDraw>& draws) : m_gl("SLGUnitDrawGl", 800, 600), m_draws(draws)
    {
        if (!m_gl.Ready())
            return;
        m_program = m_gl.MakeProgram(
            "#version 130\n"
            "in vec2 a_position;\nin vec2 a_tex;\nin vec4 a_colour;\nuniform vec4 u_screen;\n"
            "out vec2 v_tex;\nout vec4 v_colour;\n"
            "void main() {\n"
            "    gl_Position = vec4(a_position * u_screen.xy + u_screen.zw, 0.0, 1.0);\n"
            "    v_tex = a_tex;\n    v_colour = a_colour;\n}\n",
            "#version 130\n"
            "in vec2 v_tex;\nin vec4 v_colour;\nuniform sampler2D u_texture;\nuniform float u_textured;\n"
            "uniform float u_reference;\n"
            "void main() {\n"
            "    vec4 c = mix(vec4(1.0), texture(u_texture, v_tex), u_textured) * v_colour;\n"
            "    if (c.a < u_reference) discard;\n"
            "    gl_FragColor = c;\n}\n",
            {"a_position", "a_tex", "a_colour"});
        glUniform4f(glGetUniformLocation(m_program, "u_screen"), 2.0f / 800, -2.0f / 600, -1.0f, 1.0f);
        m_textured = glGetUniformLocation(m_program, "u_textured");
        m_reference = glGetUniformLocation(m_program, "u_reference");
        m_textures = {GlReference::Texture(256, 1), GlReference::Texture(128, 2)};
        for (const LayerDraw& draw : m_draws)
            for (const GsSpriteVertex& corner : draw.corners)
                m_corners.push_back({corner.x, corner.y, corner.u, corner.v, corner.diffuse});
        glGenBuffers(1, &m_buffer);
    }
    ~GlUnitScene()
    {
        if (!m_gl.Ready())
            return;
        m_gl.MakeCurrent();
        glDeleteBuffers(1, &m_buffer);
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    }
    GlUnitScene(const GlUnitScene&) = delete;
    GlUnitScene& operator=(const GlUnitScene&) = delete;

    bool Ready() const { return m_gl.Ready() && !m_draws.empty(); }

    void Frame()
    {
        m_gl.BeginFrame();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(m_program);
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_corners.size() * sizeof(GlCorner)), m_corners.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlCorner), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlCorner),
                              reinterpret_cast<void*>(offsetof(GlCorner, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlCorner),
                              reinterpret_cast<void*>(offsetof(GlCorner, diffuse)));
        glActiveTexture(GL_TEXTURE0);
        GLint first = 0;
        for (const LayerDraw& draw : m_draws) {
            glBlendFunc(GL_SRC_ALPHA, draw.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glUniform1f(m_reference, draw.additive ? 16.0f / 255 : 1.0f / 255);
            glUniform1f(m_textured, draw.texture ? 1.0f : 0.0f);
            if (draw.texture)
                glBindTexture(GL_TEXTURE_2D, m_textures[draw.texture - 1]);
            const auto count = static_cast<GLsizei>(draw.corners.size());
            glDrawArrays(GL_TRIANGLES, first, count);
            first += count;
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        benchmark::DoNotOptimize(m_gl.EndFrame());
    }

private:
    GlReference m_gl;
    std::vector<LayerDraw> m_draws;
    std::vector<GlCorner> m_corners;
    std::array<GLuint, 2> m_textures{};
    GLuint m_program = 0;
    GLint m_textured = -1;
    GLint m_reference = -1;
    GLuint m_buffer = 0;
};

void BM_SLGUnitDrawFrame(benchmark::State& state)
{
    UnitDrawLoop loop;
    if (!loop.Ready()) {
        state.SkipWithError(loop.Failure());
        return;
    }
    state.counters["draws"] = static_cast<double>(loop.RecordFrame().size());
    TimeFrames(state, true, [] { UnitDrawLoop::ClearedFrame(); }, [] { UnitDrawLoop::ClearedFrame(); });
}
BENCHMARK(BM_SLGUnitDrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SLGUnitDrawPlainGl(benchmark::State& state)
{
    std::vector<LayerDraw> draws;
    {
        UnitDrawLoop loop;
        if (!loop.Ready()) {
            state.SkipWithError(loop.Failure());
            return;
        }
        draws = loop.RecordFrame();
    }
    GlUnitScene scene(draws);
    state.counters["draws"] = static_cast<double>(draws.size());
    TimeFrames(state, scene.Ready(), [&] { scene.Frame(); }, [&] { scene.Frame(); });
}
BENCHMARK(BM_SLGUnitDrawPlainGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
