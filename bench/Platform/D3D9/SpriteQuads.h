/*
 * Supplies a fixed sprite scene as plain data, together with a class that draws it in OpenGL.
 * Placements and PictureTexels are free functions, so drawing code for another layer can use the
 * same positions and texels. GlScene turns both into textures and a vertex list in its
 * constructor; Frame then uploads the list and walks the placements to choose a texture for each
 * quad. The two lists are tied only by order, six vertices to a placement. Frame may be called
 * only when Ready() is true.
 */
#pragma once
// The sprite frame the screen-space layers are measured against: 500 opaque
// 64x64 pictures of 8 colours at places fixed by a seed, at 800x600, and the
// same quads drawn quad by quad with plain OpenGL (one streamed buffer, each
// quad with its own texture, alpha blended).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <iterator>
#include <random>
#include <vector>

#include "bench/Platform/D3D9/GlReference.h"

namespace sprite_quads {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr int kQuads = 500;
constexpr int kPictures = 8;
constexpr int kEdge = 64;

struct Placement {
    float x, y;  // centre in pixels
    int picture;
};

// The objects' places, the same in every run.
inline std::vector<Placement> Placements()
{
    std::mt19937 random(3);
    std::vector<Placement> placements;
    for (int i = 0; i < kQuads; ++i) {
        // The remainder is 0 to 735 and half an edge is added, so centres lie between 32 and 767
        // and a quad reaches from 0 to 799 at most. The y range works the same way with 600.
        const float x = static_cast<float>(random() % (kWidth - kEdge) + kEdge / 2);
        const float y = static_cast<float>(random() % (kHeight - kEdge) + kEdge / 2);
        // Pictures rotate 0 to 7, so two consecutive quads never share a texture.
        placements.push_back({x, y, i % kPictures});
    }
    return placements;
}

// Texels of picture n: opaque, in a colour of its own.
inline std::vector<BYTE> PictureTexels(int n)
{
    std::vector<BYTE> texels;
    // The bytes are red, green, blue, alpha, the order GL_RGBA expects. Red and green depend on n,
    // while blue varies from texel to texel. For n = 7 red is 280, which wraps to 24 and still
    // differs from the other pictures.
    for (int i = 0; i < kEdge * kEdge; ++i)
        texels.insert(texels.end(), {BYTE(40 * n), BYTE(255 - 30 * n), BYTE((i * 7) & 0xFF), 255});
    return texels;
}

struct GlVertex {
    float x, y;
    float u, v;
};

class GlScene {
public:
    GlScene() : m_gl("SpriteQuadsGl", kWidth, kHeight)
    {
        if (!m_gl.Ready())
            return;
        m_program = m_gl.MakeProgram(
            "#version 130\n"
            "in vec2 a_position;\nin vec2 a_tex;\nuniform vec4 u_screen;\nout vec2 v_tex;\n"
            "void main() {\n"
            "    gl_Position = vec4(a_position * u_screen.xy + u_screen.zw, 0.0, 1.0);\n"
            "    v_tex = a_tex;\n}\n",
            "#version 130\n"
            "in vec2 v_tex;\nuniform sampler2D u_texture;\n"
            "void main() {\n"
            "    vec4 c = texture(u_texture, v_tex);\n"
            "    if (c.a <= 0.0) discard;\n"
            "    gl_FragColor = c;\n}\n",
            {"a_position", "a_tex"});
        // Pixel edges, not centres, lie at whole coordinates here: x = 0 gives -1 and x = 800
        // gives 1. A quad from 0 to 64 covers pixels 0 to 63 exactly, so linear filtering samples
        // at texel centres.
        glUniform4f(glGetUniformLocation(m_program, "u_screen"), 2.0f / kWidth, -2.0f / kHeight, -1.0f, 1.0f);
        glActiveTexture(GL_TEXTURE0);
        for (int n = 0; n < kPictures; ++n) {
            const std::vector<BYTE> texels = PictureTexels(n);
            glGenTextures(1, &m_textures[n]);
            glBindTexture(GL_TEXTURE_2D, m_textures[n]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kEdge, kEdge, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        m_placements = Placements();
        const float half = kEdge / 2.0f;
        for (const Placement& p : m_placements) {
            const GlVertex quad[6] = {{p.x - half, p.y - half, 0, 0}, {p.x + half, p.y - half, 1, 0},
                                      {p.x - half, p.y + half, 0, 1}, {p.x + half, p.y - half, 1, 0},
                                      {p.x + half, p.y + half, 1, 1}, {p.x - half, p.y + half, 0, 1}};
            // Appended in placement order, so the quad of placement i begins at vertex i * 6.
            m_vertices.insert(m_vertices.end(), std::begin(quad), std::end(quad));
        }
        glGenBuffers(1, &m_buffer);
    }
    ~GlScene()
    {
        if (!m_gl.Ready())
            return;
        // Another context may be current, and these names mean something only in this one. The
        // program is left to m_gl, which deletes it along with the context.
        m_gl.MakeCurrent();
        glDeleteBuffers(1, &m_buffer);
        glDeleteTextures(kPictures, m_textures);
    }
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;

    bool Ready() const { return m_gl.Ready(); }

    // One streamed buffer, then each quad with its own texture, as the objects draw.
    void Frame()
    {
        m_gl.BeginClearedFrame();
        glUseProgram(m_program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        // The vertices never change, but they are sent again each frame, so the cost of streaming
        // is part of the measured time.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(GlVertex)), m_vertices.data(),
                     GL_STREAM_DRAW);
        GlReference::Attribute(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), 0);
        GlReference::Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), offsetof(GlVertex, u));
        glActiveTexture(GL_TEXTURE0);
        for (size_t i = 0; i < m_placements.size(); ++i) {
            // Binding inside the loop gives 500 texture changes and 500 draws a frame. Merging
            // quads by picture would change both the workload and the order in which they overlap.
            glBindTexture(GL_TEXTURE_2D, m_textures[m_placements[i].picture]);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), 6);
        }
        glDisable(GL_BLEND);
        benchmark::DoNotOptimize(m_gl.EndFrame());
    }

private:
    GlReference m_gl;
    GLuint m_program = 0;
    GLuint m_textures[kPictures] = {};
    GLuint m_buffer = 0;
    std::vector<Placement> m_placements;
    // Built once in the constructor; its 3000 vertices stay in memory as the source of each
    // frame's upload.
    std::vector<GlVertex> m_vertices;
};

}  // namespace sprite_quads
