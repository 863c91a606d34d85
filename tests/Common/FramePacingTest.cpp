/*
 * Checks the sleep at a frame's end against a table of cases: the rest of the interval, with 4 ms
 * as the least.
 */
#include <gtest/gtest.h>

#include "Common/FramePacing.h"

namespace {

struct PacingCase {
    const char* name;
    FramePacing pacing;
    DWORD sleep;
};

TEST(FramePacingTest, SleepFollowsTheIntervalUnlessLate)
{
    // The flags in order are skip mode, fast-forward, vertical sync, discarded step and loading.
    // At 31 of 33 ms the 2 ms left become 4. Loading raises a 16 ms interval to 33 and still heeds
    // vertical sync.
    const PacingCase cases[] = {
        {"on time", {10, 33, false, false, false, false, false}, 23},
        {"nearly late", {31, 33, false, false, false, false, false}, 4},
        {"late", {40, 33, false, false, false, false, false}, 4},
        {"exactly the interval", {33, 33, false, false, false, false, false}, 4},
        {"vertical sync", {0, 33, false, false, true, false, false}, 4},
        {"fast-forward held", {0, 33, false, true, false, false, false}, 4},
        {"skip mode", {0, 33, true, false, false, false, false}, 4},
        {"discarded step", {0, 33, false, false, false, true, false}, 4},
        {"loading ignores skip mode", {10, 33, true, true, false, true, true}, 23},
        {"loading keeps vertical sync", {10, 33, false, false, true, false, true}, 4},
        {"loading interval at least 33", {0, 16, false, false, false, false, true}, 33},
        {"shorter interval", {0, 16, false, false, false, false, false}, 16},
    };
    for (const PacingCase& c : cases)
        EXPECT_EQ(GetFrameSleepTime(c.pacing), c.sleep) << c.name;
}

}  // namespace
