/*
 * Feeds wheel messages and frame ends to the shared wheel state and checks the notch count read
 * back. OnMouseWheel sets the count; EndWheelFrame clears it and ages the part of a notch still
 * carried. The fixture resets this state around each test.
 */
#include <gtest/gtest.h>

#include "Common/MouseWheel.h"
#include "Platform/Window/Message.h"

namespace {

WPARAM Delta(int delta)
{
    // A wheel message carries its delta as a signed high word, so -130 travels as 0xFF7E.
    return MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta)));
}

class MouseWheelTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        SetWheelStep(WHEEL_DELTA);
        SetWheelCarryTimeout(1000);
        EndWheelFrame(1000);
    }
    // Frames of 33 ms without wheel messages.
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            EndWheelFrame(33);
    }
};

TEST_F(MouseWheelTest, NotchesOfTheFrameAndTheirSign)
{
    OnMouseWheel(Delta(240));
    EXPECT_EQ(GetWheelNotches(), 2);
    EndWheelFrame(33);
    EXPECT_EQ(GetWheelNotches(), 0);
    OnMouseWheel(Delta(-130));
    EXPECT_EQ(GetWheelNotches(), -1);
    OnMouseWheel(Delta(-110));  // -10 carried, then -120
    EXPECT_EQ(GetWheelNotches(), -1);
}

TEST_F(MouseWheelTest, SecondMessageOfAFrameReplacesTheCount)
{
    OnMouseWheel(Delta(120));
    OnMouseWheel(Delta(120));
    EXPECT_EQ(GetWheelNotches(), 1);
}

TEST_F(MouseWheelTest, PartOfANotchIsCarriedForOneSecondOfFrames)
{
    OnMouseWheel(Delta(60));
    EXPECT_EQ(GetWheelNotches(), 0);
    Frames(20);  // 660 ms
    OnMouseWheel(Delta(60));
    EXPECT_EQ(GetWheelNotches(), 1);

    EndWheelFrame(33);
    OnMouseWheel(Delta(60));
    // These 46 frames outlast the 1000 ms timeout, so the first 60 is dropped and the second alone
    // makes no notch.
    Frames(46);  // 1518 ms
    OnMouseWheel(Delta(60));
    EXPECT_EQ(GetWheelNotches(), 0);
}

TEST_F(MouseWheelTest, StepFromTheSettings)
{
    SetWheelStep(3 * WHEEL_DELTA);
    OnMouseWheel(Delta(720));
    EXPECT_EQ(GetWheelNotches(), 2);
    EXPECT_GE(GetWheelScrollLines(), 1u);
}

}  // namespace
