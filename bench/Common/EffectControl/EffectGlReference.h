#pragma once
// Plain OpenGL beside the screen effects and transitions: the same 800x600
// framebuffer the Direct3D layer's reference frames use, a random picture drawn
// under every frame, a capture texture the framebuffer is copied into, blended
// textured quads and coloured triangles as the game's draws make them, and
// full-screen passes of weighted taps for the fewest-pass ways.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/Common/EffectControl/EffectBenchScene.h"
#include "bench/Platform/D3D9/GlReference.h"

// A corner of a quad in screen pixels (pixel centres on whole coordinates) and texels of a 1024 texture.
struct EffectGlVertex {
    float x, y, u, v, alpha;
};

// A coloured corner as the fills and lines give it: screen pixels, depth, 1/w, A8R8G8B8.
struct EffectGlFillVertex {
    float x, y, z, rhw;
    unsigned diffuse;
};

// One tap of a pass: the capture sampled at centre + (p - centre) * scale + offset, in pixels.
struct EffectGlTap {
    float scaleX, scaleY, offsetX, offsetY, weight;
};

class EffectGlReference {
public:
    static constexpr int kEdge = 1024;

    explicit EffectGlReference(const char* name) : m_gl(name, kEffectWidth, kEffectHeight)
    {
        if (!m_gl.Ready())
            return;
        m_copy = Kept(GlReference::Program(
            "#version 130\n"
            "in vec2 a_position;\nin vec2 a_tex;\nin float a_alpha;\nout vec2 v_tex;\nout float v_alpha;\n"
            "void main() {\n"
            "    gl_Position = vec4((a_position + 0.5) * vec2(2.0 / 800.0, 2.0 / 600.0) - 1.0, 0.0, 1.0);\n"
            "    v_tex = a_tex;\n    v_alpha = a_alpha;\n}\n",
            "#version 130\n"
            "in vec2 v_tex;\nin float v_alpha;\nuniform sampler2D u_texture;\n"
            "void main() { gl_FragColor = vec4(texture(u_texture, v_tex).rgb, v_alpha); }\n",
            {"a_position", "a_tex", "a_alpha"}));
        m_fill = Kept(GlReference::Program(
            "#version 130\n"
            "in vec2 a_position;\nin vec4 a_diffuse;\nout vec4 v_diffuse;\n"
            "void main() {\n"
            "    gl_Position = vec4((a_position + 0.5) * vec2(2.0 / 800.0, 2.0 / 600.0) - 1.0, 0.0, 1.0);\n"
            "    v_diffuse = a_diffuse;\n}\n",
            "#version 130\n"
            "in vec4 v_diffuse;\nvoid main() { gl_FragColor = v_diffuse; }\n",
            {"a_position", "a_diffuse"}));
        m_picture = GlReference::Texture(kEdge, 11);
        m_old = GlReference::Texture(kEdge, 23);
        m_capture = MakeTarget(kEdge, kEdge, m_captureFramebuffer);
        glGenBuffers(1, &m_buffer);
    }
    ~EffectGlReference()
    {
        if (!m_gl.Ready())
            return;
        m_gl.MakeCurrent();
        glDeleteBuffers(1, &m_buffer);
        for (const GLuint framebuffer : m_framebuffers)
            glDeleteFramebuffers(1, &framebuffer);
        for (const GLuint texture : m_textures)
            glDeleteTextures(1, &texture);
        for (const GLuint program : m_programs)
            glDeleteProgram(program);
    }
    EffectGlReference(const EffectGlReference&) = delete;
    EffectGlReference& operator=(const EffectGlReference&) = delete;

    bool Ready() const { return m_gl.Ready() && m_copy && m_fill; }

    GLuint Capture() const { return m_capture; }
    GLuint Old() const { return m_old; }

    // A colour texture of this size with a framebuffer of its own, both freed with the reference.
    GLuint MakeTarget(int width, int height, GLuint& framebuffer)
    {
        const GLuint texture = GlReference::ColorTexture(width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        m_textures.push_back(texture);
        m_framebuffers.push_back(framebuffer);
        return texture;
    }

    // A pass of `taps` weighted taps of one texture about a centre, plus a constant colour.
    GLuint TapProgram(size_t taps)
    {
        const std::string n = std::to_string(taps);
        const std::string fragment =
            "#version 130\n"
            "uniform sampler2D u_texture;\nuniform vec2 u_centre;\nuniform vec4 u_tap[" + n + "];\n"
            "uniform float u_weight[" + n + "];\nuniform vec3 u_add;\n"
            "void main() {\n"
            "    vec2 p = gl_FragCoord.xy - 0.5 - u_centre;\n"
            "    vec3 sum = u_add;\n"
            "    for (int i = 0; i < " + n + "; ++i)\n"
            "        sum += u_weight[i] * texture(u_texture, (u_centre + p * u_tap[i].xy + u_tap[i].zw + 0.5)"
            " / 1024.0).rgb;\n"
            "    gl_FragColor = vec4(sum, 1.0);\n}\n";
        const GLuint program = GlReference::Program(
            "#version 130\n"
            "void main() {\n"
            "    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
            "    gl_Position = vec4(corner, 0.0, 1.0);\n}\n",
            fragment.c_str());
        m_programs.push_back(program);
        return program;
    }

    // Clear, then the picture drawn over the whole screen without blending.
    void Begin()
    {
        m_gl.BeginFrame();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        DrawCopies(m_picture, {Quad(0, 0, 1.0f, 1.0f, 0, 0, 1.0f)}, GL_LINEAR);
    }

    // The framebuffer's top-left width x height copied into the capture texture.
    void CaptureScreen(int width = kEffectWidth, int height = kEffectHeight)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_captureFramebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        DrawToScreen();
    }

