/*
 * Covers a vibration that walks a closed path of target points in 16.16 fixed point, with a pulse
 * of scale and rotation on top and a fade at the end. The first tests call Setup and Step on a
 * bare work object and check phases and targets to the last bit. The later ones run the task in a
 * tree, where they check the fade after TCtrlVibrateB_End, the moved and scaled pixels, and the
 * hidden mode. A frame of 33 ms is 2162 units of a second, from which the expected phases and
 * fades follow.
 */
#include "Common/EffectControl/ScreenEffect/Vibrate.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/SaveControl/SystemInf.h"
#include "ScreenEffectTestTree.h"

namespace {

// One in 16.16 fixed point: the upper half holds whole units and the lower half the fraction.
constexpr DWORD kOne = 0x10000;

// Takes whole pixels and whole steps a second and shifts them into fixed point. Fades, scale and
// rotation stay 0 unless a test sets them.
VibrateParam Param(DWORD amplitude, DWORD speed, DWORD steadyTime, LONG steps)
{
    VibrateParam param{};
    param.amplitudeX = amplitude * kOne;
    param.amplitudeY = amplitude * kOne;
    param.speed = speed * kOne;
    param.steadyTime = steadyTime;
    param.stepCount = steps;
    return param;
}

TEST(VibrateB, TheRecordIsEndlessInBothFieldsOrInNeither)
{
    // A steady time of 0 or an endless step count makes both fields endless, whatever the other
    // one says. Finite pairs keep their values, except that the time is capped at 0xFFFFF.
    const struct {
        DWORD steadyTime;
        LONG steps;
        DWORD madeTime;
        LONG madeSteps;
    } cases[] = {
        {0, 5, 0, VIBRATE_ENDLESS},
        {1000, VIBRATE_ENDLESS, 0, VIBRATE_ENDLESS},
        {0x200000, 3, 0xFFFFF, 3},
        {500, 2, 500, 2},
    };
    for (const auto& c : cases) {
        CTaskWork_VibrateB work;
        work.Setup(Param(10, 1, c.steadyTime, c.steps), nullptr, false);
        EXPECT_EQ(work.Param().steadyTime, c.madeTime) << c.steadyTime;
        EXPECT_EQ(work.Param().stepCount, c.madeSteps) << c.steadyTime;
    }
}

TEST(VibrateB, FixedPointStepsWalkThePath)
{
    // 33 * 65536 / 1000 is 2162.688, and the fraction is cut off.
    EXPECT_EQ(CTaskWork_VibrateB::Seconds(33), 2162u);
    // Odd vertical amplitudes head first for half a pixel down.
    CTaskWork_VibrateB odd;
    odd.Setup(Param(11, 1, 0, 0), nullptr, false);
    EXPECT_EQ(odd.Target().x, 0);
    EXPECT_EQ(odd.Target().y, 0x8000);

    // Speed 60: 1.98 steps a frame, so every frame wraps (the overshoot is dropped).
    CTaskWork_VibrateB fast;
    fast.Setup(Param(10, 60, 0, 0), nullptr, false);
    std::vector<POINT> targets;
    for (int i = 0; i < 8; ++i) {
        // The phase advances by 60 * 2162 = 129720, which is past 65536. The next point is taken
        // and the phase restarts at 0, never skipping a point.
        fast.Step(2162);
        EXPECT_EQ(fast.Phase(), 0u);
        targets.push_back(fast.Target());
    }
    const LONG one = static_cast<LONG>(kOne);
    // Targets are fractions of the amplitude. There are seven points, so the eighth entry is the
    // first again.
    const std::vector<std::pair<LONG, LONG>> path = {{one, 3 * one / 4}, {0, one / 2},       {one / 4, 0},
                                                     {-one / 2, -one / 2}, {one / 4, -one / 4}, {0, 0},
                                                     {-one, one / 2},      {one, 3 * one / 4}};
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(targets[i].x, path[i].first) << i;
        EXPECT_EQ(targets[i].y, path[i].second) << i;
    }

