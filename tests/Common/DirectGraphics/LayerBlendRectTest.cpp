/*
 * Checks MergeRect, which bounds two rectangles, and ClipRectOffsets, which clips a rectangle in
 * place, reports how far each edge moved and returns whether any area is left.
 */
#include <gtest/gtest.h>

#include "Common/DirectGraphics/LayerBlendRect.h"

namespace {

// Returns an AssertionResult so that a failed EXPECT_TRUE prints the actual edges.
testing::AssertionResult Same(const RECT& actual, const RECT& expected)
{
    if (actual.left == expected.left && actual.top == expected.top && actual.right == expected.right &&
        actual.bottom == expected.bottom)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                       << actual.bottom << ")";
}

TEST(MergeRect, BoundsBothWithoutAnEmptyCase)
{
    RECT out{};
    EXPECT_TRUE(Same(MergeRect(out, RECT{0, 0, 10, 10}, RECT{5, -5, 20, 8}), RECT{0, -5, 20, 10}));
    EXPECT_TRUE(Same(out, RECT{0, -5, 20, 10}));
    // An empty rectangle still widens the result.
    EXPECT_TRUE(Same(MergeRect(out, RECT{0, 0, 10, 10}, RECT{30, 30, 30, 30}), RECT{0, 0, 30, 30}));
    // out may be one of the inputs.
    RECT a{0, 0, 1, 1};
    EXPECT_TRUE(Same(MergeRect(a, a, RECT{-1, 2, 0, 3}), RECT{-1, 0, 1, 3}));
}

TEST(ClipRectOffsets, ClipsInPlaceAndReportsTheCuts)
{
    const RECT screen{0, 0, 800, 600};
    struct Case {
        RECT rect;
        RECT clipped;
        RECT cuts;
        bool visible;
    };
    // A cut is the clipped edge minus the original one: -10 to 0 gives 10, 620 to 600 gives -20.
    // An edge moves only when it is beyond its own side of the screen, so 900..950 becomes
    // 900..800, with left past right, and counts as not visible.
    const Case cases[] = {
        {{-10, 590, 30, 620}, {0, 590, 30, 600}, {10, 0, 0, -20}, true},
        {{10, 20, 30, 40}, {10, 20, 30, 40}, {0, 0, 0, 0}, true},
        {{-5, -6, 805, 607}, {0, 0, 800, 600}, {5, 6, -5, -7}, true},
        {{900, 10, 950, 20}, {900, 10, 800, 20}, {0, 0, -150, 0}, false},
        {{10, -50, 20, 0}, {10, 0, 20, 0}, {0, 50, 0, 0}, false},
        {{10, 10, 10, 20}, {10, 10, 10, 20}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        RECT rect = c.rect;
        // Starts at 1 so that a cut left unwritten shows: zeros must be stored too.
        RECT cuts{1, 1, 1, 1};
        EXPECT_EQ(ClipRectOffsets(&cuts, screen, rect), c.visible) << c.rect.left << "," << c.rect.top;
        EXPECT_TRUE(Same(rect, c.clipped));
        EXPECT_TRUE(Same(cuts, c.cuts));
        // A fresh copy, since the first call clipped rect; passing null for the cuts must not
        // change the result.
        RECT again = c.rect;
        EXPECT_EQ(ClipRectOffsets(nullptr, screen, again), c.visible);
    }
}

}  // namespace
