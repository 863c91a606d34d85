/*
 * Checks the task that moves a unit along a route or shows it staying, appearing or disappearing,
 * by the requests it posts and the values it leaves in the unit. A route move posts positions,
 * then an ended request together with the last position, and one frame later the release of its
 * work. The scaling displays are read from the icon factors and the alpha instead. The trail gives
 * each of its points a different x, so a posted position tells which point was reached. Timing is
 * counted in frames, after Frame(0) has admitted the task without spending any time.
 */
#include "Game/slgpart/SLGUnitMove.h"

#include <gtest/gtest.h>

#include "Game/slgpart/SLGCommonWork.h"
#include "support/MapWorkTest.h"

namespace {

class SLGUnitMoveTest : public MapWorkTest {
protected:
    void SetUp() override
    {
        MapWorkTest::SetUp();
        // The trail's x: -1 at place 0, then 0 to 7 along the path, then 100 at place 1.
        MapDesc map = MapDesc::WithPlaces(3).Link(0, 1);
        map.points[0].position[0] = -1.0f;
        map.points[1].position[0] = 100.0f;
        for (int i = 0; i < 8; ++i)
            map.routes[0].path.insert(map.routes[0].path.end(), {static_cast<float>(i), 0.0f, 0.0f});
        ASSERT_EQ(LoadMap(map), S_OK);
        unit = UnitOn(&Place(0), false);
    }
    // Point 0 is the starting place and point 9 the target; the path's eight points lie between,
    // so point 1 has x 0 and point 8 has x 7.
    static float TrailX(int point) { return point == 0 ? -1.0f : point == 9 ? 100.0f : point - 1.0f; }
    // Null when the slot is empty or the task carries another kind of work.
    CWork_UnitMove* Work() { return slot ? dynamic_cast<CWork_UnitMove*>(slot->Work()) : nullptr; }
    // Frames of `ms` until the task has released its work (4096), at most `limit`; how many ran.
    int FramesUntilReleased(DWORD ms, int limit)
    {
        // The request list is not cleared here, so a release left over from an earlier task would
        // be found after the first frame. A test that runs several tasks has to clear the list
        // between them. The answer is -1 when the limit passes without a release.
        for (int n = 1; n <= limit; ++n) {
            Frame(ms);
            for (const MapWorkRequest& request : Requests())
                if (request.id == SLG_REQUEST_WORK_RELEASED)
                    return n;
        }
        return -1;
    }

