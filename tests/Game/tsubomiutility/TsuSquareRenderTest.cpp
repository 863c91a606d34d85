/*
 * Checks a textured Direct3D quad by recording the calls a render makes and reading vertices,
 * blend states and skipped draws from them. The fixture gives each of its tests a new quad bound
 * to a 64-texel texture. A test sets the source rectangle and the public param fields and renders
 * inside Record, and DrawsOf then picks out the draws. The later tests turn to the cursor hit
 * test, the input mode and the step helpers, which depend on the shared g_InputPlus; an injected
 * key or mouse event counts from the next InputFrame.
 */
#include "Game/tsubomiutility/TsuSquareRender.h"

#include <gtest/gtest.h>

#include "Common/DirectGraphics/Texture.h"
#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Platform/Window/VirtualKeys.h"
#include "support/ScreenTest.h"

namespace {

using screen_test::DrawsOf;

class TsuSquareRenderTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the texture is created and released
        // while the base's set-up is in force.
        ScreenTest::SetUp();
        // The tests divide source pixels by this edge of 64: 40 pixels become u = 40 / 64 = 0.625.
        ASSERT_EQ(texture.Create(&g_Graphics, 64, 1, D3DFMT_A8R8G8B8, false), S_OK);
        quad.SetTexture(&texture);
    }
    void TearDown() override
    {
        texture.Release();
        ScreenTest::TearDown();
    }

    CVTexture texture;
    CTsuTLSquareRender quad;
};

TEST_F(TsuSquareRenderTest, CornersOfTheStrip)
{
    quad.SetSrcRectValues(0, 0, 40, 20);
    quad.param.x = 100;
    quad.param.y = 50;
    quad.param.pivotIsOrigin = 0;
    auto draws = DrawsOf(Record([&] { EXPECT_EQ(quad.RenderTransformed(), S_OK); }));
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].primitive, D3DPT_TRIANGLESTRIP);
    const auto& v = draws[0].vertices;
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad moves by half a pixel to
    // line texels up with pixels: 100 - 0.5 = 99.5 on the left and 99.5 + 40 = 139.5 on the right.
    EXPECT_FLOAT_EQ(v[1].x, 99.5f);  // top-left
    EXPECT_FLOAT_EQ(v[1].y, 49.5f);
    EXPECT_FLOAT_EQ(v[2].x, 139.5f);  // bottom-right
    EXPECT_FLOAT_EQ(v[2].y, 69.5f);
    EXPECT_FLOAT_EQ(v[1].v, 0.0f);
    // The bottom row is lifted by 0.001, giving 0.3125 - 0.001 = 0.3115; the right edge on the
    // next line has no such cut.
    EXPECT_FLOAT_EQ(v[2].v, 20.0f / 64 - 0.001f);
    EXPECT_FLOAT_EQ(v[2].u, 40.0f / 64);

    // Turned by 90 degrees about its centre: the quad's corners go round (x, y).
    quad.param.pivotIsOrigin = 1;
    // With pivotIsOrigin set, param.x and param.y say where the pivot lands and not where the
    // top-left corner lies. (20, 10) is the middle of the 40 x 20 source, so the corners start at
    // -20 - 0.5 and -10 - 0.5 from it.
    quad.param.pivotX = 20;
    quad.param.pivotY = 10;
    quad.SetRotation(90);
    draws = DrawsOf(Record([&] { quad.RenderTransformed(); }));
    ASSERT_EQ(draws.size(), 1u);
    const auto& t = draws[0].vertices;
    // Top-left (-20.5, -10.5) goes to (10.5, -20.5) about (100, 50).
    EXPECT_NEAR(t[1].x, 110.5f, 1e-4);
    EXPECT_NEAR(t[1].y, 29.5f, 1e-4);
    // Bottom-right (19.5, 9.5) turns to (-9.5, 19.5), which is (90.5, 69.5) about (100, 50).
    EXPECT_NEAR(t[2].x, 90.5f, 1e-4);
    EXPECT_NEAR(t[2].y, 69.5f, 1e-4);
}

TEST_F(TsuSquareRenderTest, NothingToDraw)
{
    quad.param.visible = 0;
    auto calls = Record([&] {
        // A hidden quad counts as success in all five render calls, so a caller cannot learn from
        // the result whether something was drawn.
        EXPECT_EQ(quad.Render(), S_OK);
        EXPECT_EQ(quad.RenderTransformed(), S_OK);
        EXPECT_EQ(quad.RenderPlaced(), S_OK);
        EXPECT_EQ(quad.RenderAt(1, 2), S_OK);
        EXPECT_EQ(quad.RenderTransformedAt(1, 2, 0, 0, 0, 1, 1, 0, 1), S_OK);
    });
    EXPECT_TRUE(DrawsOf(calls).empty());

    quad.param.visible = 1;
    // Left and right are both 5: the source is 4 high but has no width, so it is skipped just as a
    // hidden quad is.
    quad.SetSrcRectValues(5, 5, 5, 9);
    CTsuTLSquareRender bare;
    bare.SetSrcRectValues(0, 0, 10, 10);
    calls = Record([&] {
        EXPECT_EQ(quad.RenderTransformed(), S_OK);
        EXPECT_EQ(quad.RenderPlaced(), S_OK);
        EXPECT_EQ(bare.RenderTransformed(), S_OK) << "a texture size of 0";
    });
    EXPECT_TRUE(DrawsOf(calls).empty());
}

