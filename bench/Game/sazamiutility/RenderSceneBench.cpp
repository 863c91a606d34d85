// One frame (animate and draw) of a generated scene of 50,000 triangles at 800x600:
// 25 wavy grids of 2,000 triangles, each turning, Gouraud-shaded with two textured
// stages and linear fog, back faces culled, their materials spread over the three
// passes, drawn by the scene object on the Direct3D layer (Mesa llvmpipe where there
// is no GPU); beside it the same picture drawn with plain OpenGL from static buffers.
// The main thread's CPU time is the CPU column. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Kernel/HostPath.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/Platform/D3D9/GlReference.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/PictureStreams.h"
#include "fixtures/SceneWriter.h"

namespace {

// GlScene's projection writes the aspect ratio out as 4.0f / 3.0f, so a change to either size has
// to be carried there as well.
constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr int kGrids = 5;  // per side
// A grid has one vertex more than cells each way, 41 by 26 or 1,066 vertices, which keeps every
// index well inside a WORD.
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr float kCell = 5.0f;
constexpr float kSpacing = 220.0f;
constexpr int kEdge = 256;
constexpr int kPictures = 3;
constexpr DWORD kObjectFlags = 0xAF;  // drawn, material states, both stages, fog, depth writes
constexpr DWORD kPassFlags[3] = {0, 0x10000, 0x60000};
constexpr DWORD kGouraudSecondStageModulate = 0x4000100;
// What the scene's material rows ask of each pass: the alpha-tested passes keep alpha 16 and up.
constexpr float kAlphaRefs[3] = {0, 16 / 255.0f, 16 / 255.0f};
// Distances along the view direction: the scene file and the shader both fade linearly between
// them, so at depth 850 half of the fog colour is mixed in, (1400 - 850) / 1100 = 0.5.
constexpr float kFogStart = 300;
constexpr float kFogEnd = 1400;
// ARGB. GlScene repeats the three colour bytes as floats for u_fogColour, so the two must change
// together.
constexpr D3DCOLOR kFogColour = 0xFF607080;
// Both scenes advance by this fixed step whatever the real time, so the animation does not depend
// on how fast the frames run.
constexpr float kMilliseconds = 16;

// OpenGL reads this struct directly through its size and offsets, while SceneFile writes the
// fields out one by one in the same order. A new or moved field needs both places changed.
struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
    float u0, v0, u1, v1;
};

// One grid in its own space, the same for every object.
std::vector<Vertex> GridVertices()
{
    std::vector<Vertex> vertices;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            // Centred on the origin, x from -100 to 100 and z from -62.5 to 62.5, so that a
            // rotation about Y turns the grid round its own middle.
            const float x = (c - kColumns / 2.0f) * kCell;
            const float z = (r - kRows / 2.0f) * kCell;
            const float y = 6.0f * std::sin(0.3f * c) * std::cos(0.4f * r);
            const BYTE shade = static_cast<BYTE>(180 + 70 * ((c + r) % 2));
            // Opaque ARGB with red and green at 180 or 250 in a checker and blue full. The texture
            // coordinates run past 1 (up to 5 for the first set and 20 for the second), so both
            // pictures repeat across the grid.
            vertices.push_back({x, y, z, 0xFF000000u | shade << 16 | shade << 8 | 255u, c / 8.0f, r / 8.0f,
                                c / 2.0f, r / 2.0f});
        }
    return vertices;
}

std::vector<WORD> GridIndices()
{
    std::vector<WORD> indices;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // a is the cell's corner in row r and b the one below it in row r + 1. For r = 1, c =
            // 2 they are 43 and 84, giving the triangles 43, 84, 44 and 84, 85, 44.
            const WORD a = static_cast<WORD>(r * (kColumns + 1) + c);
            const WORD b = static_cast<WORD>(a + kColumns + 1);
            // Clockwise seen from above: the faces the scene's culling keeps.
            indices.insert(indices.end(), {a, b, WORD(a + 1), b, WORD(b + 1), WORD(a + 1)});
        }
    return indices;
}

D3DXVECTOR3 GridPlace(int n)
{
    // Columns are centred on x = 0 and rows go away from the camera. Object 7 has column 2 and row
    // 1, so it stands at x = 0, z = 370. SceneFile and GlScene both place their objects through
    // this.
    return D3DXVECTOR3((n % kGrids - kGrids / 2) * kSpacing, 0, (n / kGrids) * kSpacing + 150);
}

