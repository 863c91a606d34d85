/*
 * Follows the pulsing copy of a unit's icon, which grows from 1 to 1.5 while it fades out, then
 * starts over. The fixture puts a player's unit on the first place at screen position (100, 200);
 * tests make the task for it, step time with Frame and read the ramps from its work. Making again
 * on the same slot reuses the task, and the unit passed decides whether the pulse goes on or
 * restarts. The copy follows the unit's screen position only while its place lists the unit.
 */
#include "Game/slgpart/SLGUnitDrawInfo.h"

#include <gtest/gtest.h>

#include "support/MapWorkTest.h"

namespace {

class SLGUnitDrawInfoTest : public MapDrawTest {
protected:
    void SetUp() override
    {
        MapDrawTest::SetUp();
        ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2)), S_OK);
        unit = UnitOn(&Place(0), false);
        unit->SetScreenState(1, 100, 200);
    }
    // A cast to a reference throws std::bad_cast if the slot holds another kind of work, so a
    // mix-up fails at once.
    CWork_UnitDrawInfo& Work() const { return *dynamic_cast<CWork_UnitDrawInfo*>(slot->Work()); }

    CTaskInfo* slot = nullptr;
    CSLGUnit* unit = nullptr;
};

TEST_F(SLGUnitDrawInfoTest, BadArgumentsAreRefused)
{
    // Has no place: it passes the null check but is refused with a report of its own.
    CSLGUnit loose;
    EXPECT_EQ(TMakeUnitDrawInfo(nullptr, &slot, unit), E_INVALIDARG);
    EXPECT_EQ(TMakeUnitDrawInfo(parent, &slot, nullptr), E_INVALIDARG);
    EXPECT_EQ(reports.Count("TMakeUnitDrawInfo - 引数が不正 "), 2u);
    EXPECT_EQ(TMakeUnitDrawInfo(parent, &slot, &loose), E_INVALIDARG);
    EXPECT_EQ(reports.Count("渡されたユニットに拠点情報が含まれていません。"), 1u);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGUnitDrawInfoTest, ThePulseGrowsToOneAndAHalfAndFadesDeceleratingEvery1400Ms)
{
    ASSERT_EQ(TMakeUnitDrawInfo(parent, &slot, unit), S_OK);
    Frame(0);
    EXPECT_FLOAT_EQ(Work().pulseScale.value, 1.0f);
    EXPECT_FLOAT_EQ(Work().pulseAlpha.value, 1.0f);
    EXPECT_EQ(Work().x, 100);
    EXPECT_EQ(Work().y, 200);
    // Decelerating: three quarters of the way at half time.
    Frame(700);
    // Three quarters of the way: 1 + 0.5 * 0.75 = 1.375 and 1 - 0.75 = 0.25.
    EXPECT_NEAR(Work().pulseScale.value, 1.375f, 1e-5f);
    EXPECT_NEAR(Work().pulseAlpha.value, 0.25f, 1e-5f);
    Frame(699);
    EXPECT_GT(Work().pulseScale.value, 1.49f);
    EXPECT_LT(Work().pulseAlpha.value, 0.01f);
    // 1401 ms in all: the new pulse starts at exactly 1, and the extra millisecond is not carried
    // over.
    Frame(2);
    EXPECT_FLOAT_EQ(Work().pulseScale.value, 1.0f);
    HoldFastForward(true);
    // Fast forward counts time four times, so 175 ms stand for 700 and two such frames complete a
    // pulse.
    Frame(175);
    EXPECT_NEAR(Work().pulseScale.value, 1.375f, 1e-5f);
    Frame(175);
    EXPECT_FLOAT_EQ(Work().pulseAlpha.value, 1.0f);
}

TEST_F(SLGUnitDrawInfoTest, TheSameUnitKeepsThePulseAndAnotherRestartsIt)
{
    CSLGUnit* const other = UnitOn(&Place(0), true);
    ASSERT_EQ(TMakeUnitDrawInfo(parent, &slot, unit), S_OK);
    Frame(0);
    Frame(700);
    CTaskInfo* const task = slot;
    // With a step of zero the calls below cannot advance the pulse, so 1.375 has to come from the
    // 700 ms above.
    g_FrameTimer.timeStep = 0;
    ASSERT_EQ(TMakeUnitDrawInfo(parent, &slot, unit), S_OK);
    EXPECT_NEAR(Work().pulseScale.value, 1.375f, 1e-5f);
    other->SetScreenState(1, 130, 200);
    // The new unit takes effect within the call: scale, side and position are checked without a
    // frame between.
    ASSERT_EQ(TMakeUnitDrawInfo(parent, &slot, other), S_OK);
    EXPECT_EQ(slot, task);
    EXPECT_FLOAT_EQ(Work().pulseScale.value, 1.0f);
    EXPECT_EQ(Work().enemySide, 1);
    EXPECT_EQ(Work().x, 130);
}

TEST_F(SLGUnitDrawInfoTest, AUnitNoLongerListedOnItsPlaceKeepsThePulseWhereItWas)
{
    ASSERT_EQ(TMakeUnitDrawInfo(parent, &slot, unit), S_OK);
    Frame(0);
    // The unit keeps its pointer to the place; dropping it from the place's list is enough to stop
    // the copy from following it to (300, 300).
    Place(0).playerUnits[0] = nullptr;
    unit->SetScreenState(1, 300, 300);
    Frame(33);
    EXPECT_EQ(Work().x, 100);
    EXPECT_EQ(Work().y, 200);
}

TEST_F(SLGUnitDrawInfoTest, TheCopyIsDrawnNormalThenAdditiveAtTheIconsSizeAndOpacity)
{
    g_FrameTimer.timeStep = 0;
    ASSERT_EQ(TMakeUnitDrawInfo(parent, &slot, unit), S_OK);
    D3D9RecordCalls(Device(), true);
    Frame(0);
    std::vector<DWORD> blends;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(Device()))
        if (call.kind == D3D9CallKind::SetRenderState && call.state == D3DRS_DESTBLEND)
            blends.push_back(call.value);
    ASSERT_FALSE(blends.empty());
    // A destination factor of one adds the copy to what is already there; as the last blend set,
    // it belongs to the second pass.
    EXPECT_EQ(blends.back(), DWORD{D3DBLEND_ONE});
    D3D9RecordCalls(Device(), true);
    Frame(0);
    const auto draws = TakeDraws();
    ASSERT_EQ(draws.size(), 2u);
    for (const RecordedDraw& draw : draws) {
        EXPECT_EQ(draw.texture, Picture(SLGCommonTextures(), 0));
        // Centred on (111, 216) at 23 by 33.
        EXPECT_FLOAT_EQ(draw.vertices[0].x, 100.0f);
        EXPECT_FLOAT_EQ(draw.vertices[3].x, 123.0f);
        EXPECT_FLOAT_EQ(draw.vertices[0].y, 200.0f);
        EXPECT_EQ(draw.vertices[0].diffuse, 0xFFFFFFFFu);
    }
}

TEST_F(SLGUnitDrawInfoTest, TheKillEndsTheTaskAtItsNextMove)
{
    ASSERT_EQ(TMakeUnitDrawInfo(parent, &slot, unit), S_OK);
    Frame(0);
    EXPECT_EQ(TCtrlChild_UnitDrawInfo_Kill(nullptr), S_OK);
    EXPECT_EQ(TCtrlChild_UnitDrawInfo_Kill(slot), S_OK);
    // The task ends in this frame, which clears slot and leaves a single release request.
    Frame(33);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TakeRequestIds(), std::vector<DWORD>{SLG_REQUEST_WORK_RELEASED});
}

}  // namespace
