/*
 * Runs the plane drawing functions against a test device and checks what reaches it: render
 * states, sampler filters and the vertices of each quad. The fixture builds the device and one
 * texture per test, and tests turn on call recording before they draw, because DrawnQuads can only
 * rebuild quads from recorded draw calls. State is shared through g_MapPlane, which the begin and
 * end calls attach to and detach from the device, so teardown resets it.
 */
#include "Game/slgpart/PlaneCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/main.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// Edge length of the test texture in texels, and the divisor that turns source texels into texture
// coordinates: 16 / 64 gives u = 0.25.
constexpr UINT kEdge = 64;

class PlaneCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadId(GetCurrentThreadId());
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_EQ(texture.Create(Device(), kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
    }
    void TearDown() override
    {
        // Drawing tests leave recording on, so it is switched off here for all of them.
        D3D9RecordCalls(Device(), false);
        // Direct3D keeps a reference to a bound texture, so stage 0 is cleared before the
        // fixture's texture and device are destroyed.
        Device()->SetTexture(0, nullptr);
        // The plane is a global and would otherwise carry this test's device pointer into the next
        // test.
        g_MapPlane = QuadDrawer{};
    }

    IDirect3DDevice9* Device() const { return device.Device(); }
    DWORD State(D3DRENDERSTATETYPE state) const
    {
        // The result of the query is not checked, so a failed one reads as 0.
        DWORD value = 0;
        Device()->GetRenderState(state, &value);
        return value;
    }
    // The corners of every quad drawn since recording started.
    std::vector<std::vector<GsSpriteVertex>> DrawnQuads() const
    {
        std::vector<std::vector<GsSpriteVertex>> quads;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(Device())) {
            // State and transform calls are recorded too, but only draws carry corners.
            if (call.kind != D3D9CallKind::Draw)
                continue;
            // The recorded vertices are raw bytes, so the corner count comes from the byte size; a
            // plain quad gives 4.
            std::vector<GsSpriteVertex> corners(call.vertices.size() / sizeof(GsSpriteVertex));
            std::memcpy(corners.data(), call.vertices.data(), corners.size() * sizeof(GsSpriteVertex));
            quads.push_back(corners);
        }
        return quads;
    }

    // Declared before the texture, so C++ destroys it after the texture that was made on it.
    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    CTexture texture;
    ReportRecorder reports;
};

TEST_F(PlaneCtrlTest, TheBracketResetsThePlaneAndDetachesOnlyAfterASceneItEnded)
{
    // The plane and the device start from values that differ from the expected ones, so the checks
    // below can only pass if SLGBeginDraw resets them.
    g_MapPlane.z = 0.5f;
    g_MapPlane.colours[2] = 0x12345678;
    Device()->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    ASSERT_EQ(SLGBeginDraw(), S_OK);
    EXPECT_EQ(g_MapPlane.device, Device());
    EXPECT_EQ(g_MapPlane.z, 0.0f);
    for (const D3DCOLOR colour : g_MapPlane.colours)
        EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(State(D3DRS_ZFUNC), DWORD{D3DCMP_LESSEQUAL});
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD{D3DCULL_NONE});
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD{TRUE});
    EXPECT_EQ(SLGDrawEnd(), S_OK);
    EXPECT_EQ(g_MapPlane.device, nullptr);

    // Attaches the device without opening a scene. The end call then has no scene to end, so it
    // must fail, report once and leave the plane attached.
    ASSERT_EQ(PlaneCtrlStartup(g_MapPlane, Device()), S_OK);
    EXPECT_TRUE(FAILED(SLGEndDraw()));
    EXPECT_EQ(g_MapPlane.device, Device());
    EXPECT_EQ(reports.Count("EndScene Error."), 1u);
}

TEST_F(PlaneCtrlTest, ThePresetsSetTheirBlendAndAlphaTestAndNothingWhileDetached)
{
    // The blends are source * alpha + target * (1 - alpha), source * alpha + target, and target *
    // source colour. With the greater-or-equal test, reference 1 drops only alpha 0, while 16
    // drops alpha 0 to 15.
    const struct {
        HRESULT (*preset)(QuadDrawer&);
        DWORD source;
        DWORD destination;
        DWORD reference;
    } cases[] = {{SetPlaneNormalBlend, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1},
                 {SetPlaneAddBlend, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 16},
                 {SetPlaneMultiplyBlend, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 16}};
    QuadDrawer plane;
    plane.device = Device();
    for (const auto& c : cases) {
        // Blending is turned off before each preset, so the TRUE read back cannot be left over
        // from the preset before it.
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        EXPECT_EQ(c.preset(plane), S_OK);
        EXPECT_EQ(State(D3DRS_SRCBLEND), c.source) << c.reference;
        EXPECT_EQ(State(D3DRS_DESTBLEND), c.destination) << c.reference;
        EXPECT_EQ(State(D3DRS_ALPHAREF), c.reference);
        EXPECT_EQ(State(D3DRS_ALPHAFUNC), DWORD{D3DCMP_GREATEREQUAL});
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD{TRUE});
        EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), DWORD{TRUE});
    }
    // A plane with no device must return success and touch nothing. No preset uses 99 as its
    // reference, so finding it unchanged proves that.
    QuadDrawer detached;
    Device()->SetRenderState(D3DRS_ALPHAREF, 99);
    EXPECT_EQ(SetPlaneAddBlend(detached), S_OK);
    EXPECT_EQ(State(D3DRS_ALPHAREF), 99u);
}