// Texels of picture n: R, G, B, A; the second has see-through squares for the alpha pass.
std::vector<BYTE> PictureTexels(int n)
{
    std::vector<BYTE> texels;
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            // Squares of 32 texels; n shifts the checker by one square. In picture 1 the dark
            // squares have alpha 160, so the blended pass shows about 37 percent of what lies
            // behind them.
            const bool light = ((x / 32) + (y / 32) + n) % 2 == 0;
            texels.insert(texels.end(), {BYTE(light ? 230 : 60 + 50 * n), BYTE((x * 3 + n * 70) & 0xFF),
                                         BYTE((y * 5) & 0xFF), BYTE(n == 1 ? (light ? 255 : 160) : 255)});
        }
    return texels;
}

// Builds the whole scene file in memory. Meshes name their material, "m0" to "m2", and each object
// carries its mesh's name; object n takes material and pass n % 3, the same split GlScene draws.
// All 25 meshes hold the same vertex and index data.
ChunkData SceneFile()
{
    std::vector<SceneMaterialDesc> materials;
    for (int pass = 0; pass < 3; ++pass) {
        SceneMaterialDesc material;
        material.name = "m" + std::to_string(pass);
        material.flags = kPassFlags[pass] | kGouraudSecondStageModulate;
        for (int i = 0; i < 4; ++i)
            material.colours[i] = 1;
        material.colours[16] = 1;
        // Only the middle pass uses the picture with varying alpha. GlScene::Frame makes the same
        // choice by picture number.
        material.texture1 = pass == 1 ? "b.png" : "a.png";
        material.texture2 = "detail.png";
        materials.push_back(material);
    }
    ChunkData vertexBytes;
    for (const Vertex& v : GridVertices()) {
        const float floats[] = {v.x, v.y, v.z};
        for (const float f : floats) {
            BYTE raw[4];
            std::memcpy(raw, &f, 4);
            vertexBytes.insert(vertexBytes.end(), raw, raw + 4);
        }
        BYTE raw[4];
        // Stored little-endian, the ARGB value lies in the file as the bytes B, G, R, A.
        StoreLe32(raw, v.colour);
        vertexBytes.insert(vertexBytes.end(), raw, raw + 4);
        for (const float f : {v.u0, v.v0, v.u1, v.v1}) {
            std::memcpy(raw, &f, 4);
            vertexBytes.insert(vertexBytes.end(), raw, raw + 4);
        }
    }
    std::vector<ChunkData> meshes;
    std::vector<SceneObjectDesc> objects;
    for (int n = 0; n < kGrids * kGrids; ++n) {
        const std::string name = "grid" + std::to_string(n);
        SceneMeshDesc mesh{name, 0x242, vertexBytes, {{"m" + std::to_string(n % 3), GridIndices(), {}}}, {}};
        meshes.push_back(MeshChunk(mesh));
        const D3DXVECTOR3 place = GridPlace(n);
        SceneObjectDesc object{name, n % 3, kObjectFlags, {place.x, place.y, place.z, 0, 0, 0, 1, 1, 1}, {}};
        // Turning for good: one slow rotation that starts again when it ends.
        object.scripts = {{SceneCommand{3, 600000, 0, 0, {0, 3600, 0, 0, 0, 0}}}};
        objects.push_back(object);
    }
    // Starts as zeros, so whatever is not written below stays 0. The field of view, near and far
    // values 60, 10 and 4000 are written out again in GlScene's projection and must match it.
    ChunkData proj(176, 0);
    const float view[] = {60, 10, 4000};
    std::memcpy(proj.data(), view, sizeof view);
    StoreLe32(proj.data() + 28, 1);
    StoreLe32(proj.data() + 32, kFogColour);
    // The end goes before the start in this block.
    const float fog[] = {kFogEnd, kFogStart};
    std::memcpy(proj.data() + 36, fog, sizeof fog);

    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {MaterialsChunk(3, materials), TexturesChunk(3, {"a.png", "b.png", "detail.png"}),
                  ElementsChunk(static_cast<DWORD>(meshes.size()), meshes),
                  ObjectsChunk(static_cast<DWORD>(objects.size()), objects),
                  ChunkBytes("INFO", ChunkBytes("PROJ", proj))};
    return SceneFileBytes(recipe);
}

