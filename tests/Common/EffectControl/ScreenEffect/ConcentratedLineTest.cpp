/*
 * Tests the focus line effect at three levels: the parameter presets, the CFocusLine generator
 * driven directly, and the task that TMakeFocusLine puts into a slot. The generator tests call
 * Prepare first and then advance time through Update or add a line by SpawnLine. The task tests
 * step whole frames on a headless device, and the last one compares the screen with a stored
 * picture.
 */
#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Lib/app/GameResult.h"
#include "Platform/Kernel/Kernel.h"
#include "ScreenEffectTestTree.h"
#include "support/GoldenPicture.h"

namespace {

class FocusLineTest : public ScreenEffectPixelTest {
protected:
    // A generator of the task's capacity: one line a batch every `interval` ms.
    static void Prepare(CFocusLine& lines, DWORD interval, DWORD count, DWORD lifetime = 1000)
    {
        // ASSERT in a helper only leaves the helper; the calling test goes on after a failed
        // setter.
        ASSERT_EQ(lines.SetCapacity(1000), S_OK);
        ASSERT_EQ(lines.SetSpawnInterval(interval), S_OK);
        ASSERT_EQ(lines.SetSpawnCount(count), S_OK);
        ASSERT_EQ(lines.SetLineLifetime(lifetime), S_OK);
        lines.SetClip(800.0f, 600.0f);
        lines.SetLengthRange(0.3f, 0.6f);
        lines.SetLook(4, 10, 200, 0x0000FF, 255, 0);
        const POINT centre{400, 300};
        ASSERT_EQ(lines.SetCentre(&centre), S_OK);
    }
};

TEST_F(FocusLineTest, ParametersComeFromThePresets)
{
    // Preset 12 is refused although the output pointer is valid, and a null output is refused
    // although preset 0 exists.
    FocusLineParam param{};
    EXPECT_EQ(MakeFocusLineParam(&param, 12, nullptr, 0, true, true), E_INVALIDARG);
    EXPECT_EQ(MakeFocusLineParam(nullptr, 0, nullptr, 0, true, true), E_INVALIDARG);
    const POINT centre{120, -40};
    // Without a centre the point is the middle of the 800 by 600 screen, and a given centre may
    // lie off the screen. The pulse flag needs the zoom blur: preset 5 asks for the pulse alone
    // and gets no flags.
    const struct {
        UINT preset;
        const POINT* centre;
        bool zoomBlur;
        bool pulse;
        LONG x, y;
        DWORD flags;
        DWORD count;
        BYTE zoomBlurAlpha;
    } cases[] = {
        {0, nullptr, false, false, 400, 300, 0, 2, 128},
        {4, &centre, true, false, 120, -40, FOCUS_LINE_ZOOM_BLUR, 4, 200},
        {5, nullptr, false, true, 400, 300, 0, 3, 255},
        {11, nullptr, true, true, 400, 300, FOCUS_LINE_ZOOM_BLUR | FOCUS_LINE_PULSE, 6, 255},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(MakeFocusLineParam(&param, c.preset, c.centre, 0x0000FF, c.zoomBlur, c.pulse), S_OK);
        EXPECT_EQ(param.centreX, c.x) << c.preset;
        EXPECT_EQ(param.centreY, c.y) << c.preset;
        EXPECT_EQ(param.flags, c.flags) << c.preset;
        EXPECT_EQ(param.spawnCount, c.count) << c.preset;
        EXPECT_EQ(param.zoomBlurAlpha, c.zoomBlurAlpha) << c.preset;
        EXPECT_EQ(param.colour, 0x0000FFu);
    }
}

TEST_F(FocusLineTest, BatchesCarryTheRemainderAndStopAtTheCapacity)
{
    CFocusLine lines;
    Prepare(lines, 2, 1);
    // 33 ms at one line every 2 ms makes 16 lines and leaves 1 ms, which SpawnTime keeps for the
    // next update. The lifetime of 1000 ms keeps lines from dying meanwhile.
    ASSERT_EQ(lines.Update(33), S_OK);
    EXPECT_EQ(lines.Lines().size(), 16u);
    EXPECT_EQ(lines.SpawnTime(), 1u);

    CFocusLine full;
    Prepare(full, 1, 100);
    // 33 batches of 100 would be 3300 lines; spawning stops at the capacity of 1000, and a further
    // SpawnLine reports S_FALSE, which is not an error code.
    ASSERT_EQ(full.Update(33), S_OK);
    EXPECT_EQ(full.Lines().size(), 1000u);
    EXPECT_EQ(full.SpawnLine(), S_FALSE);

    EXPECT_EQ(full.SetCapacity(4001), E_INVALIDARG);
    EXPECT_EQ(full.SetSpawnInterval(0), E_INVALIDARG);
    EXPECT_EQ(full.SetSpawnCount(101), E_INVALIDARG);
    EXPECT_EQ(full.SetLineLifetime(1001), E_INVALIDARG);
    EXPECT_EQ(full.SetCentre(nullptr), E_INVALIDARG);
}

TEST_F(FocusLineTest, LinesGrowInThenFadeFromTheirOuterPoint)
{
    CFocusLine lines;
    Prepare(lines, 1000, 1);
    ASSERT_EQ(lines.SpawnLine(), S_OK);
    // A copy, so that the test can set the progress itself without moving the generator's time.
    FocusLineSegment line = lines.Lines()[0];
    // Red from the colour's low byte; only the outer point is opaque.
    GsFillVertex v[FOCUS_LINE_VERTICES];
    // The first half of the life is growth: progress 0.25 gives half the length and width at the
    // full alpha, 200 or 0xC8. The inner and side values are offsets from the outer point, not
    // positions.
    line.progress = 0.25f;
    lines.BuildLineVertices(line, 200, v);
    EXPECT_EQ(v[1].diffuse, 0xC8FF0000u);
    for (const int i : {0, 2, 3, 4})
        EXPECT_EQ(v[i].diffuse, 0x00FF0000u) << i;
    EXPECT_FLOAT_EQ(v[0].x, line.outerX + 0.5f * line.innerX);
    EXPECT_FLOAT_EQ(v[2].y, line.outerY + 0.5f * line.sideAY);
    EXPECT_FLOAT_EQ(v[4].x, line.outerX - 0.5f * line.sideAX);
    // The second half is the fade at full size: at 0.75 half the strength is left, 127 of 255, so
    // the alpha is 127 * 200 / 255 = 99 in whole numbers.
    line.progress = 0.75f;
    lines.BuildLineVertices(line, 200, v);
    EXPECT_EQ(v[1].diffuse >> 24, 127u * 200 / 255);
    EXPECT_FLOAT_EQ(v[0].x, line.outerX + line.innerX);
    // The outer point lies on the circle about the screen's middle beyond its corners.
    const float r = std::hypot(400.0f + line.width, 300.0f + line.width);
    EXPECT_NEAR(std::hypot(line.outerX - 400.0f, line.outerY - 300.0f), r, 0.01f);
}

TEST_F(FocusLineTest, ZoomBlurCopiesAndThePulse)
{
    std::vector<UINT> alphas;
    std::vector<float> scales;
    for (UINT copy = 0; copy < 6; ++copy) {
        alphas.push_back(CFocusLine::ZoomBlurAlpha(255, copy));
        scales.push_back(CFocusLine::ZoomBlurScale(1.0f, copy));
    }
    EXPECT_EQ(alphas, (std::vector<UINT>{140, 105, 80, 60, 42, 27}));
    // The copies come in pairs about 1, each pair 0.01 further out: even copies shrink the picture
    // and odd ones enlarge it.
    const float expected[] = {0.99f, 1.01f, 0.98f, 1.02f, 0.97f, 1.03f};
    for (UINT copy = 0; copy < 6; ++copy)
        EXPECT_FLOAT_EQ(scales[copy], expected[copy]) << copy;
    // The pulse scales the distance from 1, not the whole picture: 1 - 0.01 * 0.8 = 0.992.
    EXPECT_FLOAT_EQ(CFocusLine::ZoomBlurScale(0.8f, 0), 0.992f);

    CFocusLine lines;
    Prepare(lines, 1000, 1);
    lines.SetLook(4, 10, 200, 0, 255, FOCUS_LINE_ZOOM_BLUR | FOCUS_LINE_PULSE);
    std::vector<float> pulse;
    // Steps of 15 ms: the scale changes at 60, 90 and 120 ms, so once it has begun to beat it
    // switches every 30 ms.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(lines.Update(15), S_OK);
        pulse.push_back(lines.PulseScale());
    }
    EXPECT_EQ(pulse, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.8f, 0.8f, 1.0f, 1.0f, 0.8f}));
    // With the blur's alpha at 0 and the flags unchanged, the pulse rests at 1, although the step
    // before left it at 0.8.
    lines.SetLook(4, 10, 200, 0, 0, FOCUS_LINE_ZOOM_BLUR | FOCUS_LINE_PULSE);
    ASSERT_EQ(lines.Update(15), S_OK);
    EXPECT_FLOAT_EQ(lines.PulseScale(), 1.0f);
}