TEST_F(TsuSquareRenderTest, SourceCutToTheTexture)
{
    quad.SetSrcRectValues(0, 0, 100, 30);
    Record([&] { quad.RenderPlaced(); });
    // The cut is written back to the quad's own source rectangle. A width of 100 becomes 64 for
    // later draws too, until SetSrcRectValues is called again.
    EXPECT_FLOAT_EQ(quad.SrcRect().right, 64.0f);
    Record([&] { quad.RenderPlaced(); });
    EXPECT_FLOAT_EQ(quad.SrcRect().right, 64.0f) << "stays cut";

    // This source is as large as the texture but begins at its right edge. RenderAt draws it as
    // given, and its bottom row ends at v = 64 / 64 = 1.
    quad.SetSrcRectValues(64, 0, 128, 64);
    const auto draws = DrawsOf(Record([&] { quad.RenderAt(10, 20); }));
    EXPECT_FLOAT_EQ(quad.SrcRect().left, 64.0f) << "a full-size source is not moved";
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].vertices[1].x, 10.0f) << "no half-pixel offset at a place";
    EXPECT_FLOAT_EQ(draws[0].vertices[0].v, 1.0f) << "no lift of the bottom row";
}

TEST_F(TsuSquareRenderTest, BlendModes)
{
    struct Case {
        int mode;
        LONGLONG source;
        LONGLONG destination;
        LONGLONG operation;
        LONGLONG blending;
        LONGLONG alphaTest;
    };
    // Mode 1 mixes by alpha, mode 2 adds and mode 3 subtracts the source from what is on the
    // target. A source of 200 at half alpha over 150 gives 250 in mode 2 and 150 - 100 = 50 in
    // mode 3. Modes 0 and 7 both switch blending and the alpha test off.
    const Case cases[] = {
        {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, TRUE, TRUE},
        {2, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, TRUE, TRUE},
        {3, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, TRUE, TRUE},
        {0, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, FALSE, FALSE},
        {7, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, FALSE, FALSE},
    };
    quad.SetSrcRectValues(0, 0, 8, 8);
    for (const Case& c : cases) {
        quad.param.blendMode = c.mode;
        const auto calls = Record([&] { quad.RenderTransformed(); });
        EXPECT_EQ(screen_test::LastRenderState(calls, D3DRS_SRCBLEND), c.source) << c.mode;
        EXPECT_EQ(screen_test::LastRenderState(calls, D3DRS_DESTBLEND), c.destination) << c.mode;
        EXPECT_EQ(screen_test::LastRenderState(calls, D3DRS_BLENDOP), c.operation) << c.mode;
        EXPECT_EQ(screen_test::LastRenderState(calls, D3DRS_ALPHABLENDENABLE), c.blending) << c.mode;
        EXPECT_EQ(screen_test::LastRenderState(calls, D3DRS_ALPHATESTENABLE), c.alphaTest) << c.mode;
    }
}

TEST_F(TsuSquareRenderTest, ColourOnlyThroughApplyColor)
{
    quad.SetSrcRectValues(0, 0, 8, 8);
    quad.param.colour = 0x80FF0000;
    auto draws = DrawsOf(Record([&] { quad.RenderTransformed(); }));
    ASSERT_EQ(draws.size(), 1u);
    // Still opaque white: setting param.colour changes no vertex until ApplyColor carries it over.
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFFFFFFu);
    quad.ApplyColor();
    draws = DrawsOf(Record([&] { quad.RenderTransformed(); }));
    for (const GsSpriteVertex& vertex : draws[0].vertices)
        EXPECT_EQ(vertex.diffuse, 0x80FF0000u);
}

