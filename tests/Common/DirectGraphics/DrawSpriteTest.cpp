/*
 * Checks the sprite drawing code by recording the Direct3D calls it makes, or by reading back the
 * pixels it produces. The immediate draw and fill functions are checked first, then the batch that
 * queues quads and flushes them in one draw, then number layout on top of the batch, and last the
 * variants that take a graphics object. A typical test turns recording on, makes one call, takes
 * the recorded list and decodes its vertices, so the expected values depend on the exact order of
 * device calls. The fixtures open a scene before each test body and close it afterwards, with
 * recording switched off first.
 */
#include "Common/DirectGraphics/DrawSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "Common/DirectGraphics/RecordedStates.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "support/D3D9TestDevice.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// Reinterprets a draw's recorded bytes as vertices. Vertex must be the type the draw used, since
// nothing here compares its size with the recorded stride; bytes beyond the last whole vertex are
// dropped by the division.
template <class Vertex>
std::vector<Vertex> VerticesOf(const D3D9Call& draw)
{
    std::vector<Vertex> vertices(draw.vertices.size() / sizeof(Vertex));
    std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(Vertex));
    return vertices;
}

// Keeps the draws in call order and leaves out state changes, so a test can count draws without
// caring how many states were set around them.
std::vector<D3D9Call> DrawsOf(const std::vector<D3D9Call>& calls)
{
    std::vector<D3D9Call> draws;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(draws),
                 [](const D3D9Call& call) { return call.kind == D3D9CallKind::Draw; });
    return draws;
}

struct Point {
    float x, y;
};

// Corners in quad order: top-left, top-right, bottom-left, bottom-right.
void ExpectCorners(const std::vector<GsSpriteVertex>& quad, const Point (&corners)[4])
{
    // A fatal assertion in a void helper leaves just the helper, so the calling test goes on; here
    // it keeps the indexing below in range.
    ASSERT_EQ(quad.size(), 6u);
    // The quad is a list of two triangles: top-left, top-right, bottom-left, then top-right,
    // bottom-right, bottom-left. The bottom-right corner therefore first appears at vertex 4, not
    // 3.
    const int vertexOfCorner[4] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        // The tolerance absorbs float error from the sine and cosine of a rotation.
        EXPECT_NEAR(quad[vertexOfCorner[i]].x, corners[i].x, 1e-4) << "corner " << i;
        EXPECT_NEAR(quad[vertexOfCorner[i]].y, corners[i].y, 1e-4) << "corner " << i;
    }
    // The second triangle repeats top-right and bottom-left.
    EXPECT_EQ(quad[3].x, quad[1].x);
    EXPECT_EQ(quad[3].y, quad[1].y);
    EXPECT_EQ(quad[5].x, quad[2].x);
    EXPECT_EQ(quad[5].y, quad[2].y);
}

class DrawSpriteDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Result(), D3D_OK);
        // White texels, with an edge of 256 that matches the edge passed to the draws, so texture
        // coordinates come out as exact binary fractions.
        texture = MakeTestTexture(device.Get(), 256, std::vector<DWORD>(256 * 256, 0xFFFFFFFF));
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }
    void TearDown() override
    {
        D3D9RecordCalls(device.Get(), false);
        device->EndScene();
        // GoogleTest runs TearDown even when SetUp stopped at a fatal failure, so the texture may
        // still be null.
        if (texture)
            texture->Release();
    }

    // The calls of one immediate textured draw at (10, 20) of (0, 0, 32, 16).
    std::vector<D3D9Call> RecordDraw(const float pivotX, const float pivotY, const float scaleX, const float scaleY,
                                     const float rotation, const UINT blendIndex = GS_BLEND_NORMAL,
                                     const UINT alpha = 255, HRESULT expected = S_OK)
    {
        // At a texture edge of 256 this rectangle ends at u = 32 / 256 = 0.125 and v = 16 / 256 =
        // 0.0625.
        const RECT source{0, 0, 32, 16};
        D3D9RecordCalls(device.Get(), true);
        // A non-fatal check, because a fatal one cannot be used in a function that returns a
        // value.
        EXPECT_EQ(GsDrawTextureDevice(device.Get(), nullptr, 10, 20, texture, &source, 256, pivotX, pivotY, scaleX,
                                      scaleY, rotation, 0x00FFFFFF, alpha, blendIndex),
                  expected);
        return D3D9TakeRecordedCalls(device.Get());
    }

    D3D9TestDevice device{64, 64};
    // Owned by the fixture and given back in TearDown, while the device still exists.
    IDirect3DTexture9* texture = nullptr;
};

}  // namespace

TEST_F(DrawSpriteDevice, QuadAtPivotZeroCoversItsRectangle)
{
    const std::vector<D3D9Call> draws = DrawsOf(RecordDraw(0, 0, 1, 1, 0));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].fvf, GS_SPRITE_FVF);
    // Four floats for position and rhw, a 4-byte colour and two floats for u and v: 16 + 4 + 8 =
    // 28 bytes.
    EXPECT_EQ(draws[0].stride, 28u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    const std::vector<GsSpriteVertex> quad = VerticesOf<GsSpriteVertex>(draws[0]);
    // Corners sit half a pixel up and left, which lines texels up with pixel centres in Direct3D
    // 9: 10 - 0.5 = 9.5, and 9.5 + 32 = 41.5.
    ExpectCorners(quad, {{9.5f, 19.5f}, {41.5f, 19.5f}, {9.5f, 35.5f}, {41.5f, 35.5f}});
    // Listed per vertex rather than per corner, so entries 3 and 5 repeat entries 1 and 2.
    const float us[6] = {0, 0.125f, 0, 0.125f, 0.125f, 0};
    const float vs[6] = {0, 0, 0.0625f, 0, 0.0625f, 0.0625f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quad[i].u, us[i]) << i;
        EXPECT_EQ(quad[i].v, vs[i]) << i;
        EXPECT_EQ(quad[i].z, 0.0f);
        EXPECT_EQ(quad[i].rhw, 1.0f);
        EXPECT_EQ(quad[i].diffuse, 0xFFFFFFFFu);
    }
}

