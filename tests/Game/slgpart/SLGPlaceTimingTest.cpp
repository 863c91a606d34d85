// The timed marks of the map's places, frame by frame: the target point, the
// reachable rings, the reserved destination marks and the place pulse.
#include <gtest/gtest.h>

#include <tuple>

#include "Game/slgpart/SLGNextPlaces.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceDrawInfo.h"
#include "Game/slgpart/SLGPlaceDrawNext.h"
#include "Game/slgpart/SLGReservePlace.h"
#include "Game/slgpart/SLGTargetPoint.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "support/PlaceWorkTest.h"

namespace {

// The same 100 ms of map time as plain frames and as fast-forwarded quarter frames.
struct Pace {
    // A timeline checked at both paces expects the same values after the same number of frames, so
    // a fast-forwarded frame of 25 ms has to count as 100 ms there.
    DWORD ms;
    bool fastForward;
};
constexpr Pace kPaces[] = {{100, false}, {25, true}};

// Ramp values are fixed point with 16 fraction bits. The shift drops the fraction, so a ramp just
// short of half of 255 reads 127.
int Alpha(const SLGRamp& ramp)
{
    return ramp.value >> 16;
}

size_t Draws(const std::vector<D3D9Call>& calls)
{
    size_t draws = 0;
    for (const D3D9Call& call : calls)
        draws += call.kind == D3D9CallKind::Draw;
    return draws;
}

// Fixture that steps the tasks by a fixed time and reads the ramps inside their works. A test
// makes its task, lets it join with a step of 0 ms, and then counts frames from there.
class SLGPlaceTimingTest : public PlaceWorkTest {
protected:
    void SetUp() override
    {
        PlaceWorkTest::SetUp();
        ASSERT_EQ(LoadMap(MapDesc::WithPlaces(3)), S_OK);
    }
    // A failed step ends this helper but not the test that called it.
    void Frames(const int count, const Pace pace = kPaces[0])
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(Step(pace.ms, pace.fastForward));
    }
    template <class Work>
    Work* WorkIn(CTaskInfo* const task) const
    {
        return task ? dynamic_cast<Work*>(task->Work()) : nullptr;
    }
    // The target point's task is held by the place drawing work, so it is reached through that
    // work. Null once the target point has ended.
    CWork_TargetPoint* Target() const
    {
        const auto* const owner = WorkIn<CWork_PlaceDraw>(placeDraw);
        return owner ? WorkIn<CWork_TargetPoint>(owner->targetPoint) : nullptr;
    }
    // A task made before a frame moves from the frame after it.
    void Joined() { ASSERT_TRUE(Step(0)); }
    void MakePlaceDraw()
    {
        // TMakeTargetPoint takes this task as its owner, so tests of the target point call this
        // first.
        ASSERT_EQ(TMakePlaceDraw(screen, &placeDraw), S_OK);
        ASSERT_EQ(TCtrlChild_PlaceDraw_SetVisible(placeDraw, TRUE), S_OK);
    }

    CTaskInfo* placeDraw = nullptr;
    CTaskInfo* slot = nullptr;
};

