/*
 * Checks how markers on the gauge are picked with the mouse and how the pop-up menu built from a
 * pick is laid out and answered. AddGroup fills the entries, Pick turns a mouse position into the
 * shared selection list, and OpenMenu builds the menu from that list, so a pick has to come before
 * a menu. Plate positions are read back from the draw calls of a recorded frame, and the player's
 * answer comes back in the list's chosen unit.
 */
#include "Game/slgpart/SLGITGaugeUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "Common/TextControl/FontTable.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "support/DataFolder.h"
#include "support/MapMenuInputTest.h"

namespace {

using uif_test::kDecide;
using uif_test::kDown;
using uif_test::kLeftClick;

// PlatesOfFrame tells the menu's plates from the other quads of a frame by this alpha alone.
constexpr DWORD kPlateAlpha = 224;

class SLGITGaugeUnitTest : public MapMenuInputTest {
protected:
    void SetUp() override
    {
        MapMenuInputTest::SetUp();
        // The selection list points into the entries.
        entries.reserve(32);
        // The four built-in faces are closed by an end row. The menu needs them registered,
        // because its plates are sized from the measured labels.
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
    }
    void TearDown() override
    {
        // The base fixture is torn down while the fonts are still registered, the reverse of the
        // order in SetUp.
        MapMenuInputTest::TearDown();
        ReleaseFonts();
    }
    // A marker group of `count` units of the side at the position, numbered from `first`, as the gauge
    // drawing leaves it: the first entry starts group `group`.
    void AddGroup(DWORD side, float position, int count, DWORD first, DWORD group)
    {
        for (int i = 0; i < count; ++i) {
            CSLGUnit& unit = units.emplace_back();
            unit.number = first + static_cast<DWORD>(i);
            unit.flags = side ? SLG_UNIT_ENEMY : 0;
            // Followers carry group 0, so a stack runs from its numbered entry up to the next
            // non-zero group.
            entries.push_back(SMMUnitIPInfo{side, i == 0 ? group : 0, 0, position, &unit, &place});
        }
    }
    // Gives the number of the group under the mouse, or -1 on a miss, and refills or clears the
    // list either way.
    int Pick(LONG x, LONG y, DWORD top = 0)
    {
        g_InputPlus.SetMousePos(MAKELPARAM(x, y));
        return SLGPickGaugeMarkers(&list, top, static_cast<int>(entries.size()), entries.data());
    }
    // The cast result is dereferenced unchecked, so this may be called only while the slot holds a
    // menu.
    CWork_IpGaugeUnit& Menu() const { return *dynamic_cast<CWork_IpGaugeUnit*>(slot->Work()); }
    // The menu made and admitted; its first frame's plates, top-left and bottom-right.
    std::vector<RECT> OpenMenu()
    {
        EXPECT_EQ(TMakeITGaugeUnit(parent, &slot, 0, &list), S_OK);
        EXPECT_EQ(SystemSoundRequest, 3);
        FrameWith(0);
        return PlatesOfFrame();
    }
    std::vector<RECT> PlatesOfFrame(DWORD held = 0, bool mouse = false, LONG x = 0, LONG y = 0)
    {
        // Recording is on for this one frame only, so calls of earlier frames don't mix in.
        D3D9RecordCalls(Device(), true);
        FrameWith(held, mouse, x, y);
        std::vector<RECT> plates;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(Device())) {
            if (call.kind != D3D9CallKind::Draw || call.vertices.size() != 4 * sizeof(GsSpriteVertex))
                continue;
            // The recorded vertices are plain bytes. They are copied into real vertices before
            // being read; corner 0 is the top left and corner 3 the bottom right.
            GsSpriteVertex v[4];
            std::memcpy(v, call.vertices.data(), sizeof v);
            if (AlphaOf(v[0]) == kPlateAlpha)
                plates.push_back(RECT{static_cast<LONG>(v[0].x), static_cast<LONG>(v[0].y),
                                      static_cast<LONG>(v[3].x), static_cast<LONG>(v[3].y)});
        }
        D3D9RecordCalls(Device(), false);
        return plates;
    }

    DataFolder data;
    // A deque keeps its elements in place while growing at the end, so the unit pointers stored in
    // the entries stay valid.
    std::deque<CSLGUnit> units;
    std::vector<SMMUnitIPInfo> entries;
    CSLGPlace place;
    SLGGaugeSelection list{};
    CTaskInfo* slot = nullptr;
};

TEST_F(SLGITGaugeUnitTest, APickTakesTheFirstEightOfAStackAndAMissClearsTheList)
{
    AddGroup(0, 0.5f, 10, 5, 1);
    AddGroup(0, 0.1f, 1, 20, 2);
    // Drawn at the start of the scale, and picked there.
    AddGroup(0, -0.2f, 1, 30, 3);
    // The group's first marker: 21 by 38 from (99 + 291, 496).
    EXPECT_EQ(Pick(99 + 291 + 20, 496 + 37), 1);
    // The stack holds ten units, but the list stops at eight: entry 7 is the last one selected and
    // entry 8 stays untouched.
    ASSERT_EQ(list.count, 8u);
    EXPECT_EQ(list.entries[7], &entries[7]);
    EXPECT_EQ(entries[7].selected, 1u);
    EXPECT_EQ(entries[8].selected, 0u);

    // The marker's right edge is exclusive: offset 20 still hits a marker 21 wide, offset 21
    // misses.
    EXPECT_EQ(Pick(99 + 291 + 21, 496), -1);
    EXPECT_EQ(list.mode, SLG_GAUGE_SELECTION_CLEARED);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(entries[0].selected, 0u);

    // Positions scale to 582 pixels from x 99: 0.1 gives 58.2, cut to 58, and 0.5 gives 291. The
    // group at -0.2 is held at 0, so x 99 + 5 hits it.
    EXPECT_EQ(Pick(99 + 58, 500), 2);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.entries[0]->unit->number, 20u);
    EXPECT_EQ(Pick(99 + 5, 500), 3);
}