// Uses the 32 by 16 source at (10, 20) from RecordDraw; each case changes the pivot, the scale or
// the angle.
TEST_F(DrawSpriteDevice, PivotScaleAndRotationTurnTheQuadAboutThePosition)
{
    struct Case {
        const char* name;
        float pivotX, pivotY, scaleX, scaleY, rotation;
        Point corners[4];
    };
    // With y pointing down, a positive quarter turn maps an offset (x, y) to (-y, x). The top-left
    // corner lies at (-16, -8) from the pivot, turns to (8, -16), and added to (9.5, 19.5) gives
    // (17.5, 3.5).
    const float quarter = std::numbers::pi_v<float> / 2;
    // A scale of -1 puts the right edge at 9.5 - 32 = -22.5, left of the left edge, which is why
    // culling has to be off. A scale of 2 gives 9.5 + 64 = 73.5. The fractional pivot gives
    // floor(10 - 0.25) - 0.5 = 8.5 and floor(20 - 0.75) - 0.5 = 18.5.
    const Case cases[] = {
        // The picture's point (16, 8) stays at the position; a clockwise quarter turn on screen.
        {"quarter turn", 16, 8, 1, 1, quarter, {{17.5f, 3.5f}, {17.5f, 35.5f}, {1.5f, 3.5f}, {1.5f, 35.5f}}},
        {"mirrored", 0, 0, -1, 1, 0, {{9.5f, 19.5f}, {-22.5f, 19.5f}, {9.5f, 35.5f}, {-22.5f, 35.5f}}},
        {"doubled", 0, 0, 2, 0.5f, 0, {{9.5f, 19.5f}, {73.5f, 19.5f}, {9.5f, 27.5f}, {73.5f, 27.5f}}},
        // Fractional pivots floor the corner; the turn is about the exact pivot point.
        {"fractional pivot", 0.25f, 0.75f, 1, 1, 0, {{8.5f, 18.5f}, {40.5f, 18.5f}, {8.5f, 34.5f}, {40.5f, 34.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<D3D9Call> draws = DrawsOf(RecordDraw(c.pivotX, c.pivotY, c.scaleX, c.scaleY, c.rotation));
        ASSERT_EQ(draws.size(), 1u);
        ExpectCorners(VerticesOf<GsSpriteVertex>(draws[0]), c.corners);
    }
}

TEST_F(DrawSpriteDevice, InvalidScalesDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Either axis alone is enough to refuse the draw. NaN needs its own attention in the code
    // under test, because a plain "magnitude below the limit" comparison is false for it and would
    // let it through.
    const float scales[][2] = {{0, 1}, {1, 0}, {0.00005f, 1}, {1, -0.00005f}, {nan, 1}, {1, nan}};
    for (const auto& scale : scales) {
        const std::vector<D3D9Call> calls = RecordDraw(0, 0, scale[0], scale[1], 0, GS_BLEND_NORMAL, 255, S_FALSE);
        // The refusal comes before any device call, so not even a render state changes.
        EXPECT_TRUE(calls.empty()) << scale[0] << " " << scale[1];
    }
    // The limit applies to the magnitude: 0.00005 is refused above, while 0.00011 and the negative
    // -0.0002 are drawn.
    EXPECT_EQ(DrawsOf(RecordDraw(0, 0, 0.00011f, -0.0002f, 0)).size(), 1u);
}

TEST_F(DrawSpriteDevice, TexturedDrawSetsItsStatesThenDraws)
{
    // Left, top, right and bottom, which the draw turns into an origin and a size: 36 - 4 = 32
    // wide and 24 - 8 = 16 high.
    const RECT viewport{4, 8, 36, 24};
    D3D9RecordCalls(device.Get(), true);
    ASSERT_EQ(GsDrawTextureDevice(device.Get(), &viewport, 10, 20, texture, nullptr, 256, 0, 0, 1, 1, 0, 0x00FFFFFF,
                                  0x40, GS_BLEND_ALPHAKEY),
              S_OK);
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Get());
    // The order is shader, vertex format and texture (0 to 2), seven blend states (3 to 9), six
    // stage states (10 to 15), six fixed states (16 to 21), viewport, draw, and unbinding the
    // texture. Adding or moving a state shifts the indices used below.
    ASSERT_EQ(calls.size(), 25u);
    EXPECT_EQ(calls[0].kind, D3D9CallKind::SetVertexShader);
    // A null vertex shader selects the fixed-function path, which the vertex format set next
    // belongs to.
    EXPECT_EQ(calls[0].object, nullptr);
    EXPECT_EQ(calls[1].kind, D3D9CallKind::SetFVF);
    EXPECT_EQ(calls[1].value, GS_SPRITE_FVF);
    EXPECT_EQ(calls[2].kind, D3D9CallKind::SetTexture);
    EXPECT_EQ(calls[2].object, texture);
    // AlphaKey tests against the caller's alpha.
    const std::vector<D3D9Call> renderCalls(calls.begin() + 3, calls.begin() + 10);
    // Blending is off for AlphaKey: a texel is either written whole or rejected by the alpha test,
    // whose reference is the 0x40 passed in.
    EXPECT_EQ(StatesOf(renderCalls, D3D9CallKind::SetRenderState),
              BlendRenderStates(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0x40));
    const std::vector<D3D9Call> stageCalls(calls.begin() + 10, calls.begin() + 16);
    EXPECT_EQ(StatesOf(stageCalls, D3D9CallKind::SetTextureStageState), kModulateStageStates);
    const std::vector<D3D9Call> fixedCalls(calls.begin() + 16, calls.begin() + 22);
    const StatePairs fixed{{D3DRS_CLIPPING, TRUE}, {D3DRS_LIGHTING, FALSE},        {D3DRS_ZENABLE, FALSE},
                           {D3DRS_ZWRITEENABLE, FALSE}, {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_WRAP0, 0}};
    EXPECT_EQ(StatesOf(fixedCalls, D3D9CallKind::SetRenderState), fixed);
    ASSERT_EQ(calls[22].kind, D3D9CallKind::SetViewport);
    EXPECT_EQ(calls[22].viewport.X, 4u);
    EXPECT_EQ(calls[22].viewport.Y, 8u);
    EXPECT_EQ(calls[22].viewport.Width, 32u);
    EXPECT_EQ(calls[22].viewport.Height, 16u);
    EXPECT_EQ(calls[22].viewport.MinZ, 0.0f);
    EXPECT_EQ(calls[22].viewport.MaxZ, 1.0f);
    ASSERT_EQ(calls[23].kind, D3D9CallKind::Draw);
    // A null source is the whole texture; AlphaKey's vertex is opaque.
    const std::vector<GsSpriteVertex> quad = VerticesOf<GsSpriteVertex>(calls[23]);
    // The whole 256-texel edge is used: 9.5 + 256 = 265.5 and 19.5 + 256 = 275.5.
    ExpectCorners(quad, {{9.5f, 19.5f}, {265.5f, 19.5f}, {9.5f, 275.5f}, {265.5f, 275.5f}});
    EXPECT_EQ(quad[4].u, 1.0f);
    EXPECT_EQ(quad[0].diffuse, 0xFFFFFFFFu);
    // The draw unbinds the texture afterwards, so the device keeps no reference to it through
    // stage 0.
    EXPECT_EQ(calls[24].kind, D3D9CallKind::SetTexture);
    EXPECT_EQ(calls[24].object, nullptr);
}

TEST_F(DrawSpriteDevice, AlphaIsClampedOnItsLowSixteenBits)
{
    struct Case {
        UINT alpha;
        DWORD vertexAlpha;
        DWORD alphaRef;
    };
    // The alpha is cut to 16 bits first and then limited to 255. So 0x10005 becomes 5 rather than
    // 255, while 300 and 0xFFFF fit in 16 bits and become 255.
    const Case cases[] = {{300, 0xFF, 0xFF}, {0x10005, 0x05, 0x05}, {0xFFFF, 0xFF, 0xFF}, {0, 0, 0}};
    for (const Case& c : cases) {
        D3D9RecordCalls(device.Get(), true);
        GsDrawTextureDevice(device.Get(), nullptr, 0, 0, texture, nullptr, 256, 0, 0, 1, 1, 0, 0x00FFFFFF, c.alpha,
                            GS_BLEND_NORMAL);
        const std::vector<D3D9Call> draws = DrawsOf(D3D9TakeRecordedCalls(device.Get()));
        ASSERT_EQ(draws.size(), 1u);
        // The top byte of the vertex colour is its alpha; the first vertex stands for the quad.
        EXPECT_EQ(VerticesOf<GsSpriteVertex>(draws[0])[0].diffuse >> 24, c.vertexAlpha) << c.alpha;

        // The same alpha again through AlphaKey, where it ends up in the alpha test reference
        // instead of the vertex.
        D3D9RecordCalls(device.Get(), true);
        GsDrawTextureDevice(device.Get(), nullptr, 0, 0, texture, nullptr, 256, 0, 0, 1, 1, 0, 0x00FFFFFF, c.alpha,
                            GS_BLEND_ALPHAKEY);
        const StatePairs states = StatesOf(D3D9TakeRecordedCalls(device.Get()), D3D9CallKind::SetRenderState);
        // Index 5 relies on the order in which the blend states are set, and on their coming
        // before the fixed states.
        EXPECT_EQ(states[5], std::make_pair(DWORD{D3DRS_ALPHAREF}, c.alphaRef)) << c.alpha;
    }
}

TEST_F(DrawSpriteDevice, FillSetsItsStatesThenDrawsTheRectangle)
{
    const RECT rect{10, 20, 42, 36};
    D3D9RecordCalls(device.Get(), true);
    // The colour is a COLORREF, with red in the low byte: 0x00563412 is red 0x12, green 0x34, blue
    // 0x56. With alpha 0x80 the vertex colour becomes 0x80123456.
    ASSERT_EQ(GsFillRectDevice(device.Get(), &rect, 0, 0, 1, 1, 0, 0x00563412, 0x80, GS_BLEND_SUB), S_OK);
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Get());
    // Two calls fewer than the textured draw: a fill sets no viewport, and having bound a null
    // texture at the start it has nothing to unbind at the end.
    ASSERT_EQ(calls.size(), 23u);
    EXPECT_EQ(calls[0].kind, D3D9CallKind::SetVertexShader);
    EXPECT_EQ(calls[1].value, GS_FILL_FVF);
    EXPECT_EQ(calls[2].kind, D3D9CallKind::SetTexture);
    EXPECT_EQ(calls[2].object, nullptr);
    // Reverse subtract takes the source, scaled by its alpha, away from the destination. The alpha
    // reference is 1 here, not the caller's 0x80.
    EXPECT_EQ(StatesOf({calls.begin() + 3, calls.begin() + 10}, D3D9CallKind::SetRenderState),
              BlendRenderStates(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 1));
    // The fill keeps the textured stage states: the unbound stage reads as white.
    EXPECT_EQ(StatesOf({calls.begin() + 10, calls.begin() + 16}, D3D9CallKind::SetTextureStageState),
              kModulateStageStates);
    // Just the number of fixed states is checked here; the textured test checks their values.
    EXPECT_EQ(StatesOf({calls.begin() + 16, calls.begin() + 22}, D3D9CallKind::SetRenderState).size(), 6u);
    ASSERT_EQ(calls[22].kind, D3D9CallKind::Draw);
    EXPECT_EQ(calls[22].fvf, GS_FILL_FVF);
    // The sprite vertex without its texture coordinates: 28 - 8 = 20 bytes.
    EXPECT_EQ(calls[22].stride, 20u);
    const std::vector<GsFillVertex> quad = VerticesOf<GsFillVertex>(calls[22]);
    ASSERT_EQ(quad.size(), 6u);
    const Point expected[6] = {{9.5f, 19.5f}, {41.5f, 19.5f}, {9.5f, 35.5f},
                               {41.5f, 19.5f}, {41.5f, 35.5f}, {9.5f, 35.5f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(quad[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(quad[i].y, expected[i].y, 1e-4) << i;
        // Fill vertices carry a depth of 0.5 where sprite vertices carry 0; depth testing is
        // turned off by the fixed states.
        EXPECT_EQ(quad[i].z, 0.5f);
        EXPECT_EQ(quad[i].diffuse, 0x80123456u);
    }
}

TEST_F(DrawSpriteDevice, FillTurnsAboutTheCornerLessThePivot)
{
    const RECT rect{10, 20, 42, 36};
    D3D9RecordCalls(device.Get(), true);
    // The pivot is an offset inside the rectangle, and that point is placed on the rectangle's own
    // corner, at (9.5, 19.5) after the half-pixel shift. The quad turns about it.
    ASSERT_EQ(GsFillRectDevice(device.Get(), &rect, 16, 8, 0, 1, std::numbers::pi_v<float>, 0, 255, GS_BLEND_NORMAL),
              S_OK);
    const std::vector<D3D9Call> draws = DrawsOf(D3D9TakeRecordedCalls(device.Get()));
    ASSERT_EQ(draws.size(), 1u);
    // A zero scale is drawn (fills do not test it): every x collapses onto the turning point.
    for (const GsFillVertex& vertex : VerticesOf<GsFillVertex>(draws[0]))
        EXPECT_NEAR(vertex.x, 9.5f, 1e-4);
    const std::vector<GsFillVertex> quad = VerticesOf<GsFillVertex>(draws[0]);
    // The top edge starts 8 above the turning point, and the half turn puts it 8 below, at 27.5.
    // The bottom edge goes from 16 - 8 = 8 below to 8 above, at 11.5.
    EXPECT_NEAR(quad[0].y, 19.5f + 8, 1e-4);
    EXPECT_NEAR(quad[2].y, 19.5f - 8, 1e-4);
}

TEST_F(DrawSpriteDevice, DispatchRefusesBadIndicesAndArguments)
{
    const RECT rect{0, 0, 4, 4};
    struct Case {
        UINT index;
        HRESULT expected;
    };
    // Indices 4 and 5 are recognised but have no functor, hence E_NOTIMPL; 7 and the largest UINT
    // lie outside the table and count as bad arguments.
    const Case cases[] = {{4, E_NOTIMPL}, {5, E_NOTIMPL}, {7, E_INVALIDARG}, {0xFFFFFFFF, E_INVALIDARG}};
    for (const Case& c : cases) {
        // A new recorder for each case, so that the count of two covers just this case's textured
        // draw and fill.
        ReportRecorder reports;
        D3D9RecordCalls(device.Get(), true);
        EXPECT_EQ(GsDrawTextureDevice(device.Get(), nullptr, 0, 0, texture, nullptr, 256, 0, 0, 1, 1, 0, 0, 255,
                                      c.index),
                  c.expected);
        EXPECT_EQ(GsFillRectDevice(device.Get(), &rect, 0, 0, 1, 1, 0, 0, 255, c.index), c.expected);
        // The index is checked before the device is touched, for both functions.
        EXPECT_TRUE(D3D9TakeRecordedCalls(device.Get()).empty());
        EXPECT_EQ(reports.Count("error"), 2u) << c.index;
    }
    ReportRecorder reports;
    EXPECT_EQ(GsFillRectDevice(device.Get(), nullptr, 0, 0, 1, 1, 0, 0, 255, GS_BLEND_NORMAL), E_INVALIDARG);
    EXPECT_EQ(GsFillRectDevice(nullptr, &rect, 0, 0, 1, 1, 0, 0, 255, GS_BLEND_ADD), E_INVALIDARG);
    EXPECT_EQ(GsDrawTextureDevice(device.Get(), nullptr, 0, 0, nullptr, nullptr, 256, 0, 0, 1, 1, 0, 0, 255,
                                  GS_BLEND_MULTI),
              E_INVALIDARG);
    EXPECT_EQ(GsDrawTextureDevice(nullptr, nullptr, 0, 0, texture, nullptr, 256, 0, 0, 1, 1, 0, 0, 255,
                                  GS_BLEND_SUB),
              E_INVALIDARG);
    // A lower bound, one report for each of the four refused calls, so the test does not fix how
    // many reports a single refusal makes.
    EXPECT_GE(reports.Count("error"), 4u);
}

namespace {

int Channel(const DWORD argb, const int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// What the blend equations give for one channel of source s (texel times vertex
// colour), source alpha a and destination d, all 0..255.
int Blend(const UINT index, const int s, const int a, const int d)
{
    switch (index) {
    case GS_BLEND_NORMAL:
        return (s * a + d * (255 - a)) / 255;
    case GS_BLEND_ADD:
        return std::min(255, d + s * a / 255);
    case GS_BLEND_SUB:
        return std::max(0, d - s * a / 255);
    case GS_BLEND_MULTI:
        // The multiply equation has no alpha term; any fading has to be in the source colour
        // already.
        return s * d / 255;
    default:
        // AlphaKey: a texel that passes the test replaces the destination unblended.
        return s;
    }
}

// One draw or fill over the same background, with the inputs from which the expected pixel is
// worked out.
struct PixelCase {
    const char* name;
    UINT index;
    bool fill;
    DWORD texel;  // ARGB; fills read an unbound stage as white
    // Red is in the low byte, the reverse of the ARGB layout used for the texel.
    COLORREF color;
    UINT alpha;
    bool drawn;  // AlphaKey: whether the texel passes the test
};

}  // namespace

TEST(DrawSpritePixels, EachFunctorBlendsByItsEquation)
{
    // The AlphaKey pair straddles the texel alpha of 0x80: a reference of 0x70 lets it through and
    // 0x90 rejects it. "fill sub" reaches the lower limit in red, where 64 - 128 is clamped to 0.
    const PixelCase cases[] = {
        {"normal", GS_BLEND_NORMAL, false, 0x80FF8040, 0x00FFFFFF, 255, true},
        {"normal tinted", GS_BLEND_NORMAL, false, 0xFFFFFFFF, 0x00FF80C0, 0x60, true},
        {"add", GS_BLEND_ADD, false, 0xFFC04060, 0x00FFFFFF, 0x80, true},
        {"sub", GS_BLEND_SUB, false, 0xFF204060, 0x00FFFFFF, 0xFF, true},
        {"multi", GS_BLEND_MULTI, false, 0xFF808080, 0x00FFFFFF, 0xFF, true},
        {"multi faded", GS_BLEND_MULTI, false, 0xFFFFFFFF, 0x00000000, 0x80, true},
        {"alpha key kept", GS_BLEND_ALPHAKEY, false, 0x80FF2010, 0x00FFFFFF, 0x70, true},
        {"alpha key dropped", GS_BLEND_ALPHAKEY, false, 0x80FF2010, 0x00FFFFFF, 0x90, false},
        {"fill normal", GS_BLEND_NORMAL, true, 0xFFFFFFFF, 0x00204080, 0x40, true},
        {"fill add", GS_BLEND_ADD, true, 0xFFFFFFFF, 0x00204080, 0x80, true},
        {"fill sub", GS_BLEND_SUB, true, 0xFFFFFFFF, 0x00204080, 0xFF, true},
        {"fill multi at alpha 0", GS_BLEND_MULTI, true, 0xFFFFFFFF, 0x00000000, 0, true},
        {"fill alpha key", GS_BLEND_ALPHAKEY, true, 0xFFFFFFFF, 0x00204080, 0x30, true},
    };
    // Red, green and blue differ, so swapped channels show up as wrong values.
    const DWORD background = 0xFF406080;
    D3D9TestDevice device(8, 8);
    ASSERT_EQ(device.Result(), D3D_OK);
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sixteen equal texels, so the sampling position cannot affect the result. A fill does not
        // bind this texture; its texel is white because the arithmetic below multiplies by it.
        IDirect3DTexture9* const texture = MakeTestTexture(device.Get(), 4, std::vector<DWORD>(16, c.texel));
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // Covers pixels 2 to 5 on both axes, the same area as the 4-texel texture drawn at (2, 2),
        // so fills and draws can share the pixel checks.
        const RECT rect{2, 2, 6, 6};
        if (c.fill) {
            EXPECT_EQ(GsFillRectDevice(device.Get(), &rect, 0, 0, 1, 1, 0, c.color, c.alpha, c.index), S_OK);
        } else {
            EXPECT_EQ(GsDrawTextureDevice(device.Get(), nullptr, 2, 2, texture, nullptr, 4, 0, 0, 1, 1, 0, c.color,
                                          c.alpha, c.index),
                      S_OK);
        }
        // The scene is closed before the back buffer is read.
        device->EndScene();
        texture->Release();

        const std::vector<DWORD> pixels = device.BackBuffer();
        ASSERT_EQ(pixels.size(), 64u);
        // Pixels are stored in rows of 8. Pixel (1, 1) lies just outside the quad and must keep
        // the background; the mask leaves out the alpha byte.
        EXPECT_EQ(pixels[1 * 8 + 1] & 0xFFFFFF, background & 0xFFFFFF) << "outside the quad";
        // Column 4 of row 3, inside the covered area.
        const DWORD drawn = pixels[3 * 8 + 4];
        // The vertex colour as the functor makes it, then times the texel.
        const GsBlendFunc::IBlendFuncBase* const func = GetBlendFuncByIndex(c.index);
        D3DCOLOR vertex = 0;
        // The expected colour comes from the functor itself, so this test checks the blend states
        // against the equations, not MakeColor. An error in MakeColor would change both sides
        // alike.
        func->MakeColor(&vertex, static_cast<BYTE>(c.color), static_cast<BYTE>(c.color >> 8),
                        static_cast<BYTE>(c.color >> 16), static_cast<BYTE>(c.alpha));
        // Texel times vertex alpha, as the modulating stage states compute it; the blend equations
        // use this product, not the caller's alpha.
        const int sourceAlpha = Channel(c.texel, 24) * Channel(vertex, 24) / 255;
        for (const int shift : {16, 8, 0}) {
            const int source = Channel(c.texel, shift) * Channel(vertex, shift) / 255;
            const int expected = c.drawn ? Blend(c.index, source, sourceAlpha, Channel(background, shift))
                                         : Channel(background, shift);
            // Allows one step of difference, because the integer divisions above truncate where
            // the device may round.
            EXPECT_NEAR(Channel(drawn, shift), expected, 1) << "channel at bit " << shift;
        }
    }
}

namespace {

// A batch on a plain device with a 128-texel texture.
class GsSpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Result(), D3D_OK);
        ASSERT_EQ(texture.Create(device.Get(), 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), S_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }
    void TearDown() override
    {
        // Stops recording first, so that closing the scene is not recorded whatever state the test
        // left behind.
        D3D9RecordCalls(device.Get(), false);
        device->EndScene();
    }

    // Flushes the batch and answers the one draw call (none when nothing was drawn).
    std::vector<D3D9Call> FlushRecorded(CGsSprite& batch, const RECT* viewport = nullptr,
                                        const HRESULT expected = S_OK)
    {
        D3D9RecordCalls(device.Get(), true);
        EXPECT_EQ(batch.FlushDevice(device.Get(), viewport), expected);
        // The full recorded list comes back, state changes included; callers filter it with
        // DrawsOf or index into it.
        return D3D9TakeRecordedCalls(device.Get());
    }

    // Makes a batch ready to accept sprites. A flush forgets the texture, so a batch that is to be
    // filled again needs SetTexture once more.
    void Prepare(CGsSprite& batch, const UINT quads = CGsSprite::kMaxQuads)
    {
        ASSERT_EQ(batch.Create(quads), S_OK);
        ASSERT_EQ(batch.SetTexture(&texture), S_OK);
    }

    // Declared before the texture, so it is destroyed after it.
    D3D9TestDevice device{64, 64};
    CTexture texture;
};

}  // namespace

TEST_F(GsSpriteTest, CreateChecksTheQuadCount)
{
    CGsSprite batch;
    ReportRecorder reports;
    // The accepted range runs from 1 to 1000 quads; both neighbours of that range are refused and
    // leave the capacity at 0.
    EXPECT_EQ(batch.Create(0), E_INVALIDARG);
    EXPECT_EQ(batch.Create(1001), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 2u);
    EXPECT_EQ(batch.Capacity(), 0u);
    ASSERT_EQ(batch.Create(1000), S_OK);
    EXPECT_EQ(batch.Capacity(), 1000u);
    EXPECT_EQ(batch.BlendIndex(), GS_BLEND_NORMAL);
    // A refused size leaves the earlier array alone.
    EXPECT_EQ(batch.Create(1001), E_INVALIDARG);
    EXPECT_EQ(batch.Capacity(), 1000u);
    batch.Clear();
    EXPECT_EQ(batch.Capacity(), 0u);
}

TEST_F(GsSpriteTest, AddRefusesAMissingArrayOrTexture)
{
    CGsSprite batch;
    ReportRecorder reports;
    // The batch has no array yet. After Create the next two calls fail for want of a texture, with
    // the same code.
    EXPECT_EQ(batch.AddSpriteEx(0, 0, nullptr, 0, 0, 1, 1, 0, 0, 255), E_OBJECT_MISSING);
    ASSERT_EQ(batch.Create(4), S_OK);
    EXPECT_EQ(batch.AddSprite(0, 0, nullptr, 255), E_OBJECT_MISSING);
    EXPECT_EQ(batch.FlushDevice(device.Get(), nullptr), E_OBJECT_MISSING);
    // A null device is a bad argument, distinct from the missing-object result.
    EXPECT_EQ(batch.FlushDevice(nullptr, nullptr), E_INVALIDARG);
    EXPECT_GE(reports.Count("error"), 4u);
    EXPECT_EQ(batch.Count(), 0u);
}

TEST_F(GsSpriteTest, TheThousandAndFirstQuadIsRefused)
{
    CGsSprite batch;
    Prepare(batch);
    // Fills the batch to exactly its capacity; the modulo keeps x within the 64-pixel target.
    for (UINT i = 0; i < CGsSprite::kMaxQuads; ++i)
        ASSERT_EQ(batch.AddSprite(static_cast<LONG>(i % 64), 0, nullptr, 255), S_OK);
    ReportRecorder reports;
    // AddSpriteEx leaves the reporting of a full batch to its caller, while AddSprite reports it
    // once, which gives the total of one below.
    EXPECT_EQ(batch.AddSpriteEx(0, 0, nullptr, 0, 0, 1, 1, 0, 0, 255), E_FAIL);
    EXPECT_EQ(reports.All().size(), 0u) << "a full batch is not reported by AddSpriteEx";
    EXPECT_EQ(batch.AddSprite(0, 0, nullptr, 255), E_FAIL);
    EXPECT_EQ(reports.All().size(), 1u);
    EXPECT_EQ(batch.Count(), CGsSprite::kMaxQuads);

    const std::vector<D3D9Call> draws = DrawsOf(FlushRecorded(batch));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2000u);
    // Each quad takes 6 vertices of 28 bytes, which is 168 bytes.
    EXPECT_EQ(draws[0].vertices.size(), 1000u * 168u);
}

TEST_F(GsSpriteTest, InvalidScalesQueueNothing)
{
    CGsSprite batch;
    Prepare(batch, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // S_FALSE is a success code, so a caller testing with SUCCEEDED or FAILED won't notice that
    // the sprite was skipped.
    EXPECT_EQ(batch.AddSpriteEx(0, 0, nullptr, 0, 0, 0, 1, 0, 0, 255), S_FALSE);
    EXPECT_EQ(batch.AddSpriteEx(0, 0, nullptr, 0, 0, 1, 0.00005f, 0, 0, 255), S_FALSE);
    EXPECT_EQ(batch.AddSpriteEx(0, 0, nullptr, 0, 0, nan, 1, 0, 0, 255), S_FALSE);
    EXPECT_EQ(batch.Count(), 0u);
    // A negative scale mirrors the sprite and is valid; the limit concerns the magnitude.
    EXPECT_EQ(batch.AddSpriteEx(0, 0, nullptr, 0, 0, -1, -1, 0, 0, 255), S_OK);
    EXPECT_EQ(batch.Count(), 1u);
}

TEST_F(GsSpriteTest, SetBlendFuncRefusesIndicesWithoutAFunctor)
{
    CGsSprite batch;
    ASSERT_EQ(batch.Create(1), S_OK);
    ASSERT_EQ(batch.SetBlendFunc(GS_BLEND_SUB), S_OK);
    ReportRecorder reports;
    EXPECT_EQ(batch.SetBlendFunc(4), E_NOTIMPL);
    EXPECT_EQ(batch.SetBlendFunc(5), E_NOTIMPL);
    EXPECT_EQ(batch.SetBlendFunc(7), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 3u);
    // A refused index leaves the earlier choice in force.
    EXPECT_EQ(batch.BlendIndex(), GS_BLEND_SUB);
}

TEST_F(GsSpriteTest, FlushDrawsEveryQuadWithOneCallAndEmptiesTheBatch)
{
    CGsSprite batch;
    Prepare(batch, 8);
    ASSERT_EQ(batch.SetBlendFunc(GS_BLEND_ALPHAKEY), S_OK);
    // A 16 by 32 piece away from the texture's origin: with an edge of 128, u starts at 8 / 128
    // and v ends at 48 / 128.
    const RECT source{8, 16, 24, 48};
    ASSERT_EQ(batch.AddSpriteEx(10, 20, &source, 0, 0, 1, 1, 0, 0x00332211, 0x40), S_OK);
    ASSERT_EQ(batch.AddSprite(30, 5, nullptr, 0x80), S_OK);
    const RECT viewport{1, 2, 33, 34};
    const std::vector<D3D9Call> calls = FlushRecorded(batch, &viewport);
    // As many calls as an immediate draw but in another order: the texture is bound after the
    // viewport, just before the draw, so the state groups start at index 2 instead of 3.
    ASSERT_EQ(calls.size(), 25u);
    EXPECT_EQ(calls[0].kind, D3D9CallKind::SetVertexShader);
    EXPECT_EQ(calls[1].value, GS_SPRITE_FVF);
    // A batch always tests against 255: only opaque texels of an AlphaKey batch are drawn.
    EXPECT_EQ(StatesOf({calls.begin() + 2, calls.begin() + 9}, D3D9CallKind::SetRenderState),
              BlendRenderStates(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 255));
    EXPECT_EQ(StatesOf({calls.begin() + 9, calls.begin() + 15}, D3D9CallKind::SetTextureStageState),
              kModulateStageStates);
    EXPECT_EQ(StatesOf({calls.begin() + 15, calls.begin() + 21}, D3D9CallKind::SetRenderState),
              (StatePairs{{D3DRS_CLIPPING, TRUE},
                          {D3DRS_LIGHTING, FALSE},
                          {D3DRS_ZENABLE, FALSE},
                          {D3DRS_ZWRITEENABLE, FALSE},
                          {D3DRS_CULLMODE, D3DCULL_NONE},
                          {D3DRS_WRAP0, 0}}));
    ASSERT_EQ(calls[21].kind, D3D9CallKind::SetViewport);
    EXPECT_EQ(calls[21].viewport.Width, 32u);
    EXPECT_EQ(calls[22].kind, D3D9CallKind::SetTexture);
    EXPECT_EQ(calls[22].object, texture.GetTexture());
    ASSERT_EQ(calls[23].kind, D3D9CallKind::Draw);
    EXPECT_EQ(calls[23].primitiveCount, 4u);
    const std::vector<GsSpriteVertex> quads = VerticesOf<GsSpriteVertex>(calls[23]);
    ASSERT_EQ(quads.size(), 12u);
    // COLORREF 0x00332211 becomes RGB 112233, and AlphaKey makes the vertex opaque although 0x40
    // was passed.
    EXPECT_EQ(quads[0].diffuse, 0xFF112233u);
    EXPECT_EQ(quads[0].u, 8.0f / 128);
    EXPECT_EQ(quads[4].v, 48.0f / 128);
    // Vertex 4 is the first quad's bottom-right corner: 10 - 0.5 + 16 = 25.5. The second quad
    // starts at vertex 6, and its bottom-right corner is vertex 10: 29.5 + 128 = 157.5.
    EXPECT_EQ(quads[4].x, 25.5f);
    EXPECT_EQ(quads[6].x, 29.5f);
    EXPECT_EQ(quads[10].x, 157.5f);
    EXPECT_EQ(quads[6].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(calls[24].kind, D3D9CallKind::SetTexture);
    EXPECT_EQ(calls[24].object, nullptr);

    // The flush drops the queue and the texture but keeps the array, so the batch can be refilled
    // without another Create.
    EXPECT_EQ(batch.Count(), 0u);
    EXPECT_EQ(batch.Texture(), nullptr);
    EXPECT_EQ(batch.Capacity(), 8u);
}

TEST_F(GsSpriteTest, FlushWithNothingQueuedForgetsTheTexture)
{
    CGsSprite batch;
    Prepare(batch, 2);
    // Nothing is sent to the device and the result is S_FALSE, yet the texture is dropped just as
    // after a real flush.
    EXPECT_TRUE(FlushRecorded(batch, nullptr, S_FALSE).empty());
    EXPECT_EQ(batch.Texture(), nullptr);
    ReportRecorder reports;
    EXPECT_EQ(batch.AddSprite(0, 0, nullptr, 255), E_OBJECT_MISSING);
}

TEST_F(GsSpriteTest, ResetDropsTheQueueAndKeepsTheTexture)
{
    CGsSprite batch;
    Prepare(batch, 2);
    ASSERT_EQ(batch.AddSprite(0, 0, nullptr, 255), S_OK);
    // Unlike a flush, Reset leaves the texture set, so sprites can be added again at once.
    batch.Reset();
    EXPECT_EQ(batch.Count(), 0u);
    EXPECT_EQ(batch.Texture(), &texture);
}

namespace {

// Glyph i is cut at (8 i, 0), 6 wide and 10 high, and advances 7; the extra glyph advances 5.
std::vector<GsNumberGlyph> TestGlyphs()
{
    std::vector<GsNumberGlyph> glyphs;
    // Each glyph has its own left edge, so the texture coordinate of a drawn quad tells which
    // glyph it is.
    for (LONG i = 0; i < static_cast<LONG>(GS_NUMBER_GLYPH_COUNT); ++i)
        glyphs.push_back(GsNumberGlyph{0, 0, 8 * i, 0, 6, 10, 7});
    // A different advance here shows whether the layout adds up each glyph's own width rather than
    // multiplying one width by the count.
    glyphs[GS_NUMBER_GLYPH_EXTRA].advance = 5;
    glyphs[GS_NUMBER_GLYPH_MINUS].yOffset = 4;
    return glyphs;
}

// A glyph as recovered from drawn vertices. Positions are compared exactly, which works because
// the expected ones are whole numbers.
struct DrawnGlyph {
    UINT glyph;
    float left;
    float top;
    bool operator==(const DrawnGlyph&) const = default;
};

// Lets GoogleTest print readable values when a comparison of glyph lists fails.
std::ostream& operator<<(std::ostream& out, const DrawnGlyph& drawn)
{
    return out << "{" << drawn.glyph << ", " << drawn.left << ", " << drawn.top << "}";
}

std::vector<DrawnGlyph> GlyphsOf(const std::vector<D3D9Call>& calls)
{
    std::vector<DrawnGlyph> drawn;
    for (const D3D9Call& draw : DrawsOf(calls)) {
        const std::vector<GsSpriteVertex> vertices = VerticesOf<GsSpriteVertex>(draw);
        // Six vertices per quad, the first being its top-left corner.
        for (size_t i = 0; i < vertices.size(); i += 6) {
            // Undoes the cut position: glyph 5 starts at texel 40, so u = 40 / 128 and u * 128 / 8
            // = 5. Rounding guards against float error.
            const UINT glyph = static_cast<UINT>(std::lround(vertices[i].u * 128 / 8));
            // Adding 0.5 takes back the half-pixel shift, so the position reads as the whole
            // number given to the layout.
            drawn.push_back(DrawnGlyph{glyph, vertices[i].x + 0.5f, vertices[i].y + 0.5f});
        }
    }
    return drawn;
}

}  // namespace

TEST_F(GsSpriteTest, AddNumberLaysTheDigitsOutLeftToRight)
{
    const std::vector<GsNumberGlyph> glyphs = TestGlyphs();
    constexpr UINT minus = GS_NUMBER_GLYPH_MINUS;
    constexpr UINT plus = GS_NUMBER_GLYPH_PLUS;
    constexpr UINT extra = GS_NUMBER_GLYPH_EXTRA;
    struct Case {
        const char* name;
        DWORD flags;
        LONGLONG value;
        std::vector<DrawnGlyph> expected;
    };
    // The minus glyph appears at 34 because its offset of 4 is added to y = 30. Centring 123 gives
    // 21 wide and a start of 20 - 21 / 2 = 10. With the extra glyph, 89 is 7 + 7 + 5 = 19 wide and
    // starts at 20 - 18 = 2.
    const Case cases[] = {
        {"zero", 0, 0, {{0, 20, 30}}},
        {"plus sign", GS_NUMBER_PLUS, 56, {{plus, 20, 30}, {5, 27, 30}, {6, 34, 30}}},
        {"negative ignores plus", GS_NUMBER_PLUS, -1234, {{minus, 20, 34}, {1, 27, 30}, {2, 34, 30}, {3, 41, 30},
                                                            {4, 48, 30}}},
        // The last glyph's advance ends at x inclusive: 28 wide, starting at x - 27.
        {"right aligned", GS_NUMBER_ALIGN_RIGHT, 1234, {{1, -7, 30}, {2, 0, 30}, {3, 7, 30}, {4, 14, 30}}},
        {"centred", GS_NUMBER_ALIGN_CENTER, 123, {{1, 10, 30}, {2, 17, 30}, {3, 24, 30}}},
        {"alignment 3 is left", 3, 7, {{7, 20, 30}}},
        {"extra glyph", GS_NUMBER_EXTRA | GS_NUMBER_ALIGN_RIGHT, 89, {{8, 2, 30}, {9, 9, 30}, {extra, 16, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGsSprite batch;
        // A fresh batch for each case, with room to spare for the longest number.
        Prepare(batch, 32);
        ASSERT_EQ(CGsSprite::AddNumber(&batch, 20, 30, 0x00FFFFFF, 255, glyphs.data(), c.flags, c.value), S_OK);
        EXPECT_EQ(GlyphsOf(FlushRecorded(batch)), c.expected);
    }
}

TEST_F(GsSpriteTest, AddNumberOfTheMostNegativeValue)
{
    const std::vector<GsNumberGlyph> glyphs = TestGlyphs();
    CGsSprite batch;
    Prepare(batch, 32);
    // This value has no positive counterpart in a LONGLONG, so simply negating it before splitting
    // it into digits would overflow.
    ASSERT_EQ(CGsSprite::AddNumber(&batch, 0, 0, 0, 255, glyphs.data(), 0, std::numeric_limits<LONGLONG>::min()),
              S_OK);
    const std::vector<DrawnGlyph> drawn = GlyphsOf(FlushRecorded(batch));
    // Nineteen digits and the minus sign. With an advance of 7 the last glyph starts at 19 * 7 =
    // 133.
    ASSERT_EQ(drawn.size(), 20u);
    std::string shown;
    for (const DrawnGlyph& glyph : drawn)
        shown += glyph.glyph == GS_NUMBER_GLYPH_MINUS ? '-' : static_cast<char>('0' + glyph.glyph);
    EXPECT_EQ(shown, "-9223372036854775808");
    EXPECT_EQ(drawn.back().left, 19 * 7);
}

TEST_F(GsSpriteTest, AddNumberExScalesTheWholeNumberAboutItsPosition)
{
    const std::vector<GsNumberGlyph> glyphs = TestGlyphs();
    CGsSprite batch;
    Prepare(batch, 32);
    // The scale applies to the advances too: the second digit starts at 20 + 7 * 2 = 34, while the
    // first stays at the position.
    ASSERT_EQ(CGsSprite::AddNumberEx(&batch, 20, 30, 0, 0, 2, 2, 0, 0, 255, glyphs.data(), 0, 12), S_OK);
    // The result is S_OK here, where AddSpriteEx answers S_FALSE for the same kind of scale;
    // nothing of this number may appear in the flush.
    ASSERT_EQ(CGsSprite::AddNumberEx(&batch, 20, 30, 0, 0, 0, 2, 0, 0, 255, glyphs.data(), 0, 34), S_OK)
        << "an invalid scale is passed over";
    const std::vector<DrawnGlyph> drawn = GlyphsOf(FlushRecorded(batch));
    const std::vector<DrawnGlyph> expected{{1, 20, 30}, {2, 34, 30}};
    EXPECT_EQ(drawn, expected);
}

TEST_F(GsSpriteTest, AddNumberStopsAtAFullBatch)
{
    const std::vector<GsNumberGlyph> glyphs = TestGlyphs();
    CGsSprite batch;
    Prepare(batch, 3);
    ReportRecorder reports;
    EXPECT_EQ(CGsSprite::AddNumber(&batch, 0, 0, 0, 255, glyphs.data(), 0, 12345), E_FAIL);
    // Digits that fitted stay queued; a failed number is not rolled back.
    EXPECT_EQ(batch.Count(), 3u);
    EXPECT_EQ(CGsSprite::AddNumber(nullptr, 0, 0, 0, 255, glyphs.data(), 0, 1), E_INVALIDARG);
    EXPECT_EQ(CGsSprite::AddNumber(&batch, 0, 0, 0, 255, nullptr, 0, 1), E_INVALIDARG);
    // One report for the full batch, despite the two digits left over, and one for each null
    // pointer.
    EXPECT_EQ(reports.Count("error"), 3u);
}

namespace {

// Batches and immediate draws on the graphics object, with one 64-texel video texture.
class DrawSpriteGraphics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(test.Create(), D3D_OK);
        ASSERT_EQ(test.graphics.CreateTexture(&texture, 64, 1, D3DFMT_A8R8G8B8, false, "sprite"), S_OK);
        ASSERT_EQ(test.graphics.BeginScene(), S_OK);
    }
    void TearDown() override
    {
        D3D9RecordCalls(test.Device(), false);
        test.graphics.EndScene();
        // The graphics object created the texture, so it is released through that object and
        // before it goes away.
        if (texture)
            test.graphics.ReleaseTexture(texture);
    }

    // Width and height differ, so a fill that mixes them up is caught.
    GraphicsTestDevice test{GraphicsTestOptions{64, 48}};
    CVTexture* texture = nullptr;
};

}  // namespace

TEST_F(DrawSpriteGraphics, ATemporarilyReleasedTextureIsNotDrawn)
{
    CGsSprite batch;
    ASSERT_EQ(batch.Create(4), S_OK);
    ASSERT_EQ(batch.SetTexture(texture), S_OK);
    ASSERT_EQ(batch.AddSprite(0, 0, nullptr, 255), S_OK);
    // Released after the sprite was queued, so the flush itself has to notice that the texture
    // cannot be used.
    ASSERT_EQ(texture->TempRelease(), S_OK);

    ReportRecorder reports;
    D3D9RecordCalls(test.Device(), true);
    EXPECT_EQ(batch.FlushDevice(test.Device(), nullptr), E_WRONG_THREAD);
    EXPECT_EQ(batch.Flush(&test.graphics, nullptr), E_WRONG_THREAD);
    EXPECT_EQ(GsDrawTexture(&test.graphics, nullptr, 0, 0, texture, nullptr, 0, 0, 1, 1, 0, 0, 255, GS_BLEND_NORMAL),
              E_WRONG_THREAD);
    EXPECT_TRUE(D3D9TakeRecordedCalls(test.Device()).empty());
    // One report with this message, which says the texture is temporarily released, for each of
    // the three refused calls.
    EXPECT_EQ(reports.Count("\" は一時開放中です。"), 3u);
    EXPECT_EQ(batch.Count(), 1u) << "the queue waits for the texture";

    ASSERT_EQ(texture->EndTempRelease(), S_OK);
    D3D9RecordCalls(test.Device(), true);
    // The same queue is drawn without adding the sprite again, which shows that the refusals lost
    // nothing.
    EXPECT_EQ(batch.Flush(&test.graphics, nullptr), S_OK);
    EXPECT_EQ(DrawsOf(D3D9TakeRecordedCalls(test.Device())).size(), 1u);
}

TEST_F(DrawSpriteGraphics, FlushOfAnEmptyBatchSucceeds)
{
    CGsSprite batch;
    ASSERT_EQ(batch.Create(4), S_OK);
    ASSERT_EQ(batch.SetTexture(texture), S_OK);
    // Flush answers S_OK for an empty batch, where FlushDevice answers S_FALSE; both forget the
    // texture.
    EXPECT_EQ(batch.Flush(&test.graphics, nullptr), S_OK);
    EXPECT_EQ(batch.Texture(), nullptr);
    ReportRecorder reports;
    EXPECT_EQ(batch.Flush(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST_F(DrawSpriteGraphics, DrawTextureUsesTheTexturesEdge)
{
    D3D9RecordCalls(test.Device(), true);
    // No edge is passed here; it is taken from the texture, whose 64 texels give 2.5 + 64 = 66.5
    // and 3.5 + 64 = 67.5.
    ASSERT_EQ(GsDrawTexture(&test.graphics, nullptr, 3, 4, texture, nullptr, 0, 0, 1, 1, 0, 0x00FFFFFF, 255,
                            GS_BLEND_ADD),
              S_OK);
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(test.Device());
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[2].object, texture->GetTexture());
    const std::vector<D3D9Call> draws = DrawsOf(calls);
    ASSERT_EQ(draws.size(), 1u);
    ExpectCorners(VerticesOf<GsSpriteVertex>(draws[0]), {{2.5f, 3.5f}, {66.5f, 3.5f}, {2.5f, 67.5f}, {66.5f, 67.5f}});

    ReportRecorder reports;
    EXPECT_EQ(GsDrawTexture(nullptr, nullptr, 0, 0, texture, nullptr, 0, 0, 1, 1, 0, 0, 255, GS_BLEND_NORMAL),
              E_INVALIDARG);
    EXPECT_EQ(GsDrawTexture(&test.graphics, nullptr, 0, 0, nullptr, nullptr, 0, 0, 1, 1, 0, 0, 255, GS_BLEND_NORMAL),
              E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 2u);
}

TEST_F(DrawSpriteGraphics, FillWithoutARectangleCoversTheBackBuffer)
{
    D3D9RecordCalls(test.Device(), true);
    // A null rectangle means the whole 64 by 48 back buffer here, whereas GsFillRectDevice refuses
    // it.
    ASSERT_EQ(GsFillRect(&test.graphics, nullptr, 0, 0, 1, 1, 0, 0x000000FF, 255, GS_BLEND_NORMAL), S_OK);
    const std::vector<D3D9Call> draws = DrawsOf(D3D9TakeRecordedCalls(test.Device()));
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<GsFillVertex> quad = VerticesOf<GsFillVertex>(draws[0]);
    ASSERT_EQ(quad.size(), 6u);
    // The half-pixel shift applies to the full-screen fill as well, so it runs from -0.5 to 63.5
    // and 47.5.
    EXPECT_EQ(quad[0].x, -0.5f);
    EXPECT_EQ(quad[0].y, -0.5f);
    EXPECT_EQ(quad[4].x, 63.5f);
    EXPECT_EQ(quad[4].y, 47.5f);

    ReportRecorder reports;
    EXPECT_EQ(GsFillRect(&test.graphics, nullptr, 0, 0, 1, 1, 0, 0, 255, 5), E_NOTIMPL);
    EXPECT_EQ(GsFillRect(nullptr, nullptr, 0, 0, 1, 1, 0, 0, 255, GS_BLEND_NORMAL), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 2u);
}

TEST_F(DrawSpriteGraphics, SpriteVertexBufferNeedsADevice)
{
    EXPECT_TRUE(CreateSpriteVertexBuffer(&test.graphics));
    EXPECT_TRUE(CreateSpriteVertexBuffer(&test.graphics)) << "a second call replaces the buffer";
    // The buffer is not handed to the caller, so it is released by this function, while the device
    // that made it still exists.
    ReleaseSpriteVertexBuffer();
    ReportRecorder reports;
    EXPECT_FALSE(CreateSpriteVertexBuffer(nullptr));
    // A graphics object on which no device was created, which is refused like a null pointer.
    CGraphics withoutDevice;
    EXPECT_FALSE(CreateSpriteVertexBuffer(&withoutDevice));
    EXPECT_EQ(reports.Count("error"), 2u);
}