// The files are written on the first call only; later calls just answer the path. Callers need the
// call itself to happen before anything opens a file from the folder.
const std::filesystem::path& DataFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "hoshizue-scenebench";
        WriteBenchFile(made / "o3d" / "bench.wed", SceneFile());
        std::vector<GafPicture> pictures;
        // Pictures go in as 0, 1, 2, the order in which SceneFile lists a.png, b.png and
        // detail.png.
        for (int n = 0; n < kPictures; ++n) {
            TestPng png;
            png.width = png.height = kEdge;
            png.colorType = 6;
            for (const BYTE texel : PictureTexels(n))
                png.samples.push_back(texel);
            GafPicture picture;
            picture.chunks = {GafPlaneChunk("PICT", EncodePng(png), GafPlaneWord(GAF_PLANE_PNG), nullptr)};
            pictures.push_back(picture);
        }
        WriteBenchFile(made / "o3d" / "bench0000.4ag", ScenePictureSet("o3d\\bench.wed", pictures).bytes);
        return made;
    }();
    return folder;
}

// Shared by both scenes. From here the grid centres lie at view depths of about 619 in the nearest
// row to 1466 in the farthest, so the last row's centres are past the fog's end and take the fog
// colour entirely.
const D3DXVECTOR3 kEye{0, 260, -420};
const D3DXVECTOR3 kTarget{0, 0, 500};

class DeviceScene {
public:
    // An early return or a failed step leaves m_ready false, and Ready() reports it. The data
    // folder is set before the scene opens its file by a path relative to it.
    DeviceScene() : m_graphics("RenderSceneBench", kWidth, kHeight)
    {
        if (!m_graphics.Ready())
            return;
        SetAppFolder(AppFolder::HdData, GamePathFromHostPath(DataFolder().string() + "/").c_str());
        // The chain stops at the first step that fails, so no later step runs on a half-loaded
        // scene. LoadGeometry has to answer 1, and UpdateTexture exactly S_OK: another success
        // code such as S_FALSE also counts as not ready.
        m_ready = SUCCEEDED(m_scene.AttachDevice(&g_Graphics.GetDeviceCaps(), g_Graphics.GetDevice())) &&
                  SUCCEEDED(m_scene.OpenFile(nullptr, "o3d\\bench.wed")) && m_scene.LoadGeometry() == 1 &&
                  SUCCEEDED(m_scene.ReadTextureInfo()) && SUCCEEDED(m_scene.LoadSceneInfo()) &&
                  SUCCEEDED(m_scene.ApplyFogInfo()) && SUCCEEDED(m_scene.LoadTexture(TRUE)) &&
                  m_scene.UpdateTexture() == S_OK;
        m_scene.SetCamPosition(kEye.x, kEye.y, kEye.z);
        m_scene.SetCamLookAt(kTarget.x, kTarget.y, kTarget.z);
    }
    // Runs after a failed setup too. The scene is released while m_graphics still exists, and the
    // folder setting is cleared so that it does not carry over to the next benchmark.
    ~DeviceScene()
    {
        m_scene.Release();
        ReleaseSceneStateBlock();
        SetAppFolder(AppFolder::HdData, "");
    }
    DeviceScene(const DeviceScene&) = delete;
    DeviceScene& operator=(const DeviceScene&) = delete;

    bool Ready() const { return m_ready; }

    void Frame()
    {
        BenchGraphics::DrawFrame(
            [&] { benchmark::DoNotOptimize(m_scene.UpdateAndDraw(static_cast<DWORD>(kMilliseconds), nullptr)); });
    }

private:
    // Declared before the scene, so it is constructed first and destroyed last.
    BenchGraphics m_graphics;
    CRenderScene m_scene;
    bool m_ready = false;
};

// D3DX's matrices as OpenGL reads them: their transposes, which turn column vectors.
void LoadMatrix(GLint location, const D3DXMATRIX& matrix)
{
    // With GL_FALSE the sixteen floats are taken in memory order: D3DX's rows become OpenGL's
    // columns, and the translation in the fourth row lands in the fourth column, where the
    // shader's matrix * vector needs it.
    glUniformMatrix4fv(location, 1, GL_FALSE, &matrix._11);
}