    // Speed 30: one step and then most of the next toward point 1 (1.0, 0.75).
    VibrateParam param = Param(10, 30, 0, 0);
    // Half a unit of extra width, while scaleY is left at 0; the checks below thus see one axis
    // pulse and the other stay at kOne.
    param.scaleX = kOne / 2;
    param.rotation = kOne;
    CTaskWork_VibrateB slow;
    slow.Setup(param, nullptr, false);
    slow.Step(2162);  // phase 64860
    slow.Step(2162);  // wraps
    slow.Step(2162);
    EXPECT_EQ(slow.PathIndex(), 1u);
    // 30 * 2162 = 64860 is just short of a whole step. The second call wraps to point 1 with phase
    // 0 and the third brings the phase to 64860 again.
    EXPECT_EQ(slow.Phase(), 64860u);
    EXPECT_EQ(slow.OffsetX(), 9);  // 64860 / 65536 of 10 pixels
    EXPECT_EQ(slow.OffsetY(), 7);
    // An odd step pulses down from its start: 1 - t.
    EXPECT_EQ(slow.ScaleX(), kOne + 338);
    // The rest of the step is 65536 - 64860 = 676. Half of it, 338, widens x, and the rotation of
    // one whole unit gets the full 676.
    EXPECT_EQ(slow.ScaleY(), kOne);
    EXPECT_EQ(slow.Rotation(), 676);  // past the middle of the step: not negated
}

class VibrateTest : public ScreenEffectPixelTest {};

