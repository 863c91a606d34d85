/*
 * Tests the 8-bit alpha plane: rows rounded up to an alignment, refused sizes, and filling and
 * clearing in both row orders. The pitch is negative for a bottom-up plane, and GetBits points to
 * the top row in either case.
 */
#include <gtest/gtest.h>

#include "Common/DirectGraphics/AlphaSurface.h"
#include "support/ReportRecorder.h"

namespace {

TEST(CAlphaSurface, RoundsRowsToTheAlignment)
{
    struct Case {
        UINT width, alignment;
        LONG pitch;
    };
    // A width of 10 rounds up to 12 at alignment 4 and to 16 at 8; alignments 0 and 1 leave it as
    // it is.
    for (const Case& c : {Case{10, 4, 12}, Case{10, 0, 10}, Case{10, 1, 10}, Case{10, 8, 16}, Case{16, 16, 16},
                          Case{1, 32, 32}}) {
        CAlphaSurface plane;
        ASSERT_TRUE(plane.Create(c.width, 2, c.alignment, false));
        EXPECT_EQ(plane.GetPitch(), c.pitch) << c.width << " by " << c.alignment;
        EXPECT_EQ(plane.GetWidth(), c.width);
        EXPECT_EQ(plane.GetHeight(), 2u);
    }
}

TEST(CAlphaSurface, RefusesBadSizesAndKeepsThePlane)
{
    ReportRecorder reports;
    CAlphaSurface plane;
    ASSERT_TRUE(plane.Create(10, 2, 4, false));
    BYTE* const bits = plane.GetBits();
    // Each refusal reports one error and leaves the existing plane alone.
    EXPECT_FALSE(plane.Create(10, 2, 6, false));
    EXPECT_FALSE(plane.Create(0, 2, 4, false));
    EXPECT_FALSE(plane.Create(10, 0, 4, false));
    EXPECT_EQ(reports.Count("error"), 3u);
    EXPECT_EQ(plane.GetBits(), bits);
    EXPECT_EQ(plane.GetPitch(), 12);

    plane.Release();
    EXPECT_EQ(plane.GetBits(), nullptr);
    EXPECT_EQ(plane.GetWidth(), 0u);
    EXPECT_EQ(plane.GetHeight(), 0u);
    EXPECT_EQ(plane.GetPitch(), 0);
    // Without a buffer both calls return false.
    EXPECT_FALSE(plane.Fill(1));
    EXPECT_FALSE(plane.Clear());
}

TEST(CAlphaSurface, FillsRowsAndClearsPaddingInEitherDirection)
{
    for (const bool bottomUp : {false, true}) {
        CAlphaSurface plane;
        ASSERT_TRUE(plane.Create(10, 3, 4, bottomUp));
        EXPECT_EQ(plane.GetPitch(), bottomUp ? -12 : 12);
        // The lowest address of the buffer, and the top row's place in it.
        BYTE* const start = bottomUp ? plane.GetBits() + 2 * plane.GetPitch() : plane.GetBits();
        EXPECT_EQ(plane.GetBits(), start + (bottomUp ? 24 : 0));
        // A non-zero pattern, so that any byte Clear misses is seen, padding included.
        std::fill_n(start, 36, BYTE(0xEE));
        ASSERT_TRUE(plane.Clear());
        EXPECT_EQ(std::count(start, start + 36, BYTE(0)), 36);
        ASSERT_TRUE(plane.Fill(7));
        // Each 12-byte row has 10 bytes of width, which take the 7, and 2 of padding, which keep
        // the 0 from Clear.
        for (size_t i = 0; i < 36; ++i)
            EXPECT_EQ(start[i], i % 12 < 10 ? 7 : 0) << (bottomUp ? "bottom-up " : "top-down ") << i;
        // Row 1 lies one pitch on from the top row.
        plane.GetBits()[plane.GetPitch()] = 9;
        // Both directions meet here: 0 + 12 top-down and 24 - 12 bottom-up.
        EXPECT_EQ(start[12], 9);
    }
}

}  // namespace