// Draws the same picture from the same helpers: GridVertices, GridIndices, PictureTexels,
// GridPlace and the camera constants. What SceneFile states as file data, such as the projection,
// fog and passes, is repeated here by hand, so a change on one side must be made on the other.
class GlScene {
public:
    GlScene() : m_gl("RenderSceneBenchGl", kWidth, kHeight)
    {
        if (!m_gl.Ready())
            return;
        // Direct3D's clip depth runs from 0 to w and OpenGL's from -w to w, hence 2z - w. The
        // .bgra swizzle puts the D3DCOLOR bytes back into red, green, blue, alpha. The view is
        // left-handed, so eye.z is positive ahead and serves directly as fog depth. Frame supplies
        // the attributes by number, 0 to 3, in the order of the name list.
        m_program = m_gl.MakeProgram(
            "#version 130\n"
            "in vec3 a_position;\nin vec4 a_colour;\nin vec2 a_tex0;\nin vec2 a_tex1;\n"
            "uniform mat4 u_world;\nuniform mat4 u_view;\nuniform mat4 u_projection;\nuniform vec2 u_fog;\n"
            "out vec4 v_colour;\nout vec2 v_tex0;\nout vec2 v_tex1;\nout float v_fog;\n"
            "void main() {\n"
            "    vec4 eye = u_view * (u_world * vec4(a_position, 1.0));\n"
            "    vec4 clip = u_projection * eye;\n"
            "    gl_Position = vec4(clip.x, clip.y, 2.0 * clip.z - clip.w, clip.w);\n"
            "    v_fog = clamp((u_fog.y - eye.z) / (u_fog.y - u_fog.x), 0.0, 1.0);\n"
            "    v_colour = a_colour.bgra;\n    v_tex0 = a_tex0;\n    v_tex1 = a_tex1;\n}\n",
            "#version 130\n"
            "in vec4 v_colour;\nin vec2 v_tex0;\nin vec2 v_tex1;\nin float v_fog;\n"
            "uniform sampler2D u_first;\nuniform sampler2D u_second;\nuniform vec4 u_fogColour;\n"
            "uniform float u_alphaRef;\n"
            "void main() {\n"
            "    vec4 c = texture(u_first, v_tex0) * v_colour;\n"
            "    c.rgb *= texture(u_second, v_tex1).rgb;\n"
            "    if (c.a < u_alphaRef) discard;\n"
            "    gl_FragColor = vec4(mix(u_fogColour.rgb, c.rgb, v_fog), c.a);\n}\n",
            {"a_position", "a_colour", "a_tex0", "a_tex1"});
        // Samplers hold texture unit numbers, not texture names: unit 0 changes with the pass,
        // unit 1 keeps the detail picture.
        glUniform1i(glGetUniformLocation(m_program, "u_first"), 0);
        glUniform1i(glGetUniformLocation(m_program, "u_second"), 1);
        glUniform2f(glGetUniformLocation(m_program, "u_fog"), kFogStart, kFogEnd);
        glUniform4f(glGetUniformLocation(m_program, "u_fogColour"), 0x60 / 255.0f, 0x70 / 255.0f, 0x80 / 255.0f, 1);
        // Only these two uniforms change while drawing, so their locations are kept; the others
        // are set once here.
        m_world = glGetUniformLocation(m_program, "u_world");
        m_alphaRef = glGetUniformLocation(m_program, "u_alphaRef");
        D3DXMATRIX view;
        D3DXMATRIX projection;
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &kEye, &kTarget, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 60 * 0.017453289f, 4.0f / 3.0f, 10, 4000);
        LoadMatrix(glGetUniformLocation(m_program, "u_view"), view);
        LoadMatrix(glGetUniformLocation(m_program, "u_projection"), projection);