TEST_F(FocusLineTest, AnEndlessFocusLineEndsOneLifetimeAfterItsEnd)
{
    FocusLineParam param{};
    ASSERT_EQ(MakeFocusLineParam(&param, 0, nullptr, 0, false, false), S_OK);
    CTaskInfo* slot = nullptr;
    ASSERT_EQ(TMakeFocusLine(&slot, nullptr, 0, &param, 5, 5, 0), S_OK);
    Arrive();
    // A result of 0 means the task was still running after all 60 frames.
    EXPECT_EQ(RunUntilEnded<CTWork_FocusLine>(slot, 60), 0);
    ASSERT_EQ(TCtrlFocusLine_End(slot), S_OK);
    // The last lines were spawned in the frame before: 200 ms of life is seven frames.
    EXPECT_EQ(RunUntilEnded<CTWork_FocusLine>(slot, 20), 7);
}

TEST_F(FocusLineTest, ANewFocusPointThroughTheSlotBendsTheLiveLines)
{
    FocusLineParam param{};
    ASSERT_EQ(MakeFocusLineParam(&param, 9, nullptr, 0, false, false), S_OK);
    CTaskInfo* slot = nullptr;
    ASSERT_EQ(TMakeFocusLine(&slot, nullptr, 0, &param, 5, 5, 0), S_OK);
    Arrive();
    ASSERT_TRUE(Step());
    const POINT moved{100, 500};
    ASSERT_EQ(MakeFocusLineParam(&param, 9, &moved, 0, false, false), S_OK);
    CTaskInfo* const first = slot;
    ASSERT_EQ(TMakeFocusLine(&slot, nullptr, 0, &param, 5, 5, 0), S_OK);
    EXPECT_EQ(slot, first);
    CTWork_FocusLine* work = nullptr;
    ASSERT_EQ(GetTaskWorkAs(slot, &work), S_OK);
    // The count is taken before the next step, so that the comparison below proves that the old
    // lines were kept and new ones joined them.
    const size_t live = work->Lines().Lines().size();
    ASSERT_GT(live, 50u);
    Arrive();  // added again: moved from the next frame on
    ASSERT_TRUE(Step());
    ASSERT_GT(work->Lines().Lines().size(), live);
    // innerX is the way from the outer point to the focus point times lengthFactor, so dividing by
    // the factor must lead to the new point. With outerX 900, a factor of 0.5 and the focus at
    // 100, innerX is -400 and 900 - 400 / 0.5 = 100. Old and new lines are both checked.
    for (const FocusLineSegment& line : work->Lines().Lines()) {
        EXPECT_NEAR(line.outerX + line.innerX / line.lengthFactor, 100.0f, 0.05f);
        EXPECT_NEAR(line.outerY + line.innerY / line.lengthFactor, 500.0f, 0.05f);
    }
}

TEST_F(FocusLineTest, ASeededFrameLooksAsBefore)
{
    // Squares of 20 pixels, so that the zoom blur shows.
    Paint([](LONG x, LONG y) { return ((x / 20 + y / 20) % 2 == 0) ? 0x305080u : 0xC0A060u; });
    // The seed must be set before the task spawns its lines; another number or order of random
    // draws would change the picture.
    CrtSrand(7);
    FocusLineParam param{};
    const POINT focus{500, 250};
    ASSERT_EQ(MakeFocusLineParam(&param, 7, &focus, 0xFFFFFF, true, false), S_OK);
    CTaskInfo* slot = nullptr;
    ASSERT_EQ(TMakeFocusLine(&slot, nullptr, 0, &param, 5, 5, 0), S_OK);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(MatchesGoldenScreen(g_Graphics.GetDevice(), RECT{500, 0, 800, 300}, 2, "focus-lines.ppm", 16));
}

}  // namespace
