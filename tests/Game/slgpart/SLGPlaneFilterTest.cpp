/*
 * Checks the full-screen colour cover and its two ways of coming and going: a fade of one quad and
 * a wipe of 40-pixel squares. The fixture makes the filter task in slot and runs one frame; the
 * tests then start an effect, step time through Frame or QuadsOf, and compare vertices and state
 * queries. QuadsOf moves the task as well as collecting its sprites, so the order and number of
 * those calls are part of what is expected. One step is 20 ms.
 */
#include "Game/slgpart/SLGPlaneFilter.h"

#include <gtest/gtest.h>

#include "support/MapEffectTest.h"

namespace {

using Quads = std::vector<std::vector<GsSpriteVertex>>;

class SLGPlaneFilterTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        ASSERT_EQ(TMakePlaneFilter(parent, &slot), S_OK);
        // Admitted to the tree; it moves from the next frame on.
        Frame();
    }
    CWork_SLGPlaneFilter& Filter() const { return *static_cast<CWork_SLGPlaneFilter*>(slot->Work()); }
    // The alpha of the one cover drawn in the next frame.
    DWORD CoverAlpha()
    {
        // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns
        // void; the empty case is therefore kept away from the index below.
        const Quads quads = QuadsOf(1);
        EXPECT_EQ(quads.size(), 1u);
        return quads.empty() ? 0 : AlphaOf(quads[0][0]);
    }
    static float Width(const std::vector<GsSpriteVertex>& quad) { return quad[1].x - quad[0].x; }

    CTaskInfo* slot = nullptr;
};

TEST_F(SLGPlaneFilterTest, WithoutATaskEveryCallFailsOrAnswersZero)
{
    CTaskInfo* other = nullptr;
    EXPECT_EQ(TMakePlaneFilter(nullptr, &other), E_INVALIDARG);
    EXPECT_EQ(mcrSLGFilterFade(nullptr, 100, 0, 0, 255), E_FAIL);
    EXPECT_EQ(mcrSLGFilterScaleSquare(nullptr, 100, 0, 0, 255), E_FAIL);
    EXPECT_EQ(PlaneFilter_IsHidden(nullptr), 0);
    EXPECT_EQ(PlaneFilter_IsSettled(nullptr), 0);
    EXPECT_EQ(PlaneFilter_GetColor(nullptr), 0u);
    EXPECT_EQ(PlaneFilter_GetAlpha(nullptr), 0);

    CTaskInfo* const made = slot;
    // A slot that already holds a filter is left as it is: the call succeeds and the same task
    // stays.
    EXPECT_EQ(TMakePlaneFilter(parent, &slot), S_OK);
    EXPECT_EQ(slot, made);
    EXPECT_EQ(PlaneFilter_IsHidden(slot), 1);
    EXPECT_EQ(PlaneFilter_GetColor(slot), 0xFF000000u);
    EXPECT_TRUE(QuadsOf(2).empty());
}

TEST_F(SLGPlaneFilterTest, AFadeOfNoTimeEndsAtItsValueAtTheNextStepAndCoversTheScreen)
{
    // The top byte of the colour gives way to the alpha argument: 0xFF102030 with 200 becomes
    // 0xC8102030.
    ASSERT_EQ(mcrSLGFilterFade(slot, 0, 0, 0xFF102030, 200), S_OK);
    EXPECT_EQ(PlaneFilter_IsSettled(slot), 0);
    const Quads quads = QuadsOf(1);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0][0].diffuse, 0xC8102030u);
    EXPECT_FLOAT_EQ(quads[0][3].x - quads[0][0].x, 800.0f);
    EXPECT_FLOAT_EQ(quads[0][3].y - quads[0][0].y, 600.0f);
    EXPECT_EQ(PlaneFilter_IsSettled(slot), 1);
    EXPECT_EQ(PlaneFilter_IsHidden(slot), 0);
    EXPECT_EQ(PlaneFilter_GetAlpha(slot), 200);
    EXPECT_EQ(Filter().state, SLG_FILTER_SHOWN);
}

