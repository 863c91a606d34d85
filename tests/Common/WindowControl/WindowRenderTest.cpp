/*
 * Lays out and draws a window made of skin layers, then compares the resulting positions,
 * opacities and recorded device calls with values worked out by hand. Each case adds layers to the
 * window description, and Place builds the render from it, sets position, size and fade, and
 * updates the layout. Variable layers are stretched frames whose vertices can be read after the
 * layout, while the fixed layer is checked through its draw call. A change of fade or of the
 * opacity setting shows only after another layout.
 */
#include "Common/WindowControl/WindowRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/WindowControl/SkinVTextureList.h"
#include "Lib/app/GameResult.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

using AdvWindow::CWindowRender;
using AdvWindow::CWindowRender_VariableLayer;

namespace {

// A variable layer of 8-texel borders placed by its four edges.
VariableLayerSkin VariableLayer(SkinAlign left, SkinAlign right, LONG opacity = SKIN_OPACITY_BASE, LONG blend = 0)
{
    VariableLayerSkin layer{};
    layer.kind = SKIN_LAYER_VARIABLE;
    // The margins go left, top, right, bottom. Top and bottom are pinned to the window's own
    // edges, so these layers take its full height.
    layer.areaMargin[0] = left;
    layer.areaMargin[1] = SkinAlign{SKIN_ALIGN_BEGIN, 0};
    layer.areaMargin[2] = right;
    layer.areaMargin[3] = SkinAlign{SKIN_ALIGN_END, 0};
    // Minus one sets no limit, so a layer can grow to 380 x 120 in the first case.
    layer.maxSize = SIZE{-1, -1};
    layer.minSize = SIZE{-1, -1};
    layer.opacity = opacity;
    layer.blend = blend;
    std::fill(layer.frameSizes, layer.frameSizes + SKIN_FRAME_SIZE_COUNT, 8);
    return layer;
}

class WindowRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(test.Create(), D3D_OK);
        // A layer's image index picks one of these: 0 is the 64 texture, 1 the 32 one, and 2 is
        // already past the end.
        const UINT sizes[] = {64, 32};
        ASSERT_EQ(textures.Create(&test.graphics, 2, sizes), S_OK);
        // The setting is global and one case changes it, so every test starts again from 128.
        g_SystemInf.SetWindowOpacity(128);
    }

    // Builds the window at x 100, y 50, 400 x 120 and lays it out.
    HRESULT Place(UINT fade = CWindowRender::kFadeFull)
    {
        // Building comes first and each later step needs the one before to succeed. The layout
        // comes last because it works from the position, size and fade set here.
        HRESULT hr = render.Build(&window, &textures);
        const POINT position{100, 50};
        const SIZE size{400, 120};
        if (SUCCEEDED(hr))
            hr = render.SetPosition(&position);
        if (SUCCEEDED(hr))
            hr = render.SetSize(&size);
        render.SetFade(fade);
        return SUCCEEDED(hr) ? render.UpdateLayout() : hr;
    }

    HRESULT Add(const SkinLayer& layer) { return window.AddLayer(&layer); }
    const CPolyWindow& FrameOf(UINT layer) const
    {
        // The cast is unchecked, so the index must name a variable layer.
        return static_cast<const CWindowRender_VariableLayer*>(render.GetLayer(layer))->Frame();
    }
    // The first vertex stands for the whole frame, and alpha is the top byte of its colour.
    static BYTE AlphaOf(const CPolyWindow& frame) { return static_cast<BYTE>(frame.GetVertices()[0].diffuse >> 24); }

    // Members are destroyed in reverse order, so the render goes before the window and textures it
    // was built from, and the device outlives them all.
    GraphicsTestDevice test{GraphicsTestOptions{.width = 64, .height = 64}};
    AdvWindow::CSkinVTextureList textures;
    AdvWindow::CWindowSkinInfo window;
    CWindowRender render;
    ReportRecorder reports;
};

TEST_F(WindowRenderTest, VariableLayersFollowTheWindowsEdges)
{
    // The window spans 100 to 500, so the edges fall at 100 + 10 and 500 - 10.
    ASSERT_EQ(Add(VariableLayer({SKIN_ALIGN_BEGIN, 10}, {SKIN_ALIGN_END, -10})), S_OK);
    // The edges are crossed on purpose: the left one lies at 500 and the right one at 100.
    ASSERT_EQ(Add(VariableLayer({SKIN_ALIGN_END, 0}, {SKIN_ALIGN_BEGIN, 0})), S_OK);
    ASSERT_EQ(Place(), S_OK);
    ASSERT_EQ(render.GetLayerCount(), 2u);
    EXPECT_FALSE(render.GetLayer(0)->IsFixedLayer());
    EXPECT_EQ(FrameOf(0).GetPosition().x, 110);
    EXPECT_EQ(FrameOf(0).GetSize().cx, 380) << "110 to 490";
    EXPECT_EQ(FrameOf(0).GetPosition().y, 50);
    EXPECT_EQ(FrameOf(0).GetSize().cy, 120);
    // Its right edge left of its left edge: width 0, which the frame clamps to its natural width.
    EXPECT_EQ(FrameOf(1).GetPosition().x, 100);
    // With every frame size at 8, the natural width is three columns of 8.
    EXPECT_EQ(FrameOf(1).GetSize().cx, 24);
}

