/*
 * Draws one quad over a small render target for each fog setup and compares the pixels read back
 * with a blend worked out on the CPU. A row of kFogs supplies the fog states, the eye depth of the
 * quad and the fog factor that should come out; the test body sets the states, draws and checks
 * four pixels. Fog start and end are fixed in that body, so changing either means recomputing the
 * linear factors in the table.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "Platform/D3D9/D3DX9.h"
#include "support/D3D9TestDevice.h"
#include "support/D3D9TestTarget.h"

namespace {

constexpr UINT kScreen = 32;
constexpr DWORD kTexel = 0x80C08040;
constexpr DWORD kFogColour = 0xFF2060E0;

// The members follow the order kSceneFvf declares, and sizeof serves as the stride, so a field
// added or moved here needs the same change in the FVF.
struct SceneVertex {
    float x, y, z;
    DWORD diffuse;
    float u, v;
};
constexpr DWORD kSceneFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

DWORD Channel(DWORD colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

// Render states are DWORDs, and Direct3D reads the float ones from their bits. 500.0f must go in
// as 0x43FA0000; a plain cast would store the integer 500, which reads back as a float close to
// zero.
DWORD FloatState(float value)
{
    return std::bit_cast<DWORD>(value);
}

// A quarter-turn field of view, square: eye-space x / z and y / z from -1 to 1 fill the screen.
void SetEyeProjection(IDirect3DDevice9* device)
{
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 2, 1.0f, 100.0f, 5000.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

// A screen-filling quad at eye depth `depth`, each corner `spread` times the depth off the axis.
void DrawQuadAtDepth(IDirect3DDevice9* device, float depth, float spread = 2.0f)
{
    // At this field of view the screen edge lies at x = depth, so a spread of 1 or more covers the
    // screen. At depth 1000 the default puts the corners at ±2000.
    const float e = depth * spread;
    const SceneVertex quad[4] = {{-e, e, depth, 0xFFFFFFFF, 0, 0},
                                 {e, e, depth, 0xFFFFFFFF, 1, 0},
                                 {-e, -e, depth, 0xFFFFFFFF, 0, 1},
                                 {e, -e, depth, 0xFFFFFFFF, 1, 1}};
    device->SetFVF(kSceneFvf);
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SceneVertex)), D3D_OK);
    device->EndScene();
}

struct FogCase {
    const char* name;
    BOOL enable;
    DWORD vertexMode;
    DWORD tableMode;
    BOOL range;
    float density;
    float depth;
    // Spread of the corners, and the fog factor expected (1 keeps the texel).
    float spread;
    double factor;
    bool pretransformed = false;
};

// Linear factors are (2500 - distance) / 2000, clamped to 0..1: depth 1000 gives 0.75, 400 gives
// 1.05 and clamps to 1, 3000 clamps to 0. Exponential ones are exp(-density * depth), and EXP2
// squares the product first: 0.001 * 800 = 0.8, squared 0.64.
const FogCase kFogs[] = {
    {"VertexLinearBeforeStart", TRUE, D3DFOG_LINEAR, D3DFOG_NONE, FALSE, 1.0f, 400.0f, 2.0f, 1.0},
    {"VertexLinear1000", TRUE, D3DFOG_LINEAR, D3DFOG_NONE, FALSE, 1.0f, 1000.0f, 2.0f, 0.75},
    {"VertexLinear1500", TRUE, D3DFOG_LINEAR, D3DFOG_NONE, FALSE, 1.0f, 1500.0f, 2.0f, 0.5},
    {"VertexLinear2200", TRUE, D3DFOG_LINEAR, D3DFOG_NONE, FALSE, 1.0f, 2200.0f, 2.0f, 0.15},
    {"VertexLinearPastEnd", TRUE, D3DFOG_LINEAR, D3DFOG_NONE, FALSE, 1.0f, 3000.0f, 1.2f, 0.0},
    {"TableLinearBeforeStart", TRUE, D3DFOG_NONE, D3DFOG_LINEAR, FALSE, 1.0f, 400.0f, 2.0f, 1.0},
    {"TableLinear1000", TRUE, D3DFOG_NONE, D3DFOG_LINEAR, FALSE, 1.0f, 1000.0f, 2.0f, 0.75},
    {"TableLinear1500", TRUE, D3DFOG_NONE, D3DFOG_LINEAR, FALSE, 1.0f, 1500.0f, 2.0f, 0.5},
    {"TableLinear2200", TRUE, D3DFOG_NONE, D3DFOG_LINEAR, FALSE, 1.0f, 2200.0f, 2.0f, 0.15},
    {"TableLinearPastEnd", TRUE, D3DFOG_NONE, D3DFOG_LINEAR, FALSE, 1.0f, 3000.0f, 1.2f, 0.0},
    {"VertexExp", TRUE, D3DFOG_EXP, D3DFOG_NONE, FALSE, 0.001f, 800.0f, 2.0f, std::exp(-0.8)},
    {"TableExp2", TRUE, D3DFOG_NONE, D3DFOG_EXP2, FALSE, 0.001f, 800.0f, 2.0f, std::exp(-0.64)},
    // Corners (±2d, ±2d, d) lie 3d from the eye: 1500 at depth 500.
    {"VertexRange", TRUE, D3DFOG_LINEAR, D3DFOG_NONE, TRUE, 1.0f, 500.0f, 2.0f, 0.5},
    // Table fog wins: linear at 1500, where exponential fog would give 0.22.
    {"TableBeforeVertex", TRUE, D3DFOG_EXP, D3DFOG_LINEAR, FALSE, 0.001f, 1500.0f, 2.0f, 0.5},
    {"Off", FALSE, D3DFOG_LINEAR, D3DFOG_LINEAR, FALSE, 1.0f, 1500.0f, 2.0f, 1.0},
    {"PretransformedUnfogged", TRUE, D3DFOG_LINEAR, D3DFOG_LINEAR, FALSE, 1.0f, 0.0f, 2.0f, 1.0, true},
};

class FogTest : public testing::TestWithParam<FogCase> {};

TEST_P(FogTest, MixesTheFogColourBeforeBlendingAndKeepsAlpha)
{
    const FogCase& c = GetParam();
    D3D9TestDevice device(kScreen, kScreen);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9TestTarget target(device.Get(), kScreen, kScreen);
    ASSERT_TRUE(target.Ready());
    IDirect3DTexture9* texture = MakeTestTexture(device.Get(), 1, {kTexel});
    ASSERT_TRUE(texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    SetEyeProjection(device.Get());
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_FOGENABLE, c.enable);
    device->SetRenderState(D3DRS_FOGCOLOR, kFogColour);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertexMode);
    device->SetRenderState(D3DRS_FOGTABLEMODE, c.tableMode);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, c.range);
    device->SetRenderState(D3DRS_FOGSTART, FloatState(500.0f));
    device->SetRenderState(D3DRS_FOGEND, FloatState(2500.0f));
    device->SetRenderState(D3DRS_FOGDENSITY, FloatState(c.density));
    if (c.pretransformed)
        ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, kScreen, kScreen, 0xFFFFFFFF), D3D_OK);
    else
        DrawQuadAtDepth(device.Get(), c.depth, c.spread);
    device->SetTexture(0, nullptr);

    const std::vector<DWORD> pixels = target.Pixels();
    // Two opposite corners, the centre and one pixel off the diagonal. In the range case all four
    // quad corners are 1500 from the eye, so the interpolated vertex factor is 0.5 even at the
    // centre, which is itself only 500 away.
    for (UINT at : {0u, 5u * kScreen + 9, (kScreen / 2) * kScreen + kScreen / 2, kScreen * kScreen - 1}) {
        const DWORD got = pixels[at];
        for (int shift : {16, 8, 0}) {
            // With factor 0.75, red is 192 * 0.75 + 32 * 0.25 = 152. The tolerance of 2 leaves
            // room for 8-bit rounding.
            const double expected =
                Channel(kTexel, shift) * c.factor + Channel(kFogColour, shift) * (1.0 - c.factor);
            EXPECT_NEAR(static_cast<double>(Channel(got, shift)), expected, 2.0)
                << c.name << " pixel " << at << " channel " << shift;
        }
        // Fog touches colour only, so alpha must match exactly. The target was cleared to zero
        // alpha, so a pixel the quad missed fails here.
        EXPECT_EQ(Channel(got, 24), Channel(kTexel, 24)) << c.name << " pixel " << at;
    }
    texture->Release();
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, FogTest, testing::ValuesIn(kFogs),
                         [](const testing::TestParamInfo<FogCase>& info) { return info.param.name; });

}  // namespace
