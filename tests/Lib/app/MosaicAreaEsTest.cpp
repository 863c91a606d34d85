/*
 * Tests a pooled set of mosaic areas that takes records one by one, from another set or from a
 * loaded list, and the two functions that append shifted or transformed areas. An area of kind 0
 * is stored as a centre with half sizes, one of kind 1 as a left top corner with full sizes, and
 * the edges tested against bounds and clips follow from that. A set has to be created before it
 * accepts areas. ReportRecorder counts the error reports that refused calls leave behind.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "Lib/app/MosaicAreaEs.h"
#include "fixtures/MosaicAreaWriter.h"
#include "support/ReportRecorder.h"

namespace {

// Builds a kind 0 record, so w and h are half sizes: Centred(100, 100, 10, 10) covers 90 to 110 on
// both axes.
EsMosaicAreaRecord Centred(LONG x, LONG y, LONG w, LONG h, float rotation = 0.0f)
{
    return EsMosaicAreaRecord{0, x, y, w, h, rotation};
}

// kind, x, y, width, height of every area in order.
std::vector<LONG> Shapes(const CEsMosaicArea& set)
{
    // Flattens the set to five numbers per area, so one vector comparison checks count, order and
    // geometry. Rotation is left out and needs its own check.
    std::vector<LONG> shapes;
    for (const EsMosaicAreaRecord& area : set)
        shapes.insert(shapes.end(), {area.kind, area.x, area.y, area.width, area.height});
    return shapes;
}

TEST(CEsMosaicArea, KeepsTheAreasThatTouchTheBounds)
{
    ReportRecorder reports;
    CEsMosaicArea set;
    const EsMosaicAreaRecord inside = Centred(100, 100, 10, 10);
    EXPECT_EQ(set.Add(&inside), MOSAIC_E_NOT_CREATED);
    EXPECT_EQ(set.Create(2, -1, 600), MOSAIC_E_ARGUMENT);
    EXPECT_EQ(set.Create(2, 800, -1), MOSAIC_E_ARGUMENT);
    // One error for the Add before Create and one for each Create with a negative size. The
    // recorder must exist before these calls to see them.
    EXPECT_EQ(reports.Count("error"), 3u);
    ASSERT_EQ(set.Create(2, 800, 600), MOSAIC_OK);
    EXPECT_EQ(set.Add(nullptr), MOSAIC_E_ARGUMENT);

    struct Case {
        const char* name;
        EsMosaicAreaRecord area;
        bool kept;
    };
    // An area stays when its right and bottom are above 0 and its left and top are at most the
    // width and height. The far edges are inclusive and the near ones are not: a centre at 810
    // with half width 10 has its left at 800 and stays, while one at -10 has its right at 0 and
    // goes.
    const Case cases[] = {
        {"right at 0", Centred(-10, 50, 10, 10), false},
        {"right at 1", Centred(-9, 50, 10, 10), true},
        {"left at the width", Centred(810, 50, 10, 10), true},
        {"left past the width", Centred(811, 50, 10, 10), false},
        {"bottom at 0", Centred(50, -10, 10, 10), false},
        {"top at the height", Centred(50, 610, 10, 10), true},
        {"top past the height", Centred(50, 611, 10, 10), false},
        {"rectangle at the width", EsMosaicAreaRecord{1, 800, 0, 5, 5, 0.0f}, true},
        {"rectangle ending at 0", EsMosaicAreaRecord{1, -5, 0, 5, 5, 0.0f}, false},
        {"unknown kind", EsMosaicAreaRecord{2, 50, 50, 5, 5, 0.0f}, false},
    };
    for (const Case& c : cases) {
        set.Clear();
        // Dropping an area is no failure. Add answers MOSAIC_OK either way, so only the count
        // tells whether the area was kept.
        EXPECT_EQ(set.Add(&c.area), MOSAIC_OK) << c.name;
        EXPECT_EQ(set.Count(), c.kept ? 1u : 0u) << c.name;
    }

    EXPECT_EQ(set.SetBounds(-1, 0), MOSAIC_E_ARGUMENT);
    ASSERT_EQ(set.SetBounds(900, 600), MOSAIC_OK);
    set.Clear();
    // Its left is 895, past the old width of 800 but within the new 900, so it is kept only if Add
    // uses the changed bounds.
    const EsMosaicAreaRecord wide = Centred(905, 50, 10, 10);
    EXPECT_EQ(set.Add(&wide), MOSAIC_OK);
    EXPECT_EQ(set.Count(), 1u);

    set.Release();
    EXPECT_FALSE(set.IsCreated());
    // Release brings the set back to the state before Create, where Add is refused again.
    EXPECT_EQ(set.Add(&inside), MOSAIC_E_NOT_CREATED);
}

TEST(CEsMosaicArea, RecyclesNodesUpToThePoolCapacity)
{
    CEsMosaicArea set;
    ASSERT_EQ(set.Create(2, 800, 600), MOSAIC_OK);
    // Create fills the pool with as many free nodes as the capacity it is given.
    EXPECT_EQ(set.PooledCount(), 2u);
    // The capacity is 2, so the third Add finds the pool empty and must still succeed. The
    // capacity limits what is kept for reuse and not the number of areas.
    for (LONG i = 0; i < 3; ++i) {
        const EsMosaicAreaRecord area = Centred(100 + i, 100, 5, 5);
        ASSERT_EQ(set.Add(&area), MOSAIC_OK);
    }
    EXPECT_EQ(set.PooledCount(), 0u);
    EXPECT_EQ(Shapes(set), (std::vector<LONG>{0, 100, 100, 5, 5, 0, 101, 100, 5, 5, 0, 102, 100, 5, 5}));

    // The third node was allocated beyond the pool: Clear frees it.
    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.PooledCount(), 2u);
    const EsMosaicAreaRecord again = Centred(7, 8, 9, 10);
    ASSERT_EQ(set.Add(&again), MOSAIC_OK);
    // The new area takes its node from the pool, which falls from 2 to 1.
    EXPECT_EQ(set.PooledCount(), 1u);
    EXPECT_EQ(Shapes(set), (std::vector<LONG>{0, 7, 8, 9, 10}));

    // Create again rebuilds the set.
    ASSERT_EQ(set.Create(5, 800, 600), MOSAIC_OK);
    // The area added before is gone, and the pool follows the new capacity of 5 instead of growing
    // from the old one.
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.PooledCount(), 5u);
}

TEST(CEsMosaicArea, CopiesTheAreasNotOutsideTheClip)
{
    CEsMosaicArea set;
    ASSERT_EQ(set.Create(4, 800, 600), MOSAIC_OK);
    // Rectangles (90, 90, 110, 110) and (300, 0, 310, 10).
    const EsMosaicAreaRecord areas[] = {Centred(100, 100, 10, 10, 0.5f), EsMosaicAreaRecord{1, 300, 0, 10, 10, 0.0f}};
    for (const EsMosaicAreaRecord& area : areas)
        ASSERT_EQ(set.Add(&area), MOSAIC_OK);

    ReportRecorder reports;
    CEsMosaicArea copy;
    ASSERT_EQ(copy.Create(1, 800, 600), MOSAIC_OK);
    // A set may not be its own source.
    EXPECT_EQ(copy.CopyFrom(&copy, nullptr), MOSAIC_E_ARGUMENT);
    EXPECT_EQ(copy.CopyFrom(nullptr, nullptr), MOSAIC_E_ARGUMENT);
    CEsMosaicArea never;
    EXPECT_EQ(copy.CopyFrom(&never, nullptr), MOSAIC_E_NOT_CREATED);
    EXPECT_EQ(reports.Count("error"), 3u);

    // Without a clip both areas are copied, although the target was created with a capacity of 1.
    ASSERT_EQ(copy.CopyFrom(&set, nullptr), MOSAIC_OK);
    EXPECT_EQ(Shapes(copy), Shapes(set));
    EXPECT_FLOAT_EQ(copy.begin()->rotation, 0.5f);

    struct Case {
        RECT clip;
        size_t count;
    };
    // The edge rule is the reverse of the one for the bounds: an area stays when its right and
    // bottom are at least the clip's left and top, and its left is below the clip's right. With a
    // top of 10 the rectangle ending at 10 stays, and with 111 both areas lie above the clip.
    const Case clips[] = {
        {{110, 0, 800, 600}, 2},  // an area whose right is the clip's left stays
        {{111, 0, 800, 600}, 1},
        {{0, 0, 300, 600}, 1},    // one whose left is the clip's right goes
        {{0, 10, 800, 600}, 2},
        {{0, 111, 800, 600}, 0},
    };
    for (const Case& c : clips) {
        // Each copy replaces the content of the previous round, so the counts do not add up over
        // the loop.
        ASSERT_EQ(copy.CopyFrom(&set, &c.clip), MOSAIC_OK);
        EXPECT_EQ(copy.Count(), c.count) << c.clip.left << "," << c.clip.top << "," << c.clip.right;
    }
}

TEST(CEsMosaicArea, TakesTheAreasOfALoadedList)
{
    const std::vector<BYTE> block =
        WriteMosaicBlock({{0, {100, 200, 10, 20}}, {1, {500, 300, 30, 40}}, {0, {700, 500, 5, 5}}});
    CMosaicArea list;
    ASSERT_EQ(list.LoadFromMemory(block.data(), UINT(block.size())), MOSAIC_OK);

    CEsMosaicArea set;
    EXPECT_EQ(set.SetFromMosaicArea(&list, nullptr), MOSAIC_E_NOT_CREATED);
    ASSERT_EQ(set.Create(4, 800, 600), MOSAIC_OK);
    EXPECT_EQ(set.SetFromMosaicArea(nullptr, nullptr), MOSAIC_E_ARGUMENT);
    ASSERT_EQ(set.SetFromMosaicArea(&list, nullptr), MOSAIC_OK);
    EXPECT_EQ(Shapes(set), (std::vector<LONG>{0, 100, 200, 10, 20, 1, 500, 300, 30, 40, 0, 700, 500, 5, 5}));
    for (const EsMosaicAreaRecord& area : set)
        EXPECT_EQ(area.rotation, 0.0f);

    // The first area spans 90 to 110 and ends left of 400. The others start at 500 and 695 and
    // stay in their order, and they replace the three areas from the call before.
    const RECT right{400, 0, 800, 600};
    ASSERT_EQ(set.SetFromMosaicArea(&list, &right), MOSAIC_OK);
    EXPECT_EQ(Shapes(set), (std::vector<LONG>{1, 500, 300, 30, 40, 0, 700, 500, 5, 5}));
}

// Gives the tests a source with a rectangle between two centred areas. The target has the wider
// bounds of 2000 by 2000, so areas that leave the source's 800 by 600 can still be added.
class AppendMosaicAreasTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_source.Create(4, 800, 600), MOSAIC_OK);
        ASSERT_EQ(m_dest.Create(4, 2000, 2000), MOSAIC_OK);
        const EsMosaicAreaRecord areas[] = {Centred(10, 20, 4, 2, 0.25f), EsMosaicAreaRecord{1, 50, 50, 8, 8, 0.0f},
                                            Centred(300, 200, 6, 6)};
        for (const EsMosaicAreaRecord& area : areas)
            ASSERT_EQ(m_source.Add(&area), MOSAIC_OK);
    }

    CEsMosaicArea m_source;
    CEsMosaicArea m_dest;
};

TEST_F(AppendMosaicAreasTest, MovedCarriesOnlyCentredAreas)
{
    const EsMosaicAreaRecord first = Centred(1, 1, 1, 1);
    ASSERT_EQ(m_dest.Add(&first), MOSAIC_OK);
    // The area already in the target stays in front. (10, 20) moves to (110, 10) and (300, 200) to
    // (400, 190), while the rectangle between them is skipped.
    ASSERT_TRUE(AppendMovedMosaicAreas(&m_dest, &m_source, nullptr, 100, -10));
    EXPECT_EQ(Shapes(m_dest), (std::vector<LONG>{0, 1, 1, 1, 1, 0, 110, 10, 4, 2, 0, 400, 190, 6, 6}));

    // The clip tests the moved area.
    m_dest.Clear();
    // Moved, the first area spans 106 to 114 and lies inside. The third spans 394 to 406, past the
    // right edge of 200.
    const RECT left{0, 0, 200, 600};
    ASSERT_TRUE(AppendMovedMosaicAreas(&m_dest, &m_source, &left, 100, -10));
    EXPECT_EQ(Shapes(m_dest), (std::vector<LONG>{0, 110, 10, 4, 2}));

    ReportRecorder reports;
    CEsMosaicArea never;
    EXPECT_FALSE(AppendMovedMosaicAreas(&never, &m_source, nullptr, 0, 0));
    EXPECT_FALSE(AppendMovedMosaicAreas(nullptr, &m_source, nullptr, 0, 0));
    EXPECT_FALSE(AppendMovedMosaicAreas(&m_dest, nullptr, nullptr, 0, 0));
    EXPECT_GE(reports.Count("error"), 3u);
}

TEST_F(AppendMosaicAreasTest, TransformedScalesAndRotatesAboutThePivot)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    // About (10, 20) the first area stays put; the third lies (290, 180) away, scaled to
    // (580, 360) and turned a quarter to (-360, 580).
    ASSERT_TRUE(AppendTransformedMosaicAreas(&m_dest, &m_source, nullptr, 400, 50, 10.0f, 20.0f, 2.0f, 2.0f, quarter));
    // Pivot and offset are added back after the turn: (-360, 580) + (10, 20) + (400, 50) gives
    // (50, 650). The scale of 2 doubles the half sizes, 4 by 2 becoming 8 by 4.
    EXPECT_EQ(Shapes(m_dest), (std::vector<LONG>{0, 410, 70, 8, 4, 0, 50, 650, 12, 12}));
    ASSERT_EQ(m_dest.Count(), 2u);
    // The turn is added to the rotation the area already had.
    EXPECT_FLOAT_EQ(m_dest.begin()->rotation, quarter + 0.25f);

    // The pivot is truncated after the offset from it: (10 - 9.5) x 1 -> 0, + 9 = 9.
    // The half sizes follow the larger scale.
    m_dest.Clear();
    ASSERT_TRUE(
        AppendTransformedMosaicAreas(&m_dest, &m_source, nullptr, 0, 0, 9.5f, 19.5f, 1.0f, 3.0f, 0.0f));
    // For the third area x is 290.5, cut to 290, + 9 = 299, and y is 180.5 x 3 = 541.5, cut to
    // 541, + 19 = 560. The scale of 3 applies to both half sizes, so 6 by 6 becomes 18 by 18.
    EXPECT_EQ(Shapes(m_dest), (std::vector<LONG>{0, 9, 20, 12, 6, 0, 299, 560, 18, 18}));

    ReportRecorder reports;
    EXPECT_FALSE(AppendTransformedMosaicAreas(nullptr, &m_source, nullptr, 0, 0, 0, 0, 1, 1, 0));
    EXPECT_FALSE(AppendTransformedMosaicAreas(&m_dest, nullptr, nullptr, 0, 0, 0, 0, 1, 1, 0));
    EXPECT_EQ(reports.Count("error"), 2u);
}

}  // namespace
