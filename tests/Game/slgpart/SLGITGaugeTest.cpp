/*
 * Draws the gauge with its unit markers and the counter, and checks the recorded quads by
 * position, size and colour. Units and entries are placed in shared lists before the gauge is
 * made; the gauge then needs frames with a set time to fade in before its draws are worth
 * recording. The frame quads come first in a fixed number, so the tests find markers and counter
 * digits behind them. The remaining tests follow the fade, the change of position and the icon
 * tables.
 */
#include "Game/slgpart/SLGITGauge.h"

#include <gtest/gtest.h>

#include <deque>

#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "support/MapWorkTest.h"

namespace {

// Panel 9, colour scale 6, shine rows 2 x 43, caps 2, middle 36, ticks 8, centre mark 1, frames 4.
constexpr size_t kGaugeQuads = 152;
// The counter plate and its icon.
constexpr size_t kCounterPieces = 2;

class SLGITGaugeTest : public MapDrawTest {
protected:
    void TearDown() override
    {
        // The counter value is global and would otherwise show up in the gauge of the next test.
        g_SLGCtrl.SetIT(0, 0);
        MapDrawTest::TearDown();
    }
    struct Entry {
        DWORD side;
        float position;
        DWORD number;
        bool placed = true;
    };
    // The shared entries as the main screen would build them, fullest first.
    void SetEntries(const std::vector<Entry>& entries)
    {
        auto* const array = new SMMUnitIPInfo[entries.size()];
        for (size_t i = 0; i < entries.size(); ++i) {
            // Entries keep the address of their unit. A deque leaves its elements where they are
            // when it grows at the end, which a vector would not.
            CSLGUnit& unit = units.emplace_back();
            unit.number = entries[i].number;
            unit.flags = entries[i].side ? SLG_UNIT_ENEMY : 0;
            array[i] = SMMUnitIPInfo{entries[i].side, 0, 0, entries[i].position, &unit,
                                     entries[i].placed ? &place : nullptr};
        }
        SLGUnitIPInfo() = array;
        SLGUnitIPInfoCount() = static_cast<int>(entries.size());
    }
    // Made and run past its 200 ms fade in; the next frame's draws.
    std::vector<RecordedDraw> ShownGauge()
    {
        EXPECT_EQ(TMakeIPGauge(parent, &slot), S_OK);
        // The first frame adds no time and the second completes the fade. Recording starts only
        // after that, so the draws of a single finished frame are returned.
        Frame(0);
        Frame(200);
        D3D9RecordCalls(Device(), true);
        Frame(0);
        return TakeDraws();
    }
    CWork_IpGauge& Gauge() const { return *dynamic_cast<CWork_IpGauge*>(slot->Work()); }
    // The untextured marker icons: 21 by 38 at their top-left.
    static std::vector<POINT> Markers(const std::vector<RecordedDraw>& draws)
    {
        std::vector<POINT> found;
        for (size_t i = kGaugeQuads; i < draws.size(); ++i) {
            const auto& v = draws[i].vertices;
            // Corner 1 is to the right of corner 0 and corner 2 is below it, so the differences
            // give width and height. Together with the missing texture they pick the markers out
            // of the other quads.
            if (!draws[i].texture && v.size() == 4 && v[1].x - v[0].x == 21 && v[2].y - v[0].y == 38)
                found.push_back(POINT{static_cast<LONG>(v[0].x), static_cast<LONG>(v[0].y)});
        }
        return found;
    }
    size_t DigitQuads(const std::vector<RecordedDraw>& draws) const
    {
        // Separators come from the same picture as the digits and are counted with them.
        return static_cast<size_t>(std::count_if(draws.begin(), draws.end(), [](const RecordedDraw& draw) {
            return draw.texture && draw.texture == Picture(SLGCommonTextures(), SLG_GAUGE_DIGIT_PICTURE);
        }));
    }

