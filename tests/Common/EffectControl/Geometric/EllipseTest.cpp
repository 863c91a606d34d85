/*
 * Checks a filled-disc routine on small 8-bit planes by comparing each result with a picture
 * written as text rows. Plane makes and clears a surface, FillEllipse draws into it, and Picture
 * turns the pixels into strings, so a failure shows the shape itself. The cases cover cutting at
 * the edges, where the centre is measured from, and the buffer of half-widths that CircleSpans
 * fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/EffectControl/Geometric/Ellipse.h"

namespace {

using Art = std::vector<std::string>;

// Rows from the top; '#' for 255, '.' for 0.
Art Picture(const CAlphaSurface& plane)
{
    Art art;
    for (UINT y = 0; y < plane.GetHeight(); ++y) {
        std::string row;
        // The cast keeps the product signed: multiplied by the unsigned y directly, a negative
        // pitch would turn into a huge offset.
        const BYTE* const bits = plane.GetBits() + ptrdiff_t(y) * plane.GetPitch();
        // A '?' stands for any value between 0 and 255, so a partly covered pixel fails the
        // comparison instead of passing as drawn or empty.
        for (UINT x = 0; x < plane.GetWidth(); ++x)
            row += bits[x] == 255 ? '#' : bits[x] == 0 ? '.' : '?';
        art.push_back(row);
    }
    return art;
}

// Returns the surface's address so that the call can stand inside FillEllipse's argument list. The
// clear matters because tests pass the same surface again and expect no trace of the earlier disc.
CAlphaSurface* Plane(CAlphaSurface& plane, UINT width, UINT height, bool bottomUp = false)
{
    EXPECT_TRUE(plane.Create(width, height, 4, bottomUp));
    plane.Clear();
    return &plane;
}

const Art kEmpty(6, "........");

TEST(FillEllipse, DrawsTheMidpointDiscCutAtEveryEdge)
{
    struct Case {
        const char* name;
        LONG cx, cy, radius;
        Art art;
    };
    // Radius 3 gives six rows, cy - 3 to cy + 2, of widths 3, 5, 7, 7, 5, 3. In "left" the centre
    // is at -2, so the half-width 3 reaches x = 1 and leaves two pixels, while the half-width 2
    // reaches only x = 0 and leaves none.
    const Case cases[] = {
        {"inside", 3, 3, 3, {"..###...", ".#####..", "#######.", "#######.", ".#####..", "..###..."}},
        {"negative radius", 3, 3, -3, {"..###...", ".#####..", "#######.", "#######.", ".#####..", "..###..."}},
        {"radius 2", 4, 3, 2, {"........", "...###..", "..#####.", "..#####.", "...###..", "........"}},
        {"radius 1 has no row", 3, 3, 1, kEmpty},
        {"radius 0", 3, 3, 0, kEmpty},
        {"top left", 0, 0, 3, {"####....", "###.....", "##......", "........", "........", "........"}},
        {"bottom right", 7, 5, 3, {"........", "........", "......##", ".....###", "....####", "....####"}},
        {"below", 3, 8, 3, {"........", "........", "........", "........", "........", "..###..."}},
        // A span cut to one pixel is not drawn.
        {"left", -2, 3, 3, {"........", "........", "##......", "##......", "........", "........"}},
        {"wholly outside", 20, 3, 3, kEmpty},
    };
    for (const bool bottomUp : {false, true}) {
        for (const Case& c : cases) {
            CAlphaSurface plane;
            RECT area{};
            ASSERT_TRUE(FillEllipse(nullptr, &area, Plane(plane, 8, 6, bottomUp), nullptr, c.cx, c.cy, c.radius, 255,
                                    nullptr));
            EXPECT_EQ(Picture(plane), c.art) << c.name << (bottomUp ? ", bottom-up" : "");
            // The area is the drawable rectangle, not the disc's bounds: it stays 8 by 6 even for
            // a disc wholly outside.
            EXPECT_EQ(area.right - area.left, 8);
            EXPECT_EQ(area.bottom - area.top, 6);
        }
    }
}

TEST(FillEllipse, MeasuresTheCentreFromTheClippedAreaOrTheSecondPlane)
{
    CAlphaSurface plane;
    RECT area{};
    const RECT clip{2, 1, 6, 5};
    // The centre (1, 1) counts from the clip's corner (2, 1), so it lies at (3, 2) on the plane.
    ASSERT_TRUE(FillEllipse(nullptr, &area, Plane(plane, 8, 6), &clip, 1, 1, 3, 255, nullptr));
    EXPECT_EQ(Picture(plane), (Art{"........", "..####..", "..####..", "..####..", "..###...", "........"}));
    EXPECT_EQ((std::vector<LONG>{area.left, area.top, area.right, area.bottom}), (std::vector<LONG>{2, 1, 6, 5}));

    // A clip outside the plane leaves an empty area: nothing is drawn.
    const RECT away{10, 0, 20, 6};
    ASSERT_TRUE(FillEllipse(nullptr, &area, Plane(plane, 8, 6), &away, 3, 3, 3, 255, nullptr));
    EXPECT_EQ(Picture(plane), kEmpty);

    // With a second plane the disc goes there, from its own origin, cut to both planes.
    CAlphaSurface second;
    Plane(second, 4, 3);
    ASSERT_TRUE(FillEllipse(&second, &area, Plane(plane, 8, 6), nullptr, 1, 1, 2, 255, nullptr));
    EXPECT_EQ(Picture(plane), kEmpty);
    EXPECT_EQ(Picture(second), (Art{"####", "####", "###."}));
    EXPECT_EQ((std::vector<LONG>{area.left, area.top, area.right, area.bottom}), (std::vector<LONG>{0, 0, 4, 3}));

    // The plane as its own second plane counts as none.
    ASSERT_TRUE(FillEllipse(&plane, nullptr, &plane, nullptr, 4, 3, 2, 255, nullptr));
    EXPECT_EQ(Picture(plane), (Art{"........", "...###..", "..#####.", "..#####.", "...###..", "........"}));

    EXPECT_FALSE(FillEllipse(&second, nullptr, nullptr, nullptr, 1, 1, 2, 255, nullptr));
}

TEST(FillEllipse, UsesTheCallersSpansBuffer)
{
    CAlphaSurface plane;
    // The -7 marks show that all radius + 1 entries are written, here for the magnitude of a
    // negative radius.
    LONG spans[4] = {-7, -7, -7, -7};
    ASSERT_TRUE(FillEllipse(nullptr, nullptr, Plane(plane, 8, 6), nullptr, 3, 3, -3, 255, spans));
    EXPECT_EQ((std::vector<LONG>(spans, spans + 4)), (std::vector<LONG>{3, 3, 2, 1}));
    EXPECT_EQ(Picture(plane)[2], "#######.");

    LONG fresh[3] = {};
    EXPECT_EQ(CircleSpans(2, fresh), 2);
    EXPECT_EQ((std::vector<LONG>(fresh, fresh + 3)), (std::vector<LONG>{2, 2, 1}));
}

}  // namespace