    // Draws go to the screen's framebuffer again.
    void DrawToScreen() { m_gl.BeginFrame(); }

    // The copy of the screen-sized top-left of a 1024 texture scaled about a pivot (screen pixels), as the
    // sprite quads make it; `cut` narrows the source to its top-left cutWidth x cutHeight pixels.
    static std::vector<EffectGlVertex> Quad(float x, float y, float scaleX, float scaleY, float pivotX, float pivotY,
                                            float alpha, float cutWidth = kEffectWidth, float cutHeight = kEffectHeight)
    {
        const float left = x - pivotX - 0.5f;
        const float top = y - pivotY - 0.5f;
        const float originX = left + pivotX;
        const float originY = top + pivotY;
        const float xs[2] = {originX + (left - originX) * scaleX, originX + (left + cutWidth - originX) * scaleX};
        const float ys[2] = {originY + (top - originY) * scaleY, originY + (top + cutHeight - originY) * scaleY};
        const float us[2] = {0.0f, cutWidth / kEdge};
        const float vs[2] = {0.0f, cutHeight / kEdge};
        constexpr int cornerX[6] = {0, 1, 0, 1, 1, 0};
        constexpr int cornerY[6] = {0, 0, 1, 0, 1, 1};
        std::vector<EffectGlVertex> quad;
        for (int i = 0; i < 6; ++i)
            quad.push_back({xs[cornerX[i]], ys[cornerY[i]], us[cornerX[i]], vs[cornerY[i]], alpha});
        return quad;
    }

    // Quads of one texture in one draw, blended by their alpha where blending is on.
    void DrawCopies(GLuint texture, const std::vector<EffectGlVertex>& vertices, GLint filter)
    {
        glUseProgram(m_copy);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        Stream(vertices.data(), vertices.size() * sizeof(EffectGlVertex));
        GlReference::Attribute(0, 2, GL_FLOAT, GL_FALSE, sizeof(EffectGlVertex), 0);
        GlReference::Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectGlVertex), offsetof(EffectGlVertex, u));
        GlReference::Attribute(2, 1, GL_FLOAT, GL_FALSE, sizeof(EffectGlVertex), offsetof(EffectGlVertex, alpha));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }

    // Normal-blended copies.
    void BlendCopies(GLuint texture, const std::vector<EffectGlVertex>& vertices, GLint filter)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawCopies(texture, vertices, filter);
        glDisable(GL_BLEND);
    }

    // Coloured triangles with the given blend factors.
    void DrawFill(const std::vector<EffectGlFillVertex>& vertices, GLenum source, GLenum destination)
    {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
        glUseProgram(m_fill);
        Stream(vertices.data(), vertices.size() * sizeof(EffectGlFillVertex));
        GlReference::Attribute(0, 2, GL_FLOAT, GL_FALSE, sizeof(EffectGlFillVertex), 0);
        GlReference::Attribute(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(EffectGlFillVertex),
                               offsetof(EffectGlFillVertex, diffuse));
        glDisableVertexAttribArray(2);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glDisable(GL_BLEND);
    }

    // One full-screen pass of a TapProgram over a texture, without blending.
    void Pass(GLuint program, GLuint texture, const std::vector<EffectGlTap>& taps, float centreX, float centreY,
              GLint filter, const float add[3])
    {
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        std::vector<float> tap;
        std::vector<float> weight;
        for (const EffectGlTap& t : taps) {
            tap.insert(tap.end(), {t.scaleX, t.scaleY, t.offsetX, t.offsetY});
            weight.push_back(t.weight);
        }
        glUniform2f(glGetUniformLocation(program, "u_centre"), centreX, centreY);
        glUniform4fv(glGetUniformLocation(program, "u_tap"), static_cast<GLsizei>(taps.size()), tap.data());
        glUniform1fv(glGetUniformLocation(program, "u_weight"), static_cast<GLsizei>(taps.size()), weight.data());
        glUniform3fv(glGetUniformLocation(program, "u_add"), 1, add);
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Present as the layer does, and wait for the frame.
    void End() { benchmark::DoNotOptimize(m_gl.EndFrame()); }

private:
    // Kept to be freed with the reference; 0 where it did not link.
    GLuint Kept(GLuint program)
    {
        m_programs.push_back(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        return ok ? program : 0;
    }

    void Stream(const void* data, size_t bytes)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    }

    GlReference m_gl;
    GLuint m_copy = 0;
    GLuint m_fill = 0;
    GLuint m_picture = 0;
    GLuint m_old = 0;
    GLuint m_capture = 0;
    GLuint m_captureFramebuffer = 0;
    GLuint m_buffer = 0;
    std::vector<GLuint> m_programs;
    std::vector<GLuint> m_textures;
    std::vector<GLuint> m_framebuffers;
};

// A plain OpenGL frame timed as the layer's are.
template <class Frame>
void RunGlFrames(benchmark::State& state, EffectGlReference& gl, Frame&& frame)
{
    if (!gl.Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    frame();
    for (auto _ : state)
        frame();
    CountFrames(state);
}

// The weights of a chain of Normal-blended copies over what lies under them, in draw order: the
// first weight is what is left of the base.
inline std::vector<float> ChainWeights(const std::vector<float>& alphas)
{
    std::vector<float> weights(alphas.size() + 1, 0.0f);
    float remaining = 1.0f;
    for (size_t i = alphas.size(); i-- > 0;) {
        weights[i + 1] = alphas[i] * remaining;
        remaining *= 1.0f - alphas[i];
    }
    weights[0] = remaining;
    return weights;
}