    std::deque<CSLGUnit> units;
    CSLGPlace place;
    CTaskInfo* slot = nullptr;
};

TEST_F(SLGITGaugeTest, CloseMarkersStackUnderTheFirstAndAUnitOnNoPlaceHasNone)
{
    // 0.5 and 0.48 share a group; 0.4 is 0.1 behind the group's first and starts its own.
    SetEntries({{0, 0.5f, 1}, {0, 0.48f, 2}, {0, 0.4f, 3}, {1, 0.2f, 4}, {0, -1.0f, 5, false}});
    const std::vector<RecordedDraw> draws = ShownGauge();
    const std::vector<POINT> markers = Markers(draws);
    // Player row at (99, 496), enemy row at (99, 538); x = 99 + trunc(582 p) + 3 depth.
    const std::vector<std::pair<LONG, LONG>> expected = {{99 + 279 + 3, 496 - 8}, {99 + 291, 496}, {99 + 232, 496},
                                                         {99 + 116, 538}};
    ASSERT_EQ(markers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(markers[i].x, expected[i].first) << i;
        EXPECT_EQ(markers[i].y, expected[i].second) << i;
    }
    const SMMUnitIPInfo* const entries = SLGUnitIPInfo();
    // Groups count from 1 on each side, and 0 marks an entry stacked under another. The third
    // entry opens player group 2, while the enemy side starts at 1 again.
    EXPECT_EQ(entries[0].group, 1u);
    EXPECT_EQ(entries[1].group, 0u);
    EXPECT_EQ(entries[2].group, 2u);
    EXPECT_EQ(entries[3].group, 1u);
    // The fifth entry has no place, so only three of the four player units are counted.
    EXPECT_EQ(Gauge().playerCount, 3);
    EXPECT_EQ(Gauge().enemyCount, 1);
}

TEST_F(SLGITGaugeTest, WithoutUnitsTheFrameAndTheCounterWithSeparatorsStillShow)
{
    g_SLGCtrl.SetIT(999999999, 5);
    const std::vector<RecordedDraw> draws = ShownGauge();
    // Nine digits and two separators.
    ASSERT_EQ(draws.size(), kGaugeQuads + kCounterPieces + 11);
    EXPECT_EQ(DigitQuads(draws), 11u);
    // The backing panel's first quad: black, faded in from its top edge.
    const auto& panel = draws[0].vertices;
    EXPECT_EQ(panel[0].x, 38);
    EXPECT_EQ(panel[0].y, 480);
    EXPECT_EQ(panel[0].diffuse, 0x00000000u);
    EXPECT_EQ(panel[2].diffuse, 0x60000000u);
    // The colour scale's first step runs from its first colour to its second at full alpha.
    const auto& scale = draws[9].vertices;
    // The nine panel quads take indices 0 to 8. The scale starts at x = 99, the same left edge
    // from which the markers are measured.
    EXPECT_EQ(scale[0].x, 48 + 51);
    EXPECT_EQ(scale[0].diffuse, 0xFF7B02D4u);
    EXPECT_EQ(scale[1].diffuse, 0xFFB207C9u);
}

TEST_F(SLGITGaugeTest, FadesInAndOutOver200MsAndAnImmediateKillEndsAtOnce)
{
    ASSERT_EQ(TMakeIPGauge(parent, &slot), S_OK);
    Frame(0);
    Frame(100);
    // Halfway through, 255 * 100 / 200 is 127.5, and the shift drops the fraction.
    EXPECT_EQ(Gauge().ramp.value >> 16, 127);
    Frame(100);
    EXPECT_EQ(Gauge().ramp.value >> 16, 255);
    ASSERT_EQ(TCtrlChild_IPGauge_Kill(slot, FALSE), S_OK);
    // A kill with FALSE fades out first, so the task is still there after 100 ms. Once the ramp
    // has reached its end, one more frame removes it.
    Frame(0);
    Frame(100);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Gauge().ramp.value >> 16, 127);
    Frame(100);
    Frame(0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TakeRequestIds(), std::vector<DWORD>{SLG_REQUEST_WORK_RELEASED});

    ASSERT_EQ(TMakeIPGauge(parent, &slot), S_OK);
    Frame(0);
    EXPECT_EQ(TCtrlChild_IPGauge_Kill(nullptr, TRUE), S_OK);
    ASSERT_EQ(TCtrlChild_IPGauge_Kill(slot, TRUE), S_OK);
    // With TRUE a single frame without any elapsed time is enough, even though the fade in had not
    // advanced.
    Frame(0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TMakeIPGauge(nullptr, &slot), E_INVALIDARG);
}

TEST_F(SLGITGaugeTest, TheTopAnswerAndGeometryFollowThePositionFlag)
{
    EXPECT_EQ(TCtrlChild_IsIpGaugeTop(nullptr), 0);
    SetEntries({{0, 0.0f, 7}});
    ASSERT_EQ(TMakeIPGauge(parent, &slot), S_OK);
    Frame(0);
    EXPECT_EQ(TCtrlChild_IsIpGaugeTop(slot), 0);
    // The flag is read afresh for each answer and each frame, so changing it moves a gauge that
    // already exists.
    Gauge().bottom = 0;
    EXPECT_EQ(TCtrlChild_IsIpGaugeTop(slot), 1);
    D3D9RecordCalls(Device(), true);
    Frame(0);
    const std::vector<RecordedDraw> draws = TakeDraws();
    ASSERT_GT(draws.size(), kGaugeQuads);
    EXPECT_EQ(draws[0].vertices[0].y, 10);
    const std::vector<POINT> markers = Markers(draws);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].x, 99);
    // The marker row keeps its distance of 16 from the panel's top edge: 480 and 496 below, 10 and
    // 26 here.
    EXPECT_EQ(markers[0].y, 26);
}

TEST(SLGITGaugeIcons, IconIndexAndSizeFollowTheSideAndTheUnitFlags)
{
    CSLGUnit enemy;
    enemy.flags = SLG_UNIT_ENEMY;
    EXPECT_EQ(SLGGetUnitIconIndex(nullptr, 0), 0);
    EXPECT_EQ(SLGGetUnitIconIndex(&enemy, 0), 1);
    // For an enemy the second argument switches from icon 1 to icon 4, and the unit flag added
    // next raises that to 5.
    EXPECT_EQ(SLGGetUnitIconIndex(&enemy, 1), 4);
    enemy.flags |= SLG_UNIT_SECOND_OPTION;
    EXPECT_EQ(SLGGetUnitIconIndex(&enemy, 1), 5);
    SIZE size{};
    ASSERT_EQ(SLGGetUnitIconSize(&size, 5), S_OK);
    EXPECT_EQ(size.cx, 27);
    EXPECT_EQ(size.cy, 38);
    // Six icons are known, 0 to 5, so 6 is the first index refused.
    EXPECT_EQ(SLGGetUnitIconSize(&size, 6), E_INVALIDARG);
    EXPECT_EQ(SLGGetUnitIconSize(nullptr, 1), E_INVALIDARG);
    // A negative position would give -174 and is held at the left end; 1.0 reaches the full width
    // of 582.
    EXPECT_EQ(SLGGaugeMarkerOffset(-0.3f), 0);
    EXPECT_EQ(SLGGaugeMarkerOffset(1.0f), 582);
}

}  // namespace
