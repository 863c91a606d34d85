/*
 * Checks the effect task that plays over a unit's map icon, both made directly and started by a
 * unit display that has to wait for it. The fixture puts one marked unit on screen and drops the
 * shared textures, so a test begins with none loaded. Most tests make the task into `slot`,
 * advance it with Frame and look at the recorded draws. The task's end shows as the slot turning
 * null, since its address was handed over when the task was made.
 */
#include "Game/slgpart/SLGUnitMoveEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/slgpart/SLGUnitMove.h"
#include "support/MapWorkTest.h"

namespace {

class SLGUnitMoveEffectTest : public MapDrawTest {
protected:
    // The texture list is shared between tests, so pictures left from an earlier one would make
    // TexturesPresent true before anything is made. The unit needs both the screen state and the
    // mark, because an effect made without a unit passes over those that lack either.
    void SetUp() override
    {
        MapDrawTest::SetUp();
        ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2)), S_OK);
        SLGMoveEffectTextures().ReleaseTextures();
        unit = UnitOn(&Place(0), false);
        unit->SetScreenState(1, 100, 100);
        unit->flags |= SLG_UNIT_MARKED;
    }
    bool TexturesPresent() const
    {
        for (DWORD i = 0; i < SLG_MOVE_EFFECT_TEXTURES; ++i)
            if (!SLGMoveEffectTextures().GetTexture(i))
                return false;
        return true;
    }
    // The effect frames drawn in one frame of `ms`, as pictures of the list.
    std::vector<int> DrawnFrames(DWORD ms)
    {
        D3D9RecordCalls(Device(), true);
        std::vector<const void*> pictures;
        // The pointers are read before the frame runs, because the frame that ends the task also
        // releases the textures and would leave nothing to compare with.
        for (DWORD i = 0; i < SLG_MOVE_EFFECT_TEXTURES; ++i)
            pictures.push_back(Picture(SLGMoveEffectTextures(), i));
        Frame(ms);
        std::vector<int> frames;
        // A draw with some other texture adds nothing, so an empty answer means that no effect
        // picture was drawn.
        for (const RecordedDraw& draw : TakeDraws())
            for (size_t i = 0; i < pictures.size(); ++i)
                if (draw.texture == pictures[i])
                    frames.push_back(static_cast<int>(i));
        return frames;
    }

    CTaskInfo* slot = nullptr;
    CSLGUnit* unit = nullptr;
};

TEST_F(SLGUnitMoveEffectTest, TheLastFrameIsDrawnOnceAndTheTaskEndsAtItsNextMove)
{
    const struct {
        int type;
        int frames;  // of 100 ms
        int first, last;
    } cases[] = {{1, 10, 0, 12}, {2, 8, 13, 21}};
    for (const auto& c : cases) {
        ASSERT_EQ(TMakeUnitMoveEffect(&slot, parent, c.type, 0, unit), S_OK);
        EXPECT_TRUE(TexturesPresent());
        // A frame of no length lets the task in without using up any of its time, so the frames
        // counted below start at 0 ms.
        Frame(0);
        std::vector<int> drawn;
        for (int n = 0; n < c.frames; ++n) {
            const std::vector<int> frame = DrawnFrames(100);
            ASSERT_EQ(frame.size(), 1u) << c.type << " " << n;
            drawn.push_back(frame[0]);
        }
        // After the first 100 ms type 1 has already moved on to picture 1, while type 2 still
        // shows its first one, 13.
        EXPECT_EQ(drawn.front(), c.first + (c.type == 1 ? 1 : 0)) << c.type;
        EXPECT_EQ(drawn.back(), c.last) << c.type;
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), c.last), 1) << c.type;
        EXPECT_TRUE(DrawnFrames(100).empty());
        EXPECT_EQ(slot, nullptr);
        EXPECT_FALSE(TexturesPresent());
        // Releasing the textures leaves the list's elements loaded: the first still says so
        // although the textures are no longer all there.
        EXPECT_TRUE(SLGMoveEffectTextures().Element(0).IsLoaded());
    }
}