TEST_F(WindowRenderTest, BaseLayersFollowTheOpacitySettingAndBothFollowTheFade)
{
    ASSERT_EQ(Add(VariableLayer({}, {SKIN_ALIGN_END, 0}, SKIN_OPACITY_BASE)), S_OK);
    ASSERT_EQ(Add(VariableLayer({}, {SKIN_ALIGN_END, 0}, SKIN_OPACITY_FRAME)), S_OK);
    // Alpha is the layer's opacity times fade / 256, rounded down: at fade 128 the base gives 128
    // * 128 / 256 = 64 and the frame 255 * 128 / 256 = 127. A fade of 1000 counts as 256.
    const struct {
        UINT fade;
        BYTE base;
        BYTE frame;
    } cases[] = {{256, 128, 255}, {128, 64, 127}, {1000, 128, 255}, {0, 0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(Place(c.fade), S_OK);
        EXPECT_EQ(AlphaOf(FrameOf(0)), c.base) << c.fade;
        EXPECT_EQ(AlphaOf(FrameOf(1)), c.frame) << c.fade;
    }
    // The last case left the fade at 0, so a higher setting changes nothing until the fade is back
    // at 256.
    g_SystemInf.SetWindowOpacity(200);
    ASSERT_EQ(render.UpdateLayout(), S_OK);
    EXPECT_EQ(AlphaOf(FrameOf(0)), 0) << "faded out whatever the setting";
    render.SetFade(256);
    ASSERT_EQ(render.UpdateLayout(), S_OK);
    EXPECT_EQ(AlphaOf(FrameOf(0)), 200);
}

TEST_F(WindowRenderTest, LayersDrawWithTheirBlendAndFixedLayersAtTheirEdges)
{
    ASSERT_EQ(Add(VariableLayer({}, {SKIN_ALIGN_END, 0}, SKIN_OPACITY_FRAME, GS_BLEND_ADD)), S_OK);
    FixedLayerSkin fixed{};
    fixed.kind = SKIN_LAYER_FIXED;
    // The left edge is 500 - 20 = 480. The top is the window's middle, 50 + 60, plus 2, which
    // gives 112.
    fixed.areaMargin[0] = SkinAlign{SKIN_ALIGN_END, -20};
    fixed.areaMargin[1] = SkinAlign{SKIN_ALIGN_CENTER, 2};
    // Image 1 with its left at texel 4, hence the u of 4 / 32 checked below.
    fixed.image = SkinImageRect{1, 4, 6, 10, 12};
    ASSERT_EQ(window.AddLayer(&fixed), S_OK);
    ASSERT_EQ(Place(), S_OK);
    EXPECT_TRUE(render.GetLayer(1)->IsFixedLayer());

    ASSERT_EQ(test.graphics.BeginScene(), S_OK);
    // Recording starts after BeginScene, so the calls examined are those of the render's Draw.
    D3D9RecordCalls(test.Device(), true);
    EXPECT_EQ(render.Draw(&test.graphics, nullptr), S_OK);
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(test.Device());
    D3D9RecordCalls(test.Device(), false);
    test.graphics.EndScene();

    // These point into calls, which has to stay unchanged while they are used.
    std::vector<const D3D9Call*> draws;
    for (const D3D9Call& call : calls)
        if (call.kind == D3D9CallKind::Draw)
            draws.push_back(&call);
    // One draw for each layer in the order they were added, so index 1 is the fixed layer.
    ASSERT_EQ(draws.size(), 2u);
    const auto addBlend = std::find_if(calls.begin(), calls.end(), [](const D3D9Call& call) {
        return call.kind == D3D9CallKind::SetRenderState && call.state == D3DRS_DESTBLEND && call.value == D3DBLEND_ONE;
    });
    EXPECT_NE(addBlend, calls.end()) << "the Add functor's destination factor";
    GsSpriteVertex corner{};
    ASSERT_GE(draws[1]->vertices.size(), sizeof corner);
    std::memcpy(&corner, draws[1]->vertices.data(), sizeof corner);
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad is moved by half a pixel to
    // line texels up with pixels.
    EXPECT_FLOAT_EQ(corner.x, 480 - 0.5f);
    EXPECT_FLOAT_EQ(corner.y, 112 - 0.5f);
    EXPECT_FLOAT_EQ(corner.u, 4.0f / 32);
    // The opacity field was left at zero, which makes this a base layer: the setting of 128 at
    // full fade.
    EXPECT_EQ(corner.diffuse >> 24, 128u) << "a Base layer";
    EXPECT_EQ(render.Draw(nullptr, nullptr), E_INVALIDARG);
}

TEST_F(WindowRenderTest, AFailedBuildLeavesTheRenderEmpty)
{
    ASSERT_EQ(Add(VariableLayer({}, {SKIN_ALIGN_END, 0})), S_OK);
    // A good build comes first, so the failing one has a layer to clear.
    ASSERT_EQ(Place(), S_OK);
    ASSERT_EQ(render.GetLayerCount(), 1u);
    VariableLayerSkin missing = VariableLayer({}, {SKIN_ALIGN_END, 0});
    missing.image = 2;
    ASSERT_EQ(window.AddLayer(&missing), S_OK);
    // The first layer could still be built, yet the count afterwards is 0 and not 1: a failure
    // keeps no partial result.
    EXPECT_EQ(render.Build(&window, &textures), E_NO_MORE_ITEMS);
    EXPECT_EQ(render.GetLayerCount(), 0u);

    AdvWindow::CSkinVTextureList none;
    EXPECT_EQ(render.Build(&window, &none), E_INVALIDARG);
    EXPECT_EQ(render.Build(nullptr, &textures), E_INVALIDARG);
    const SIZE negative{-1, 10};
    EXPECT_EQ(render.SetSize(&negative), E_INVALIDARG);
    EXPECT_EQ(render.SetPosition(nullptr), E_INVALIDARG);
}

}  // namespace
