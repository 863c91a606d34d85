#include <gtest/gtest.h>

#include "Lib/app/MosaicAreaEs.h"

namespace {

TEST(CEsMosaicArea, AddsWithinBoundsAndCopiesWithinTheClip)
{
    CEsMosaicArea set;
    const EsMosaicAreaRecord inside{0, 100, 100, 10};
    EXPECT_EQ(set.Add(&inside), 11);
    EXPECT_EQ(set.Create(2, -1, 600), 3);
    ASSERT_EQ(set.Create(2, 800, 600), 0);
    EXPECT_EQ(set.Add(nullptr), 3);

    // Wholly outside the 800x600 bounds: dropped without an error.
    const EsMosaicAreaRecord outside[] = {{0, -10, 50, 10}, {0, 811, 50, 10}, {0, 50, -10, 10}, {0, 50, 611, 10}};
    for (const EsMosaicAreaRecord& area : outside)
        EXPECT_EQ(set.Add(&area), 0);
    const EsMosaicAreaRecord edge{1, 805, 300, 10};
    EXPECT_EQ(set.Add(&inside), 0);
    EXPECT_EQ(set.Add(&edge), 0);
    ASSERT_EQ(set.Areas().size(), 2u);
    EXPECT_EQ(set.Areas()[1].kind, 1);

    CEsMosaicArea copy;
    EXPECT_EQ(copy.CopyFrom(&set, nullptr), 11);
    ASSERT_EQ(copy.Create(100, 800, 600), 0);
    EXPECT_EQ(copy.CopyFrom(&copy, nullptr), 3);
    EXPECT_EQ(copy.CopyFrom(nullptr, nullptr), 3);
    EXPECT_EQ(copy.CopyFrom(&set, nullptr), 0);
    EXPECT_EQ(copy.Areas().size(), 2u);
    const RECT left{0, 0, 400, 600};
    EXPECT_EQ(copy.CopyFrom(&set, &left), 0);
    ASSERT_EQ(copy.Areas().size(), 1u);
    EXPECT_EQ(copy.Areas()[0].x, 100);

    CEsMosaicArea never;
    EXPECT_EQ(copy.CopyFrom(&never, nullptr), 11);
    set.Clear();
    EXPECT_TRUE(set.Areas().empty());
    EXPECT_EQ(set.Add(&inside), 0);
}

}  // namespace
