#include <gtest/gtest.h>

#include <vector>

#include "Common/KeepAlive.h"

namespace {

constexpr DWORD kButton = 0x80;

// The frames (33 ms each) in which the keep-alive fired while the action was held.
std::vector<int> PulsesWhileHeld(CKeepAlive& keepAlive, int frames, bool inFront = true)
{
    std::vector<int> pulses;
    for (int i = 0; i < frames; ++i)
        if (keepAlive.Step(33, inFront, kButton, i == 0 ? kButton : 0))
            pulses.push_back(i);
    return pulses;
}

TEST(KeepAliveTest, HeldInFrontPulsesOnceASecondAndAtOnceOnANewPress)
{
    CKeepAlive keepAlive;
    EXPECT_EQ(PulsesWhileHeld(keepAlive, 70), (std::vector<int>{0, 31, 62}));
    // A new press does not wait for the count-down.
    EXPECT_TRUE(keepAlive.Step(33, true, kButton, kButton));
    EXPECT_FALSE(keepAlive.Step(33, true, kButton, 0));
}

TEST(KeepAliveTest, NothingHeldOrInTheBackNeverPulsesAndStartsAfresh)
{
    CKeepAlive keepAlive;
    EXPECT_TRUE(PulsesWhileHeld(keepAlive, 40, false).empty());
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(keepAlive.Step(33, true, 0, 0));
    // The count-down rests at 0, so holding again pulses in its first frame.
    EXPECT_TRUE(keepAlive.Step(33, true, kButton, 0));
}

}  // namespace