TEST_F(SLGITGaugeUnitTest, TheMenuListsTheGroupsPartiesWithTwoDigitNumbers)
{
    AddGroup(0, 0.5f, 10, 5, 1);
    ASSERT_EQ(Pick(99 + 291, 496), 1);
    const std::vector<RECT> plates = OpenMenu();
    ASSERT_EQ(plates.size(), 8u);
    EXPECT_STREQ(Menu().labels[0].text, "第 05 部隊");
    EXPECT_STREQ(Menu().labels[7].text, "第 12 部隊");
    // A plate is the widest label plus 20 pixels across and the label height plus 4 down.
    const int width = Menu().labelWidth + 20;
    const int height = Menu().labelHeight + 4;
    ASSERT_GT(Menu().labelWidth, 0);
    // The menu is centred on the marker: 10 and 19 are half of its 21 by 38 pixels, and the eight
    // rows spread evenly above and below that centre.
    EXPECT_EQ(plates[0].left, 10 + 291 - width / 2 + 99);
    EXPECT_EQ(plates[1].top - plates[0].top, height);
    EXPECT_EQ(plates[0].top, 19 + 496 - 8 * height / 2);

    SLGClearGaugeSelection(&list);
    AddGroup(0, 0.2f, 1, 100, 2);
    // Position 0.2 of 582 pixels is 116.4, cut to 116. Number 100 shows that two digits are a
    // minimum, not a limit.
    ASSERT_EQ(Pick(99 + 116, 496), 2);
    CTaskInfo* second = nullptr;
    ASSERT_EQ(TMakeITGaugeUnit(parent, &second, 0, &list), S_OK);
    EXPECT_STREQ(dynamic_cast<CWork_IpGaugeUnit*>(second->Work())->labels[0].text, "第 100 部隊");
    ASSERT_EQ(TMakeITGaugeUnit(parent, &second, 1, &list), S_OK);
    EXPECT_EQ(dynamic_cast<CWork_IpGaugeUnit*>(second->Work())->top, 1u);
}

TEST_F(SLGITGaugeUnitTest, AMenuPastTheRightOrBottomEdgeIsMovedBackOntoTheScreen)
{
    AddGroup(1, 1.0f, 8, 1, 1);
    ASSERT_EQ(Pick(99 + 582, 538), 1);
    OpenMenu();
    // With this label a plate is 320 wide. Centred on 99 + 582 + 10 = 691 it would reach 851, past
    // the 800 edge, so the menu has to shift left. The plates are recorded anew because the first
    // ones used the measured width.
    Menu().labelWidth = 300;
    const std::vector<RECT> plates = PlatesOfFrame();
    ASSERT_EQ(plates.size(), 8u);
    EXPECT_EQ(plates[0].right, 800);
    EXPECT_EQ(plates.back().bottom, 600);
}

TEST_F(SLGITGaugeUnitTest, DecideOutsideEveryRowCancelsAndTheKeysOrTheMouseChoose)
{
    AddGroup(0, 0.5f, 3, 1, 1);
    ASSERT_EQ(Pick(99 + 291, 496), 1);
    OpenMenu();
    // The click position lies outside the rows, so decide counts as a cancel: nothing is chosen,
    // and the slot is empty after the next frame.
    EXPECT_EQ(FrameWith(kDecide, true, 5, 5), 4);
    EXPECT_EQ(list.chosen, nullptr);
    FrameWith(0);
    EXPECT_EQ(slot, nullptr);

    ASSERT_EQ(Pick(99 + 291, 496), 1);
    OpenMenu();
    EXPECT_EQ(FrameWith(kDown), 0);
    EXPECT_EQ(Menu().highlight, 0);
    // A frame with nothing held separates the two presses. The highlight is on row 0 after the
    // first and on row 1 after the second.
    FrameWith(0);
    FrameWith(kDown);
    FrameWith(0);
    EXPECT_EQ(Menu().highlight, 1);
    EXPECT_EQ(FrameWith(kDecide), 1);
    EXPECT_EQ(list.chosen, entries[1].unit);

    ASSERT_EQ(Pick(99 + 291, 496), 1);
    const std::vector<RECT> plates = OpenMenu();
    ASSERT_EQ(plates.size(), 3u);
    // One pixel inside the third plate. Hovering there only moves the highlight; the click is what
    // chooses.
    const LONG x = plates[2].left + 1;
    const LONG y = plates[2].top + 1;
    EXPECT_EQ(FrameWith(0, true, x, y), 0);
    EXPECT_EQ(Menu().highlight, 2);
    EXPECT_EQ(FrameWith(kLeftClick, true, x, y), 1);
    EXPECT_EQ(list.chosen, entries[2].unit);
}

TEST_F(SLGITGaugeUnitTest, AMenuNeedsAParentAndAListWithEntries)
{
    EXPECT_EQ(TMakeITGaugeUnit(nullptr, &slot, 0, &list), E_INVALIDARG);
    EXPECT_EQ(TMakeITGaugeUnit(parent, &slot, 0, nullptr), E_INVALIDARG);
    // An empty list is refused just like a missing one, and a refused call leaves the slot null.
    SLGClearGaugeSelection(&list);
    EXPECT_EQ(TMakeITGaugeUnit(parent, &slot, 0, &list), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
