#include "Common/EffectControl/Transition/Zoom.h"

#include <cmath>
#include <initializer_list>

#include "TransitionTestTree.h"

namespace {

// A box of one colour centred on another: its apparent size shows the zoom.
struct BoxPicture {
    DWORD outside;
    DWORD inside;

    static constexpr float kHalfWidth = 100;
    static constexpr float kHalfHeight = 75;

    // The colour at the centre of pixel (x, y) when enlarged by `scale` about the screen centre.
    DWORD Zoomed(LONG x, LONG y, float scale) const
    {
        const float px = (static_cast<float>(x) + 0.5f - 400) / scale;
        const float py = (static_cast<float>(y) + 0.5f - 300) / scale;
        return std::fabs(px) < kHalfWidth && std::fabs(py) < kHalfHeight ? inside : outside;
    }
    // Within the filtered band about an edge of the enlarged box.
    static bool NearEdge(LONG x, LONG y, float scale)
    {
        const float dx = std::fabs(std::fabs(static_cast<float>(x) + 0.5f - 400) - kHalfWidth * scale);
        const float dy = std::fabs(std::fabs(static_cast<float>(y) + 0.5f - 300) - kHalfHeight * scale);
        return dx < 2.5f || dy < 2.5f;
    }
};

constexpr BoxPicture kOld{0x204060, 0xC08040};
constexpr BoxPicture kNew{0x10A010, 0x6000F0};

// One picture enlarged by scale and drawn with alpha over what lies below.
struct Layer {
    const BoxPicture& picture;
    float scale;
    int alpha;
};

DWORD Over(DWORD top, int alpha, DWORD bottom)
{
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int t = static_cast<int>((top >> shift) & 0xFF);
        const int b = static_cast<int>((bottom >> shift) & 0xFF);
        out |= static_cast<DWORD>((t * alpha + b * (255 - alpha)) / 255) << shift;
    }
    return out;
}

class ZoomTest : public TransitionTreeTest {
protected:
    void SetUp() override
    {
        TransitionTreeTest::SetUp();
        // The base's two pictures stand for the old and the new box pictures.
        Work(scene)->onDraw = [this](CTaskInfo*) {
            Paint(picture == &kPictureA ? kOld : kNew);
            return TaskContinue;
        };
    }

