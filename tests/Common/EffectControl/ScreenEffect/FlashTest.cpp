/*
 * Tests the full-screen flash, which rises to a peak alpha, holds it, falls again and may repeat.
 * The tree tests need no device: they read the current alpha from the task's work after each 33 ms
 * frame. The pixel tests draw the flash over a painted picture and read the screen back to check
 * peak and blend.
 */
#include <gtest/gtest.h>

#include "Common/EffectControl/ScreenEffect/Flash.h"
#include "ScreenEffectTestTree.h"

namespace {

class FlashTest : public ScreenEffectTreeTest {};

TEST_F(FlashTest, PhasesOverFramesOfThirtyThreeMilliseconds)
{
    struct Case {
        const char* what;
        DWORD rise, hold, fall, repeat;
        std::vector<DWORD> alphas;  // after each frame while the task runs
        int endFrame;
    } const cases[] = {
        {"rise and fall", 100, 0, 100, 1, {66, 132, 198, 200, 200, 134, 68, 2, 0}, 10},
        {"no phase at all: the peak once", 0, 0, 0, 1, {200}, 2},
        // From the second cycle on the last phase moves on in the frame it reaches its end.
        {"three cycles", 66, 0, 33, 3, {100, 200, 200, 0, 0, 100, 200, 200, 0, 100, 200, 200}, 13},
        {"a hold only", 0, 50, 0, 1, {200, 200}, 3},
    };
    for (const Case& c : cases) {
        CTaskInfo* slot = nullptr;
        ASSERT_EQ(TMakeFlash(&slot, nullptr, RGB(255, 255, 255), 200, 1, c.rise, c.hold, c.fall, c.repeat, 5, 5),
                  S_OK)
            << c.what;
        Arrive();
        std::vector<DWORD> alphas;
        const int end = RunUntilEnded<CTaskWork_Flash>(
            slot, 20, [&alphas](const CTaskWork_Flash& work) { alphas.push_back(work.CurrentAlpha()); });
        EXPECT_EQ(alphas, c.alphas) << c.what;
        EXPECT_EQ(end, c.endFrame) << c.what;
        // The slot is checked one frame after the end, when the ended task has been removed.
        Step();
        EXPECT_EQ(slot, nullptr) << c.what;
    }
    // Without a device every scene fails to begin: the frames are skipped, never fatal.
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(FlashTest, RepeatCountZeroIsRefusedBeforeAnythingIsMade)
{
    CTaskInfo* slot = nullptr;
    EXPECT_EQ(TMakeFlash(&slot, nullptr, 0, 255, 0, 10, 10, 10, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(reports.Count("error"), 1u);
}

class FlashPixelTest : public ScreenEffectPixelTest {};

TEST_F(FlashPixelTest, PeakAboveOpaqueDrawsOpaqueThroughTheBlend)
{
    Paint([](LONG x, LONG) { return static_cast<DWORD>(x % 200) * 0x010101; });
    struct Case {
        DWORD peak;
        DWORD blend;
        // RGB keeps red in its low byte while the screen is read as 0xRRGGBB, so the channels
        // change places. At alpha 128 white over 0x0A gives 128 + 10 * 127 / 255, about 133 or
        // 0x85; blend 1 adds, 0x0A + 0x10 = 0x1A.
        DWORD colour;
        DWORD expected;  // at pixel (10, 0), where the picture is 0x0A0A0A
    } const cases[] = {
        {300, 0, RGB(0x20, 0x40, 0x80), 0x204080},
        {0x10080, 0, RGB(0xFF, 0xFF, 0xFF), 0x858585},  // the low 16 bits: 128
        {255, 1, RGB(0x10, 0x20, 0x30), 0x1A2A3A},
    };
    for (const Case& c : cases) {
        CTaskInfo* slot = nullptr;
        // No rise and a hold of 100 ms put the first moved frame at the peak.
        ASSERT_EQ(TMakeFlash(&slot, nullptr, c.colour, c.peak, c.blend, 0, 100, 0, 1, 5, 5), S_OK);
        Arrive();
        ASSERT_TRUE(Step());
        const DWORD pixel = At(Screen(), 10, 0);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 1)
                << std::hex << c.peak << " blend " << c.blend;
        EndTask(slot);
        Step();
    }
}

}  // namespace
