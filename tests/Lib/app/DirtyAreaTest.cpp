/*
 * Tests CDirtyArea, which gathers changed screen rectangles and hands them back as separate pieces
 * ordered by top edge, or falls back to marking the whole screen. An area needs Init for its node
 * pools and Reset for the screen size before rectangles are added, and StartClean adds the Clear
 * that empties it. Fixed cases pin the exact pieces, the bounds, the null and covering inputs and
 * the use of the pools. A random test then compares the kept pieces cell by cell with a bitmap
 * painted independently.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Lib/app/DirtyArea.h"
#include "Lib/app/Report.h"

// RECT is a plain struct with no equality of its own, but EXPECT_EQ and the comparison of
// std::vector<RECT> need one. It stands at global scope, beside RECT, so that argument-dependent
// lookup finds it from inside gtest and std.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// gtest finds this by the same lookup and shows a failing rectangle as (left,top,right,bottom)
// instead of raw bytes.
void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

// Serves both as the pool size given to Init and as the length of the array lent to GetRects, so
// one constant keeps the two in step.
constexpr UINT kPoolSize = 16;

// RecordingSink is passed as a plain function and can carry no state, so its texts land here. A
// test clears the list before installing the sink.
std::vector<std::string> g_reports;

void RecordingSink(UINT, const char* text)
{
    g_reports.emplace_back(text);
}

// An area with pools of `pool` nodes on a screen of this size, nothing dirty.
::testing::AssertionResult StartClean(CDirtyArea& area, UINT pool, LONG width, LONG height)
{
    const SIZE screen{width, height};
    if (!area.Init(pool, pool) || !area.Reset(&screen)) {
        return ::testing::AssertionFailure() << "area not set up";
    }
    // Reset leaves the whole screen marked, a state in which added rectangles change nothing, so a
    // test that wants pieces has to start from Clear.
    area.Clear();
    return ::testing::AssertionSuccess();
}

class DirtyAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartClean(area, kPoolSize, 800, 600));
    }

    std::vector<RECT> Rects() const
    {
        std::vector<RECT> rects(kPoolSize);
        // GetRects fills the caller's array and returns how many entries it wrote, so the vector
        // starts at the pool size and is cut to that count.
        rects.resize(area.GetRects(rects.data()));
        return rects;
    }

    CDirtyArea area;
};

TEST_F(DirtyAreaTest, ResetMarksTheWholeScreenAndClearMarksNothing)
{
    const SIZE screen{800, 600};
    ASSERT_TRUE(area.Reset(&screen));
    EXPECT_TRUE(area.IsWhole());
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 800, 600}));
    // A whole screen yields no rectangles, just as a clean area does, so a caller has to ask
    // IsWhole before taking an empty list as nothing to draw.
    EXPECT_TRUE(Rects().empty());

    area.Clear();
    EXPECT_FALSE(area.IsWhole());
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 0, 0}));
    EXPECT_TRUE(Rects().empty());
}

struct MergeCase {
    const char* name;
    std::vector<RECT> added;
    // Compared in order, so it must list the pieces as GetRects gives them: by top edge, with the
    // tie at top 50 below coming out as left 0 before left 60.
    std::vector<RECT> kept;
};

TEST_F(DirtyAreaTest, MergesAddedRectangles)
{
    // The overlapping case shows the cutting into bands: from y 0 to 5 only the first square
    // counts, from 5 to 10 both join into x 0 to 15, and from 10 to 15 only the second remains.
    // Two added rectangles thus become three pieces.
    const MergeCase cases[] = {
        {"side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"one above the other", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"inside a held one", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
        {"around a held one", {{10, 10, 20, 20}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}},
        {"apart, kept by top", {{0, 50, 10, 60}, {30, 0, 40, 10}, {60, 50, 70, 55}},
         {{30, 0, 40, 10}, {0, 50, 10, 60}, {60, 50, 70, 55}}},
        {"offscreen part cut", {{790, 590, 900, 700}}, {{790, 590, 800, 600}}},
        {"nothing left after the cut", {{800, 0, 900, 10}, {-20, -20, 0, 0}}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        area.Clear();
        for (const RECT& r : c.added) {
            // The answer is true even when clipping leaves nothing, as for {800,0,900,10}, whose
            // left edge already lies on the excluded right border.
            EXPECT_TRUE(area.AddRect(&r));
        }
        EXPECT_FALSE(area.IsWhole());
        EXPECT_EQ(Rects(), c.kept);
    }
}

TEST_F(DirtyAreaTest, BoundsAfterAClearIncludeTheOrigin)
{
    const RECT r{100, 100, 200, 200};
    area.AddRect(&r);
    // The bounds grow from the {0,0,0,0} that Clear leaves, so the left edge stays at 0 although
    // the rectangle starts at 100. They cover the dirty part but need not fit it tightly.
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 200, 200}));
    const RECT inside{120, 120, 130, 130};
    area.AddRect(&inside);
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 200, 200}));
    EXPECT_EQ(Rects(), (std::vector<RECT>{r}));
}

TEST_F(DirtyAreaTest, CoveringRectangleOrNullMarksTheWholeScreen)
{
    // Clipped to 800 by 600 this is the full screen, which becomes the whole mark and not a list
    // entry.
    const RECT beyond{-5, -5, 900, 700};
    EXPECT_TRUE(area.AddRect(&beyond));
    EXPECT_TRUE(area.IsWhole());
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 800, 600}));
    EXPECT_TRUE(Rects().empty());

    // Once whole, further rectangles change nothing.
    const RECT small{1, 1, 2, 2};
    EXPECT_TRUE(area.AddRect(&small));
    EXPECT_TRUE(area.IsWhole());

    area.Clear();
    EXPECT_TRUE(area.AddRect(nullptr));
    EXPECT_TRUE(area.IsWhole());
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 800, 600}));
}

TEST_F(DirtyAreaTest, ScreenCoveredByPiecesIsWhole)
{
    const RECT left{0, 0, 400, 600};
    const RECT right{400, 0, 800, 600};
    area.AddRect(&left);
    EXPECT_FALSE(area.IsWhole());
    // The halves meet at x 400 and together fill {0,0,800,600}, which counts as whole just as if
    // it had come in one call.
    area.AddRect(&right);
    EXPECT_TRUE(area.IsWhole());
}

TEST_F(DirtyAreaTest, RefusedResetIsReportedAndKeepsTheSize)
{
    g_reports.clear();
    SetReportSink(RecordingSink);
    const SIZE negativeWidth{-1, 10};
    const SIZE negativeHeight{10, -1};
    EXPECT_FALSE(area.Reset(nullptr));
    EXPECT_FALSE(area.Reset(&negativeWidth));
    EXPECT_FALSE(area.Reset(&negativeHeight));
    // Taken out before the ASSERT below, which could leave the test early with the recorder still
    // installed for later tests.
    SetReportSink(nullptr);
    ASSERT_EQ(g_reports.size(), 3u);
    // rfind from position 0 can match only at the start, so this checks the leading source path
    // while leaving the number after the bracket open.
    EXPECT_EQ(g_reports[0].rfind("Lib/app/DirtyArea.cpp(", 0), 0u) << g_reports[0];
    EXPECT_NE(g_reports[0].find(" : error"), std::string::npos) << g_reports[0];

    // The cut from 900 to 800 and from 700 to 600 shows that the area still works with the size
    // set before the refused calls.
    const RECT beyond{700, 500, 900, 700};
    area.AddRect(&beyond);
    EXPECT_EQ(Rects(), (std::vector<RECT>{{700, 500, 800, 600}}));
}

TEST(DirtyAreaPoolTest, UsingUpThePoolMarksTheWholeScreen)
{
    CDirtyArea area;
    ASSERT_TRUE(StartClean(area, 3, 100, 100));
    // These share no edge, so nothing merges and each needs a node. The third takes the last of
    // three, and that already marks the whole screen, before a fourth rectangle is asked for.
    const RECT apart[] = {{0, 0, 5, 5}, {20, 20, 25, 25}, {40, 40, 45, 45}};
    area.AddRect(&apart[0]);
    area.AddRect(&apart[1]);
    EXPECT_FALSE(area.IsWhole());
    area.AddRect(&apart[2]);
    EXPECT_TRUE(area.IsWhole());
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 100, 100}));
}

// The third rectangle splits the held ones into more pieces than the pool has
// nodes while one node is back in the pool: the caller's array holds only two.
TEST(DirtyAreaPoolTest, MorePiecesThanThePoolMarksTheWholeScreen)
{
    CDirtyArea area;
    ASSERT_TRUE(StartClean(area, 2, 20, 20));
    // The second covers the lower part of the first, so the two leave exactly two pieces:
    // {13,5,14,9} and {13,9,20,18}.
    const RECT added[] = {{13, 5, 14, 15}, {13, 9, 20, 18}};
    area.AddRect(&added[0]);
    area.AddRect(&added[1]);
    ASSERT_FALSE(area.IsWhole());
    // Between y 5 and 9 this lies apart from the first piece, at x 19 against 13, and below 9 it
    // is covered. The exact union would be {13,5,14,9}, {19,5,20,9} and {13,9,20,18}, one piece
    // more than the pool of two.
    const RECT third{19, 5, 20, 11};
    area.AddRect(&third);
    EXPECT_TRUE(area.IsWhole());
    RECT rects[8];
    EXPECT_EQ(area.GetRects(rects), 0u);
    EXPECT_EQ(area.Bounds(), (RECT{0, 0, 20, 20}));
}

TEST(DirtyAreaPoolTest, AreasShareTheScratchListUntilTheLastLetsGo)
{
    const SIZE screen{100, 100};
    const RECT a{0, 0, 10, 10};
    const RECT b{5, 5, 15, 15};
    CDirtyArea first;
    {
        // The inner scope ends this area's hold on the scratch list while first still uses it.
        CDirtyArea second;
        ASSERT_TRUE(first.Init(8, 4));
        ASSERT_TRUE(second.Init(8, 8));
        // Already holding the shared list, a second Init keeps it.
        ASSERT_TRUE(second.Init(8, 2));
        for (CDirtyArea* area : {&first, &second}) {
            area->Reset(&screen);
            area->Clear();
            area->AddRect(&a);
            area->AddRect(&b);
        }
        RECT rects[8];
        EXPECT_EQ(second.GetRects(rects), 3u);
    }
    // With second destroyed, first must still be able to merge. The adds come in reverse order and
    // give the same number of pieces.
    first.Clear();
    first.AddRect(&b);
    first.AddRect(&a);
    RECT rects[8];
    EXPECT_EQ(first.GetRects(rects), 3u);
    first.Release();
    // The last holder is gone; Init makes the shared list again.
    ASSERT_TRUE(first.Init(8, 4));
    // No Reset follows this Init, so the one piece found below shows that a usable screen size
    // outlived Release.
    first.Clear();
    first.AddRect(&a);
    EXPECT_EQ(first.GetRects(rects), 1u);
}

// Random rectangles against a bitmap: the kept rectangles never overlap and
// cover exactly the clipped union of what was added, unless the whole screen
// is marked; GetRects never hands out more than the pool size.
TEST(DirtyAreaRandomTest, KeptRectanglesCoverExactlyTheUnion)
{
    constexpr LONG kWidth = 48;
    constexpr LONG kHeight = 36;
    // A fixed seed repeats the generator's sequence, so a failing round can be run again with the
    // same standard library.
    std::mt19937 random(20240611u);
    // Both ranges reach 8 cells past the screen to exercise clipping. Two equal draws make an
    // empty rectangle, which must add nothing.
    std::uniform_int_distribution<LONG> x(-8, kWidth + 8);
    std::uniform_int_distribution<LONG> y(-8, kHeight + 8);
    std::uniform_int_distribution<UINT> poolSize(1, 24);
    std::uniform_int_distribution<int> count(1, 30);

    int wholeRounds = 0;
    int checkedAdds = 0;
    for (int round = 0; round < 400; ++round) {
        const UINT pool = poolSize(random);
        CDirtyArea area;
        ASSERT_TRUE(StartClean(area, pool, kWidth, kHeight));
        std::vector<bool> added(kWidth * kHeight, false);
        const int adds = count(random);
        for (int i = 0; i < adds && !area.IsWhole(); ++i) {
            LONG left = x(random), right = x(random), top = y(random), bottom = y(random);
            if (left > right) std::swap(left, right);
            if (top > bottom) std::swap(top, bottom);
            const RECT r{left, top, right, bottom};
            ASSERT_TRUE(area.AddRect(&r));
            // Paints the clipped rectangle with right and bottom excluded, doing the clipping here
            // so that the expected picture does not rest on AddRect.
            for (LONG py = std::max(top, LONG{0}); py < std::min(bottom, kHeight); ++py) {
                for (LONG px = std::max(left, LONG{0}); px < std::min(right, kWidth); ++px) {
                    added[py * kWidth + px] = true;
                }
            }
            if (area.IsWhole()) {
                EXPECT_EQ(area.Bounds(), (RECT{0, 0, kWidth, kHeight}));
                break;
            }
            ++checkedAdds;
            std::vector<RECT> rects(pool);
            const UINT kept = area.GetRects(rects.data());
            ASSERT_LE(kept, pool);
            std::vector<int> covered(kWidth * kHeight, 0);
            for (UINT k = 0; k < kept; ++k) {
                const RECT& q = rects[k];
                ASSERT_TRUE(q.left >= 0 && q.top >= 0 && q.right <= kWidth && q.bottom <= kHeight);
                ASSERT_TRUE(q.left < q.right && q.top < q.bottom);
                if (k > 0) {
                    ASSERT_LE(rects[k - 1].top, q.top);
                }
                for (LONG py = q.top; py < q.bottom; ++py) {
                    for (LONG px = q.left; px < q.right; ++px) {
                        // Counting instead of marking exposes overlaps: a cell under two pieces
                        // reaches 2 where 1 is expected, and a missed cell stays 0.
                        ++covered[py * kWidth + px];
                    }
                }
            }
            const RECT& bounds = area.Bounds();
            for (LONG py = 0; py < kHeight; ++py) {
                for (LONG px = 0; px < kWidth; ++px) {
                    const int cell = covered[py * kWidth + px];
                    ASSERT_EQ(cell, added[py * kWidth + px] ? 1 : 0)
                        << "round " << round << " add " << i << " at " << px << "," << py;
                    // Checked in one direction only, because the bounds may be larger than the
                    // dirty cells.
                    if (cell) {
                        ASSERT_TRUE(px >= bounds.left && px < bounds.right && py >= bounds.top && py < bounds.bottom);
                    }
                }
            }
        }
        wholeRounds += area.IsWhole() ? 1 : 0;
    }
    // Both outcomes are exercised.
    EXPECT_GT(wholeRounds, 20);
    EXPECT_GT(checkedAdds, 500);
}

}  // namespace
