/*
 * Draws small scenes on a 16 x 16 screen and compares single pixels with colours worked out by
 * hand. BufferDrawTest runs the table kCases: a case's states are set, its draws go from one
 * shared vertex and index buffer in one scene, and its check looks at the pixels, once with 16-bit
 * and once with 32-bit indices. MergedDrawTest changes a texture and states between successive
 * draws, and BufferRewriteTest repeats one draw while the buffers' bytes change under it. Quad,
 * Quads and QuadIndices build the indexed geometry, with edges that fall between pixel centres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "support/D3D9TestDevice.h"
#include "support/D3D9TestTarget.h"

namespace {

// Half of this is the 8.0f in Quad, and the pixel positions in the cases assume it as well, so
// they change together.
constexpr UINT kScreen = 16;

// Untransformed, with the identity transforms clip space is the screen: x from -1
// (left) to 1, y from 1 (top) to -1; pixel (x, y) is sampled at (x / 8 - 1, 1 - y / 8).
struct Vertex {
    float x, y, z;
    DWORD diffuse;
    float u0, v0;
    float u1, v1;
};
// The flags have to describe Vertex as laid out: position, diffuse colour, then two sets of two
// coordinates, 12 + 4 + 8 + 8 = 32 bytes.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

DWORD Channel(DWORD colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

using Pixels = std::vector<DWORD>;

// A quad over the screen rectangle [x0, x1) x [y0, y1) in pixels, clockwise on screen.
std::vector<Vertex> Quad(float x0, float y0, float x1, float y1, float z, DWORD diffuse)
{
    // The half pixel puts edges midway between sample points: x0 = 1 gives -0.9375, between pixel
    // 0 at -1 and pixel 1 at -0.875, so pixel x0 is the first covered and pixel x1 the first left
    // out.
    const auto cx = [](float x) { return (x - 0.5f) / 8.0f - 1.0f; };
    const auto cy = [](float y) { return 1.0f - (y - 0.5f) / 8.0f; };
    return {{cx(x0), cy(y0), z, diffuse, 0, 0, 0, 0},
            {cx(x1), cy(y0), z, diffuse, 1, 0, 1, 0},
            {cx(x1), cy(y1), z, diffuse, 1, 1, 1, 1},
            {cx(x0), cy(y1), z, diffuse, 0, 1, 0, 1}};
}

// The pixels are expected row after row without padding. The default tolerance of 1 per channel
// allows for rounding; a check of colours that involve no arithmetic can pass 0.
void ExpectColour(const Pixels& pixels, UINT x, UINT y, DWORD expected, const char* what, int tolerance = 1)
{
    const DWORD got = pixels[y * kScreen + x];
    for (int shift : {24, 16, 8, 0})
        EXPECT_NEAR(static_cast<int>(Channel(got, shift)), static_cast<int>(Channel(expected, shift)), tolerance)
            << what << " at (" << x << ", " << y << ") channel " << shift << ": " << std::hex << got;
}

// The same quad turning the other way round.
std::vector<Vertex> Reversed(std::vector<Vertex> quad)
{
    // Each vertex keeps its own coordinates and colour; only the order turns, so the same indices
    // now give counter-clockwise triangles.
    std::reverse(quad.begin(), quad.end());
    return quad;
}

// One indexed call. Its indices count from its own first vertex, and the test turns them into
// places in the shared buffer through the base vertex.
struct Draw {
    std::vector<Vertex> vertices;
    std::vector<UINT> indices;
    // States changed before this draw.
    std::function<void(IDirect3DDevice9*)> before{};
};

// The states run once, after the test's defaults and before the clear; the check gets the pixels
// after the last draw. The name becomes part of the test's name, so it has to be unique and made
// of letters, digits or underscores.
struct BufferCase {
    const char* name;
    // Sets the states of the case, with the two textures at hand.
    std::function<void(IDirect3DDevice9*, IDirect3DTexture9*, IDirect3DTexture9*)> states;
    std::vector<Draw> draws;
    std::function<void(const Pixels&)> check;
};

constexpr DWORD kFirst = 0xFF804020;   // texture 0: one texel
constexpr DWORD kSecond = 0x40204080;  // texture 1: one texel, alpha 0x40

std::vector<UINT> QuadIndices(UINT base)
{
    return {base, base + 1, base + 2, base, base + 2, base + 3};
}

Draw Quads(std::initializer_list<std::vector<Vertex>> quads)
{
    Draw draw;
    for (const std::vector<Vertex>& quad : quads) {
        // The base is taken before the quad's vertices are appended, so a second quad gets indices
        // 4 to 7.
        const std::vector<UINT> indices = QuadIndices(static_cast<UINT>(draw.vertices.size()));
        draw.vertices.insert(draw.vertices.end(), quad.begin(), quad.end());
        draw.indices.insert(draw.indices.end(), indices.begin(), indices.end());
    }
    return draw;
}

// Stage 0 passes texture 0 through unchanged and stage 1 combines it, as D3DTA_CURRENT, with
// texture 1 by op. This replaces the diffuse-only stage 0 that the test sets up beforehand, so it
// has to run after it.
void TexturedStages(IDirect3DDevice9* d, IDirect3DTexture9* first, IDirect3DTexture9* second, DWORD op)
{
    d->SetTexture(0, first);
    d->SetTexture(1, second);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_COLOROP, op);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage 1 leaves alpha as stage 0 made it, that of texture 0, which is why Expected fixes it
    // at 0xFF.
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Works out each colour channel from the two texels and clamps it, since a sum above 255 would
// spill into the next channel. For the add case the channels are 0x80 + 0x20, 0x40 + 0x40 and 0x20
// + 0x80, so the result is 0xFFA080A0.
DWORD Expected(std::function<int(int, int)> combine)
{
    DWORD out = 0xFF000000u;
    for (int shift : {16, 8, 0})
        out |= static_cast<DWORD>(std::clamp(combine(Channel(kFirst, shift), Channel(kSecond, shift)), 0, 255))
               << shift;
    return out;
}

const BufferCase kCases[] = {
    {"CullNone",
     [](IDirect3DDevice9* d, auto, auto) { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); },
     // The left quad turns clockwise on screen, the right one the other way.
     {Quads({Quad(1, 1, 7, 15, 0.5f, 0xFF00FF00), Reversed(Quad(9, 1, 15, 15, 0.5f, 0xFF00FF00))})},
     [](const Pixels& p) {
         ExpectColour(p, 4, 8, 0xFF00FF00, "clockwise");
         ExpectColour(p, 12, 8, 0xFF00FF00, "counter-clockwise");
     }},
    {"CullCounterClockwise",
     [](IDirect3DDevice9* d, auto, auto) { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW); },
     {Quads({Quad(1, 1, 7, 15, 0.5f, 0xFF00FF00), Reversed(Quad(9, 1, 15, 15, 0.5f, 0xFF00FF00))})},
     [](const Pixels& p) {
         ExpectColour(p, 4, 8, 0xFF00FF00, "clockwise");
         ExpectColour(p, 12, 8, 0x00000000, "counter-clockwise");
     }},
    {"Wireframe",
     [](IDirect3DDevice9* d, auto, auto) { d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME); },
     {Quads({Quad(2, 2, 14, 14, 0.5f, 0xFFFFFF00)})},
     [](const Pixels& p) {
         // The top edge runs between two rows of pixel centres.
         EXPECT_TRUE(p[1 * kScreen + 8] == 0xFFFFFF00u || p[2 * kScreen + 8] == 0xFFFFFF00u);
         // The diagonal is an edge too and runs from the top left to the bottom right; these two
         // pixels lie on either side of it, one inside each triangle.
         ExpectColour(p, 5, 9, 0x00000000, "inside");
         ExpectColour(p, 11, 5, 0x00000000, "inside");
     }},
    {"FlatTakesTheFirstVertex",
     [](IDirect3DDevice9* d, auto, auto) { d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT); },
     {[] {
         // The four corners get different colours so that the result tells which vertex was used.
         // The indices from QuadIndices start both triangles at vertex 0 and would give them the
         // same colour; starting the second at vertex 2 tells them apart.
         Draw draw = Quads({Quad(0, 0, 16, 16, 0.5f, 0xFF102030)});
         draw.vertices[1].diffuse = 0xFFFF0000;
         draw.vertices[2].diffuse = 0xFF00FF00;
         draw.vertices[3].diffuse = 0xFF0000FF;
         // The second triangle starts at vertex 2.
         draw.indices = {0, 1, 2, 2, 3, 0};
         return draw;
     }()},
     [](const Pixels& p) {
         ExpectColour(p, 13, 3, 0xFF102030, "first triangle", 0);
         ExpectColour(p, 3, 13, 0xFF00FF00, "second triangle", 0);
     }},
    {"AlwaysPassesAndWritesDepth",
     [](IDirect3DDevice9* d, auto, auto) {
         // A test that always passes still has to store the depth it draws. The far quad follows
         // the near one in the same draw and replaces 0.2 by 0.8 in the upper half.
         d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
         d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
     },
     // Near, then far over it; then at a middle depth with the usual test, which passes the far depth.
     {Quads({Quad(0, 0, 16, 16, 0.2f, 0xFFFF0000), Quad(0, 0, 16, 8, 0.8f, 0xFF00FF00)}), [] {
          // At 0.5 the quad passes where 0.8 was stored and fails where 0.2 was: blue above, red
          // below. Had the far quad not stored its depth, the upper half would stay green.
          Draw middle = Quads({Quad(0, 0, 16, 16, 0.5f, 0xFF0000FF)});
          middle.before = [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL); };
          return middle;
      }()},
     [](const Pixels& p) {
         ExpectColour(p, 8, 4, 0xFF0000FF, "past the far quad");
         ExpectColour(p, 8, 12, 0xFFFF0000, "behind the near quad");
     }},
    {"SecondStageBlendsByTextureAlpha",
     [](IDirect3DDevice9* d, IDirect3DTexture9* a, IDirect3DTexture9* b) {
         TexturedStages(d, a, b, D3DTOP_BLENDTEXTUREALPHA);
     },
     {Quads({Quad(0, 0, 16, 16, 0.5f, 0xFFFFFFFF)})},
     [](const Pixels& p) {
         const int alpha = static_cast<int>(Channel(kSecond, 24));
         ExpectColour(p, 8, 8,
                      Expected([&](int first, int second) {
                          // Adding 127 before the division rounds to the nearest value. Red is (32
                          // * 64 + 128 * 191 + 127) / 255 = 104.
                          return (second * alpha + first * (255 - alpha) + 127) / 255;
                      }),
                      "blend");
     }},
    {"SecondStageAdds",
     [](IDirect3DDevice9* d, IDirect3DTexture9* a, IDirect3DTexture9* b) { TexturedStages(d, a, b, D3DTOP_ADD); },
     {Quads({Quad(0, 0, 16, 16, 0.5f, 0xFFFFFFFF)})},
     [](const Pixels& p) { ExpectColour(p, 8, 8, Expected([](int a, int b) { return a + b; }), "add"); }},
    {"SecondStageModulates",
     [](IDirect3DDevice9* d, IDirect3DTexture9* a, IDirect3DTexture9* b) {
         TexturedStages(d, a, b, D3DTOP_MODULATE);
     },
     {Quads({Quad(0, 0, 16, 16, 0.5f, 0xFFFFFFFF)})},
     [](const Pixels& p) {
         // Each pair of channels multiplies to 4096 here, 128 * 32 for red, so the result is 16 in
         // all three.
         ExpectColour(p, 8, 8, Expected([](int a, int b) { return (a * b + 127) / 255; }), "modulate");
     }},
    {"LightingWithoutLightsDefaultsToBlack",
     [](IDirect3DDevice9* d, auto, auto) { d->SetRenderState(D3DRS_LIGHTING, TRUE); },
     {Quads({Quad(0, 0, 16, 16, 0.5f, 0x90FFFFFF)})},
     [](const Pixels& p) { ExpectColour(p, 8, 8, 0x90000000, "unlit"); }},
    {"LightingWithoutLightsIsEmissivePlusAmbient",
     [](IDirect3DDevice9* d, auto, auto) {
         d->SetRenderState(D3DRS_LIGHTING, TRUE);
         d->SetRenderState(D3DRS_AMBIENT, 0x00808080);
         D3DMATERIAL9 material{};
         // No light is on, so the diffuse colour adds nothing; its alpha of 0.25 would show as
         // 0x40 if it were used instead of the vertex's 0x90.
         material.Diffuse = {1, 1, 1, 0.25f};
         material.Ambient = {0, 1, 0.5f, 1};
         // Red is emissive alone, 0.25 * 255 rounded to 0x40; green and blue are ambient light
         // times material, 0x80 * 1 = 0x80 and 0x80 * 0.5 = 0x40.
         material.Emissive = {0.25f, 0, 0, 1};
         d->SetMaterial(&material);
     },
     {Quads({Quad(0, 0, 16, 16, 0.5f, 0x90FFFFFF)})},
     // The diffuse alpha comes from the vertex colour (D3DMCS_COLOR1).
     [](const Pixels& p) { ExpectColour(p, 8, 8, 0x90408040, "lit"); }},
};

class BufferDrawTest : public testing::TestWithParam<std::tuple<BufferCase, D3DFORMAT>> {};

// Every case draws from a dynamic vertex buffer in system memory through an index buffer.
TEST_P(BufferDrawTest, DrawsAsDirect3D)
{
    const BufferCase& c = std::get<0>(GetParam());
    const D3DFORMAT format = std::get<1>(GetParam());
    D3D9TestDevice device(kScreen, kScreen);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9TestTarget target(device.Get(), kScreen, kScreen);
    ASSERT_TRUE(target.Ready());
    IDirect3DTexture9* first = MakeTestTexture(device.Get(), 1, {kFirst});
    IDirect3DTexture9* second = MakeTestTexture(device.Get(), 1, {kSecond});
    ASSERT_TRUE(first && second);

    size_t vertexCount = 0, indexCount = 0;
    for (const Draw& draw : c.draws) {
        vertexCount += draw.vertices.size();
        indexCount += draw.indices.size();
    }
    const UINT indexSize = format == D3DFMT_INDEX32 ? 4 : 2;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(static_cast<UINT>(vertexCount * sizeof(Vertex)), D3DUSAGE_DYNAMIC, kFvf,
                                         D3DPOOL_SYSTEMMEM, &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(static_cast<UINT>(indexCount * indexSize), D3DUSAGE_DYNAMIC, format,
                                        D3DPOOL_SYSTEMMEM, &indices, nullptr),
              D3D_OK);
    BYTE* vertexBytes = nullptr;
    BYTE* indexBytes = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, reinterpret_cast<void**>(&vertexBytes), D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(indices->Lock(0, 0, reinterpret_cast<void**>(&indexBytes), D3DLOCK_DISCARD), D3D_OK);
    for (const Draw& draw : c.draws) {
        std::memcpy(vertexBytes, draw.vertices.data(), draw.vertices.size() * sizeof(Vertex));
        vertexBytes += draw.vertices.size() * sizeof(Vertex);
        for (UINT index : draw.indices) {
            if (format == D3DFMT_INDEX32) {
                std::memcpy(indexBytes, &index, 4);
            } else {
                const WORD small = static_cast<WORD>(index);
                std::memcpy(indexBytes, &small, 2);
            }
            indexBytes += indexSize;
        }
    }
    vertices->Unlock();
    indices->Unlock();

    // Defaults come first so that a case can override them: unlit, and stage 0 showing the vertex
    // colour alone.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    c.states(device.Get(), first, second);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
    device->SetIndices(indices);
    device->BeginScene();
    // Running offsets into the shared buffers: in the depth case the first draw has 8 vertices and
    // 12 indices, so the second starts at vertex 8 and index 12.
    UINT firstVertex = 0, firstIndex = 0;
    for (const Draw& draw : c.draws) {
        if (draw.before)
            draw.before(device.Get());
        const UINT n = static_cast<UINT>(draw.vertices.size());
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(firstVertex), 0, n, firstIndex,
                                               static_cast<UINT>(draw.indices.size() / 3)),
                  D3D_OK);
        firstVertex += n;
        firstIndex += static_cast<UINT>(draw.indices.size());
    }
    device->EndScene();
    c.check(target.Pixels());

    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    indices->Release();
    vertices->Release();
    second->Release();
    first->Release();
}

INSTANTIATE_TEST_SUITE_P(
    States, BufferDrawTest, testing::Combine(testing::ValuesIn(kCases), testing::Values(D3DFMT_INDEX16, D3DFMT_INDEX32)),
    [](const testing::TestParamInfo<std::tuple<BufferCase, D3DFORMAT>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == D3DFMT_INDEX32 ? "_Index32" : "_Index16");
    });

// Successive draws under the same states may become one OpenGL draw: each still
// sees the texture, the states and the pixels as they were when it was made.
TEST(MergedDrawTest, EachDrawSeesWhatWasThereWhenItWasMade)
{
    D3D9TestDevice device(kScreen, kScreen);
    ASSERT_EQ(device.Result(), D3D_OK);
    IDirect3DTexture9* texture = MakeTestTexture(device.Get(), 1, {0xFFFF0000});
    IDirect3DTexture9* green = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &green, nullptr), D3D_OK);
    WriteTexels(green, RECT{0, 0, 1, 1}, [](UINT, UINT) { return 0xFF00FF00u; });
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, texture);
    device->SetFVF(kTestVertexFvf);
    // Each call draws a strip four pixels wide over the full height, so no draw covers another and
    // each strip keeps the evidence of its own draw.
    const auto quad = [&](float x, DWORD diffuse) {
        // The array lives only for this call, so a draw that is put off needs its own copy of the
        // vertices.
        const TestVertex vertices[6] = {{x, 0, 0, 1, diffuse, 0, 0},     {x + 4, 0, 0, 1, diffuse, 1, 0},
                                        {x, 16, 0, 1, diffuse, 0, 1},    {x + 4, 0, 0, 1, diffuse, 1, 0},
                                        {x + 4, 16, 0, 1, diffuse, 1, 1}, {x, 16, 0, 1, diffuse, 0, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(TestVertex)), D3D_OK);
    };
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    quad(0, 0xFFFFFFFF);
    // The texture changes under the next draw.
    ASSERT_EQ(device->UpdateTexture(green, texture), D3D_OK);
    quad(4, 0xFFFFFFFF);
    // A state set to the value it has changes nothing; another value does.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    quad(8, 0xFF808080);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Blue over a green texture shows only if the stage change reached this draw; the strips
    // before it must not be affected.
    quad(12, 0xFF0000FF);
    // A read of the back buffer in the middle of the scene sees the draws before it.
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    // This pixel lies in the last strip, so the read must carry out the newest draw before the
    // scene ends.
    const RECT pixel{13, 5, 14, 6};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(backBuffer->LockRect(&locked, &pixel, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<DWORD*>(locked.pBits) & 0xFFFFFF, 0x0000FFu);
    backBuffer->UnlockRect();
    backBuffer->Release();
    device->EndScene();
    const Pixels pixels = device.BackBuffer();
    ExpectColour(pixels, 1, 8, 0xFFFF0000, "before the update");
    ExpectColour(pixels, 5, 8, 0xFF00FF00, "after the update");
    ExpectColour(pixels, 9, 8, 0xFF008000, "modulated");
    ExpectColour(pixels, 13, 8, 0xFF0000FF, "diffuse only");
    device->SetTexture(0, nullptr);
    green->Release();
    texture->Release();
}

// What a draw checked in a buffer's bytes holds only while the bytes stay as they were: the
// same draw over rewritten indices or vertices checks them again.
TEST(BufferRewriteTest, TheSameDrawOverRewrittenBytesChecksThemAgain)
{
    D3D9TestDevice device(kScreen, kScreen);
    ASSERT_EQ(device.Result(), D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    std::vector<Vertex> quad = Quad(0, 0, 16, 16, 0.5f, 0xFF00FF00);
    const WORD valid[6] = {0, 1, 2, 0, 2, 3};
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(static_cast<UINT>(quad.size() * sizeof(Vertex)), D3DUSAGE_DYNAMIC, kFvf,
                                         D3DPOOL_SYSTEMMEM, &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof valid, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &indices,
                                        nullptr),
              D3D_OK);
    const auto write = [](auto* buffer, const void* bytes, UINT size) {
        void* locked = nullptr;
        ASSERT_EQ(buffer->Lock(0, size, &locked, D3DLOCK_DISCARD), D3D_OK);
        std::memcpy(locked, bytes, size);
        buffer->Unlock();
    };
    const auto draw = [&] {
        // Clearing each time keeps the pixels of an earlier draw from passing for those of this
        // one.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        const HRESULT hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device->EndScene();
        return hr;
    };
    write(vertices, quad.data(), static_cast<UINT>(quad.size() * sizeof(Vertex)));
    write(indices, valid, sizeof valid);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
    device->SetIndices(indices);
    EXPECT_EQ(draw(), D3D_OK);
    ExpectColour(device.BackBuffer(), 12, 3, 0xFF00FF00, "both triangles");

    // An index past the four vertices.
    const WORD outside[6] = {0, 1, 2, 0, 2, 4};
    // Only the last index differs, and 4 lies outside the 0 to 3 that the draw call declares with
    // its four vertices.
    write(indices, outside, sizeof outside);
    EXPECT_EQ(draw(), D3DERR_INVALIDCALL);
    // The valid indices are put back to show that a rejected draw leaves no mark on the next one.
    write(indices, valid, sizeof valid);
    EXPECT_EQ(draw(), D3D_OK);

    // A corner of the first triangle alone that is no number leaves that triangle out.
    quad[1].x = std::numeric_limits<float>::quiet_NaN();
    // Vertex 1 belongs to triangle 0, 1, 2 alone. The indices are not touched this time, so only
    // the rewritten vertices can tell the draw to check again.
    write(vertices, quad.data(), static_cast<UINT>(quad.size() * sizeof(Vertex)));
    EXPECT_EQ(draw(), D3D_OK);
    const Pixels pixels = device.BackBuffer();
    ExpectColour(pixels, 12, 3, 0xFF000000, "the triangle left out");
    ExpectColour(pixels, 3, 12, 0xFF00FF00, "the other triangle");

    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    indices->Release();
    vertices->Release();
}

}  // namespace
