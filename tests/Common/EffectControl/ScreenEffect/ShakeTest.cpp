/*
 * Drives screen shakes frame by frame through a task tree and checks both the offset a frame
 * reports and the pixels it leaves on the screen. A test that expects a running shake makes it
 * with TMakeShake into a slot and calls Arrive first; then it lets Run step the tree and collect
 * offsets, or takes single steps and compares Screen with the painted picture. The expected
 * numbers rest on frames of 33 ms, so another frame length would change the traces, the end frames
 * and the pixel offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/SaveControl/SystemInf.h"
#include "ScreenEffectTestTree.h"

namespace {

class ShakeTest : public ScreenEffectTreeTest {
protected:
    // The offsets after each frame while the shake runs, and the frame it ended in.
    struct Trace {
        std::vector<LONG> x;
        std::vector<LONG> y;
        // Stays 0 when the shake is still running after the frames allowed, which is what the
        // endless test looks for.
        int endFrame = 0;
    };
    Trace Run(CTaskInfo*& slot, int frames = 40)
    {
        Trace trace;
        // The callback sees the work after a frame that leaves the task running. The ending frame
        // adds no offset, so seven offsets go with an end in frame 8.
        trace.endFrame = RunUntilEnded<CTaskWork_Shake>(slot, frames, [&trace](const CTaskWork_Shake& work) {
            trace.x.push_back(work.OffsetX());
            trace.y.push_back(work.OffsetY());
        });
        return trace;
    }
};

TEST_F(ShakeTest, TriangleCrossingsArePulledBackOntoTheExtremes)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam param{10, 0, 200, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    const Trace trace = Run(slot);
    // A half swing lasts 100 ms and peaks at 50. At 33 ms the offset is 10 * 33 / 50 = 6; 66 ms
    // has crossed the peak and is set back to 50, giving 10; 83 ms gives 3. The swing then turns:
    // 116 and 149 ms give -3 and -9, 182 is set back to 150 for -10, 183 gives -3, and 216 ms is
    // past the second half swing, so the eighth frame ends it.
    EXPECT_EQ(trace.x, (std::vector<LONG>{6, 10, 3, -3, -9, -10, -3}));
    EXPECT_EQ(trace.endFrame, 8);
}

TEST_F(ShakeTest, SineSwingsUpFirst)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam param{0, 8, 200, 2, 1, 0};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    const Trace trace = Run(slot);
    ASSERT_EQ(trace.y.size(), 7u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(trace.y[i], 0) << i;
    // The second frame is the one set back onto the peak, so it shows the full amplitude of 8.
    // Screen y grows downward, hence a negative offset is a move up.
    EXPECT_EQ(trace.y[1], -8);
    for (size_t i = 3; i < 7; ++i)
        EXPECT_GT(trace.y[i], 0) << i;
}

TEST_F(ShakeTest, DecayScalesTheHalfSwingsTowardTheLast)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam param{1000, 0, 200, 4, 0, 1};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    const Trace trace = Run(slot);
    // The first half swing takes three frames, the others four; the extreme is the second frame of each.
    ASSERT_EQ(trace.x.size(), 15u);
    // With crossings set back, the frame times run 33, 50, 83, 116, 149, 150, 183 and so on. The
    // peaks at 50, 150, 250 and 350 ms therefore land on the indexes 1, 5, 9 and 13.
    const std::vector<LONG> extremes{trace.x[1], trace.x[5], trace.x[9], trace.x[13]};
    EXPECT_EQ(extremes, (std::vector<LONG>{1000, -500, 292, -133}));
    EXPECT_EQ(trace.endFrame, 16);
}

TEST_F(ShakeTest, EndlessShakeFinishesAfterSetRepeat)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam param{100, 0, 200, 0, 0, 1};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    // A repeat count of 0 means no limit, so 30 frames pass without an end although the decay flag
    // is set.
    Trace endless = Run(slot, 30);
    EXPECT_EQ(endless.endFrame, 0);
    CTaskWork_Shake* work = nullptr;
    ASSERT_EQ(GetTaskWorkAs(slot, &work), S_OK);
    // The count stays at 0 or 1 without a limit, so it tells the direction of the swing and not
    // how long the shake has run.
    EXPECT_LE(work->HalfSwingsDone(), 1u);
    // Without a limit there is no decay: every half swing reaches the amplitude.
    EXPECT_EQ(*std::max_element(endless.x.begin(), endless.x.end()), 100);
    EXPECT_EQ(*std::min_element(endless.x.begin(), endless.x.end()), -100);

    // Run on to the start of an odd half swing, then ask for two.
    for (DWORD previous = 1; previous != 0 || work->HalfSwingsDone() != 1;) {
        // The loop stops on a change from 0 to 1, not on any frame that reads 1. Starting previous
        // at 1 forces at least one step, and the swing is then caught in its first frame with the
        // peak still to come.
        previous = work->HalfSwingsDone();
        ASSERT_TRUE(Step());
        ASSERT_EQ(GetTaskWorkAs(slot, &work), S_OK);
    }
    ASSERT_EQ(TCtrlShake_SetRepeat(slot, 2), S_OK);
    const Trace last = Run(slot);
    // Setting a limit also brings the decay into force: the half swing under way now peaks at 29
    // instead of 100 and is the last one.
    EXPECT_EQ(*std::min_element(last.x.begin(), last.x.end()), -29);
    EXPECT_GT(last.endFrame, 0);
    EXPECT_LE(last.endFrame, 4);
}

TEST_F(ShakeTest, RefusalsLeaveNoTask)
{
    CTaskInfo* slot = nullptr;
    // The fifth field picks the wave. The other tests use 0 and 1; 2 is refused.
    const ShakeParam sawtooth{10, 10, 200, 2, 2, 0};
    EXPECT_EQ(TMakeShake(&slot, nullptr, &sawtooth, 5, 5, 0), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TMakeShake(&slot, nullptr, nullptr, 5, 5, 0), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
    Step();
    // The root linked to itself is an empty ring, so neither refused call has left a task in the
    // tree.
    EXPECT_EQ(Root()->Next(), Root());

    // The lookups of the control function.
    CTaskInfo* const other = MakeTask("other", 1, 1);
    // A live task of another work type and a null task fail differently: the first is a failed
    // cast, the second a bad argument.
    EXPECT_EQ(TCtrlShake_SetRepeat(other, 2), E_BAD_CAST);
    EXPECT_EQ(TCtrlShake_SetRepeat(nullptr, 2), E_INVALIDARG);
}

TEST_F(ShakeTest, ShortPeriodIsRaisedToTwoMilliseconds)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam param{10, 0, 1, 4, 0, 0};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    EXPECT_EQ(reports.Count("raised", REPORT_WARNING), 1u);
    // A half period of 1 ms: a crossing pulls each frame back to 0, so a half swing takes two frames.
    EXPECT_EQ(Run(slot).endFrame, 8);
}

class ShakePixelTest : public ScreenEffectPixelTest {
protected:
    void SetUp() override
    {
        ScreenEffectPixelTest::SetUp();
        // A fixed seed gives the same picture in each run. In noise, neighbouring pixels nearly
        // always differ, so a shift that is wrong by a single pixel shows up as a mass of
        // mismatches.
        std::mt19937 random(58);
        std::vector<DWORD> noise(kWidth * kHeight);
        for (DWORD& pixel : noise)
            pixel = random() & 0xFFFFFF;
        // The lambda holds its own copy of the noise, since the local vector is gone once SetUp
        // returns.
        Paint([noise](LONG x, LONG y) { return noise[y * kWidth + x]; });
    }

    // Where the screen differs from the picture moved by (dx, dy); the strip
    // the move uncovers keeps the unmoved picture.
    size_t Mismatches(const std::vector<DWORD>& screen, LONG dx, LONG dy) const
    {
        size_t wrong = 0;
        for (LONG y = 0; y < kHeight; ++y)
            for (LONG x = 0; x < kWidth; ++x) {
                // The source pixel (x - dx, y - dy) must lie on the screen, on both sides, so
                // negative offsets work too. For (6, 3) the pixel (2, 100) has no source and is
                // expected unmoved.
                const bool moved = x >= dx && y >= dy && x - dx < kWidth && y - dy < kHeight;
                wrong += At(screen, x, y) != (moved ? painted(x - dx, y - dy) : painted(x, y));
            }
        return wrong;
    }
};

TEST_F(ShakePixelTest, OneFrameIsTheCapturedScreenMovedByItsOffset)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam param{10, 5, 200, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    ASSERT_TRUE(Step());
    CTaskWork_Shake* work = nullptr;
    ASSERT_EQ(GetTaskWorkAs(slot, &work), S_OK);
    // 33 ms into a rise of 50 ms: 10 * 33 / 50 = 6 and 5 * 33 / 50 = 3, both cut to whole pixels.
    ASSERT_EQ(work->OffsetX(), 6);
    ASSERT_EQ(work->OffsetY(), 3);
    EXPECT_EQ(Mismatches(Screen(), 6, 3), 0u);

}

TEST_F(ShakePixelTest, HiddenWhileScreenEffectsAreOffButOnTime)
{
    const ShakeParam param{10, 0, 200, 2, 0, 0};
    CTaskInfo* slot = nullptr;
    g_SystemInf.SetScreenEffectEnabled(false);
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 1), S_OK);
    Arrive();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Mismatches(Screen(), 0, 0), 0u);
    int frame = 1;
    // The step above was frame 1. The end in frame 8 equals that of the visible shake with the
    // same period and count, and the bound of 20 stops the loop if the task never ends.
    while (Running(slot) && frame < 20) {
        ASSERT_TRUE(Step());
        ++frame;
    }
    EXPECT_EQ(frame, 8);
    // With screen effects on, the same flag hides nothing.
    g_SystemInf.SetScreenEffectEnabled(true);
    Step();
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 1), S_OK);
    Arrive();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Mismatches(Screen(), 6, 0), 0u);
}

TEST_F(ShakePixelTest, LaterEffectCapturesTheEarlierOnesOutput)
{
    CTaskInfo* first = nullptr;
    CTaskInfo* second = nullptr;
    const ShakeParam across{10, 0, 200, 2, 0, 0};
    const ShakeParam down{0, 10, 200, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&first, nullptr, &across, 5, 5, 0), S_OK);
    ASSERT_EQ(TMakeShake(&second, nullptr, &down, 5, 6, 0), S_OK);
    Arrive();
    ASSERT_TRUE(Step());
    const std::vector<DWORD> screen = Screen();
    size_t wrong = 0;
    // Both shakes are at offset 6 in this frame. Starting at 12 keeps the comparison clear of the
    // strips they uncover, where the picture is not simply moved by (6, 6).
    for (LONG y = 12; y < kHeight; ++y)
        for (LONG x = 12; x < kWidth; ++x)
            wrong += At(screen, x, y) != painted(x - 6, y - 6);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
