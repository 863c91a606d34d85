/*
 * Runs a benchmark loop for one frame with device call recording on, turns the calls into a list
 * of self-contained draws, and hands that list to an OpenGL scene that is timed on its own. The
 * list is all that passes between the two sides: it holds texture numbers and copied vertices, so
 * the loop can be destroyed before the OpenGL context is made. A loop type has to offer Ready,
 * Failure, RecordFrame and ClearedFrame, and may offer AddCounters. The picture loader serves the
 * start of such loops, and registration ties both timings to their names.
 */
#pragma once
// The map benchmarks' plain OpenGL reference: the draws of one frame as the
// Direct3D layer received them (texture, blending, triangle corners), replayed
// one OpenGL draw each from one streamed buffer with the same textures and
// blending.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "bench/Platform/D3D9/GlReference.h"

// Its texture: 0 none, n the (n - 1)th of the known ones, one past them any other; whether it was additive.
struct LayerDraw {
    int texture;
    bool additive;
    // Three per triangle with the indices already resolved, so a replay needs no index buffer.
    std::vector<GsSpriteVertex> corners;
};

// The draws the device received while `frame` ran.
template <class Frame>
std::vector<LayerDraw> RecordLayerFrame(IDirect3DDevice9* const device, const std::vector<const void*>& known,
                                        const Frame& frame)
{
    // State set before this point is not in the recording, so the walk below assumes no texture
    // and ordinary blending until a call says otherwise.
    D3D9RecordCalls(device, true);
    frame();
    std::vector<LayerDraw> draws;
    int texture = 0;
    bool additive = false;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(device)) {
        // Stage 0 alone decides the number, which then holds for later draws. With three known
        // textures the second gives 2, an unlisted one 4 and null 0.
        if (call.kind == D3D9CallKind::SetTexture && call.stage == 0) {
            texture = call.object ? static_cast<int>(known.size()) + 1 : 0;
            for (size_t i = 0; i < known.size(); ++i)
                if (call.object == known[i])
                    texture = static_cast<int>(i) + 1;
        }
        if (call.kind == D3D9CallKind::SetRenderState && call.state == D3DRS_DESTBLEND)
            additive = call.value == D3DBLEND_ONE;
        if (call.kind != D3D9CallKind::Draw)
            continue;
        // The recorded vertices are raw bytes, copied out before use as sprite vertices. Indices
        // are not range checked, so each must lie within this call's vertices; a quad of 4
        // vertices and 6 indices becomes 6 corners.
        std::vector<GsSpriteVertex> vertices(call.vertices.size() / sizeof(GsSpriteVertex));
        std::memcpy(vertices.data(), call.vertices.data(), vertices.size() * sizeof(GsSpriteVertex));
        LayerDraw& draw = draws.emplace_back(LayerDraw{texture, additive, {}});
        for (const UINT index : call.indices)
            draw.corners.push_back(vertices[index]);
    }
    D3D9RecordCalls(device, false);
    return draws;
}

class GlLayerScene {
public:
    // One square texture of each edge, for texture numbers 1, 2, ...
    GlLayerScene(const char* name, const std::vector<LayerDraw>& draws, const std::vector<int>& textureEdges)
        : m_gl(name, 800, 600), m_draws(draws)
    {
        if (!m_gl.Ready())
            return;
        // The names at the end are in the order of the attribute numbers 0, 1 and 2 that Frame
        // fills. Depth is a constant 0, so draw order alone decides what covers what.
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
        // Maps pixels to clip space with y turned over: (0, 0) becomes (-1, 1) and (400, 300)
        // becomes (0, 0). glUniform writes to the program in use, so MakeProgram has to leave this
        // one current.
        glUniform4f(glGetUniformLocation(m_program, "u_screen"), 2.0f / 800, -2.0f / 600, -1.0f, 1.0f);
        m_textured = glGetUniformLocation(m_program, "u_textured");
        m_reference = glGetUniformLocation(m_program, "u_reference");
        for (size_t i = 0; i < textureEdges.size(); ++i)
            m_textures.push_back(GlReference::Texture(textureEdges[i], static_cast<unsigned>(i) + 1));
        // Flattened once in draw order; Frame relies on that order to find each draw's range by
        // adding up corner counts.
        for (const LayerDraw& draw : m_draws)
            for (const GsSpriteVertex& corner : draw.corners)
                m_corners.push_back({corner.x, corner.y, corner.u, corner.v, corner.diffuse});
        glGenBuffers(1, &m_buffer);
    }
    ~GlLayerScene()
    {
        if (!m_gl.Ready())
            return;
        // The deletions act on whichever context is current, which may be another one by now.
        m_gl.MakeCurrent();
        glDeleteBuffers(1, &m_buffer);
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    }
    GlLayerScene(const GlLayerScene&) = delete;
    GlLayerScene& operator=(const GlLayerScene&) = delete;

    // A recording without draws also counts as not ready, so an empty replay is not timed.
    bool Ready() const { return m_gl.Ready() && !m_draws.empty(); }