    CTaskInfo* slot = nullptr;
    CSLGUnit* unit = nullptr;
};

TEST_F(SLGUnitMoveTest, BadArgumentsAreRefusedAndStartNothing)
{
    CSLGUnit loose;
    const struct {
        CTaskInfo* parent;
        DWORD mode;
        CSLGUnit* unit;
        // The first case lacks a unit as well as a parent, and the parent is what gets reported.
        // The last unit exists but stands at no place, which an appear display refuses.
        const char* message;
    } cases[] = {{nullptr, 1, nullptr, "引数が不正 "},
                 {parent, SLG_UNIT_MOVE, nullptr, "ユニットが指定されていません。"},
                 {parent, 5, nullptr, "指定されたモードは処理できません。[dwMode = 5] "},
                 {parent, SLG_UNIT_APPEAR_PLAYER, &loose, "ユニットに拠点に設置されていない。 "}};
    for (const auto& c : cases) {
        EXPECT_EQ(TMakeUnitMove(c.parent, &slot, c.mode, c.unit, nullptr), E_INVALIDARG) << c.message;
        EXPECT_EQ(reports.Count(c.message), 1u) << c.message;
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(SLGUnitMoveTest, AMovePassesTrailPointSAt177SMsAndEndsWith4107ThenPointNine)
{
    ASSERT_EQ(TMakeUnitMove(parent, &slot, SLG_UNIT_MOVE, unit, &Place(1)), S_OK);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->IsVisible());
    // The frame that admits the task, then the one of the set-up step.
    Frame(0);
    Frame(0);
    EXPECT_TRUE(Requests().empty());
    // 59 ms frames: every third one lands on a segment start.
    for (int s = 1; s <= 8; ++s) {
        // Three frames of 59 ms are 177 ms, the time of one segment, so the last position posted
        // is exactly that of point s: x 0 after 177 ms, x 1 after 354 ms.
        for (int k = 0; k < 3; ++k)
            Frame(59);
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().back().id, SLG_REQUEST_UNIT_MOVE_POSITION);
        EXPECT_FLOAT_EQ(Requests().back().position[0], TrailX(s)) << s;
        Requests().clear();
    }
    // The ended request is followed by a position in the same frame, so the newest request alone
    // does not show the end. The front of the list is checked too, and the list is emptied before
    // each further frame so that the front belongs to that frame.
    while (Requests().empty() || Requests().back().id == SLG_REQUEST_UNIT_MOVE_POSITION) {
        const bool ended = !Requests().empty() && Requests().front().id == SLG_REQUEST_UNIT_MOVE_ENDED;
        if (ended)
            break;
        Requests().clear();
        Frame(59);
    }
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[0].id, SLG_REQUEST_UNIT_MOVE_ENDED);
    EXPECT_EQ(Requests()[1].id, SLG_REQUEST_UNIT_MOVE_POSITION);
    EXPECT_FLOAT_EQ(Requests()[1].position[0], 100.0f);
    Requests().clear();
    Frame(59);
    EXPECT_EQ(TakeRequestIds(), std::vector<DWORD>{SLG_REQUEST_WORK_RELEASED});
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGUnitMoveTest, AMoveUnderFastForwardTakes400MsOfFrameTime)
{
    ASSERT_EQ(TMakeUnitMove(parent, &slot, SLG_UNIT_MOVE, unit, &Place(1)), S_OK);
    Frame(0);
    Frame(0);
    // Fast forward is switched on only after both zero-length frames, so it affects nothing but
    // the move itself.
    HoldFastForward(true);
    // Fifteen frames of 25 ms reach 375 ms and post one position each. The sixteenth reaches 400
    // ms and ends the move. Nine segments of 177 ms are 1593 ms, a quarter of which is just over
    // 398 ms.
    for (int n = 0; n < 15; ++n)
        Frame(25);
    EXPECT_EQ(TakeRequestIds(), std::vector<DWORD>(15, SLG_REQUEST_UNIT_MOVE_POSITION));
    Frame(25);
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[0].id, SLG_REQUEST_UNIT_MOVE_ENDED);
    EXPECT_FLOAT_EQ(Requests()[1].position[0], 100.0f);
}

// A stay posts no position, just the end and then the release. One zero-length frame is enough
// here, where the route move is given a second one for its set-up step.
TEST_F(SLGUnitMoveTest, AMoveToTheUnitsOwnPlaceIsAStayOf200MsOr50MsWithFastForward)
{
    for (const bool fast : {false, true}) {
        HoldFastForward(fast);
        ASSERT_EQ(TMakeUnitMove(parent, &slot, SLG_UNIT_MOVE, unit, unit->place), S_OK);
        Frame(0);
        // The stay runs out in the frame that reaches its time; the end is reported in the next.
        const int frames = fast ? 5 : 20;
        for (int n = 0; n < frames; ++n)
            Frame(10);
        EXPECT_TRUE(Requests().empty()) << fast;
        Frame(10);
        EXPECT_EQ(TakeRequestIds(), std::vector<DWORD>{SLG_REQUEST_UNIT_MOVE_ENDED}) << fast;
        Frame(10);
        EXPECT_EQ(TakeRequestIds(), std::vector<DWORD>{SLG_REQUEST_WORK_RELEASED}) << fast;
    }
}

TEST_F(SLGUnitMoveTest, AnAppearWithoutAUnitTakesOnlyTheSidesMarkedUnitsToFullSize)
{
    CSLGUnit* const unmarked = UnitOn(&Place(1), false);
    CSLGUnit* const enemy = UnitOn(&Place(1), true);
    unit->flags |= SLG_UNIT_MARKED;
    enemy->flags |= SLG_UNIT_MARKED;
    for (CSLGUnit* const other : {unmarked, enemy}) {
        // These values are neither the start nor the end of an appear, so any change to the units
        // that must be left alone would show.
        other->SetIconFactors(0.7f, 0.6f);
        other->displayAlpha = 99;
    }
    ASSERT_EQ(TMakeUnitMove(parent, &slot, SLG_UNIT_APPEAR_PLAYER, nullptr, nullptr), S_OK);
    Frame(0);
    Frame(25);
    // The height grows first: after 25 ms the width is still at a tenth while the height is
    // already above it.
    EXPECT_FLOAT_EQ(unit->IconFactorX(), 0.1f);
    EXPECT_GT(unit->IconFactorY(), 0.1f);
    EXPECT_LT(unit->displayAlpha, 255u);
    ASSERT_GT(FramesUntilReleased(25, 40), 0);
    EXPECT_FLOAT_EQ(unit->IconFactorX(), 1.0f);
    EXPECT_FLOAT_EQ(unit->IconFactorY(), 1.0f);
    EXPECT_EQ(unit->displayAlpha, 255u);
    for (const CSLGUnit* const other : {unmarked, enemy}) {
        EXPECT_FLOAT_EQ(other->IconFactorX(), 0.7f);
        EXPECT_FLOAT_EQ(other->IconFactorY(), 0.6f);
        EXPECT_EQ(other->displayAlpha, 99u);
    }
}