TEST_F(SLGPlaneFilterTest, FadingInAgainContinuesFromTheAlphaReached)
{
    ASSERT_EQ(mcrSLGFilterFade(slot, 200, 0, 0, 255), S_OK);
    for (int i = 0; i < 4; ++i)
        Frame();
    // Five steps of 20 ms, the last one inside CoverAlpha, are half of the 200 ms: 255 / 2 is
    // about 127.
    const DWORD reached = CoverAlpha();
    EXPECT_NEAR(static_cast<int>(reached), 127, 2);
    ASSERT_EQ(mcrSLGFilterFade(slot, 200, 0, 0, 255), S_OK);
    // From 127 one step adds (255 - 127) * 20 / 200, about 13. A fade begun again at zero would
    // show only about 25.
    const DWORD next = CoverAlpha();
    EXPECT_GT(next, reached);
    EXPECT_LT(next, reached + 30);
}

TEST_F(SLGPlaneFilterTest, AHideAfterAShowFadesFromTheGivenAlphaDownAndThenDrawsNothing)
{
    ASSERT_EQ(mcrSLGFilterFade(slot, 0, 0, 0, 180), S_OK);
    Frame();
    ASSERT_EQ(mcrSLGFilterFade(slot, 100, 1, 0, 180), S_OK);
    // One step is a fifth of the 100 ms: 180 * 0.8 = 144. The four frames below use up the rest.
    EXPECT_EQ(CoverAlpha(), 144u);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(PlaneFilter_IsSettled(slot), 1);
    EXPECT_EQ(PlaneFilter_IsHidden(slot), 1);
    // Full alphas are forced in so that the empty frames prove the hidden state stops the drawing,
    // not an alpha of zero.
    Filter().alphaA = Filter().alphaB = 255;
    EXPECT_TRUE(QuadsOf(2).empty());
}