    void Frame()
    {
        m_gl.BeginClearedFrame();
        glUseProgram(m_program);
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        // All corners share one depth, so a strict less-than test would reject every draw laid
        // over an earlier one.
        glDepthFunc(GL_LEQUAL);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_corners.size() * sizeof(GlCorner)), m_corners.data(),
                     GL_STREAM_DRAW);
        GlReference::Attribute(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlCorner), 0);
        GlReference::Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlCorner), offsetof(GlCorner, u));
        // D3DCOLOR keeps its bytes in memory as blue, green, red, alpha; GL_BGRA puts them back in
        // order without a swizzle in the shader.
        GlReference::Attribute(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlCorner), offsetof(GlCorner, diffuse));
        glActiveTexture(GL_TEXTURE0);
        GLint first = 0;
        for (const LayerDraw& draw : m_draws) {
            glBlendFunc(GL_SRC_ALPHA, draw.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            // Fragments below this alpha are discarded: 16/255 for additive draws, while 1/255
            // drops just the fully transparent ones.
            glUniform1f(m_reference, draw.additive ? 16.0f / 255 : 1.0f / 255);
            // A number past the last texture is drawn in plain vertex colour. To texture the "any
            // other" number, the caller passes one edge more than it has known textures, as four
            // edges for three known ones.
            const bool textured = draw.texture > 0 && static_cast<size_t>(draw.texture) <= m_textures.size();
            glUniform1f(m_textured, textured ? 1.0f : 0.0f);
            if (textured)
                glBindTexture(GL_TEXTURE_2D, m_textures[static_cast<size_t>(draw.texture) - 1]);
            const auto count = static_cast<GLsizei>(draw.corners.size());
            glDrawArrays(GL_TRIANGLES, first, count);
            first += count;
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        benchmark::DoNotOptimize(m_gl.EndFrame());
    }

private:
    // Tightly packed at 20 bytes; the attribute offsets in Frame follow this layout.
    struct GlCorner {
        float x, y, u, v;
        D3DCOLOR diffuse;
    };

    GlReference m_gl;
    std::vector<LayerDraw> m_draws;
    std::vector<GlCorner> m_corners;
    std::vector<GLuint> m_textures;
    GLuint m_program = 0;
    GLint m_textured = -1;
    GLint m_reference = -1;
    GLuint m_buffer = 0;
};

// One frame of the loop timed, cleared first as the reference's is; a loop may add counters of its own.
template <class Loop>
void TimeLayerLoop(benchmark::State& state)
{
    Loop loop;
    if (!loop.Ready()) {
        state.SkipWithError(loop.Failure());
        return;
    }
    // Recording runs one whole frame, so it is done here, ahead of the timed ones.
    state.counters["draws"] = static_cast<double>(loop.RecordFrame().size());
    // Resolved at compile time, so a loop without AddCounters still builds.
    if constexpr (requires { loop.AddCounters(state); })
        loop.AddCounters(state);
    TimeFrames(state, true, [&] { loop.ClearedFrame(); }, [&] { loop.ClearedFrame(); });
}

// The loop's frame as the layer received it, replayed with plain OpenGL.
template <class Loop>
void TimeLayerReplay(benchmark::State& state, const char* name, const std::vector<int>& textureEdges)
{
    // Declared outside the block so that the draws outlive the loop, whose destructor has run by
    // the time the OpenGL scene is built.
    std::vector<LayerDraw> draws;
    {
        Loop loop;
        if (!loop.Ready()) {
            state.SkipWithError(loop.Failure());
            return;
        }
        draws = loop.RecordFrame();
    }
    GlLayerScene scene(name, draws, textureEdges);
    state.counters["draws"] = static_cast<double>(draws.size());
    TimeFrames(state, scene.Ready(), [&] { scene.Frame(); }, [&] { scene.Frame(); });
}

// The common pictures of "SIt.4ag" loaded and uploaded; the step that failed, or null.
inline const char* LoadMapCommonPictures()
{
    // The caller owes a matching SLGCommonRelease, which the loops make in their destructors. The
    // textures are updated after the polling below has seen loading finish.
    if (FAILED(SLGCommonTextureStartup()))
        return "common pictures";
    HRESULT code = S_OK;
    while (!SLGCommonTextures().IsLoadingFinished(&code))
        if (FAILED(code))
            return "common pictures";
    return FAILED(SLGCommonTextures().UpdateTexture()) ? "common textures" : nullptr;
}

// A map loop's two benchmarks in milliseconds of real time: its frame on the layer under `frame`,
// the same draws replayed with plain OpenGL under `replay`.
template <class Loop>
bool RegisterLayerBenchmarks(const char* const frame, const char* const replay, const char* const glName,
                             const std::vector<int>& textureEdges)
{
    benchmark::RegisterBenchmark(frame, [](benchmark::State& state) { TimeLayerLoop<Loop>(state); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The lambda runs long after this function returns, so the edges are captured by value. The
    // name is captured as a bare pointer and must outlive the run, as a string literal does.
    benchmark::RegisterBenchmark(replay, [glName, textureEdges](benchmark::State& state) {
        TimeLayerReplay<Loop>(state, glName, textureEdges);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    // The value exists so that a namespace-scope constant can be initialised with it, which
    // registers the pair before main starts.
    return true;
}
