#include "Common/EffectControl/Transition/RollFlip.h"

#include <array>
#include <cmath>
#include <numbers>

#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "TransitionTestTree.h"

namespace {

class RollFlipTest : public TransitionTreeTest {
protected:
    void Run(DWORD mode, DWORD ms)
    {
        StartAndRun([=, this] { return TMakeTrans_RollFlip(&slot, nullptr, 1000, mode, 100); }, ms);
    }

    CTaskInfo* slot = nullptr;
};

struct ScreenPoint {
    double x, y;
};

// Where a corner of the unturned quad lands after the turn by `a` and the
// half-pixel shift, the eye 1000 units in front of the picture.
ScreenPoint Projected(double x, double y, bool verticalAxis, double a)
{
    double z = 0;
    if (verticalAxis) {
        z = -x * std::sin(a);
        x *= std::cos(a);
    } else {
        z = y * std::sin(a);
        y *= std::cos(a);
    }
    x += 0.5;
    y -= 0.5;
    return {400 - 1000 * x / (z + 1000), 300 + 1000 * y / (z + 1000)};
}

TEST_F(RollFlipTest, ModeChoosesAxisAndDirection)
{
    struct Case {
        DWORD mode;
        bool verticalAxis, rollIn;
    } const cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}, {4, true, true},
                       {5, true, true}};
    for (const Case& c : cases) {
        CTaskInfo task;
        task.Activate();
        CTWork_Trans_RollFlip work;
        work.Start(1000, c.mode);
        EXPECT_EQ(work.VerticalAxis(), c.verticalAxis) << c.mode;
        EXPECT_EQ(work.RollIn(), c.rollIn) << c.mode;
        EXPECT_EQ(work.Angle(), 0) << c.mode;
        work.Step(&task, 500);
        EXPECT_EQ(work.Angle(), std::numbers::pi_v<float> / 4) << c.mode;
        work.Step(&task, 500);
        EXPECT_EQ(work.Angle(), std::numbers::pi_v<float> / 2) << c.mode;
        EXPECT_FALSE(task.IsActive()) << c.mode;
    }
}

TEST_F(RollFlipTest, AtTheStartOnlyTheOldPictureShows)
{
    // Turning away it still lies flat; turning in the new one is edge-on.
    for (const DWORD mode : {0u, 1u, 2u, 3u, 5u}) {
        slot = nullptr;
        picture = &kPictureA;
        Run(mode, 0);
        EXPECT_EQ(Mismatches(Screen(), kPictureA), 0) << mode;
        for (int frame = 0; frame < 22; ++frame)
            ASSERT_TRUE(Frame());
        EXPECT_EQ(slot, nullptr) << mode;
    }
}

// The task ends in the step that reaches the whole quarter turn and is not
// drawn again; the final instant is drawn here by hand.
TEST_F(RollFlipTest, AtTheQuarterTurnOnlyTheNewPictureShows)
{
    for (const DWORD mode : {0u, 1u, 2u, 3u, 5u}) {
        CTWork_Trans_RollFlip work;
        work.Setup("RollFlip");
        work.Start(1000, mode);
        Paint(kPictureA);
        work.Capture();
        work.Convert();
        CTaskInfo task;
        task.Activate();
        work.Step(&task, 1000);
        Paint(kPictureB);
        ASSERT_TRUE(BeginScreenEffectScene());
        work.Draw();
        EndScreenEffectScene();
        EXPECT_EQ(Mismatches(Screen(), kPictureB), 0) << mode;
    }
}

TEST_F(RollFlipTest, HalfWayTheCornersLieWhereThePerspectivePutsThem)
{
    // At a quarter of pi the near edge reaches beyond the screen, the far one stands short of it.
    for (const DWORD mode : {0u, 2u, 3u}) {
        slot = nullptr;
        picture = &kPictureA;
        Run(mode, 500);
        const bool verticalAxis = mode != 3;
        const double a = std::numbers::pi / 4;
        const std::array<ScreenPoint, 4> corners = {
            Projected(400, 300, verticalAxis, a), Projected(-400, 300, verticalAxis, a),
            Projected(-400, -300, verticalAxis, a), Projected(400, -300, verticalAxis, a)};
        // Signed distance to the nearest edge, positive inside the quad whichever way it winds.
        const auto inside = [&corners](double x, double y) {
            double nearest = 1e9;
            double sign = 0;
            for (size_t i = 0; i < corners.size(); ++i) {
                const ScreenPoint& p = corners[i];
                const ScreenPoint& q = corners[(i + 1) % corners.size()];
                const double cross = ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) / std::hypot(q.x - p.x, q.y - p.y);
                if (sign == 0)
                    sign = cross < 0 ? -1 : 1;
                nearest = std::min(nearest, cross * sign);
            }
            return nearest;
        };
        // Turning away the old quad leaves the new picture around it; turning in the new one stands over the old.
        const TwoColourPicture& around = mode == 0 ? kPictureA : kPictureB;
        const std::vector<DWORD> screen = Screen();
        int wrong = 0;
        for (LONG y = 0; y < kHeight; ++y) {
            for (LONG x = 0; x < kWidth; ++x) {
                const double at = inside(x, y);
                const bool showsAround = screen[y * kWidth + x] == around.At(x, y);
                if ((at > 1 && showsAround) || (at < -1 && !showsAround))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << mode;
        for (int frame = 0; frame < 12; ++frame)
            ASSERT_TRUE(Frame());
    }
}

TEST_F(RollFlipTest, WithoutTheCaptureNothingIsDrawnAndTheTransitionGoesOn)
{
    Run(2, 0);
    ReleaseTransManager();
    EXPECT_TRUE(Frame());
    EXPECT_NE(reports.Count("error"), 0u);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
}

}  // namespace