TEST_F(SLGPlaneFilterTest, DiagonalsGrowOneAfterAnother)
{
    struct Case {
        int value;
        int diagonal;
        bool hiding;
        float scale;
    };
    // Showing, diagonal d starts at 32 * d and grows over 255 units: at 100, diagonal 3 has 100 -
    // 96 = 4 of them, and 33 starts only after 1056. Hiding, diagonal 0 is down to (255 - 100) /
    // 255, but 3 is still whole, because a shrinking diagonal waits one step of 32 longer.
    const Case cases[] = {
        {0, 0, false, 0.0f},          {100, 0, false, 100 / 255.0f}, {100, 3, false, 4 / 255.0f},
        {100, 4, false, 0.0f},        {1056, 33, false, 0.0f},       {1057, 33, false, 1 / 255.0f},
        {SLG_FILTER_WIPE_END, 33, false, 1.0f}, {100, 0, true, 155 / 255.0f}, {100, 3, true, 1.0f},
        {SLG_FILTER_WIPE_END, 33, true, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PlaneFilterDiagonalScale(c.value, c.diagonal, c.hiding), c.scale)
            << c.value << " " << c.diagonal << " " << c.hiding;
}

TEST_F(SLGPlaneFilterTest, AShowingWipeGrowsTheTopLeftSquareFirstAndTheBottomRightLast)
{
    // One counter unit a millisecond.
    ASSERT_EQ(mcrSLGFilterScaleSquare(slot, SLG_FILTER_WIPE_END, 0, 0x00FF0000, 200), S_OK);
    Quads quads = QuadsOf(1);
    ASSERT_EQ(quads.size(), 1u);
    // The counter is at 20, so only diagonal 0 has begun, at 20 / 255 of 40 pixels, about 3.1. The
    // alpha takes the same factor and is cut to a whole number: 15.7 becomes 15.
    EXPECT_NEAR(Width(quads[0]), 40.0f * 20 / 255, 1e-3);
    // Centred to a whole pixel of the scaled size.
    EXPECT_NEAR((quads[0][0].x + quads[0][1].x) / 2, 20.0f, 1.0f);
    EXPECT_EQ(AlphaOf(quads[0][0]), static_cast<DWORD>(20 / 255.0f * 200));
    EXPECT_EQ(quads[0][0].diffuse & 0xFFFFFF, 0xFF0000u);

    int frames = 1;
    // Each check of the condition runs a frame. The last diagonal appears above 1056, so at 1060,
    // the 53rd step; the call that finds all 300 squares ends the loop uncounted, which leaves 52.
    while (QuadsOf(1).size() < 300u && frames < 100)
        ++frames;
    EXPECT_EQ(frames, 1060 / 20 - 1);
    quads = QuadsOf(1);
    // 800 by 600 in squares of 40 gives 20 * 15 = 300, on diagonals 0 to 19 + 14 = 33. The last
    // quad is the bottom-right square, centred at (780, 580).
    ASSERT_EQ(quads.size(), 300u);
    EXPECT_NEAR((quads[299][0].x + quads[299][1].x) / 2, 780.0f, 1.0f);
    EXPECT_NEAR((quads[299][0].y + quads[299][2].y) / 2, 580.0f, 1.0f);
    EXPECT_LT(Width(quads[299]), Width(quads[298]));
    EXPECT_LT(Width(quads[298]), 40.0f);
    EXPECT_FLOAT_EQ(Width(quads[0]), 40.0f);

    for (int i = 0; i < 20 && !PlaneFilter_IsSettled(slot); ++i)
        Frame();
    quads = QuadsOf(1);
    // Once settled, one cover at the full alpha, 200 = 0xC8, replaces the squares.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0][0].diffuse, 0xC8FF0000u);
}

TEST_F(SLGPlaneFilterTest, TheSameHideFlagMidWipeTakesOnlyColourAndAlpha)
{
    ASSERT_EQ(mcrSLGFilterScaleSquare(slot, SLG_FILTER_WIPE_END, 0, 0, 200), S_OK);
    for (int i = 0; i < 10; ++i)
        Frame();
    // Held as a copy, since the next call works on the task's own ramp and its 50 ms must not get
    // into it.
    const SLGRamp before = Filter().progress;
    ASSERT_EQ(mcrSLGFilterScaleSquare(slot, 50, 0, 0x0000FF00, 100), S_OK);
    EXPECT_EQ(Filter().progress.value, before.value);
    EXPECT_EQ(Filter().progress.remaining, before.remaining);
    EXPECT_EQ(Filter().state, SLG_FILTER_WIPING);
    EXPECT_EQ(PlaneFilter_GetColor(slot), 0x0000FF00u);
    EXPECT_EQ(PlaneFilter_GetAlpha(slot), 100);
    const Quads quads = QuadsOf(1);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0][0].diffuse & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SLGPlaneFilterTest, AHidingWipeShrinksFromTheTopLeftAndLeavesNothingDrawn)
{
    ASSERT_EQ(mcrSLGFilterFade(slot, 0, 0, 0, 255), S_OK);
    Frame();
    ASSERT_EQ(mcrSLGFilterScaleSquare(slot, SLG_FILTER_WIPE_END, 1, 0, 160), S_OK);
    // Nothing has shrunk while the first diagonal is short of its step.
    EXPECT_EQ(QuadsOf(1).size(), 300u);
    // At 40 units the first square has begun to shrink; the second lies on diagonal 1 and is still
    // whole.
    const Quads quads = QuadsOf(1);
    ASSERT_EQ(quads.size(), 300u);
    EXPECT_LT(Width(quads[0]), 40.0f);
    EXPECT_FLOAT_EQ(Width(quads[1]), 40.0f);
    EXPECT_EQ(AlphaOf(quads[1][0]), 160u);
    for (int i = 0; i < 80 && !PlaneFilter_IsSettled(slot); ++i)
        Frame();
    EXPECT_EQ(PlaneFilter_IsSettled(slot), 1);
    Filter().alphaA = Filter().alphaB = 255;
    EXPECT_TRUE(QuadsOf(2).empty());
}

}  // namespace