TEST_F(VibrateTest, EndingAnEndlessVibrationFinishesItsStepAndFadesEachAmount)
{
    CTaskInfo* slot = nullptr;
    // The step count of 5 has no effect, because a steady time of 0 makes the vibration endless.
    VibrateParam param = Param(10, 10, 0, 5);
    param.amplitudeXFade = 50 * kOne;
    param.amplitudeYFade = 50 * kOne;
    // 8192 units of rotation fade by 2162 a frame and are gone in the fourth, so the amplitude
    // fades longest and decides the end.
    param.rotation = kOne / 8;
    param.rotationFade = kOne;
    ASSERT_EQ(TMakeVibrateB(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    EXPECT_EQ(RunUntilEnded<CTaskWork_VibrateB>(slot, 30), 0);
    ASSERT_EQ(TCtrlVibrateB_End(slot), S_OK);
    // The current step (100 ms) finishes within four frames; then 10 pixels at 50 a
    // second go by 108100 (1.65 pixels) a frame: the seventh fade frame (0.23 s) ends it.
    std::vector<DWORD> amplitudes;
    const int end = RunUntilEnded<CTaskWork_VibrateB>(
        slot, 30, [&](const CTaskWork_VibrateB& work) { amplitudes.push_back(work.Param().amplitudeX); });
    ASSERT_GT(end, 0);
    // Amplitudes below the full 10 pixels belong to the fade; the others come from the step that
    // was still finishing.
    std::vector<DWORD> fading;
    for (const DWORD amplitude : amplitudes)
        if (amplitude < 10 * kOne)
            fading.push_back(amplitude);
    std::vector<DWORD> expected;
    // Each frame takes 50 * 2162 = 108100 from 655360. After six frames 6760 is left, which the
    // seventh uses up.
    for (DWORD k = 1; k <= 6; ++k)
        expected.push_back(10 * kOne - k * 108100);
    EXPECT_EQ(fading, expected);
    // Six fade frames are recorded and the seventh ends the task without a callback, so 7 is added
    // to the full frames.
    EXPECT_EQ(amplitudes.size() - fading.size() + 7, static_cast<size_t>(end));
    EXPECT_LE(amplitudes.size() - fading.size(), 5u);
    EXPECT_EQ(TCtrlVibrateB_End(nullptr), E_INVALIDARG);
}

TEST_F(VibrateTest, AFrameIsTheCapturedScreenMoved)
{
    // Red and green carry the low byte of x and y, so a wrong shift changes the colour unless it
    // is a multiple of 256.
    Paint([](LONG x, LONG y) { return static_cast<DWORD>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF)); });
    CTaskInfo* slot = nullptr;
    const VibrateParam param = Param(20, 30, 1000, 3);
    ASSERT_EQ(TMakeVibrateB(&slot, nullptr, &param, 5, 5, 0), S_OK);
    Arrive();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Step());
    CTaskWork_VibrateB* work = nullptr;
    ASSERT_EQ(GetTaskWorkAs(slot, &work), S_OK);
    const LONG dx = work->OffsetX();
    const LONG dy = work->OffsetY();
    // With an offset of 0 the comparison below would pass even if nothing were moved.
    ASSERT_NE(dx, 0);
    const std::vector<DWORD> screen = Screen();
    for (const POINT p : {POINT{100, 100}, POINT{400, 300}, POINT{700, 500}})
        EXPECT_EQ(At(screen, p.x, p.y), painted(p.x - dx, p.y - dy)) << p.x << "," << p.y;

    // At the start of an odd step the pulse is whole: the screen scaled 1.25 about its centre, unmoved.
    EndTask(slot);
    ASSERT_TRUE(Step());
    VibrateParam scaled = Param(20, 30, 1000, 3);
    scaled.scaleX = kOne / 4;
    scaled.scaleY = kOne / 4;
    ASSERT_EQ(TMakeVibrateB(&slot, nullptr, &scaled, 5, 5, 0), S_OK);
    Arrive();
    ASSERT_TRUE(Step());
    // At speed 30 the second frame wraps the phase to 0 on path step 1, which is the moment
    // checked here.
    ASSERT_TRUE(Step());
    ASSERT_EQ(GetTaskWorkAs(slot, &work), S_OK);
    ASSERT_EQ(work->Phase(), 0u);
    ASSERT_EQ(work->ScaleX(), kOne + kOne / 4);
    const std::vector<DWORD> zoomed = Screen();
    for (const POINT p : {POINT{600, 300}, POINT{400, 400}, POINT{200, 200}}) {
        // Going back from screen to picture divides by 1.25, that is, times 4 / 5: x = 600 comes
        // from 560, and x = 200 from 240.
        const LONG x = 400 + (p.x - 400) * 4 / 5;
        const LONG y = 300 + (p.y - 300) * 4 / 5;
        const DWORD expected = painted(x, y);
        EXPECT_NEAR(static_cast<int>(At(zoomed, p.x, p.y) >> 16), static_cast<int>(expected >> 16), 1) << p.x;
        EXPECT_NEAR(static_cast<int>((At(zoomed, p.x, p.y) >> 8) & 0xFF), static_cast<int>((expected >> 8) & 0xFF), 1)
            << p.y;
    }

    // Hidden while screen effects are off: the background stays, the timing runs on.
    g_SystemInf.SetScreenEffectEnabled(false);
    CTaskInfo* hidden = nullptr;
    VibrateParam brief = Param(20, 30, 100, 1);
    // 20 pixels fade in 20 ms at this rate, less than a frame, so the task ends soon after its
    // steady part.
    brief.amplitudeXFade = 1000 * kOne;
    brief.amplitudeYFade = 1000 * kOne;
    ASSERT_EQ(TMakeVibrateB(&hidden, nullptr, &brief, 6, 6, 1), S_OK);
    Arrive();
    // The scaled vibration was made with flag 0 and does not hide. It has to go before the screen
    // can show the bare background.
    EndTask(slot);
    ASSERT_TRUE(Step());
    EXPECT_EQ(At(Screen(), 100, 100), painted(100, 100));
    EXPECT_GT(RunUntilEnded<CTaskWork_VibrateB>(hidden, 20), 0);
}

}  // namespace