TEST_F(SLGUnitMoveEffectTest, TheFirstTypeLasts250MsWithFastForward)
{
    HoldFastForward(true);
    ASSERT_EQ(TMakeUnitMoveEffect(&slot, parent, 1, 0, unit), S_OK);
    Frame(0);
    // Ten frames of 25 ms make 250 ms, a quarter of the 1000 ms this type takes otherwise. The
    // task is still there at that point and goes in the eleventh frame.
    for (int n = 0; n < 10; ++n)
        Frame(25);
    ASSERT_NE(slot, nullptr);
    Frame(25);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGUnitMoveEffectTest, TheFrameSitsAboveTheIconOneAndAHalfTimesEnlarged)
{
    const struct {
        int type;
        // The top edge works out at -1 for type 1 and at 7 for type 2, which lacks the 8.
        float top;
    } cases[] = {{1, 100 + 16 - 13 - 8 - 96}, {2, 100 + 16 - 13 - 96}};
    for (const auto& c : cases) {
        ASSERT_EQ(TMakeUnitMoveEffect(&slot, parent, c.type, 0, unit), S_OK);
        D3D9RecordCalls(Device(), true);
        Frame(0);
        const auto draws = TakeDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 111.0f - 96.0f);
        EXPECT_FLOAT_EQ(draws[0].vertices[3].x, 111.0f + 96.0f);
        EXPECT_FLOAT_EQ(draws[0].vertices[0].y, c.top) << c.type;
        // The task is ended by hand instead of being played for 1000 or 800 ms, and gets one more
        // frame before the slot is used for the next type.
        int code = TaskContinue;
        TMvUnitMoveEffect_End(&code, slot);
        Frame(0);
    }
}

TEST_F(SLGUnitMoveEffectTest, OnlyMarkedOnScreenUnitsOfTheSideGetTheEffectWhichRunsItsTimeRegardless)
{
    // Each of the three extra units fails just one condition: this one has no screen state, the
    // next no mark, and the last is on the other side. Only the fixture's unit is left to draw.
    CSLGUnit* const offScreen = UnitOn(&Place(0), false);
    offScreen->flags |= SLG_UNIT_MARKED;
    CSLGUnit* const unmarked = UnitOn(&Place(1), false);
    unmarked->SetScreenState(1, 300, 100);
    CSLGUnit* const enemy = UnitOn(&Place(1), true);
    enemy->SetScreenState(1, 300, 300);
    enemy->flags |= SLG_UNIT_MARKED;
    ASSERT_EQ(TMakeUnitMoveEffect(&slot, parent, 2, 0, nullptr), S_OK);
    Frame(0);
    EXPECT_EQ(DrawnFrames(100).size(), 1u);
    // The mark is looked at in each frame, not just at the start: without it the drawing stops at
    // once, yet the task still runs its full 800 ms.
    unit->flags &= ~SLG_UNIT_MARKED;
    for (int n = 1; n < 8; ++n)
        EXPECT_TRUE(DrawnFrames(100).empty()) << n;
    EXPECT_NE(slot, nullptr);
    Frame(100);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGUnitMoveEffectTest, ADisappearWithEffectBitsWaitsForTheEffect)
{
    const struct {
        DWORD bits;
        int type;
    } cases[] = {{SLG_UNIT_EFFECT_FIRST, 1}, {SLG_UNIT_EFFECT_FIRST_ALSO, 1}, {SLG_UNIT_EFFECT_SECOND, 2}};
    for (const auto& c : cases) {
        CTaskInfo* move = nullptr;
        ASSERT_EQ(TMakeUnitMove(parent, &move, SLG_UNIT_DISAPPEAR_PLAYER | c.bits, unit, nullptr), S_OK);
        Frame(0);
        Frame(100);
        const CTaskInfo* const effectTask = dynamic_cast<CWork_UnitMove*>(move->Work())->effectTask;
        ASSERT_NE(effectTask, nullptr);
        const auto* const effect = dynamic_cast<CWork_UnitMoveEffect*>(effectTask->Work());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->effectType, c.type);
        // The display's own phases are over after 425 ms; the effect lasts 800 or 1000 ms.
        for (int n = 1; n < 7; ++n)
            Frame(100);
        // Seven frames of 100 ms are over by now, so only the effect can be holding the display
        // back.
        EXPECT_NE(move, nullptr) << c.bits;
        for (int n = 0; n < 8 && move; ++n)
            Frame(100);
        EXPECT_EQ(move, nullptr) << c.bits;
        Requests().clear();
    }
}

TEST_F(SLGUnitMoveEffectTest, WithoutAParentNothingIsMade)
{
    EXPECT_EQ(TMakeUnitMoveEffect(&slot, nullptr, 1, 0, unit), E_INVALIDARG);
    EXPECT_EQ(reports.Count("TMakeUnitMoveEffect - 引数が不正 "), 1u);
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(TexturesPresent());
}

}  // namespace