        for (int n = 0; n < kPictures; ++n) {
            const std::vector<BYTE> texels = PictureTexels(n);
            glGenTextures(1, &m_textures[n]);
            glBindTexture(GL_TEXTURE_2D, m_textures[n]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kEdge, kEdge, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            // The minifying filter reads mip levels, and without a full set of them the texture
            // would be incomplete and not sample properly.
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        // Each object its own copy, as each element of the scene holds its own.
        const std::vector<Vertex> vertices = GridVertices();
        const std::vector<WORD> indices = GridIndices();
        m_indexCount = static_cast<GLsizei>(indices.size());
        for (int n = 0; n < kGrids * kGrids; ++n) {
            GLuint buffers[2];
            glGenBuffers(2, buffers);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(WORD)),
                         indices.data(), GL_STATIC_DRAW);
            m_buffers.push_back({buffers[0], buffers[1]});
        }
    }
    ~GlScene()
    {
        // Without a context the constructor created nothing, so there is nothing to delete.
        if (!m_gl.Ready())
            return;
        // Deletions act on the current context, which may by now belong to another scene.
        m_gl.MakeCurrent();
        for (const auto& [vertices, indices] : m_buffers) {
            const GLuint buffers[] = {vertices, indices};
            glDeleteBuffers(2, buffers);
        }
        glDeleteTextures(kPictures, m_textures);
    }
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;

    bool Ready() const { return m_gl.Ready(); }

    // As the scene's material rows draw them: the opaque pass, the alpha-tested and blended one, then the
    // additive one without depth writes; back faces culled, each object turned by its own matrix.
    void Frame()
    {
        // The scene file's rotation rate, 3600 degrees in 600,000 ms: 0.096 degrees a frame, a
        // full turn in 3,750 frames.
        m_angle += 3600.0f / 600000.0f * kMilliseconds;
        m_gl.BeginClearedFrame();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Direct3D's front faces are clockwise on the screen.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_textures[2]);
        for (int pass = 0; pass < 3; ++pass) {
            // Blending stays on from pass 1 to the end of the frame. Pass 0 is opaque only because
            // it is switched off again after the loop.
            if (pass > 0) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, pass == 1 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
            }
            glDepthMask(pass < 2 ? GL_TRUE : GL_FALSE);
            // Pass 0 has the reference 0, and no alpha is below that, so nothing is discarded
            // there.
            glUniform1f(m_alphaRef, kAlphaRefs[pass]);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_textures[pass == 1 ? 1 : 0]);
            // The objects with n % 3 == pass: nine in pass 0 (0, 3, ... 24) and eight in each of
            // the others.
            for (int n = pass; n < kGrids * kGrids; n += 3) {
                D3DXMATRIX turn;
                D3DXMATRIX place;
                D3DXMATRIX world;
                D3DXMatrixRotationY(&turn, m_angle * 0.017453292f);
                const D3DXVECTOR3 at = GridPlace(n);
                D3DXMatrixTranslation(&place, at.x, at.y, at.z);
                // D3DX multiplies row vectors, so the left matrix applies first: the grid turns
                // about its own centre and is then moved. Swapped, it would circle the world's
                // origin.
                D3DXMatrixMultiply(&world, &turn, &place);
                LoadMatrix(m_world, world);
                glBindBuffer(GL_ARRAY_BUFFER, m_buffers[n].first);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[n].second);
                // Attribute pointers refer to the array buffer bound when they are set, so they
                // are set again after each bind. The colour is normalised from bytes to the range
                // 0 to 1.
                GlReference::Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), 0);
                GlReference::Attribute(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offsetof(Vertex, colour));
                GlReference::Attribute(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, u0));
                GlReference::Attribute(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetof(Vertex, u1));
                glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
            }
        }
        // The last pass leaves depth writes off, and a depth clear obeys that mask: left so, the
        // next frame would keep this frame's depths. The other calls put back OpenGL's default
        // states.
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        benchmark::DoNotOptimize(m_gl.EndFrame());
    }

private:
    GlReference m_gl;
    GLuint m_program = 0;
    GLint m_world = -1;
    GLint m_alphaRef = -1;
    GLuint m_textures[kPictures] = {};
    // Vertex and index buffer of each object, at the same n that GridPlace takes.
    std::vector<std::pair<GLuint, GLuint>> m_buffers;
    GLsizei m_indexCount = 0;
    float m_angle = 0;
};

[[maybe_unused]] const auto* const kSceneFrames = SceneFrameBenchmark<DeviceScene>("BM_RenderSceneFrame");
[[maybe_unused]] const auto* const kPlainGlFrames = SceneFrameBenchmark<GlScene>("BM_RenderSceneFramePlainGl");

}  // namespace