TEST_F(SLGPlaceTimingTest, TheTargetPointFadesInHoldsFadesOutAndEnds)
{
    MakePlaceDraw();
    ASSERT_EQ(TMakeTargetPoint(placeDraw, &Place(0)), S_OK);
    Joined();
    // After n frames of 100 ms: the mark's alpha.
    const std::pair<int, int> timeline[] = {{3, 127}, {6, 255}, {31, 255}, {34, 127}, {37, 0}};
    // Frame numbers in the timelines are totals, so only the difference from the last entry is
    // run. Here they add up to 600 ms of fade-in, 2500 ms of hold and 600 ms of fade-out.
    int done = 0;
    for (const auto& [frames, alpha] : timeline) {
        Frames(frames - done);
        done = frames;
        ASSERT_NE(Target(), nullptr) << frames;
        EXPECT_EQ(Alpha(Target()->fade), alpha) << frames;
    }
    // At 3700 ms the alpha is already 0 but the task is still there; it takes one more frame to
    // end.
    EXPECT_EQ(PlaceDraw_IsTargetPointActive(placeDraw), 1);
    Frames(1);
    EXPECT_EQ(PlaceDraw_IsTargetPointActive(placeDraw), 0);
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(SLGPlaceTimingTest, FastForwardEndsEachTargetPhaseAfterOneFrame)
{
    MakePlaceDraw();
    ASSERT_EQ(TMakeTargetPoint(placeDraw, &Place(0)), S_OK);
    Joined();
    // The first frame fades in for its 25 ms, to an alpha of about 10, and ends that phase. The
    // second is the hold, which leaves the alpha as it is. The time is not multiplied here:
    // fast-forward shortens the phases instead.
    Frames(2, kPaces[1]);
    EXPECT_EQ(Alpha(Target()->fade), 25 * SLG_RAMP_255_IN_600MS >> 16);
    Frames(1, kPaces[1]);
    // The fade-out starts from full alpha and has run one frame.
    EXPECT_EQ(Alpha(Target()->fade), (255 * 65536 - 25 * SLG_RAMP_255_IN_600MS) >> 16);
    Frames(1, kPaces[1]);
    EXPECT_EQ(PlaceDraw_IsTargetPointActive(placeDraw), 0);
}

TEST_F(SLGPlaceTimingTest, ASecondTargetDuringTheHoldFadesInOnTheNewPlace)
{
    MakePlaceDraw();
    ASSERT_EQ(TMakeTargetPoint(placeDraw, &Place(0)), S_OK);
    Joined();
    // One second is past the 600 ms fade-in and well inside the hold.
    Frames(10);
    ASSERT_EQ(Alpha(Target()->fade), 255);
    ASSERT_EQ(TMakeTargetPoint(placeDraw, &Place(1)), S_OK);
    // The new target reuses the running task, so no joining step is needed, and the fade-in begins
    // from 0: one frame brings it to 42.
    Frames(1);
    EXPECT_EQ(Target()->place, &Place(1));
    EXPECT_EQ(Alpha(Target()->fade), 100 * SLG_RAMP_255_IN_600MS >> 16);
    EXPECT_EQ(TMakeTargetPoint(nullptr, &Place(1)), E_INVALIDARG);
    EXPECT_EQ(TMakeTargetPoint(placeDraw, nullptr), E_INVALIDARG);
}

TEST_F(SLGPlaceTimingTest, AnOffScreenTargetDrawsNothingWhileItsTimingRuns)
{
    MakePlaceDraw();
    ASSERT_EQ(TMakeTargetPoint(placeDraw, &Place(0)), S_OK);
    Joined();
    // Being off screen stops only the drawing. The fade goes on, so the mark comes back at the
    // alpha it would have had anyway.
    Place(0).screen.onScreen = 0;
    Record();
    Frames(2);
    EXPECT_EQ(Draws(Recorded()), 0u);
    EXPECT_EQ(Alpha(Target()->fade), 200 * SLG_RAMP_255_IN_600MS >> 16);
    OnScreen(Place(0));
    Frames(1);
    EXPECT_EQ(Draws(Recorded()), 1u);
}

TEST_F(SLGPlaceTimingTest, ReachableRingsBreatheInTurnEvenWithNothingToMark)
{
    // The places have no routes between them, so the search leaves an empty list, and the rings
    // have to keep time without it.
    ASSERT_EQ(SearchNextPlace(&Place(0)), S_OK);
    for (const Pace pace : kPaces) {
        slot = nullptr;
        ASSERT_EQ(TMakePlaceDrawNext(screen, &slot), S_OK);
        Joined();
        UseCamera();
        Record();
        auto* const work = WorkIn<CWork_PlaceDrawNext>(slot);
        // After n frames: ring 0's and ring 1's brightness.
        const std::tuple<int, int, int> timeline[] = {{4, 127, -1}, {8, 256, 0}, {12, 128, 127}, {16, 0, 256}};
        int done = 0;
        for (const auto& [frames, first, second] : timeline) {
            Frames(frames - done, pace);
            done = frames;
            EXPECT_EQ(Alpha(work->brightness0), first) << frames << " " << pace.ms;
            if (second >= 0) {
                EXPECT_EQ(Alpha(work->brightness1), second) << frames << " " << pace.ms;
            }
        }
        // After the full 1600 ms ring 0 is back at its starting scale.
        EXPECT_FLOAT_EQ(work->scale0.value, 0.8f);
        EXPECT_EQ(SLGGetNextPlaceList().count, 0);
        EXPECT_EQ(Draws(Recorded()), 0u);
        SLGKillTask(slot);
        Frames(1);
    }
}

TEST_F(SLGPlaceTimingTest, MakingTheRingsAgainRestartsOnlyRingZero)
{
    ASSERT_EQ(TMakePlaceDrawNext(screen, &slot), S_OK);
    Joined();
    CTaskInfo* const made = slot;
    auto* const work = WorkIn<CWork_PlaceDrawNext>(slot);
    // At 1200 ms ring 0 is halfway down and ring 1 halfway up, so a reset of either one would be
    // visible.
    Frames(12);
    const SLGRamp second = work->brightness1;
    const float secondScale = work->scale1.value;
    ASSERT_EQ(TMakePlaceDrawNext(screen, &slot), S_OK);
    EXPECT_EQ(slot, made);
    EXPECT_EQ(Alpha(work->brightness0), 0);
    EXPECT_FLOAT_EQ(work->scale0.value, 0.8f);
    EXPECT_EQ(work->timer.remaining, SLG_NEXT_RING_MS);
    // Ring 1 is compared exactly, without a frame in between: making the rings again must not
    // touch it.
    EXPECT_EQ(work->brightness1.value, second.value);
    EXPECT_EQ(work->scale1.value, secondScale);
}

TEST_F(SLGPlaceTimingTest, TheReservedMarksDropRestFadeAndStartAgain)
{
    // The work keeps a pointer to the unit, so both units are declared outside the loop and
    // outlive the tasks that use them.
    CSLGUnit unit;
    unit.place = &Place(0);
    unit.reservedPlace = &Place(2);
    CSLGUnit other;
    for (const Pace pace : kPaces) {
        slot = nullptr;
        ASSERT_EQ(TMakeReservePlaceDraw(screen, &slot, &unit), S_OK);
        Joined();
        auto* const work = WorkIn<CWork_ReservePlace>(slot);
        // After n frames: the mark's alpha and its height above the place.
        const std::tuple<int, int, int> timeline[] = {{1, 0, 24}, {3, 255, 10}, {8, 255, 0},
                                                      {10, 255, 0}, {11, 127, 0}, {12, 0, 0}, {13, 0, 24}};
        int done = 0;
        for (const auto& [frames, alpha, height] : timeline) {
            Frames(frames - done, pace);
            done = frames;
            EXPECT_EQ(Alpha(work->fade), alpha) << frames << " " << pace.ms;
            EXPECT_EQ(static_cast<int>(work->drop.value), height) << frames << " " << pace.ms;
            // Another unit keeps the cycle.
            if (frames == 3) {
                ASSERT_EQ(TMakeReservePlaceDraw(screen, &slot, &other), S_OK);
            }
        }
        EXPECT_EQ(work->unit, &other);
        SLGKillTask(slot);
        Frames(1);
    }
    EXPECT_EQ(TMakeReservePlaceDraw(screen, &slot, nullptr), E_INVALIDARG);
}

TEST_F(SLGPlaceTimingTest, TheReservedMarksLeaveOutTheUnitsOwnPlaces)
{
    for (int i = 0; i < 3; ++i)
        OnScreen(Place(i), 0.5f, 100 + 100 * i, 300);
    CSLGUnit unit;
    ASSERT_EQ(TMakeReservePlaceDraw(screen, &slot, &unit), S_OK);
    // The first frame only joins the task and the next two move it into its cycle. The whole test
    // stays short of the fade-out.
    Frames(3);
    Record();
    Frames(1);
    EXPECT_EQ(Draws(Recorded()), 0u);
    // Current, first and destination place: the marks drawn.
    const std::tuple<int, int, int, size_t> cases[] = {
        {0, 1, 2, 2}, {1, 1, 2, 1}, {0, 1, 1, 1}, {2, 2, 2, 0}, {2, 1, 2, 1}};
    for (const auto& [current, first, destination, marks] : cases) {
        // The unit is changed under the running task, which reads its places anew in each frame,
        // so nothing has to be made again.
        unit.place = &Place(current);
        unit.targetPlace = &Place(first);
        unit.reservedPlace = &Place(destination);
        Record();
        Frames(1);
        EXPECT_EQ(Draws(Recorded()), marks) << current << first << destination;
    }
}

TEST_F(SLGPlaceTimingTest, APulseRingStartsEvery600MsAndLasts1200)
{
    for (const Pace pace : kPaces) {
        slot = nullptr;
        ASSERT_EQ(TMakePlaceDrawInfo(screen, &slot, &Place(0)), S_OK);
        Joined();
        auto* const work = WorkIn<CWork_PlaceDrawInfo>(slot);
        // After n frames: the ring that started last and the two brightnesses.
        const std::tuple<int, int, int, int> timeline[] = {
            {3, 0, 144, 0}, {6, 1, 96, 192}, {11, 1, 16, 112}, {12, 0, 192, 96}, {18, 1, 96, 192}};
        int done = 0;
        for (const auto& [frames, last, first, second] : timeline) {
            Frames(frames - done, pace);
            done = frames;
            EXPECT_EQ(work->toggle, last) << frames << " " << pace.ms;
            // The small addition keeps a float sum that lands just under a whole number from being
            // cut to the one below.
            EXPECT_EQ(static_cast<int>(work->brightness0.value + 0.001f), first) << frames << " " << pace.ms;
            EXPECT_EQ(static_cast<int>(work->brightness1.value + 0.001f), second) << frames << " " << pace.ms;
        }
        SLGKillTask(slot);
        Frames(1);
    }
}

TEST_F(SLGPlaceTimingTest, APulseMovedToAnotherPlaceRestartsRingZeroAtOnce)
{
    ASSERT_EQ(TMakePlaceDrawInfo(screen, &slot, &Place(0)), S_OK);
    Joined();
    auto* const work = WorkIn<CWork_PlaceDrawInfo>(slot);
    // After 800 ms both rings are running and ring 1 was the last to start, so a restart of ring 0
    // changes the toggle as well.
    Frames(8);
    const LONG remaining = work->ramp.remaining;
    const float first = work->brightness0.value;
    const float second = work->brightness1.value;
    // The same place again is no change: the interval and the brightness run on without a jump.
    ASSERT_EQ(TMakePlaceDrawInfo(screen, &slot, &Place(0)), S_OK);
    EXPECT_EQ(work->ramp.remaining, remaining);
    EXPECT_EQ(work->brightness0.value, first);
    ASSERT_EQ(TMakePlaceDrawInfo(screen, &slot, &Place(1)), S_OK);
    EXPECT_EQ(work->place, &Place(1));
    EXPECT_EQ(work->toggle, 0);
    EXPECT_FLOAT_EQ(work->brightness0.value, 192.0f);
    EXPECT_FLOAT_EQ(work->scale0.value, 0.4f);
    EXPECT_EQ(work->ramp.remaining, SLG_PULSE_INTERVAL_MS);
    // Ring 1 is left to fade out from where it was, while ring 0 starts at full brightness with a
    // whole interval ahead of it.
    EXPECT_EQ(work->brightness1.value, second);
    EXPECT_EQ(TMakePlaceDrawInfo(screen, &slot, nullptr), E_INVALIDARG);
}

}  // namespace
