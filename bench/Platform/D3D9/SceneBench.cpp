// An 800x600 3D frame as the scene renderer draws it: a 20,000-triangle mesh from
// a vertex buffer and three index buffers uploaded each frame, one per pass
// (opaque, alpha-blended, additive), two textured stages, depth test and linear
// vertex fog; through the Direct3D layer and, side by side, in plain OpenGL.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "bench/Platform/D3D9/BenchDevice.h"
#include "bench/Platform/D3D9/GlReference.h"

namespace {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
// 100 by 100 cells give 101 * 101 = 10,201 vertices, which 16-bit indices can address, and 20,000
// triangles.
constexpr UINT kGrid = 100;
constexpr UINT kVertexCount = (kGrid + 1) * (kGrid + 1);
constexpr UINT kTriangles = kGrid * kGrid * 2;
// Triangles of the opaque, the alpha-blended and the additive pass.
constexpr UINT kPassTriangles[3] = {16000, 2000, 2000};
// The passes take consecutive slices of one index list. If the sum were larger, the last copy in
// Frame would read past the end of the list; if smaller, part of the ground would go undrawn.
static_assert(kPassTriangles[0] + kPassTriangles[1] + kPassTriangles[2] == kTriangles);

// The layout kFvf describes: 12 bytes of position, 4 of colour and two pairs of texture
// coordinates, 32 bytes in all. The OpenGL side finds the fields with offsetof.
struct Vertex {
    float x, y, z;
    DWORD diffuse;
    float u0, v0;
    float u1, v1;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// A ground grid that fills the view from above, out past the fog's end.
std::vector<Vertex> GroundVertices()
{
    // Vertices go in row by row, so the one at column i of row j has index j * 101 + i.
    // GroundIndices counts on that order.
    std::vector<Vertex> vertices;
    unsigned seed = 11;
    for (UINT j = 0; j <= kGrid; ++j) {
        for (UINT i = 0; i <= kGrid; ++i) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same
            // everywhere. The height comes from the top four bits, the better mixed ones in a
            // generator of this kind.
            seed = seed * 1103515245u + 12345u;
            // Columns run from -4000 to 4000 in x, and rows from -300 to 6100 in z.
            const float x = -4000.0f + 80.0f * static_cast<float>(i);
            const float z = -300.0f + 64.0f * static_cast<float>(j);
            // The height is 0 to 15 times 4, so at most 60. The colour is 24 bits of the seed
            // under a fixed alpha of 0xC0.
            vertices.push_back(Vertex{x, static_cast<float>(seed >> 28) * 4.0f, z, 0xC0000000u | (seed >> 8),
                                      static_cast<float>(i) / 8.0f, static_cast<float>(j) / 8.0f,
                                      static_cast<float>(i) / 5.0f, static_cast<float>(j) / 5.0f});
        }
    }
    return vertices;
}

std::vector<WORD> GroundIndices()
{
    std::vector<WORD> indices;
    for (UINT j = 0; j < kGrid; ++j) {
        for (UINT i = 0; i < kGrid; ++i) {
            // a and b are neighbours in row j, c and d the vertices at the same columns in row j +
            // 1. For i = 0 and j = 1 they are 101, 102, 202 and 203, giving the triangles 101,
            // 202, 102 and 102, 202, 203. The largest index is 10,200, the last vertex.
            const WORD a = static_cast<WORD>(j * (kGrid + 1) + i), b = static_cast<WORD>(a + 1);
            const WORD c = static_cast<WORD>(a + kGrid + 1), d = static_cast<WORD>(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    return indices;
}

void Transforms(D3DXMATRIX& view, D3DXMATRIX& projection)
{
    // Both scenes take their camera from here and so show the same view. It stands 800 above the
    // ground, looks down at a point 1500 ahead and clips at depths of 50 and 6000.
    const D3DXVECTOR3 eye(0, 800, 0), at(0, 0, 1500), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.75973684f, 4.0f / 3.0f, 50.0f, 6000.0f);
}

DWORD FloatState(float value)
{
    // SetRenderState takes every value as a DWORD, and the fog distances are read back as floats,
    // so the bits must pass unchanged: 500.0f becomes 0x43FA0000. A numeric cast would pass the
    // integer 500, which read as a float is almost zero.
    return std::bit_cast<DWORD>(value);
}

// Fills the vertex buffer once, but keeps the index list in memory and copies a slice of it into a
// buffer for each pass of each frame.
class LayerScene {
public:
    // Moving: the mesh shifts a little every frame, so that no frame repeats the one before it.
    explicit LayerScene(bool moving = false) : m_device("SceneBench", kWidth, kHeight), m_moving(moving)
    {
        if (!m_device.Get())
            return;
        // Seeds 5 and 6 at size 256, the same arguments GlScene gives to its textures.
        for (UINT stage = 0; stage < 2; ++stage)
            m_textures[stage] = m_device.MakeTexture(256, 5 + stage);
        const std::vector<Vertex> vertices = GroundVertices();
        m_device->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(Vertex)), D3DUSAGE_DYNAMIC, kFvf,
                                     D3DPOOL_SYSTEMMEM, &m_vertices, nullptr);
        void* data = nullptr;
        // Offset and size 0 lock the whole buffer. Discarding the old contents is fine because the
        // copy fills all of it.
        m_vertices->Lock(0, 0, &data, D3DLOCK_DISCARD);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
        m_vertices->Unlock();
        m_indices = GroundIndices();
        for (UINT pass = 0; pass < 3; ++pass)
            m_device->CreateIndexBuffer(kPassTriangles[pass] * 6, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM,
                                        &m_passIndices[pass], nullptr);
    }

    ~LayerScene()
    {
        if (!m_device.Get())
            return;
        // The device holds references to whatever is bound, so everything is unbound before the
        // scene gives up its own references.
        m_device->SetStreamSource(0, nullptr, 0, 0);
        m_device->SetIndices(nullptr);
        m_device->SetTexture(0, nullptr);
        m_device->SetTexture(1, nullptr);
        for (IDirect3DIndexBuffer9* buffer : m_passIndices) {
            if (buffer)
                buffer->Release();
        }
        for (IDirect3DTexture9* texture : m_textures) {
            if (texture)
                texture->Release();
        }
        if (m_vertices)
            m_vertices->Release();
    }

    // The index buffer tested is the last object the constructor makes.
    bool Ready() const { return m_vertices && m_passIndices[2]; }

    void Frame()
    {
        IDirect3DDevice9* d = m_device.Get();
        // The clear colour is also the fog colour, so ground beyond the fog's end merges into the
        // background.
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8090A0, 1.0f, 0);
        d->BeginScene();
        D3DXMATRIX world, view, projection;
        D3DXMatrixIdentity(&world);
        // _42 is the translation along y. It alternates between 0 and 1, starting at 0, so each
        // frame differs from the one before; wrapping of the counter keeps the alternation.
        if (m_moving)
            world._42 = static_cast<float>(m_frames++ % 2);
        Transforms(view, projection);
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        // With lighting off, the vertex colours are used as they are.
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_ZENABLE, TRUE);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_FOGENABLE, TRUE);
        d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        d->SetRenderState(D3DRS_FOGCOLOR, 0xFF8090A0);
        // Fog is linear in depth. The point the camera looks at lies 1700 away, so it keeps (2500
        // - 1700) / 2000 = 0.4 of its own colour.
        d->SetRenderState(D3DRS_FOGSTART, FloatState(500.0f));
        d->SetRenderState(D3DRS_FOGEND, FloatState(2500.0f));
        for (DWORD stage = 0; stage < 2; ++stage) {
            d->SetTexture(stage, m_textures[stage]);
            d->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            d->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        }
        m_device.ModulateTextureByDiffuse();
        // Stage 1 multiplies the colour coming out of stage 0 by the second texture.
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        // Counts triangles already drawn: 0, 16,000 and 18,000 at the start of the three passes.
        // Times three, it is the offset into m_indices.
        UINT first = 0;
        for (UINT pass = 0; pass < 3; ++pass) {
            const bool blended = pass > 0;
            // The states are set again in every pass, so none carries over from the additive pass
            // into the next frame's opaque one.
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, blended);
            d->SetRenderState(D3DRS_ALPHATESTENABLE, blended);
            d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
            d->SetRenderState(D3DRS_ALPHAREF, 16);
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d->SetRenderState(D3DRS_DESTBLEND, pass == 2 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
            // The additive pass tests depth but does not write it, so its triangles cannot hide
            // one another and their sum does not depend on their order.
            d->SetRenderState(D3DRS_ZWRITEENABLE, pass < 2);
            // Each draw uploads its pass's index list.
            void* data = nullptr;
            m_passIndices[pass]->Lock(0, 0, &data, D3DLOCK_DISCARD);
            std::memcpy(data, m_indices.data() + first * 3, kPassTriangles[pass] * 6);
            m_passIndices[pass]->Unlock();
            d->SetFVF(kFvf);
            d->SetStreamSource(0, m_vertices, 0, sizeof(Vertex));
            d->SetIndices(m_passIndices[pass]);
            // The start index is 0 since each pass has a buffer of its own. The indices still
            // refer to the whole mesh, hence the full vertex count.
            d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVertexCount, 0, kPassTriangles[pass]);
            first += kPassTriangles[pass];
        }
        d->EndScene();
        benchmark::DoNotOptimize(m_device.PresentAndWait());
    }

