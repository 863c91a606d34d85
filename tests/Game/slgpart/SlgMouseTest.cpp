/*
 * Checks how successive mouse samples become clicks, double clicks and drags. Each Update call
 * feeds one sample with a position, button bits and a time in milliseconds, and the tracker
 * compares it with what it kept from earlier ones. The samples therefore have to come in order of
 * time, and each case uses a fresh tracker.
 */
#include "Game/slgpart/SlgMouse.h"

#include <gtest/gtest.h>

namespace {

// The desktop defaults: a 4x4 drag and double-click rectangle, 500 ms.
SlgMouseInput Press(LONG x, LONG y, DWORD now) { return {x, y, SLG_MOUSE_LEFT, SLG_MOUSE_LEFT, 0, now}; }
SlgMouseInput Hold(LONG x, LONG y, DWORD now) { return {x, y, 0, SLG_MOUSE_LEFT, 0, now}; }
SlgMouseInput Release(LONG x, LONG y, DWORD now) { return {x, y, 0, 0, SLG_MOUSE_LEFT, now}; }

TEST(SlgMouseTest, APressReleasedWithinTheDragRectangleIsAClickAndNoDrag)
{
    CWork_SlgMouse mouse;
    mouse.Update(Press(100, 100, 1000));
    mouse.Update(Hold(103, 97, 1016));
    mouse.Update(Release(104, 104, 1032));
    EXPECT_FALSE(mouse.IsLeftDrag());
    // Starts at 9 so that the zeros must have been written by GetDrag. The second pointer may be
    // null.
    POINT delta{9, 9};
    mouse.GetDrag(&delta, nullptr);
    EXPECT_EQ(delta.x, 0);
    EXPECT_EQ(delta.y, 0);
    // The click counts: a second one close by and in time is a double click.
    mouse.Update(Press(104, 104, 1200));
    mouse.Update(Release(105, 104, 1216));
    EXPECT_TRUE(mouse.IsLeftDoubleClick());
}

TEST(SlgMouseTest, AMovePastTheRectangleStartsADragFromWhereItLeft)
{
    CWork_SlgMouse mouse;
    mouse.Update(Press(100, 100, 1000));
    // Four pixels from the press still count as a click; five start the drag, and its origin is
    // this point, not the press.
    mouse.Update(Hold(105, 100, 1016));
    EXPECT_TRUE(mouse.IsLeftDrag());
    mouse.Update(Hold(115, 90, 1032));
    mouse.Update(Hold(120, 92, 1048));
    POINT delta{};
    POINT previous{};
    mouse.GetDrag(&delta, &previous);
    // Measured from (105, 100): the current point (120, 92) gives 15 and -8, the one before it
    // (115, 90) gives 10 and -10.
    EXPECT_EQ(delta.x, 15);
    EXPECT_EQ(delta.y, -8);
    EXPECT_EQ(previous.x, 10);
    EXPECT_EQ(previous.y, -10);
    mouse.Update(Release(120, 92, 1064));
    mouse.Update(SlgMouseInput{120, 92, 0, 0, 0, 1080});
    EXPECT_FALSE(mouse.IsLeftDrag());
}

TEST(SlgMouseTest, ASecondClickInTimeButAwayOrLateIsNoDoubleClick)
{
    const struct {
        LONG x;
        DWORD time;
        bool doubleClick;
    } cases[] = {{101, 1300, true}, {103, 1300, false}, {101, 1501, false}};
    for (const auto& c : cases) {
        CWork_SlgMouse mouse;
        mouse.Update(Press(100, 100, 990));
        mouse.Update(Release(100, 100, 1000));
        mouse.Update(Press(c.x, 100, c.time - 10));
        mouse.Update(Release(c.x, 100, c.time));
        EXPECT_EQ(mouse.IsLeftDoubleClick(), c.doubleClick) << c.x << " " << c.time;
    }
}

}  // namespace
