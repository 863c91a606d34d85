/*
 * Checks the two parts of the battle opening: the banner with its fades, and the picture effect
 * that draws a trail of fading copies. Each test makes a task under the parent, runs frames
 * through QuadsOf and judges the quads drawn by alpha, position and blend. The slot is cleared
 * when a task ends, and the banner tests also count the release request sent to the parent. The
 * effect needs the bloom textures, which its fixture makes before a test and frees after the tasks
 * are gone.
 */
#include "Game/slgpart/SLGBattleIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/SLGBattleInEffect.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Platform/Kernel/Kernel.h"
#include "support/MapEffectTest.h"

namespace {

using Quads = std::vector<std::vector<GsSpriteVertex>>;

// Two band planes, three line pieces, seven glyphs.
constexpr size_t kBannerQuads = 12;
// The band planes are quads 0 and 1 and the line is quads 2 to 4, so 3 is its middle piece and the
// glyphs begin at 5.
constexpr size_t kMiddleLine = 3;
constexpr size_t kFirstGlyph = 5;

class SLGBattleInTest : public MapEffectTest {
protected:
    void TearDown() override
    {
        SLGCommonRelease();
        MapEffectTest::TearDown();
    }
    static void ExpectBanner(const Quads& quads, DWORD band, DWORD line, DWORD title)
    {
        // A failed assertion leaves only this helper, not the calling test, but it keeps the
        // indexing below within range.
        ASSERT_EQ(quads.size(), kBannerQuads);
        EXPECT_EQ(AlphaOf(quads[0][0]), band);
        EXPECT_EQ(AlphaOf(quads[kMiddleLine][0]), line);
        EXPECT_EQ(AlphaOf(quads[kFirstGlyph][0]), title);
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(SLGBattleInTest, FastForwardDuringTheFadeInShowsTheWholeBannerUntexturedInWhite)
{
    ASSERT_EQ(TMakeBattleIn(parent, &slot), S_OK);
    // A task moves from the frame after the one it was made in.
    Frame();
    // One fast-forwarded frame has to complete the fade-in.
    const Quads quads = QuadsOf(1, true);
    ExpectBanner(quads, 255, 255, 255);
    for (const auto& quad : quads)
        EXPECT_EQ(quad[0].diffuse & 0xFFFFFF, 0xFFFFFFu);
    // The line fades in over its ends.
    EXPECT_EQ(AlphaOf(quads[2][0]), 0u);
    EXPECT_EQ(AlphaOf(quads[2][1]), 255u);

    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadBackBuffer(Device(), pixels), S_OK);
    // Pixels are stored row by row, 800 to a row: row 250 lies inside the white band and row 100
    // above it.
    EXPECT_EQ(pixels[250 * 800 + 50] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels[100 * 800 + 50] & 0xFFFFFF, 0u);
    EXPECT_EQ(slot->Function(), TMvSlgMain_Wait);
}

TEST_F(SLGBattleInTest, AKillDuringTheFadeInFadesOutFromTheFullBanner)
{
    ASSERT_EQ(TMakeBattleIn(parent, &slot), S_OK);
    const Quads first = QuadsOf(1);
    ASSERT_EQ(first.size(), kBannerQuads);
    // Shows that the fade-in is still under way when the kill arrives.
    EXPECT_LT(AlphaOf(first[0][0]), 255u);
    ASSERT_EQ(TCtrlChild_BattleInKill(slot, FALSE), S_OK);
    // The first frame after the kill shows the full banner, and only the next begins to fall. The
    // fade-out therefore starts at 255 and not at the alpha reached.
    ExpectBanner(QuadsOf(1), 255, 255, 255);
    const Quads falling = QuadsOf(1);
    ASSERT_EQ(falling.size(), kBannerQuads);
    EXPECT_LT(AlphaOf(falling[0][0]), 255u);
    // The loop stops when the task clears the slot; 45 frames are the limit for the fade-out.
    for (int i = 0; i < 45 && slot; ++i)
        Frame();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(RequestsOf(SLG_REQUEST_WORK_RELEASED), 1u);
}

TEST_F(SLGBattleInTest, AnImmediateKillEndsWithoutAFade)
{
    ASSERT_EQ(TMakeBattleIn(parent, &slot), S_OK);
    Frame();
    EXPECT_EQ(TCtrlChild_BattleInKill(nullptr, TRUE), S_OK);
    ASSERT_EQ(TCtrlChild_BattleInKill(slot, TRUE), S_OK);
    // With TRUE the very next frame draws nothing and already ends the task.
    EXPECT_TRUE(QuadsOf(1).empty());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(RequestsOf(SLG_REQUEST_WORK_RELEASED), 1u);
    EXPECT_EQ(TMakeBattleIn(nullptr, &slot), E_INVALIDARG);
}

class SLGBattleInEffectTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        // Made after the base setup, which provides the device, and freed after the base teardown.
        ASSERT_EQ(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture), S_OK);
    }
    void TearDown() override
    {
        MapEffectTest::TearDown();
        ReleaseBloomTextures();
    }
    CWork_BattleInEffect& Effect() const { return *static_cast<CWork_BattleInEffect*>(slot->Work()); }
    // The variant's first frame, then its whole duration in one step.
    void RunToTheEnd(int variant)
    {
        ASSERT_EQ(TMakeBattleInEffect(parent, &slot, SLG_BATTLE_IN_EFFECT_MS), S_OK);
        // Making the task picks a variant by chance, so the wanted one is written over it before
        // the first frame.
        Effect().variant = variant;
        Frame();
        Frame();
        // A single frame as long as the whole effect brings it to its end; the usual step is then
        // restored for later frames.
        g_FrameTimer.timeStep = SLG_BATTLE_IN_EFFECT_MS;
        Frame();
        g_FrameTimer.timeStep = kStep;
    }
    struct Box {
        float centreX;
        float centreY;
        float width;
    };
    static Box BoxOf(const std::vector<GsSpriteVertex>& quad)
    {
        // Taking the extremes makes the box independent of the corner order. A quad from x = -400
        // to 1200 has centre 400 and width 1600.
        const auto [left, right] = std::minmax_element(quad.begin(), quad.end(), [](const auto& a, const auto& b) {
            return a.x < b.x;
        });
        const auto [top, bottom] = std::minmax_element(quad.begin(), quad.end(), [](const auto& a, const auto& b) {
            return a.y < b.y;
        });
        return {(left->x + right->x) / 2, (top->y + bottom->y) / 2, right->x - left->x};
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(SLGBattleInEffectTest, TheSeededRandChoosesTheVariantAndNothingShowsBelowAlphaEight)
{
    // The same seed is used twice: once to work out the expected variant, once for the task. This
    // holds only while the task's choice is its first call of CrtRand.
    CrtSrand(7);
    const int expected = CrtRand() % SLG_BATTLE_IN_VARIANTS;
    CrtSrand(7);
    ASSERT_EQ(TMakeBattleInEffect(parent, &slot, SLG_BATTLE_IN_EFFECT_MS), S_OK);
    EXPECT_EQ(Effect().variant, expected);
    EXPECT_FALSE(slot->IsVisible());
    // After two frames the task is visible but draws nothing, because its alpha is still below 8.
    EXPECT_TRUE(QuadsOf(2).empty());
    EXPECT_TRUE(slot->IsVisible());
    EXPECT_LT(Effect().alphaRamp.value >> 16, 8);
}

TEST_F(SLGBattleInEffectTest, AtAlpha160TwentyCopiesFadeEightAStep)
{
    RunToTheEnd(2);
    const Quads quads = QuadsOf(1);
    ASSERT_EQ(quads.size(), 20u);
    // The alphas run from 160 for the first copy to 160 - 8 * 19 = 8 for the last.
    for (size_t i = 0; i < quads.size(); ++i)
        EXPECT_EQ(AlphaOf(quads[i][0]), 160u - 8u * i) << i;
    EXPECT_EQ(TCtrlChild_BattleInEffectKill(slot), S_OK);
    Frame();
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGBattleInEffectTest, CentredVariantsOnlyGrowAndSideVariantsOnlySlide)
{
    struct Case {
        int variant;
        float centreX;
        float width;
        DWORD destinationBlend;
    };
    // Even variants blend normally and odd ones add. Variants 2 and 3 stay at 400 and reach a
    // width of 1600; 4 and 5 slide 150 to the right and 6 and 7 150 to the left, all at width 800.
    const Case cases[] = {{2, 400, 1600, D3DBLEND_INVSRCALPHA}, {3, 400, 1600, D3DBLEND_ONE},
                          {4, 550, 800, D3DBLEND_INVSRCALPHA},  {5, 550, 800, D3DBLEND_ONE},
                          {6, 250, 800, D3DBLEND_INVSRCALPHA},  {7, 250, 800, D3DBLEND_ONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        RunToTheEnd(c.variant);
        const Quads quads = QuadsOf(1);
        ASSERT_EQ(quads.size(), 20u);
        // The first copy is the one farthest along, and the last trails behind near the start.
        const Box first = BoxOf(quads.front());
        EXPECT_NEAR(first.centreX, c.centreX, 1);
        EXPECT_NEAR(first.centreY, 300, 1);
        EXPECT_NEAR(first.width, c.width, 1);
        const Box last = BoxOf(quads.back());
        // The trail ends near the rest position, within the truncated pivot.
        EXPECT_NEAR(last.centreY, 300, 1.5);
        // For variant 4 the first copy is 150 away from 400, so the last may be at most 151.5
        // away.
        EXPECT_LE(std::abs(last.centreX - 400), std::abs(first.centreX - 400) + 1.5f);
        DWORD blend = 0;
        // The blend set for the last draw is still on the device after the frame, so it can be
        // read here.
        Device()->GetRenderState(D3DRS_DESTBLEND, &blend);
        EXPECT_EQ(blend, c.destinationBlend);
        // The next variant reuses the slot, so this task has to be gone first.
        TCtrlChild_BattleInEffectKill(slot);
        Frame();
        ASSERT_EQ(slot, nullptr);
    }
}

}  // namespace