TEST_F(PlaneCtrlTest, TheLinearSwitchPicksLinearConfiguredOrPoint)
{
    // A linear request wins whatever the configured flag says; with both off the filter is point.
    // The remaining pair is checked after the loop.
    const struct {
        BOOL linear;
        BOOL configured;
        DWORD filter;
    } cases[] = {{TRUE, TRUE, D3DTEXF_LINEAR}, {TRUE, FALSE, D3DTEXF_LINEAR}, {FALSE, FALSE, D3DTEXF_POINT}};
    for (const auto& c : cases) {
        // No case expects anisotropic, so a call that left the magnify filter alone would fail
        // here.
        Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
        EXPECT_EQ(SLGSetLinerFiler(Device(), c.linear, c.configured), S_OK);
        DWORD magnify = 0;
        DWORD minify = 0;
        Device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &magnify);
        Device()->GetSamplerState(0, D3DSAMP_MINFILTER, &minify);
        EXPECT_EQ(magnify, c.filter) << c.linear << c.configured;
        EXPECT_EQ(minify, c.filter) << c.linear << c.configured;
    }
    // With only the configured flag set, the test does not fix which filter results, just that the
    // earlier one was replaced.
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    EXPECT_EQ(SLGSetLinerFiler(Device(), FALSE, TRUE), S_OK);
    DWORD magnify = 0;
    Device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &magnify);
    EXPECT_NE(magnify, DWORD{D3DTEXF_ANISOTROPIC});
}

TEST_F(PlaneCtrlTest, AStretchMapsTheWholeSourceOntoTheDestination)
{
    QuadDrawer plane;
    plane.device = Device();
    // 32 wide and 16 high, so the far corner is at 42, 36 whatever the size of the source.
    const RECT destination{10, 20, 42, 36};
    // The first source ends at u = 16 / 64 = 0.25 and v = 8 / 64 = 0.125; the second covers the
    // whole texture and ends at 1, 1.
    const RECT sources[] = {{0, 0, 16, 8}, {0, 0, 64, 64}};
    Device()->BeginScene();
    D3D9RecordCalls(Device(), true);
    for (const RECT& source : sources)
        ASSERT_EQ(BltStretch(plane, destination, &texture, &source, 1.0f, 1.0f, 0), S_OK);
    // Without a texture and a source rectangle the stretch must still draw the same destination
    // quad.
    ASSERT_EQ(BltStretch(plane, destination, nullptr, nullptr, 1.0f, 1.0f, 0), S_OK);
    const auto quads = DrawnQuads();
    Device()->EndScene();
    ASSERT_EQ(quads.size(), 3u);
    for (size_t q = 0; q < quads.size(); ++q) {
        ASSERT_EQ(quads[q].size(), 4u);
        // Top-left, top-right, bottom-left, bottom-right.
        EXPECT_EQ(quads[q][0].x, 10.0f) << q;
        EXPECT_EQ(quads[q][0].y, 20.0f) << q;
        EXPECT_EQ(quads[q][3].x, 42.0f) << q;
        EXPECT_EQ(quads[q][3].y, 36.0f) << q;
    }
    // Texel centres: within a tenth of a texel of the source's corner.
    constexpr float kTexel = 0.1f / kEdge;
    // The tolerance is 0.1 / 64, about 0.0016. Coordinates off by half a texel, about 0.0078,
    // would fail.
    EXPECT_NEAR(quads[0][3].u, 16.0f / kEdge, kTexel);
    EXPECT_NEAR(quads[0][3].v, 8.0f / kEdge, kTexel);
    EXPECT_NEAR(quads[1][3].u, 1.0f, kTexel);
    EXPECT_NEAR(quads[1][3].v, 1.0f, kTexel);
}

TEST_F(PlaneCtrlTest, BatchesDrawNothingForNoneAndTopLeftAfterCentred)
{
    ASSERT_EQ(PlaneCtrlStartup(g_MapPlane, Device()), S_OK);
    // The scales 2 and 1 turn the 20 by 10 source into a quad 40 wide and 10 high.
    const PlaneSprite sprite{&texture, 100, 50, RECT{0, 0, 20, 10}, 0, 2.0f, 1.0f, 0x102030, 0x80};
    Device()->BeginScene();
    D3D9RecordCalls(Device(), true);
    // A count of 0 makes the null array acceptable: success, and no draw.
    EXPECT_EQ(PlaneCtrlDraw(0, nullptr, 0.0f), S_OK);
    EXPECT_TRUE(DrawnQuads().empty());
    // The centred batch goes first, so that the second batch shows the centring does not carry
    // over.
    ASSERT_EQ(PlaneCtrlDrawCentered(1, &sprite, 0.25f), S_OK);
    ASSERT_EQ(DrawPlaneSprites(1, &sprite, 0.0f), S_OK);
    const auto quads = DrawnQuads();
    Device()->EndScene();
    ASSERT_EQ(quads.size(), 2u);
    // Half the scaled size is taken off the position: 100 - 40 / 2 = 80 and 50 - 10 / 2 = 45.
    EXPECT_EQ(quads[0][0].x, 100.0f - 20.0f);
    EXPECT_EQ(quads[0][0].y, 50.0f - 5.0f);
    EXPECT_EQ(quads[0][0].z, 0.25f);
    // The sprite's alpha 0x80 goes into the top byte above its colour 0x102030.
    EXPECT_EQ(quads[0][0].diffuse, 0x80102030u);
    EXPECT_EQ(quads[1][0].x, 100.0f);
    EXPECT_EQ(quads[1][0].y, 50.0f);
    // Without centring the quad runs from 100 to 100 + 40.
    EXPECT_EQ(quads[1][3].x, 140.0f);
}

}  // namespace
