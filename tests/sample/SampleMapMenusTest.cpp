/*
 * Checks that the common map pictures are really drawn at the rectangles and glyph tables the map
 * code supplies for them. Drawn() searches one rectangle for a pixel with nonzero alpha, and the
 * single test applies it to the gauge, counter and digit pictures before sampling the menu strip.
 */
#include "sample/SampleMapMenus.h"

#include <gtest/gtest.h>

#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "sample/SampleStrategy.h"

namespace {

// Whether any pixel of the rectangle is opaque.
bool Drawn(const CSampleCanvas& picture, const RECT& rect)
{
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
            if ((picture.Pixel(x, y) >> 24) != 0)
                return true;
    return false;
}

TEST(SampleMapMenusTest, TheCommonSetHoldsTheGaugePiecesTheCounterAndTheMenuStrip)
{
    const std::vector<CSampleCanvas> pictures = StrategyCommonPictures();
    // Stops the test on a short set, because the lines below index the vector by picture number
    // without a check.
    ASSERT_EQ(pictures.size(), static_cast<size_t>(kStrategyCommonPictures));
    for (const RECT& rect : SLGGaugePictureRects())
        EXPECT_TRUE(Drawn(pictures[SLG_GAUGE_PICTURE], rect)) << rect.left << " " << rect.top;
    EXPECT_TRUE(Drawn(pictures[SLG_GAUGE_COUNTER_PICTURE], SLGGaugeCounterPlateRect()));
    EXPECT_TRUE(Drawn(pictures[SLG_GAUGE_COUNTER_PICTURE], SLGGaugeCounterIconRect()));
    // An empty glyph rectangle has no pixel to find, so the width check keeps it from failing the
    // test.
    for (const DigitGlyphTable* table : {&SLGGaugeNumberGlyphs(true), &SLGPanelGlyphs()})
        for (const RECT& glyph : table->rects)
            if (glyph.right > glyph.left) {
                EXPECT_TRUE(Drawn(pictures[SLG_GAUGE_DIGIT_PICTURE], glyph)) << glyph.left << " " << glyph.top;
            }

    const CSampleCanvas& strip = pictures[SLG_MENU_PICTURE];
    EXPECT_EQ(strip.Width(), 3 * SLG_MENU_ITEM_WIDTH);
    EXPECT_EQ(strip.Height(), kMapMenuRows * SLG_MENU_ITEM_HEIGHT);
    // The removal's row: disabled, normal and selected frames differ.
    const int y = SLG_MENU_ITEM_HEIGHT * static_cast<int>(SLG_MENU_REMOVE_BUILDING - 1) + 8;
    const int x = SLG_MENU_ITEM_WIDTH / 2;
    EXPECT_NE(strip.Pixel(1, y), strip.Pixel(2 * SLG_MENU_ITEM_WIDTH + 1, y));
    bool lettered = false;
    // Letters have gaps, so 40 pixels around the middle of the normal column are searched for a
    // single pure white one.
    for (int dx = -20; dx < 20; ++dx)
        lettered = lettered || strip.Pixel(SLG_MENU_ITEM_WIDTH + x + dx, y) == 0xFFFFFFFF;
    EXPECT_TRUE(lettered);
}

}  // namespace