TEST_F(TsuSquareRenderTest, CursorHitBox)
{
    // Drawn at (100, 50) to (140, 70) less half a pixel: the box is (99, 49) 40 x 20.
    quad.SetSrcRectValues(0, 0, 40, 20);
    quad.param.x = 100;
    quad.param.y = 50;
    quad.param.pivotIsOrigin = 0;
    struct Case {
        LONG x;
        LONG y;
        int hit;
    };
    // Hits reach five pixels past the box on the left and top (99 - 5 = 94, 49 - 5 = 44) and
    // include the far edges 99 + 40 = 139 and 49 + 20 = 69. Each miss lies one pixel beyond one of
    // these limits.
    const Case cases[] = {{94, 44, 1}, {93, 60, 0}, {120, 43, 0}, {139, 69, 1}, {140, 60, 0}, {120, 70, 0},
                          {139, 60, 1}, {120, 69, 1}};
    for (const Case& c : cases) {
        // MAKELPARAM packs x into the low word and y into the high word, as in a mouse message.
        // The quad is not rendered in this test, so the hit test has to work from its parameters
        // alone.
        g_InputPlus.SetMousePos(MAKELPARAM(c.x, c.y));
        EXPECT_EQ(quad.HitTestCursor(), c.hit) << c.x << ", " << c.y;
    }
}

TEST_F(TsuSquareRenderTest, InputModeFollowsThePlayer)
{
    g_InputPlus.AssignKeyCode(0x1, 0, VK_LBUTTON);
    g_InputPlus.AssignKeyCode(0x10, 0, VK_DOWN);
    // The mode lives outside the fixture, so the test sets it before relying on it.
    // UpdateMouseInputMode then returns 1 for the mouse and 0 for the keys.
    SetMouseInputMode(TSU_INPUT_MODE_MOUSE);
    InputFrame();
    EXPECT_EQ(UpdateMouseInputMode(), 1);
    InjectKey(window.handle, VK_DOWN, true);
    InputFrame();
    EXPECT_EQ(UpdateMouseInputMode(), 0) << "an arrow key";
    InjectKey(window.handle, VK_DOWN, false);
    InputFrame();
    EXPECT_EQ(UpdateMouseInputMode(), 0) << "nothing new";
    InjectMouseMove(window.handle, 200, 100);
    InputFrame();
    EXPECT_EQ(UpdateMouseInputMode(), 1) << "a mouse move";
    InjectKey(window.handle, VK_DOWN, true);
    InjectMouseButton(window.handle, VK_LBUTTON, true, 200, 100);
    InputFrame();
    // When both devices act in the same frame, the mouse wins.
    EXPECT_EQ(UpdateMouseInputMode(), 1) << "a click with the arrow key";
    // Both keys are released and taken in by a last frame, so that no later test finds them held.
    InjectKey(window.handle, VK_DOWN, false);
    InjectMouseButton(window.handle, VK_LBUTTON, false, 200, 100);
    InputFrame();
}

TEST(TsuCursorTarget, AnotherAreaStartsAgain)
{
    TsuCursorTarget target{{3, 4}, 1, 5, 6, 7};
    // The area stays 1, so the counters and the previous target survive. Moving to area 2 below
    // clears the counters to 0 and sets previous and spare to -1, so nothing from the old area
    // carries over.
    SetCursorTarget(target, 1, 8);
    EXPECT_EQ(target.current, 8);
    EXPECT_EQ(target.previous, 6);
    EXPECT_EQ(target.counters[0], 3);
    SetCursorTarget(target, 2, 9);
    EXPECT_EQ(target.area, 2);
    EXPECT_EQ(target.current, 9);
    EXPECT_EQ(target.previous, -1);
    EXPECT_EQ(target.spare, -1);
    EXPECT_EQ(target.counters[0], 0);
}

TEST_F(TsuSquareRenderTest, FastForwardFinishesSteps)
{
    g_InputPlus.AssignKeyCode(TSU_INPUT_FAST_FORWARD, 0, VK_CONTROL);
    SLGRamp ramp{};
    StartLinearCounter(ramp, 1000, 0, 100);
    SceneInterpolator motion{};
    SetupInterpolator(motion, 1.0f, 0, 10, 0);
    InputFrame();
    EXPECT_EQ(StepLinearCounterSkip(ramp, 250), 1);
    // The ramp counts in 16.16 fixed point and step is the gain per millisecond. 100 << 16 is
    // 6553600, which does not divide evenly by 1000, so the expected value is built from step and
    // not from 25 << 16.
    EXPECT_EQ(ramp.value, 250 * ramp.step);
    EXPECT_EQ(StepMotionMs(motion, 250), 1);
    EXPECT_FLOAT_EQ(motion.value, 2.5f);

    InjectKey(window.handle, VK_CONTROL, true);
    InputFrame();
    // Without the held key, 33 ms more would bring both motions to 283 of 1000 ms. With it they
    // jump to their end values, and the return of 0 says that they have finished.
    EXPECT_EQ(StepLinearCounterSkip(ramp, 33), 0);
    EXPECT_EQ(ramp.value, 100 << 16);
    EXPECT_EQ(ramp.remaining, 0);
    EXPECT_EQ(StepMotionMs(motion, 33), 0);
    EXPECT_FLOAT_EQ(motion.value, 10.0f);
    InjectKey(window.handle, VK_CONTROL, false);
    InputFrame();
}

}  // namespace