private:
    BenchDevice m_device;
    const bool m_moving;
    UINT m_frames = 0;
    IDirect3DTexture9* m_textures[2] = {};
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_passIndices[3] = {};
    std::vector<WORD> m_indices;
};

// The same frame with OpenGL alone: a static vertex buffer, the pass's indices
// streamed into an index buffer before each of the three draws.
class GlScene {
public:
    GlScene() : m_gl("SceneBenchGl", kWidth, kHeight)
    {
        if (!m_gl.Ready())
            return;
        // The vertex shader turns Direct3D's depth range of 0 to w into OpenGL's -w to w, and
        // negates y because EndFrame flips the image when it copies it to the window. The fragment
        // shader takes alpha from the first texture and the vertex colour only, tests it, and then
        // applies fog to the colour alone.
        m_program = m_gl.MakeProgram(
            "#version 130\n"
            "in vec3 a_position;\nin vec4 a_diffuse;\nin vec2 a_tex0;\nin vec2 a_tex1;\n"
            "uniform mat4 u_worldViewProjection;\nuniform mat4 u_worldView;\nuniform vec2 u_fog;\n"
            "out vec4 v_diffuse;\nout vec2 v_tex0;\nout vec2 v_tex1;\nout float v_fog;\n"
            "void main() {\n"
            "    vec4 p = u_worldViewProjection * vec4(a_position, 1.0);\n"
            "    gl_Position = vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w);\n"
            "    float d = (u_worldView * vec4(a_position, 1.0)).z;\n"
            "    v_fog = clamp((u_fog.y - d) / (u_fog.y - u_fog.x), 0.0, 1.0);\n"
            "    v_diffuse = a_diffuse;\n    v_tex0 = a_tex0;\n    v_tex1 = a_tex1;\n}\n",
            "#version 130\n"
            "in vec4 v_diffuse;\nin vec2 v_tex0;\nin vec2 v_tex1;\nin float v_fog;\n"
            "uniform sampler2D u_texture0;\nuniform sampler2D u_texture1;\nuniform vec4 u_fogColor;\n"
            "uniform float u_alphaRef;\n"
            "void main() {\n"
            "    vec4 c = texture(u_texture0, v_tex0) * v_diffuse;\n"
            "    c.rgb *= texture(u_texture1, v_tex1).rgb;\n"
            "    if (c.a * 255.0 < u_alphaRef) discard;\n"
            "    c.rgb = mix(u_fogColor.rgb, c.rgb, v_fog);\n"
            "    gl_FragColor = c;\n}\n",
            {"a_position", "a_diffuse", "a_tex0", "a_tex1"});
        // Sampler values stay with the program, so they are set once, while MakeProgram still has
        // it in use.
        glUniform1i(glGetUniformLocation(m_program, "u_texture0"), 0);
        glUniform1i(glGetUniformLocation(m_program, "u_texture1"), 1);
        m_alphaRef = glGetUniformLocation(m_program, "u_alphaRef");
        // Texture() binds to the active unit, so the unit is selected first.
        for (GLuint unit = 0; unit < 2; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            m_textures[unit] = GlReference::Texture(256, 5 + unit);
        }
        const std::vector<Vertex> vertices = GroundVertices();
        glGenBuffers(1, &m_vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        // Only the name is made here; Frame gives the buffer its storage before each draw.
        glGenBuffers(1, &m_indexBuffer);
        m_indices = GroundIndices();
    }

    ~GlScene()
    {
        if (!m_gl.Ready())
            return;
        // The names must be deleted in the context that made them, which m_gl destroys after this
        // body.
        m_gl.MakeCurrent();
        glDeleteBuffers(1, &m_indexBuffer);
        glDeleteBuffers(1, &m_vertexBuffer);
        glDeleteTextures(2, m_textures);
    }

    bool Ready() const { return m_gl.Ready(); }

    void Frame()
    {
        m_gl.BeginFrame();
        glClearColor(0.5f, 0.56f, 0.63f, 1.0f);
        glClearDepth(1.0);
        // glClear obeys the depth mask, and the additive pass of the previous frame left it off.
        // Without this line the old depths would survive the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(m_program);
        D3DXMATRIX view, projection, viewProjection;
        Transforms(view, projection);
        // Direct3D matrices act on row vectors, so view comes first. The world matrix is left out,
        // as it is the identity in the scene that does not move.
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        // Sent without transposing: GLSL reads the rows as columns, so matrix times vector in the
        // shader equals vector times matrix in Direct3D.
        glUniformMatrix4fv(glGetUniformLocation(m_program, "u_worldViewProjection"), 1, GL_FALSE, &viewProjection._11);
        glUniformMatrix4fv(glGetUniformLocation(m_program, "u_worldView"), 1, GL_FALSE, &view._11);
        glUniform2f(glGetUniformLocation(m_program, "u_fog"), 500.0f, 2500.0f);
        glUniform4f(glGetUniformLocation(m_program, "u_fogColor"), 0.5f, 0.56f, 0.63f, 1.0f);
        for (GLuint unit = 0; unit < 2; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, m_textures[unit]);
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        GlReference::Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, x));
        GlReference::Attribute(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offsetof(Vertex, diffuse));
        GlReference::Attribute(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, u0));
        GlReference::Attribute(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, u1));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        UINT first = 0;
        for (UINT pass = 0; pass < 3; ++pass) {
            if (pass == 0) {
                glDisable(GL_BLEND);
                // Alpha is never below 0, so a reference of 0 switches the discard off for the
                // opaque pass.
                glUniform1f(m_alphaRef, 0.0f);
            } else {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, pass == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                glUniform1f(m_alphaRef, 16.0f);
            }
            glDepthMask(pass < 2 ? GL_TRUE : GL_FALSE);
            // Gives the buffer new storage of the pass's size. Earlier draws still see the indices
            // they were issued with.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, kPassTriangles[pass] * 6, m_indices.data() + first * 3,
                         GL_STREAM_DRAW);
            // The count is in indices, 48,000 for the opaque pass, where Direct3D counts
            // triangles.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kPassTriangles[pass] * 3), GL_UNSIGNED_SHORT, nullptr);
            first += kPassTriangles[pass];
        }
        benchmark::DoNotOptimize(m_gl.EndFrame());
    }

private:
    GlReference m_gl;
    GLuint m_program = 0;
    GLint m_alphaRef = -1;
    GLuint m_textures[2] = {};
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    std::vector<WORD> m_indices;
};

// The variable exists so that the call runs during static initialization; its value is not used.
[[maybe_unused]] const auto* const kLayerFrames = SceneFrameBenchmark<LayerScene>("BM_SceneFrameDirect3D");

void BM_SceneFrameDirect3DMoving(benchmark::State& state)
{
    // The moving variant needs a constructor argument, so it has a function of its own instead of
    // going through SceneFrameBenchmark.
    LayerScene scene(true);
    TimeFrames(state, scene.Ready(), [&] { scene.Frame(); }, [&] { scene.Frame(); });
}
BENCHMARK(BM_SceneFrameDirect3DMoving)->Unit(benchmark::kMillisecond)->UseRealTime();

[[maybe_unused]] const auto* const kPlainGlFrames = SceneFrameBenchmark<GlScene>("BM_SceneFramePlainGl");

}  // namespace
