/*
 * Draws small scenes through the Direct3D 9 device and compares the back buffer with values worked
 * out on the CPU. The tests follow one path: create a D3D9TestDevice, set states and textures,
 * draw, read the pixels back, then compare them exactly or within one step per channel where
 * rounding may differ. Between them they cover blending, filtering, fill rules, texture stages,
 * buffers, transforms, clipping and broken vertices. A test has its own device, so states it
 * leaves unset are at their initial values, and several tests rely on those defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "support/ComPtr.h"
#include "support/D3D9TestDevice.h"

// AddressSanitizer's tracking of dynamic TLS trips over the TLS of the libraries
// that Mesa's driver loads and drops, and LeakSanitizer then crashes at exit; a
// sanitizer build reads these defaults.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace {

// A 16 pixel quad placed at 8 on a 32 pixel screen leaves a border of 8 pixels on every side,
// where stray drawing would show.
constexpr UINT kScreen = 32;
constexpr UINT kSize = 16;
constexpr UINT kAt = 8;

// The shift is 24 for alpha, 16 for red, 8 for green and 0 for blue: Channel(0xC8FFC880, 8) is
// 0xC8.
DWORD Channel(DWORD colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

// Nothing is masked here, so an argument above 255 would spill into the channel above it. Callers
// keep their values in range or mask them first.
DWORD Argb(DWORD a, DWORD r, DWORD g, DWORD b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// An opaque gradient whose formulas stay within 0 to 255 for x and y up to 15: red ends at 248,
// green falls to 15, and blue runs from 83 to 188. The unsigned arithmetic therefore never wraps.
std::vector<DWORD> Background()
{
    std::vector<DWORD> texels(kSize * kSize);
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x)
            texels[y * kSize + x] = Argb(255, 16 * x + 8, 255 - 16 * y, 128 + 4 * x - 3 * y);
    }
    return texels;
}

// Alpha varies over the image so that texels land on both sides of the alpha test. It is masked
// because x * 17 + y * 5 reaches 330 in the last corner, which becomes 74.
std::vector<DWORD> Sprite()
{
    std::vector<DWORD> texels(kSize * kSize);
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x)
            texels[y * kSize + x] = Argb((x * 17 + y * 5) & 0xFF, 255 - 16 * x, 16 * y + 3, (x * y * 7) & 0xFF);
    }
    return texels;
}

// Texture times diffuse, for colour and alpha alike. With a diffuse of 0xFFFFFFFF the stage passes
// the texel through unchanged, which the exact comparisons below depend on.
void SetTexturedStage(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// Blending, alpha test and texture stages are left alone here, so a test that needs them must set
// them itself.
void SetSpriteRenderStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_WRAP0, 0);
}

// The five blend state sets of the sprites, and what Direct3D 9 makes of them.
struct BlendCase {
    const char* name;
    BOOL blend;
    DWORD source;
    DWORD destination;
    DWORD op;
    // Compared by D3DCMP_GREATEREQUAL, so an alpha equal to the reference passes.
    DWORD alphaRef;
    // Vertex colour of the sprite quad as ARGB; it multiplies the texel before the alpha test and
    // the blend.
    DWORD diffuse;
};

// AlphaKey has blending off, so its factors and operation must have no effect and only its
// reference of 128 decides what is drawn. Multi multiplies by the destination, so source alpha
// counts only in the alpha test.
const BlendCase kBlends[] = {
    {"Normal", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 1, 0xC8FFC880},
    {"Add", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 1, 0xC8FFC880},
    {"Sub", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 1, 0xC8FFC880},
    // Multi fades its colour towards white by the caller's alpha and draws with alpha 255.
    {"Multi", TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 1, 0xFF4A8ADC},
    {"AlphaKey", FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 128, 0xFFFFE0C0},
};

// The blend of one channel on exact arithmetic: source s with alpha a over destination d.
double Blend(const BlendCase& c, double s, double a, double d)
{
    if (!c.blend)
        return s;
    // The destination factor is ZERO in this mode, so the product is the whole result and alpha
    // plays no part.
    if (c.source == D3DBLEND_DESTCOLOR)
        return s * d / 255.0;
    // With s = 200, a = 128 and d = 50 this is 100.4. Normal then gives 100.4 + 24.9 = 125.3, Add
    // gives 150.4, and Sub would be negative and stops at 0.
    const double weighted = s * a / 255.0;
    // This must come before the test for D3DBLEND_ONE, because Sub uses that destination factor
    // too and would otherwise be computed as Add.
    if (c.op == D3DBLENDOP_REVSUBTRACT)
        return std::max(0.0, d - weighted);
    if (c.destination == D3DBLEND_ONE)
        return std::min(255.0, d + weighted);
    return weighted + d * (255.0 - a) / 255.0;
}

class BlendTest : public testing::TestWithParam<BlendCase> {};

// Draws the background, lays the sprite over it with the case's states, and recomputes each
// covered pixel from the two source images.
TEST_P(BlendTest, MatchesTheBlendEquationsWithinOne)
{
    const BlendCase& c = GetParam();
    D3D9TestDevice device(kScreen, kScreen);
    ASSERT_EQ(device.Result(), D3D_OK);
    IDirect3DTexture9* background = MakeTestTexture(device.Get(), kSize, Background());
    const std::vector<DWORD> spriteTexels = Sprite();
    IDirect3DTexture9* sprite = MakeTestTexture(device.Get(), kSize, spriteTexels);
    ASSERT_TRUE(background && sprite);

    // The background goes down while blending and alpha test still have their initial state, off,
    // so its texels reach the screen as they are and can serve as the exact destination values.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    SetSpriteRenderStates(device.Get());
    SetTexturedStage(device.Get());
    device->SetTexture(0, background);
    ASSERT_EQ(DrawTestQuad(device.Get(), kAt, kAt, kSize, kSize, 0xFFFFFFFF), D3D_OK);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
    device->SetRenderState(D3DRS_SRCBLEND, c.source);
    device->SetRenderState(D3DRS_DESTBLEND, c.destination);
    device->SetRenderState(D3DRS_BLENDOP, c.op);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, c.alphaRef);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetTexture(0, sprite);
    ASSERT_EQ(DrawTestQuad(device.Get(), kAt, kAt, kSize, kSize, c.diffuse), D3D_OK);
    // A bound texture is referenced by the device, so it is unbound before the test gives up its
    // own reference.
    device->SetTexture(0, nullptr);

    const std::vector<DWORD> pixels = device.BackBuffer();
    const std::vector<DWORD> under = Background();
    int drawn = 0;
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x) {
            const DWORD texel = spriteTexels[y * kSize + x];
            const DWORD dst = under[y * kSize + x];
            // The quad starts at (kAt, kAt), so texel (x, y) is found at screen pixel (8 + x, 8 +
            // y).
            const DWORD got = pixels[(kAt + y) * kScreen + kAt + x];
            // The stages give a colour of 8-bit channels, which the alpha test and the blend take.
            const double alpha = std::round(Channel(texel, 24) * Channel(c.diffuse, 24) / 255.0);
            const bool passes = alpha >= c.alphaRef;
            for (int shift : {16, 8, 0}) {
                // Rounding at this point imitates the 8-bit result of the stage. In the Normal
                // case texel (1, 0) has alpha 17 * 200 / 255, rounded to 13, and red 239; over a
                // background red of 24 the blend expects 12.2 + 22.8, about 35.
                const double source = std::round(Channel(texel, shift) * Channel(c.diffuse, shift) / 255.0);
                // A texel that fails the alpha test writes nothing, so the background must still
                // be there.
                const double expected = passes ? Blend(c, source, alpha, Channel(dst, shift)) : Channel(dst, shift);
                EXPECT_NEAR(static_cast<double>(Channel(got, shift)), expected, 1.0)
                    << c.name << " at (" << x << ", " << y << ") channel " << shift;
            }
            drawn += passes;
        }
    }
    // Some texels fail the alpha test, most pass.
    EXPECT_GT(drawn, 100);
    // Texel (0, 0) has alpha 0 and fails against every reference in the table, so the count cannot
    // reach the full 256.
    EXPECT_LT(drawn, 256);
    // Around the quad the screen keeps its clear colour.
    EXPECT_EQ(pixels[(kAt - 1) * kScreen + kAt], 0xFF000000u);
    // Pixel (24, 24) lies diagonally just past the last covered one, (23, 23).
    EXPECT_EQ(pixels[(kAt + kSize) * kScreen + kAt + kSize], 0xFF000000u);
    sprite->Release();
    background->Release();
}

// gtest builds the test names from these strings, so they must be unique and contain only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(SpriteBlends, BlendTest, testing::ValuesIn(kBlends),
                         [](const testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

// When a texel maps to exactly one pixel, linear filtering must hit texel centres and give the
// same image as point sampling. A slight offset would mix neighbours, which random texels make
// visible at once.
TEST(GlRendererTest, OneToOneQuadReproducesItsTexelsWithEitherFilter)
{
    constexpr UINT kEdge = 64;
    D3D9TestDevice device(96, 80);
    ASSERT_EQ(device.Result(), D3D_OK);
    // The fixed seed gives the same texels on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::vector<DWORD> texels(kEdge * kEdge);
    // Alpha is forced to 255 so that a whole back buffer pixel can be compared with its texel.
    for (DWORD& texel : texels)
        texel = random() | 0xFF000000u;
    IDirect3DTexture9* texture = MakeTestTexture(device.Get(), kEdge, texels);
    ASSERT_TRUE(texture);
    SetSpriteRenderStates(device.Get());
    SetTexturedStage(device.Get());
    device->SetTexture(0, texture);
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        ASSERT_EQ(DrawTestQuad(device.Get(), 13, 9, kEdge, kEdge, 0xFFFFFFFF), D3D_OK);
        const std::vector<DWORD> pixels = device.BackBuffer();
        // Mismatches are counted and reported once per filter, since a shift of the image could
        // otherwise print up to 4096 failures.
        int wrong = 0;
        for (UINT y = 0; y < kEdge; ++y) {
            for (UINT x = 0; x < kEdge; ++x)
                wrong += pixels[(9 + y) * 96 + 13 + x] != texels[y * kEdge + x];
        }
        EXPECT_EQ(wrong, 0) << "filter " << filter;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Counts the covered pixels and checks that none was drawn twice (additive blending).
TEST(GlRendererTest, PixelCentresAndTopLeftFillRule)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    SetSpriteRenderStates(device.Get());
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    // ONE plus ONE over black leaves 0x404040 where a pixel is drawn once. A pixel drawn by both
    // triangles would show 0x808080, and a missed one would stay black.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Corners on whole coordinates put pixel centres on all four edges and on the
    // shared diagonal: only the top and left edges own theirs.
    ASSERT_EQ(DrawTestQuad(device.Get(), 2, 3, 4, 5, 0xFF404040, 1, 1, 0.0f), D3D_OK);
    const std::vector<DWORD> pixels = device.BackBuffer();
    for (UINT y = 0; y < 16; ++y) {
        for (UINT x = 0; x < 16; ++x) {
            // Columns 2 to 5 and rows 3 to 7 are inside. Column 6 and row 8 have their centres on
            // the right and bottom edges and belong to nobody.
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(pixels[y * 16 + x], inside ? 0xFF404040u : 0xFF000000u) << "(" << x << ", " << y << ")";
        }
    }
}

TEST(GlRendererTest, UnboundTextureReadsOpaqueWhite)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    SetSpriteRenderStates(device.Get());
    // The stage asks for a texture that is never bound. Read as opaque white, it leaves the
    // diffuse colour unchanged by the modulation, and alpha 255 then replaces the background; a
    // transparent or black read would leave the pixel black.
    SetTexturedStage(device.Get());
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, 16, 16, 0xFF3366CC), D3D_OK);
    EXPECT_EQ(device.BackBuffer()[5 * 16 + 5], 0xFF3366CCu);
}

TEST(GlRendererTest, TextureAddressDefaultsToWrap)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    std::vector<DWORD> texels(4 * 4);
    // The largest step is 15 * 0x0F = 0xE1 per channel, so no channel carries into the next and
    // the 16 texels stay distinct.
    for (UINT i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | (i * 0x0F0F0F);
    IDirect3DTexture9* texture = MakeTestTexture(device.Get(), 4, texels);
    ASSERT_TRUE(texture);
    SetSpriteRenderStates(device.Get());
    SetTexturedStage(device.Get());
    device->SetTexture(0, texture);
    // Texture coordinates up to 2 repeat the texture.
    ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, 8, 8, 0xFFFFFFFF, 2.0f, 2.0f), D3D_OK);
    // Eight pixels across two repeats of a 4 texel image is still one texel per pixel, so the
    // comparison can be exact. Pixel 5, for example, shows texel 1.
    const std::vector<DWORD> pixels = device.BackBuffer();
    for (UINT y = 0; y < 8; ++y) {
        for (UINT x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 16 + x], texels[(y % 4) * 4 + x % 4]) << "(" << x << ", " << y << ")";
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

// The pixels of a square of the screen that hold a colour, as a row-major mask.
std::vector<bool> Covered(const std::vector<DWORD>& pixels, DWORD colour)
{
    std::vector<bool> covered(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        covered[i] = pixels[i] == colour;
    return covered;
}

// A plain client-memory quad sets the expected mask; the indexed draw and the buffered draw must
// then cover exactly the same pixels.
TEST(GlRendererTest, IndexedAndBufferedDrawsCoverWhatClientDrawsCover)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    SetSpriteRenderStates(device.Get());
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(DrawTestQuad(device.Get(), 3, 4, 7, 5, 0xFF20C040), D3D_OK);
    const std::vector<bool> expected = Covered(device.BackBuffer(), 0xFF20C040);

    // The same quad as four vertices and six indices, from client memory and from buffers.
    const TestVertex corners[4] = {{2.5f, 3.5f, 0, 1, 0xFF20C040, 0, 0}, {9.5f, 3.5f, 0, 1, 0xFF20C040, 1, 0},
                                   {2.5f, 8.5f, 0, 1, 0xFF20C040, 0, 1}, {9.5f, 8.5f, 0, 1, 0xFF20C040, 1, 1}};
    // The triangles share the edge from vertex 1 to vertex 2, and both turn clockwise on screen.
    const WORD indices[6] = {0, 1, 2, 1, 3, 2};
    // The screen is cleared before each draw, or pixels of the previous one would satisfy the
    // comparison.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetFVF(kTestVertexFvf);
    device->BeginScene();
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, corners,
                                             sizeof(TestVertex)),
              D3D_OK);
    device->EndScene();
    EXPECT_EQ(Covered(device.BackBuffer(), 0xFF20C040), expected);

    ComPtr<IDirect3DVertexBuffer9> vertices;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof corners, 0, kTestVertexFvf, D3DPOOL_SYSTEMMEM, vertices.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, indexBuffer.Out(), nullptr),
              D3D_OK);
    void* data = nullptr;
    // An offset and size of 0 lock the whole buffer. The pointer is valid only until Unlock, so
    // the copy is made in between.
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, corners, sizeof corners);
    vertices->Unlock();
    ASSERT_EQ(indexBuffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices, sizeof indices);
    indexBuffer->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetStreamSource(0, vertices, 0, sizeof(TestVertex));
    device->SetIndices(indexBuffer);
    device->BeginScene();
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Index 3 is in use, so announcing only three vertices must be refused. The picture compared
    // below comes from the valid draw before it.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 2), D3DERR_INVALIDCALL);
    device->EndScene();
    EXPECT_EQ(Covered(device.BackBuffer(), 0xFF20C040), expected);
    // Stream and indices are unbound before the buffers are released, because the device holds
    // references of its own to whatever is bound.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    indexBuffer.Reset();
    vertices.Reset();
}

// Untransformed vertices go through world, view and projection; Direct3D's pixel
// centres and its y axis (up in clip space, down on screen) decide the pixels.
TEST(GlRendererTest, TransformedVerticesLandOnDirect3DsPixels)
{
    struct Vertex {
        float x, y, z;
        DWORD diffuse;
    };
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // The top-left quarter of clip space, moved right by a quarter of the screen.
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    // Direct3D multiplies row vectors, so the translation sits in the fourth row. Clip space is 2
    // units wide, so 0.5 moves the picture by 4 of the 16 pixels.
    world._41 = 0.5f;
    device->SetTransform(D3DTS_WORLD, &world);
    // The quad turns clockwise on screen and is drawn; the triangle turns the other way and
    // the default culling (D3DCULL_CCW) drops it.
    const Vertex visible[4] = {{-1, 1, 0.5f, 0xFFFF8000}, {0, 1, 0.5f, 0xFFFF8000}, {-1, 0, 0.5f, 0xFFFF8000},
                               {0, 0, 0.5f, 0xFFFF8000}};
    // This triangle lies in the lower half, which must stay black, so blue pixels there would
    // reveal wrong culling.
    const Vertex culled[3] = {{-1, -1, 0.5f, 0xFF0000FF}, {0, -1, 0.5f, 0xFF0000FF}, {-1, 0, 0.5f, 0xFF0000FF}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, visible, sizeof(Vertex)), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, culled, sizeof(Vertex)), D3D_OK);
    device->EndScene();
    const std::vector<DWORD> pixels = device.BackBuffer();
    for (UINT y = 0; y < 16; ++y) {
        for (UINT x = 0; x < 16; ++x) {
            // Clip x from -1 to 0 becomes -0.5 to 0.5 after the move, which is pixels 4 to 12;
            // clip y from 1 to 0 is the upper 8 rows.
            const bool inside = x >= 4 && x < 12 && y < 8;
            EXPECT_EQ(pixels[y * 16 + x], inside ? 0xFFFF8000u : 0xFF000000u) << "(" << x << ", " << y << ")";
        }
    }
}

// Stage operations on a texel T = (a 0x80, 0x40, 0x80, 0xC0) and a diffuse D = (a 0xFF, 0xA0, 0x20, 0x60).
struct StageCase {
    const char* name;
    DWORD colorOp, colorArg1, colorArg2;
    DWORD alphaOp, alphaArg1, alphaArg2;
    // The alpha byte serves as the reference of the alpha test, while the colour bytes are
    // compared with a tolerance of one.
    DWORD expected;
};

// Modulate, for instance, gives red 0x40 * 0xA0 / 255 = 0x28. AddSaturates has blue 0xC0 + 0x60 =
// 0x120, held at 0xFF. BlendTextureAlpha weighs the two by 0x80 / 255, so red is 32.1 + 79.7,
// about 0x70. Complement turns 0x40 into 0xBF.
const StageCase kStages[] = {
    {"Disable", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT,
     0xFFA02060},
    {"SelectTexture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, 0x804080C0},
    {"SelectDiffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, 0xFFA02060},
    {"Modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
     0x80281048},
    {"AddSaturates", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE,
     0xFFE0A0FF},
    {"BlendTextureAlpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, 0x80705090},
    {"Complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_DIFFUSE, D3DTA_TEXTURE, 0xFFBF7F3F},
    {"AlphaReplicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_DIFFUSE, D3DTA_TEXTURE, 0xFF808080},
};

class StageTest : public testing::TestWithParam<StageCase> {};

TEST_P(StageTest, CombinesTextureAndDiffuse)
{
    const StageCase& c = GetParam();
    D3D9TestDevice device(8, 8);
    ASSERT_EQ(device.Result(), D3D_OK);
    // With a single texel, the sampled colour is the same wherever on the quad it is read.
    IDirect3DTexture9* texture = MakeTestTexture(device.Get(), 1, {0x804080C0});
    ASSERT_TRUE(texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    SetSpriteRenderStates(device.Get());
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
    // The stage's alpha shows through a test against each reference in turn.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_EQUAL);
    // A stage alpha that differs from the expected one rejects the pixel. The black clear colour
    // then stays and fails the colour checks below, which is why alpha itself is not compared
    // there.
    device->SetRenderState(D3DRS_ALPHAREF, c.expected >> 24);
    ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, 8, 8, 0xFFA02060), D3D_OK);
    const DWORD got = device.BackBuffer()[3 * 8 + 3];
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>(Channel(got, shift)), static_cast<int>(Channel(c.expected, shift)), 1)
            << c.name << " channel " << shift;
    device->SetTexture(0, nullptr);
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Operations, StageTest, testing::ValuesIn(kStages),
                         [](const testing::TestParamInfo<StageCase>& info) { return info.param.name; });

TEST(GlRendererTest, SecondStageModulatesTheFirst)
{
    D3D9TestDevice device(8, 8);
    ASSERT_EQ(device.Result(), D3D_OK);
    IDirect3DTexture9* first = MakeTestTexture(device.Get(), 1, {0xFF80FF40});
    IDirect3DTexture9* second = MakeTestTexture(device.Get(), 1, {0xFF808080});
    ASSERT_TRUE(first && second);
    SetSpriteRenderStates(device.Get());
    SetTexturedStage(device.Get());
    device->SetTexture(0, first);
    device->SetTexture(1, second);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // CURRENT is the result of the stage before, so this multiplies the second texture with what
    // stage 0 produced.
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, 8, 8, 0xFFFFFFFF), D3D_OK);
    const DWORD got = device.BackBuffer()[2 * 8 + 2];
    // Red is 0x80 * 0x80 / 255 = 64.3, which is 0x40; green keeps 0x80 because the first texture
    // has 0xFF there; blue is 0x40 * 0x80 / 255 = 32.1, which is 0x20.
    EXPECT_NEAR(static_cast<int>(Channel(got, 16)), 0x40, 1);
    EXPECT_NEAR(static_cast<int>(Channel(got, 8)), 0x80, 1);
    EXPECT_NEAR(static_cast<int>(Channel(got, 0)), 0x20, 1);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    second->Release();
    first->Release();
}

// Eight stages, each sampling an 8x8 texture of distinct texels with its own coordinate set (stage i
// with set 7 - i), laid one over another by LERP with per-stage constants: the premultiplied colour
// they gather, blended ONE / INVSRCALPHA over the background, is the chain of Normal blends.
TEST(GlRendererTest, EightCoordinateSetsInALerpChainOfStageConstants)
{
    // Inside this test the name stands for a count and hides the table of stage cases declared
    // above.
    constexpr UINT kStages = 8;
    struct ChainVertex {
        float x, y, z, rhw;
        // Eight sets of two floats follow the position directly. The member order and the 80 byte
        // size must match D3DFVF_XYZRHW | D3DFVF_TEX8, which is set for the draw.
        float tex[kStages][2];
    };
    D3D9TestDevice device(8, 8);
    ASSERT_EQ(device.Result(), D3D_OK);
    // The multipliers are odd, so in each colour channel the 64 values differ modulo 256, and a
    // stage that fetches the wrong texel gets a different colour.
    std::vector<DWORD> texels(64);
    for (UINT i = 0; i < texels.size(); ++i)
        texels[i] = Argb(255, (i * 37 + 11) & 0xFF, (i * 91 + 50) & 0xFF, (i * 53 + 200) & 0xFF);
    IDirect3DTexture9* texture = MakeTestTexture(device.Get(), 8, texels);
    ASSERT_TRUE(texture);
    constexpr DWORD kBackground = 0xFF305070;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    SetSpriteRenderStates(device.Get());
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The extremes are included on purpose of the arithmetic: 255 at stage 3 replaces everything
    // gathered below it, and 0 at stage 4 must leave the result untouched.
    const DWORD weights[kStages] = {200, 30, 90, 255, 0, 140, 60, 10};
    // Stage i reads texel (i, 7 - i) through set 7 - i, whatever the pixel.
    ChainVertex quad[4] = {{-0.5f, -0.5f, 0, 1, {}}, {7.5f, -0.5f, 0, 1, {}}, {-0.5f, 7.5f, 0, 1, {}},
                           {7.5f, 7.5f, 0, 1, {}}};
    for (UINT stage = 0; stage < kStages; ++stage) {
        // Reversing the order exposes a renderer that ignores TEXCOORDINDEX: stage i would then
        // use set i and read texel (7 - i, i) in place of (i, 7 - i).
        const UINT set = kStages - 1 - stage;
        for (ChainVertex& corner : quad) {
            // The four corners get equal coordinates, so interpolation cannot change them. The
            // added half aims at the texel centre: stage 2 reads u = 2.5 / 8 = 0.3125.
            corner.tex[set][0] = (static_cast<float>(stage) + 0.5f) / 8.0f;
            corner.tex[set][1] = (static_cast<float>(7 - stage) + 0.5f) / 8.0f;
        }
        device->SetTexture(stage, texture);
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, set);
        // The weight is repeated in all four channels because the colour and the alpha operation
        // both read it from the constant.
        device->SetTextureStageState(stage, D3DTSS_CONSTANT, Argb(weights[stage], weights[stage], weights[stage],
                                                                  weights[stage]));
        // LERP computes arg0 * arg1 + (1 - arg0) * arg2, which lays the texel over the current
        // result by the stage's weight. Stage 0 has nothing beneath it, so it only multiplies its
        // texel by the weight, which starts the premultiplied colour.
        device->SetTextureStageState(stage, D3DTSS_COLOROP, stage == 0 ? D3DTOP_MODULATE : D3DTOP_LERP);
        device->SetTextureStageState(stage, D3DTSS_COLORARG0, D3DTA_CONSTANT);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, stage == 0 ? D3DTA_CONSTANT : D3DTA_CURRENT);
        // Alpha gathers the coverage: it starts as the first weight, and later stages blend the
        // texture's alpha of 255 over it. What remains, 1 - alpha, is the product of all (1 -
        // weight) and so the share left to the background.
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_LERP);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, D3DTA_CONSTANT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, stage == 0 ? D3DTA_CONSTANT : D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX8);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ChainVertex)), D3D_OK);
    device->EndScene();
    // The coordinates are constant over the quad, so one pixel, here (5, 3), stands for the whole.
    const DWORD got = device.BackBuffer()[3 * 8 + 5];
    for (int shift : {16, 8, 0}) {
        double expected = Channel(kBackground, shift);
        for (UINT stage = 0; stage < kStages; ++stage) {
            const double w = weights[stage] / 255.0;
            // After stage 3, with weight 255, red is exactly that of texel 4 * 8 + 3 = 35, which
            // is (35 * 37 + 11) & 0xFF = 26, whatever was there before.
            expected = expected * (1.0 - w) + Channel(texels[(7 - stage) * 8 + stage], shift) * w;
        }
        EXPECT_NEAR(static_cast<double>(Channel(got, shift)), expected, 1.0) << "channel " << shift;
    }
    for (UINT stage = 0; stage < kStages; ++stage)
        device->SetTexture(stage, nullptr);
    texture->Release();
}

// Clipping as Direct3D clips untransformed vertices: only what lies between the
// near and the far plane is drawn. The reference casts each pixel's ray at the
// triangle; pixels whose corners disagree lie on an edge and are not compared.
struct EyePoint {
    double x, y, z;
};

// Whether the ray through (sx, sy) on the near-plane-free frustum (x / z = sx, y / z = sy)
// meets the triangle between the depths `near` and `far`.
bool RayHits(const EyePoint (&t)[3], double sx, double sy, double near, double far)
{
    // u and v are the edges leaving corner 0, and n, their cross product, is the normal of the
    // triangle's plane.
    const EyePoint u{t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z};
    const EyePoint v{t[2].x - t[0].x, t[2].y - t[0].y, t[2].z - t[0].z};
    const EyePoint n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double along = n.x * sx + n.y * sy + n.z;
    // The ray runs parallel to the plane, or the triangle has no area and n is zero. Returning
    // here avoids dividing by zero just below.
    if (along == 0.0)
        return false;
    // The ray direction is (sx, sy, 1), so the distance along it equals the eye depth z and can be
    // compared directly with the two planes.
    const double depth = (n.x * t[0].x + n.y * t[0].y + n.z * t[0].z) / along;
    if (depth < near || depth > far)
        return false;
    const EyePoint q{sx * depth - t[0].x, sy * depth - t[0].y, depth - t[0].z};
    // Barycentric coordinates of q in (u, v).
    const auto dot = [](const EyePoint& a, const EyePoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // q = a * u + b * v is solved from its dot products with u and v. The determinant equals the
    // squared length of n, so a triangle without area has already been turned away above.
    const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), qu = dot(q, u), qv = dot(q, v);
    const double det = uu * vv - uv * uv;
    const double a = (vv * qu - uv * qv) / det, b = (uu * qv - uv * qu) / det;
    return a >= 0 && b >= 0 && a + b <= 1;
}

TEST(GlRendererTest, UntransformedDrawsAreClippedAtTheNearAndFarPlanes)
{
    constexpr UINT kEdge = 64;
    constexpr double kNear = 100.0, kFar = 5000.0;
    struct Vertex {
        float x, y, z;
        DWORD diffuse;
    };
    D3D9TestDevice device(kEdge, kEdge);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3DMATRIX projection{};
    // A quarter-turn square field of view from 100 to 5000.
    projection._11 = projection._22 = 1.0f;
    // Depth runs from 0 at the near plane to 1 at the far plane. For z = 5000 the clip depth is
    // 5102.04 - 102.04 = 5000, and divided by w = 5000 that is 1.
    projection._33 = static_cast<float>(kFar / (kFar - kNear));
    projection._34 = 1.0f;
    projection._43 = static_cast<float>(-kNear * kFar / (kFar - kNear));
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    // The first triangle has one corner at depth 50, in front of the near plane, and two at 500,
    // so it must be cut. The second lies wholly at 6000, past the far plane, yet covers the screen
    // centre and would show if it were not clipped.
    const EyePoint crossing[3] = {{-20, 20, 50}, {300, 200, 500}, {0, -300, 500}};
    const EyePoint beyond[3] = {{-20000, 20000, 6000}, {20000, 20000, 6000}, {0, -30000, 6000}};
    for (const auto* triangle : {&crossing, &beyond}) {
        Vertex vertices[3];
        for (int i = 0; i < 3; ++i)
            vertices[i] = Vertex{static_cast<float>((*triangle)[i].x), static_cast<float>((*triangle)[i].y),
                                 static_cast<float>((*triangle)[i].z), 0xFF00FF00};
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(Vertex)), D3D_OK);
        device->EndScene();
        const std::vector<DWORD> pixels = device.BackBuffer();
        int drawn = 0, cut = 0;
        for (UINT y = 0; y < kEdge; ++y) {
            for (UINT x = 0; x < kEdge; ++x) {
                // Direct3D samples pixel (x, y) at x / w * 2 - 1, 1 - y / h * 2; the centre and the corners
                // half a pixel off must agree.
                int hits = 0, unclipped = 0;
                for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{-0.5, -0.5}, std::pair{0.5, -0.5},
                                             std::pair{-0.5, 0.5}, std::pair{0.5, 0.5}}) {
                    // Pixel (32, 32) of the 64 maps to (0, 0), the axis of view, and pixel (0, 0)
                    // maps to (-1, 1).
                    const double sx = (x + dx) * 2.0 / kEdge - 1.0, sy = 1.0 - (y + dy) * 2.0 / kEdge;
                    hits += RayHits(*triangle, sx, sy, kNear, kFar);
                    // The same ray with practically open depth limits tells whether the pixel is
                    // missing because of clipping or because the triangle was never there.
                    unclipped += RayHits(*triangle, sx, sy, 0.0, 1e9);
                }
                // Counts pixels that lie fully on the triangle but are fully removed. For the
                // crossing triangle only the near plane can do that, as its depths end at 500.
                cut += unclipped == 5 && hits == 0;
                // One to four hits mean that an edge runs through the pixel, where rasteriser and
                // reference may fairly differ; only 0 and 5 are compared.
                if (hits % 5 != 0)
                    continue;
                const bool inside = hits == 5;
                drawn += inside;
                EXPECT_EQ(pixels[y * kEdge + x], inside ? 0xFF00FF00u : 0xFF000000u) << "(" << x << ", " << y << ")";
            }
        }
        if (triangle == &crossing) {
            // These minimums keep the test from passing on an empty picture or on a triangle that
            // was not really cut on screen.
            EXPECT_GT(drawn, 200);
            EXPECT_GT(cut, 20) << "the near plane must cut the triangle on screen";
        } else {
            // The count comes from the reference; that the screen is really black was checked
            // pixel by pixel above.
            EXPECT_EQ(drawn, 0);
        }
    }
}

TEST(GlRendererTest, NonFinitePositionsDropTheirPrimitivesOnly)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    SetSpriteRenderStates(device.Get());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Two triangles of a strip over the left half, then one with a broken vertex.
    const TestVertex strip[5] = {{-0.5f, -0.5f, 0, 1, 0xFF0000FF, 0, 0},
                                 {7.5f, -0.5f, 0, 1, 0xFF0000FF, 0, 0},
                                 {-0.5f, 15.5f, 0, 1, 0xFF0000FF, 0, 0},
                                 {7.5f, 15.5f, 0, 1, 0xFF0000FF, 0, 0},
                                 {nan, 15.5f, 0, 1, 0xFF0000FF, 0, 0}};
    // Had this triangle been drawn, it would show red in the right half, which is expected to stay
    // black.
    const TestVertex broken[3] = {{8, 0, 0, 1, 0xFFFF0000, 0, 0}, {inf, 0, 0, 1, 0xFFFF0000, 0, 0},
                                  {8, 16, 0, 1, 0xFFFF0000, 0, 0}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetFVF(kTestVertexFvf);
    device->BeginScene();
    // Five strip vertices make the triangles (0, 1, 2), (1, 2, 3) and (2, 3, 4). Only the last
    // contains the NaN vertex; it is dropped without an error, and the first two must still fill
    // the left half.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 3, strip, sizeof(TestVertex)), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, broken, sizeof(TestVertex)), D3D_OK);
    // The first indexed triangle uses the NaN vertex 4 and must vanish. The second repaints pixels
    // that are already blue, so the expected picture does not change.
    const WORD indices[6] = {0, 1, 4, 2, 1, 3};
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 5, 2, indices, D3DFMT_INDEX16, strip,
                                             sizeof(TestVertex)),
              D3D_OK);
    device->EndScene();
    const std::vector<DWORD> pixels = device.BackBuffer();
    for (UINT y = 0; y < 16; ++y) {
        // The strip runs from -0.5 to 7.5, which covers the centres of columns 0 to 7.
        for (UINT x = 0; x < 16; ++x)
            EXPECT_EQ(pixels[y * 16 + x], x < 8 ? 0xFF0000FFu : 0xFF000000u) << "(" << x << ", " << y << ")";
    }
}

}  // namespace