    static void Paint(const BoxPicture& drawn)
    {
        const D3DRECT box{300, 225, 500, 375};
        g_Graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000 | drawn.outside, 1.0f, 0);
        g_Graphics.GetDevice()->Clear(1, &box, D3DCLEAR_TARGET, 0xFF000000 | drawn.inside, 1.0f, 0);
    }

    void Run(DWORD modeAndCurve, float factor, DWORD ms)
    {
        StartAndRun([=, this] { return TMakeTrans_Zoom(&slot, nullptr, 1000, modeAndCurve, factor, 100); }, ms);
    }
    void RunOn(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            ASSERT_TRUE(Frame());
    }

    // Pixels off by more than 2 from the layers drawn bottom first, away from their boxes' edges.
    int Mismatches(std::initializer_list<Layer> layers) const
    {
        const std::vector<DWORD> screen = Screen();
        return TransitionTreeTest::Mismatches(
            screen,
            [&](LONG x, LONG y) {
                DWORD colour = 0;
                for (const Layer& layer : layers) {
                    if (BoxPicture::NearEdge(x, y, layer.scale))
                        return screen[y * kWidth + x];
                    colour = Over(layer.picture.Zoomed(x, y, layer.scale), layer.alpha, colour);
                }
                return colour;
            },
            2);
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(ZoomTest, ScaleAndAlphaOverTime)
{
    struct Case {
        DWORD duration;
        DWORD modeAndCurve;
        float factor;
        DWORD elapsed;
        float scale;
        LONG alpha;
        float secondScale;
        bool running;
    } const cases[] = {
        // Mode 0, fifth power: the new picture from 51 times down to 1 as the old fades.
        {1000, 0x1000, 50, 0, 51, 255, 0, true},
        {1000, 0x1000, 50, 500, 2.5625f, 7, 0, true},
        {1000, 0x1000, 50, 1000, 1, 0, 0, false},
        // Mode 3: the new from 3.2 to 1 on the curve, the old linearly from 1 to 3.2.
        {1000, 0x1003, 2.2f, 0, 3.2f, 255, 1, true},
        {1000, 0x1003, 2.2f, 500, 1.06875f, 7, 2.1f, true},
        {1000, 0x1003, 2.2f, 1000, 1, 0, 3.2f, false},
        // Mode 2: zooming in to half time, out after it; the curve is not used.
        {1000, 0x2002, 50, 250, 2.5625f, 255, 0, true},
        {1000, 0x2002, 50, 500, 51, 255, 0, true},
        {1000, 0x2002, 50, 550, 1 + 50 * 0.59049f, 0, 0, true},
        {1000, 0x2002, 50, 1000, 1, 0, 0, false},
        // Mode 1 forward: the fifth root and the linear curves (0x3000 is neither).
        {3200, 0x2001, 1, 100, 1.5f, 127, 0, true},
        {1000, 0x3001, 2, 250, 1.5f, 63, 0, true},
        // Durations 0 and 5 are 10 ms, a factor below -50 is -50, modes 4 and 0x1004 are 0.
        {0, 1, 1, 5, 1.5f, 127, 0, true},
        {5, 1, 1, 5, 1.5f, 127, 0, true},
        {1000, 1, -60, 500, -24, 127, 0, true},
        {1000, 4, 3, 0, 4, 255, 0, true},
        {1000, 0x1004, 50, 500, 2.5625f, 7, 0, true},
    };
    for (const Case& c : cases) {
        CTaskInfo task;
        task.Activate();
        CTWork_Trans_Zoom work;
        work.Start(c.duration, c.modeAndCurve, c.factor);
        work.Advance(&task, c.elapsed);
        const auto label = ::testing::Message() << std::hex << c.modeAndCurve << std::dec << " factor " << c.factor
                                                << ", " << c.duration << " ms at " << c.elapsed;
        EXPECT_NEAR(work.Scale(), c.scale, 1e-4) << label;
        EXPECT_EQ(work.Alpha(), c.alpha) << label;
        EXPECT_NEAR(work.SecondScale(), c.secondScale, 1e-5) << label;
        EXPECT_EQ(task.IsActive(), c.running) << label;
    }
}

TEST_F(ZoomTest, SourceRectangleAboutTheCentre)
{
    struct Case {
        float scale;
        RECT want;
    } const cases[] = {
        {1, {0, 0, 800, 600}},
        {2, {200, 150, 600, 450}},
        {2.5625f, {243, 182, 557, 418}},  // ceil(156.1), ceil(117.1)
        {0.5f, {-400, -300, 1200, 900}},
    };
    for (const Case& c : cases) {
        const RECT got = CalcZoomSourceRect({0, 0, 800, 600}, c.scale, c.scale);
        EXPECT_EQ(got.left, c.want.left) << c.scale;
        EXPECT_EQ(got.top, c.want.top) << c.scale;
        EXPECT_EQ(got.right, c.want.right) << c.scale;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.scale;
    }
    const RECT wide = CalcZoomSourceRect({0, 0, 800, 600}, 4, 1);
    EXPECT_EQ(wide.left, 300);
    EXPECT_EQ(wide.top, 0);
}

TEST_F(ZoomTest, ModeZeroShrinksTheNewPictureUnderTheFadingOldOne)
{
    Run(0x1000, 50, 0);
    EXPECT_EQ(Mismatches({{kOld, 1, 255}}), 0);
    RunOn(10);
    EXPECT_EQ(Mismatches({{kNew, 2.5625f, 255}, {kOld, 1, 7}}), 0);
    RunOn(10);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Mismatches({{kNew, 1, 255}}), 0);
}

TEST_F(ZoomTest, ModeOneGrowsTheOldPictureAsItFades)
{
    Run(1, 1, 500);
    EXPECT_EQ(Mismatches({{kNew, 1, 255}, {kOld, 1.5f, 128}}), 0);
}

TEST_F(ZoomTest, ModeTwoShowsTheOldPictureToHalfTimeAndTheNewOneAfter)
{
    Run(2, 50, 250);
    EXPECT_EQ(Mismatches({{kOld, 2.5625f, 255}}), 0);
    RunOn(5);  // 500 ms: the old box 51 times over the screen
    EXPECT_EQ(Mismatches({{kOld, 51, 255}}), 0);
    RunOn(1);
    EXPECT_EQ(Mismatches({{kNew, 1 + 50 * 0.59049f, 255}}), 0);
    RunOn(9);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Mismatches({{kNew, 1, 255}}), 0);
}

TEST_F(ZoomTest, ModeThreeShrinksTheNewPictureWhileTheOldOneGrows)
{
    Run(3, 1, 250);
    EXPECT_EQ(Mismatches({{kNew, 1.75f, 255}, {kOld, 1.25f, 191}}), 0);
}

TEST_F(ZoomTest, WithoutTheCaptureNothingIsDrawn)
{
    Run(0, 1, 0);
    ReleaseTransManager();
    EXPECT_TRUE(Frame());
    EXPECT_NE(reports.Count("error"), 0u);
    EXPECT_EQ(Mismatches({{kNew, 1, 255}}), 0);
}

}  // namespace
