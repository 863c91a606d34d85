/*
 * Tests an effect that lays enlarged, fading copies of the screen over it and adds a colour
 * overlay, both swelling to half time. The tree tests read the ranges and the envelope from the
 * running work, while the pixel tests compare whole frames with values computed from a painted
 * ramp. Timing is shared by them: the first frame after Arrive only enters the pulse, and later
 * frames count 33 ms each, so a duration of 66 is at its peak in the second frame and over in the
 * third.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Common/EffectControl/ScreenEffect/Surprise.h"
#include "ScreenEffectTestTree.h"

namespace {

class SurpriseTest : public ScreenEffectTreeTest {};

// The largest difference of the red, green and blue bytes.
int ChannelDifference(DWORD a, DWORD b)
{
    int worst = 0;
    // Shifts 0, 8 and 16 visit blue, green and red; the top byte is ignored. The casts to int come
    // before the subtraction because a DWORD difference would wrap instead of going negative. For
    // 0x102030 and 0x112830 the result is 8.
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

TEST_F(SurpriseTest, DurationAndCopiesAreBroughtIntoRange)
{
    // The total is held within 1 to 32767 and the copies are the extra ones, at most 16, plus one.
    // 0x80000000 must be clamped as an unsigned value, and 0xFFFFFFFF must be limited before the
    // one is added, or it would wrap to 0. An endFrame of 0 means still running after five frames.
    struct Case {
        DWORD duration;
        DWORD extraCopies;
        DWORD total;
        DWORD copies;
        int endFrame;
    } const cases[] = {
        {0, 40, 1, 17, 2},
        {66, 0, 66, 1, 3},
        {40000, 16, 32767, 17, 0},
        {0x80000000, 0xFFFFFFFF, 32767, 17, 0},
    };
    for (const Case& c : cases) {
        CTaskInfo* slot = nullptr;
        ASSERT_EQ(TMakeSurprise(&slot, nullptr, 5, 5, c.duration, 0.1f, 0.1f, 200, 0, c.extraCopies, 0, 0, 0), S_OK);
        Arrive();
        CTaskWork_Surprise* work = nullptr;
        ASSERT_EQ(GetTaskWorkAs(slot, &work), S_OK);
        EXPECT_EQ(work->TotalTime(), c.total) << c.duration;
        EXPECT_EQ(work->CopyCount(), c.copies) << c.extraCopies;
        // A total of 1 ms is used up by the first counted frame, frame 2. A total of 66 stands at
        // 33 ms in frame 2 and ends in frame 3.
        EXPECT_EQ(RunUntilEnded<CTaskWork_Surprise>(slot, 5), c.endFrame) << c.duration;
        EndTask(slot);
        Step();
    }
}

TEST_F(SurpriseTest, EnvelopePeaksAtHalfTime)
{
    CTaskInfo* slot = nullptr;
    ASSERT_EQ(TMakeSurprise(&slot, nullptr, 5, 5, 66, 0.5f, 0.25f, 200, 0, 3, 0, 255, 0), S_OK);
    Arrive();
    std::vector<DWORD> amounts;
    std::vector<float> stepsX;
    std::vector<float> stepsY;
    // Two frames are recorded, as the third ends the task before the callback is reached.
    EXPECT_EQ(RunUntilEnded<CTaskWork_Surprise>(slot, 5,
                                                [&](const CTaskWork_Surprise& work) {
                                                    amounts.push_back(work.CurrentAmount());
                                                    stepsX.push_back(work.StepX());
                                                    stepsY.push_back(work.StepY());
                                                }),
              3);
    // The first frame only moves on to the pulse.
    EXPECT_EQ(amounts, (std::vector<DWORD>{0, 200}));
    // At 33 of 66 ms the pulse is whole, so the steps equal the 0.5 and 0.25 passed in, just as
    // the amount equals 200.
    EXPECT_EQ(stepsX, (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(stepsY, (std::vector<float>{0.0f, 0.25f}));
}

class SurprisePixelTest : public ScreenEffectPixelTest {
protected:
    // A ramp of one step a pixel in red across and green down inside a window
    // about the centre, where the copies sample only inside the window.
    static constexpr LONG kLeft = 272;
    // The window is 256 pixels wide and starts 128 before the centre (400, 300), so red and green
    // run from 0 to 255 across it without repeating.
    static constexpr LONG kTop = 172;
    static constexpr LONG kSide = 256;

    void SetUp() override
    {
        ScreenEffectPixelTest::SetUp();
        Paint([](LONG x, LONG y) {
            // Outside the window the ramp stays flat at 0 or 255. Inside, it is linear, so a
            // sample between two pixels has an exact expected value.
            const DWORD red = static_cast<DWORD>(std::clamp<LONG>(x - kLeft, 0, 255));
            const DWORD green = static_cast<DWORD>(std::clamp<LONG>(y - kTop, 0, 255));
            return red << 16 | green << 8 | 0x40;
        });
    }
};

TEST_F(SurprisePixelTest, CopiesAtTheStartChangeNothingUnderNormalAndBrightenUnderAdd)
{
    for (const DWORD blend : {0u, 1u}) {
        CTaskInfo* slot = nullptr;
        ASSERT_EQ(TMakeSurprise(&slot, nullptr, 5, 5, 1000, 0.2f, 0.2f, 128, blend, 2, 0, 0, 0), S_OK);
        Arrive();
        ASSERT_TRUE(Step());
        const std::vector<DWORD> screen = Screen();
        const DWORD pixel = At(screen, 300, 200);
        // At the start the steps are 0 and the copies lie exactly on the picture. Blending a
        // colour over itself changes it by no more than rounding, which the limit of 1 allows.
        if (blend == 0) {
            int worst = 0;
            for (LONG y = 0; y < kHeight; ++y)
                for (LONG x = 0; x < kWidth; ++x)
                    worst = std::max(worst, ChannelDifference(At(screen, x, y), painted(x, y)));
            EXPECT_LE(worst, 1);
        } else {
            // Two copies at alphas 86 and 43 add to the picture's blue 0x40.
            EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x40 + 0x40 * 86 / 255 + 0x40 * 43 / 255, 2);
        }
        // Ended and stepped away before the other blend is tried, so the two effects never share a
        // screen.
        EndTask(slot);
        Step();
    }
}

TEST_F(SurprisePixelTest, HalfTimeFrameIsTheStackOfCopiesAndTheOverlay)
{
    CTaskInfo* slot = nullptr;
    const float step = 0.05f;
    // Three copies of alphas 170, 85 and 0 at scales 1.05, 1.10 and 1.15.
    ASSERT_EQ(TMakeSurprise(&slot, nullptr, 5, 5, 66, step, step, 255, 0, 2, 0, 0, 0), S_OK);
    // Made, moved on to the pulse, then half time.
    Arrive();
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    const std::vector<DWORD> screen = Screen();

    // A copy at scale s shows at pixel p the ramp at c + (p + 0.5 - c) / s - 0.5.
    const auto ramp = [](double p, double centre, double origin, double scale) {
        // At x = 500 and scale 1.05 this gives 100.5 / 1.05 + 400 - 0.5 - 272, about 223.2,
        // against 228 in the unmoved picture. The halves convert between pixel indexes and pixel
        // centres.
        return (p + 0.5 - centre) / scale + centre - 0.5 - origin;
    };
    int worst = 0;
    // Scales above 1 sample nearer the centre, so points inside the window stay on the linear part
    // of the ramp.
    for (LONG y = kTop + 8; y < kTop + kSide - 8; y += 3)
        for (LONG x = kLeft + 8; x < kLeft + kSide - 8; x += 3) {
            double red = x - kLeft;
            double green = y - kTop;
            for (int i = 1; i <= 3; ++i) {
                // Copy i keeps 255 - 255 * i / 3, and the last one comes out at 0 and changes
                // nothing. At x = 500 red goes from 228 to about 224.8 after the first copy and
                // 222.8 after the second. The loop must run in drawing order, since a copy covers
                // part of what lies below it.
                const double alpha = (255 - 255 * i / 3) / 255.0;
                const double scale = 1.0 + i * step;
                red = ramp(x, 400, kLeft, scale) * alpha + red * (1 - alpha);
                green = ramp(y, 300, kTop, scale) * alpha + green * (1 - alpha);
            }
            const DWORD pixel = At(screen, x, y);
            worst = std::max(worst, std::abs(static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>(std::lround(red))));
            worst = std::max(worst, std::abs(static_cast<int>((pixel >> 8) & 0xFF) - static_cast<int>(std::lround(green))));
        }
    EXPECT_LE(worst, 1);
}

TEST_F(SurprisePixelTest, OverlayAtHalfTimeTakesTheAmount)
{
    CTaskInfo* slot = nullptr;
    // Steps of 0 and no extra copies leave the picture as painted, so the overlay is the one
    // visible change.
    ASSERT_EQ(TMakeSurprise(&slot, nullptr, 5, 5, 66, 0.0f, 0.0f, 200, 0, 0, RGB(255, 255, 255), 255, 0), S_OK);
    // Made, moved on to the pulse, then half time.
    Arrive();
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    // White at 200 over the picture's blue 0x40.
    EXPECT_NEAR(static_cast<int>(At(Screen(), 100, 100) & 0xFF), 255 * 200 / 255 + 0x40 * 55 / 255, 1);
}

}  // namespace