TEST_F(SLGUnitMoveTest, ADisappearWithoutEffectEndsAfterItsPhasesAtATenthAndClear)
{
    ASSERT_EQ(TMakeUnitMove(parent, &slot, SLG_UNIT_DISAPPEAR_PLAYER, unit, nullptr), S_OK);
    Frame(0);
    Frame(25);
    EXPECT_EQ(Work()->effectTask, nullptr);
    // The child list is circular, so a head whose next element is itself means that the display
    // has started no child task.
    EXPECT_EQ(slot->ChildList().Next(), &slot->ChildList());
    // 250 + 125 + 50 ms of phases, then a frame for the effect wait and one for the end step.
    EXPECT_EQ(FramesUntilReleased(25, 40), 16);
    EXPECT_FLOAT_EQ(unit->IconFactorX(), 0.1f);
    EXPECT_FLOAT_EQ(unit->IconFactorY(), 0.1f);
    EXPECT_EQ(unit->displayAlpha, 0u);
}

TEST_F(SLGUnitMoveTest, FastForwardJumpsTheScalePhasesButNotThe250MsAlpha)
{
    for (const DWORD mode : {SLG_UNIT_APPEAR_PLAYER, SLG_UNIT_DISAPPEAR_PLAYER}) {
        HoldFastForward(true);
        ASSERT_EQ(TMakeUnitMove(parent, &slot, mode, unit, nullptr), S_OK);
        Frame(0);
        // Nine frames make 225 ms, with the alpha still on its way; the tenth reaches 250 ms and
        // must land exactly on 255 or 0. The appear runs first and leaves the unit fully visible
        // for the disappear.
        for (int n = 0; n < 9; ++n)
            Frame(25);
        EXPECT_GT(unit->displayAlpha, 0u) << mode;
        EXPECT_LT(unit->displayAlpha, 255u) << mode;
        Frame(25);
        EXPECT_EQ(unit->displayAlpha, mode == SLG_UNIT_APPEAR_PLAYER ? 255u : 0u) << mode;
        EXPECT_EQ(FramesUntilReleased(25, 10), 2) << mode;
        // Without this, the release posted in the first pass would end the count of the second one
        // after a single frame.
        Requests().clear();
    }
}

TEST_F(SLGUnitMoveTest, ANewDisplayReplacesTheRunningOneAndTheUnitKeepsItsValues)
{
    ASSERT_EQ(TMakeUnitMove(parent, &slot, SLG_UNIT_DISAPPEAR_PLAYER, unit, nullptr), S_OK);
    CTaskInfo* const task = slot;
    for (int n = 0; n < 4; ++n)
        Frame(25);
    const float factor = unit->IconFactorX();
    const DWORD alpha = unit->displayAlpha;
    // A disappear first enlarges the icon beyond its normal size. The check matters because at a
    // factor of 1 a unit that was reset could not be told from one that kept its value.
    ASSERT_GT(factor, 1.0f);
    // A move without a target place is a stay. It takes over the task already in the slot, so no
    // admitting frame is needed: 20 frames of 10 ms use up the 200 ms, and the 21st reports the
    // end. The disappear that was cut short posts nothing.
    ASSERT_EQ(TMakeUnitMove(parent, &slot, SLG_UNIT_MOVE, unit, nullptr), S_OK);
    EXPECT_EQ(slot, task);
    for (int n = 0; n < 21; ++n)
        Frame(10);
    EXPECT_EQ(TakeRequestIds(), std::vector<DWORD>{SLG_REQUEST_UNIT_MOVE_ENDED});
    EXPECT_FLOAT_EQ(unit->IconFactorX(), factor);
    EXPECT_EQ(unit->displayAlpha, alpha);
}

}  // namespace
