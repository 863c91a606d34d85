// The battle cockpit's rows over stepped frames, its display flags as the
// quads of each pass, its name pictures, commands, surrender and one frame
// compared with our renderer's picture.
#include "Game/battlepart/BattleCockpit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "Game/datachara/SkillInfo.h"
#include "Lib/app/GameResult.h"

#include "support/BattleCockpitScreen.h"
#include "support/GoldenPicture.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
// DrawPasses returns the passes in drawing order: the base panel at index 0, the two sides, then
// the popups.
constexpr UINT kSide0Pass = 1;
constexpr UINT kSide1Pass = 2;
constexpr UINT kPopupPass = 3;

RECT Sized(LONG left, LONG top, LONG width, LONG height)
{
    // The right and bottom edges are exclusive, so right minus left is the width again.
    return RECT{left, top, left + width, top + height};
}

// The tests change the slot records or call the cockpit's functions, step the time and look at the
// quads of each pass. A quad is known by its source rectangle in the texture, its place and its
// tint.
class BattleCockpitTest : public BattleCockpitScreen {
protected:
    // Only side 0 slot 0 present.
    void OneRow()
    {
        // The slots are pointers and are taken by reference, so this empties the parameter itself.
        // It has to be called before Make.
        for (auto& side : param.slots)
            for (const CockpitSlotRecord*& slot : side)
                slot = nullptr;
        param.slots[0][0] = &records[0][0];
    }
    // The gauge quads of a side's first row: shadow, trail and bar.
    static std::vector<CockpitQuad> GaugeQuads(const std::vector<CockpitQuad>& quads)
    {
        std::vector<CockpitQuad> gauge;
        // The gauge parts are known by their source row and their height of 6. The range from 469
        // to 513 is one row high, 44 pixels, and leaves out the other slots. The drawing order is
        // kept, so index 0 is the shadow, 1 the trail and 2 the bar.
        for (const CockpitQuad& quad : quads)
            if ((quad.source.top == 798 || quad.source.top == 1008 || quad.source.top == 1017) &&
                quad.source.bottom - quad.source.top == 6 && quad.y >= 469 && quad.y < 513)
                gauge.push_back(quad);
        return gauge;
    }
    static LONG Width(const CockpitQuad& quad) { return quad.source.right - quad.source.left; }
    static size_t CountFrom(const std::vector<CockpitQuad>& quads, LONG left, LONG width)
    {
        return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [=](const CockpitQuad& quad) {
            return quad.source.left == left && Width(quad) == width;
        }));
    }
};

TEST_F(BattleCockpitTest, ADropShowsTheBarAtOnceWithABlueTrailAndTheNumberFollowsIn1200Ms)
{
    ASSERT_EQ(Make(), S_OK);
    // The record is changed after Make and the cockpit follows it, since it keeps reading the
    // caller's record. The records must therefore outlive the cockpit.
    records[0][0].hp = 400;
    Step(100);
    const std::vector<CockpitQuad> gauge = GaugeQuads(DrawPasses()[kSide0Pass]);
    ASSERT_EQ(gauge.size(), 3u);
    // Shadow and trail reach the shown 950, the bar stands at 400 already.
    EXPECT_EQ(Width(gauge[0]), 253);
    EXPECT_EQ(Width(gauge[1]), 253);
    EXPECT_EQ(gauge[1].diffuse, kBlue);
    EXPECT_EQ(Width(gauge[2]), 106);
    EXPECT_EQ(gauge[2].diffuse, kWhite);
    EXPECT_EQ(gauge[2].x, 54);
    EXPECT_EQ(gauge[2].y, 491);
    EXPECT_EQ(gauge[0].x, 56);
    EXPECT_EQ(gauge[0].y, 494);
    // Ten more steps make 1100 ms, when the number is still on its way; it reaches 400 at 1200 ms.
    Step(100, 10);
    EXPECT_GT(static_cast<int>(Work().Side(0).slots[0].shown), 400);
    Step(100);
    EXPECT_EQ(static_cast<int>(Work().Side(0).slots[0].shown), 400);
    // At 1200 ms the float may still carry a fraction, so the exact comparison waits one step
    // longer.
    Step(100);
    EXPECT_EQ(Work().Side(0).slots[0].shown, 400.0f);
}

TEST_F(BattleCockpitTest, FastForwardRunsTheNumberEightTimesAsFast)
{
    ASSERT_EQ(Make(), S_OK);
    records[0][0].hp = 400;
    HoldFastForward(true);
    // Each 10 ms count as 80: fourteen steps make 1120 ms and the fifteenth completes 1200.
    Step(10, 14);
    EXPECT_GT(static_cast<int>(Work().Side(0).slots[0].shown), 400);
    Step(10);
    EXPECT_EQ(static_cast<int>(Work().Side(0).slots[0].shown), 400);
}

TEST_F(BattleCockpitTest, ARiseShowsAGreenTrailThatTheBarFills)
{
    // Set before Make, this is the value the number starts from, without a trail.
    records[1][0].hp = 400;
    ASSERT_EQ(Make(), S_OK);
    records[1][0].hp = 1000;
    Step(100);
    const std::vector<CockpitQuad> gauge = GaugeQuads(DrawPasses()[kSide1Pass]);
    ASSERT_EQ(gauge.size(), 3u);
    EXPECT_EQ(Width(gauge[1]), 267);
    EXPECT_EQ(gauge[1].diffuse, kGreen);
    // Side 1 grows to the left: the bar ends at the gauge's offset and is cut from the source's right end.
    EXPECT_EQ(Width(gauge[2]), 120);
    EXPECT_EQ(gauge[2].x, 745 - 120);
    EXPECT_EQ(gauge[2].source.left, 273 + 267 - 120);
    Step(100, 11);
    // On a rise the float can end just below 1000, so it is rounded here where the falling case
    // could be cut.
    EXPECT_EQ(static_cast<int>(Work().Side(1).slots[0].shown + 0.5f), 1000);
}

TEST_F(BattleCockpitTest, ABlinkLasts2000MsAndTogglesEvery30Ms)
{
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_BlinkSlot(cockpit, 0, 1), S_OK);
    const RECT bar = Sized(1, 738, 309, 18);
    std::vector<bool> on;
    for (int i = 0; i < 4; ++i) {
        // The quad is looked for before each step, at 0, 30, 60 and 90 ms.
        on.push_back(!QuadsFrom(DrawPasses()[kSide0Pass], bar).empty());
        Step(30);
    }
    EXPECT_EQ(on, (std::vector<bool>{true, false, true, false}));
    // 120 ms have passed in the loop; 187 steps of 10 make it 1990, and one more reaches 2000. A
    // duration of 0 stands for no blink.
    Step(10, 187);
    EXPECT_NE(Work().Side(0).slots[1].blink.duration, 0u);
    Step(10);
    EXPECT_EQ(Work().Side(0).slots[1].blink.duration, 0u);
    EXPECT_TRUE(QuadsFrom(DrawPasses()[kSide0Pass], bar).empty());
}

TEST_F(BattleCockpitTest, SelectionsBadSidesAndSlotsAndSingleMode)
{
    // A record in the fourth place puts side 1 into single mode, while side 0 keeps its three
    // slots.
    param.slots[1][3] = &records[1][0];
    ASSERT_EQ(Make(), S_OK);
    EXPECT_EQ(TCtrlBattleCockpit_SelectSlot(cockpit, 0, 1), S_OK);
    // In single mode every slot but -1 names slot 0.
    EXPECT_EQ(TCtrlBattleCockpit_SelectSlot(cockpit, 1, 2), S_OK);
    // Even slot 7 is accepted on a single side, because it is turned into slot 0 before the range
    // matters.
    EXPECT_EQ(TCtrlBattleCockpit_BlinkSlot(cockpit, 1, 7), S_OK);
    EXPECT_TRUE(Work().Side(1).slots[0].selected);
    EXPECT_NE(Work().Side(1).slots[0].blink.duration, 0u);
    EXPECT_FALSE(Work().Side(1).slots[2].selected);
    EXPECT_EQ(Work().Side(1).slots[2].blink.duration, 0u);

    EXPECT_EQ(TCtrlBattleCockpit_SelectSlot(cockpit, 0, 3), E_INVALIDARG);
    EXPECT_EQ(TCtrlBattleCockpit_SelectSlot(cockpit, 2, 0), E_INVALIDARG);
    EXPECT_EQ(TCtrlBattleCockpit_SetDown(cockpit, 0, 5, 1), E_INVALIDARG);
    // For a blink, -1 succeeds without starting one. The loop below also shows that the refused
    // SetDown left no mark.
    EXPECT_EQ(TCtrlBattleCockpit_BlinkSlot(cockpit, 0, -1), S_OK);
    for (const CockpitSlotState& row : Work().Side(0).slots) {
        EXPECT_FALSE(row.down);
        EXPECT_EQ(row.blink.duration, 0u);
    }
    // -1 clears the marks of both sides.
    EXPECT_EQ(TCtrlBattleCockpit_SelectSlot(cockpit, 0, -1), S_OK);
    EXPECT_FALSE(Work().Side(0).slots[1].selected);
    EXPECT_FALSE(Work().Side(1).slots[0].selected);
}

TEST_F(BattleCockpitTest, TheDisplayFlagsAsTheQuadsOfEachPass)
{
    OneRow();
    // 600 of 1000 hit points give a bar of 267 * 600 / 1000 = 160 pixels, and the 5 gives five
    // pips.
    records[0][0] = CockpitSlotRecord{&charas[0], 600, 1000, 5, 2};
    struct Case {
        DWORD flags;
        size_t rowDigits;
        size_t marks;
        size_t gauge;
        LONG bar;
        size_t decorations;
        size_t pips;
        size_t popupDigits;
        size_t effects;
    };
    // Digits: "600", "1000", "5", "2"; marks 5 + 5 + 2 + 1; decorations 0 (pips), 1 (gauge), 2 and 3 (numbers).
    const Case cases[] = {
        {0x0, 9, 0, 3, 160, 4, 5, 2, 1},      {0x1, 0, 0, 3, 160, 2, 5, 2, 1},  {0x2, 0, 13, 3, 160, 4, 5, 2, 1},
        {0x10, 9, 0, 3, 267, 4, 5, 2, 1},     {0x20, 9, 0, 0, 0, 3, 5, 2, 1},   {0x100, 9, 0, 3, 160, 3, 0, 2, 1},
        {0x1000, 9, 0, 3, 160, 4, 5, 2, 0},   {0x2000, 9, 0, 3, 160, 4, 5, 0, 1},
    };
    const RECT mark = kCockpitMark.Rect();
    // Compared with the first case, 0x1 removes the numbers with their two decorations, 0x2 puts
    // marks in place of digits, 0x10 fills the bar, 0x20 removes the gauge and 0x100 the pips,
    // each with its decoration. 0x1000 removes the effects and 0x2000 the popup numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        param.flags = c.flags;
        // The cockpit is made anew for each case so that it starts with the case's flags and
        // without popups from the one before.
        ASSERT_EQ(Make(), S_OK);
        ASSERT_EQ(TCtrlBattleCockpit_HitPointPopup(cockpit, 0, 35, 0, 0, 0, 0, 0, D3DXVECTOR3(400, 0, 5)), S_OK);
        // A mana change of 1 with no bits and no skill yields the single picture 17 that is
        // counted below.
        ASSERT_EQ(TCtrlBattleCockpit_StatusEffects(cockpit, 0, 0, nullptr, nullptr, 0, 1, D3DXVECTOR3(400, 0, 5)),
                  S_OK);
        Step(100);
        const std::vector<std::vector<CockpitQuad>> drawn = DrawPasses();
        ASSERT_EQ(drawn.size(), 4u);
        const std::vector<CockpitQuad>& row = drawn[kSide0Pass];
        size_t rowDigits = 0;
        for (const CockpitQuad& quad : row)
            rowDigits += quad.source.left == 745 && quad.source.right == 761 ? 1 : 0;
        EXPECT_EQ(rowDigits, c.rowDigits);
        const std::vector<CockpitQuad> marks = QuadsFrom(row, mark);
        ASSERT_EQ(marks.size(), c.marks);
        if (c.marks) {
            // The hit points' marks step left from their right edge at 177.
            EXPECT_EQ(marks[0].x, 177 - 9);
            EXPECT_EQ(marks[4].x, 177 - 45);
            EXPECT_EQ(marks[0].y, 470);
        }
        const std::vector<CockpitQuad> gauge = GaugeQuads(row);
        ASSERT_EQ(gauge.size(), c.gauge);
        if (c.gauge) {
            EXPECT_EQ(Width(gauge[2]), c.bar);
        }
        size_t decorations = 0;
        for (const CockpitDecoration& decoration : kCockpitDecorations)
            decorations += QuadsFrom(row, decoration.side[0].Source()).size();
        EXPECT_EQ(decorations, c.decorations);
        size_t pips = 0;
        for (const CockpitQuad& quad : row)
            pips += quad.source.top == 808 && Width(quad) == 15 ? 1 : 0;
        EXPECT_EQ(pips, c.pips);
        size_t popupDigits = 0;
        for (const CockpitQuad& quad : drawn[kPopupPass])
            popupDigits += quad.source.top == 606 ? 1 : 0;
        EXPECT_EQ(popupDigits, c.popupDigits);
        EXPECT_EQ(QuadsFrom(drawn[kPopupPass], kCockpitEffectPictures[17].Source()).size(), c.effects);
        EndTaskNow(cockpit);
        // The controller runs once after the task is ended, and the pointer is cleared so that the
        // next Make starts without the old cockpit.
        Controller().Run();
        cockpit = nullptr;
    }
}

TEST_F(BattleCockpitTest, TheBasePanelAndItsNineValues)
{
    param.combat[0] = 12;
    param.colours[4] = 7;
    ASSERT_EQ(Make(), S_OK);
    const int colours[5] = {1, 2, 3, 4, 99};
    // The null leaves the four combat values as they were given at creation; the five colours are
    // replaced.
    ASSERT_EQ(TCtrlBattleCockpit_SetFieldValues(cockpit, nullptr, colours), S_OK);
    const std::vector<CockpitQuad> base = DrawPasses()[0];
    ASSERT_FALSE(base.empty());
    EXPECT_TRUE(base[0].From(RECT{1, 1, 801, 176}));
    EXPECT_EQ(base[0].x, 0);
    EXPECT_EQ(base[0].y, 425);
    // "12" right-aligned at 306 keeps its creation value; "99" at 556 is new: 1 + 1 + 2 + 1 + 1 + 1 + 1 + 1 + 2 digits.
    EXPECT_EQ(base.size(), 1u + 2 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 2);
    EXPECT_EQ(Work().Combat()[0], 12);
    EXPECT_EQ(Work().Colours()[4], 99);
    // The digits are stacked 20 pixels apart in the texture, so the 2 lies 40 below the 0.
    const RECT two = Sized(763, 270 + 40, 13, 18);
    const std::vector<CockpitQuad> twos = QuadsFrom(base, two);
    ASSERT_FALSE(twos.empty());
    // One of the colours is a 2 as well, so more than one quad can match; the first belongs to the
    // 12 of the combat values.
    EXPECT_EQ(twos[0].x, 306 + 1 - 8);
    EXPECT_EQ(twos[0].y, 431);
}

TEST(BattleCockpitColourTest, HitPointColourRule)
{
    // A maximum of 0 gives plain blue. The other samples fit green rising over the first quarter
    // and red over the second: 100 of 250 is 255 * 0.4 = 102, and 300 is 50 into the second
    // quarter, 255 * 0.2 = 51. From half on the colour is white.
    const std::tuple<int, int, COLORREF> cases[] = {
        {5, 0, RGB(0, 0, 255)},      {100, 1000, RGB(0, 102, 255)},   {300, 1000, RGB(51, 255, 255)},
        {500, 1000, RGB(255, 255, 255)}, {1000, 1000, RGB(255, 255, 255)}};
    for (const auto& [value, maximum, colour] : cases)
        EXPECT_EQ(CockpitHitPointColour(value, maximum), colour) << value << "/" << maximum;
}

TEST_F(BattleCockpitTest, GaugeWidthsAndPips)
{
    records[0][0] = CockpitSlotRecord{&charas[0], 1, 1000, 30, 0};
    records[0][1] = CockpitSlotRecord{&charas[1], 0, 0, 0, 0};
    ASSERT_EQ(Make(), S_OK);
    const std::vector<CockpitQuad> row = DrawPasses()[kSide0Pass];
    std::vector<CockpitQuad> gauge = GaugeQuads(row);
    // A value above 0 is at least one pixel; a maximum below 1 draws no gauge.
    ASSERT_EQ(gauge.size(), 3u);
    // 267 * 1 / 1000 would be cut to 0, so the width is raised to 1 to show that the slot still
    // has hit points.
    EXPECT_EQ(Width(gauge[2]), 1);
    size_t pips = 0;
    LONG lastX = 0;
    // The height 469 + 30 limits the count to the pips of the first row.
    for (const CockpitQuad& quad : row)
        if (quad.source.top == 808 && Width(quad) == 15 && quad.y == 469 + 30) {
            ++pips;
            lastX = quad.x;
        }
    EXPECT_EQ(pips, 24u);
    // Of the 30 asked for, 24 are drawn, 11 pixels apart, so the last one stands 23 steps after
    // the first.
    EXPECT_EQ(lastX, 54 + 11 * 23);
}

TEST_F(BattleCockpitTest, DownTintGodBeastIconsAndTheSingleModePictures)
{
    records[0][1].hp = 0;
    charas[2].godBeast.number = 6;
    param.slots[1][3] = &records[1][0];
    records[1][0].hp = 0;
    ASSERT_EQ(Make(), S_OK);
    // Zero hit points at creation are enough for the down mark; SetDown was not called.
    EXPECT_TRUE(Work().Side(0).slots[1].down);
    const std::vector<std::vector<CockpitQuad>> drawn = DrawPasses();
    const std::vector<CockpitQuad>& side0 = drawn[kSide0Pass];
    const std::vector<CockpitQuad> names = QuadsFrom(side0, Work().Side(0).slots[1].name);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].diffuse, kBlue);
    EXPECT_EQ(names[0].x, 5);
    // Rows are 44 pixels apart, so the second starts at 469 + 44 = 513 and its name 2 pixels above
    // that.
    EXPECT_EQ(names[0].y, 513 - 2);
    // The blue tint does not reach every quad of the side: this one stays white.
    EXPECT_EQ(QuadsFrom(side0, Sized(1, 858, 309, 18))[0].diffuse, kWhite);
    // Icons 1 and 2 for slots 0 and 1; number 6 has none.
    EXPECT_EQ(QuadsFrom(side0, Sized(605, 555, 17, 17)).size(), 1u);
    EXPECT_EQ(QuadsFrom(side0, Sized(624, 555, 17, 17)).size(), 1u);
    EXPECT_EQ(QuadsFrom(side0, Sized(643, 555, 17, 17)).size(), 0u);

    const std::vector<CockpitQuad>& side1 = drawn[kSide1Pass];
    // The two pictures of single mode come first in the pass, ahead of the slot's own quads.
    ASSERT_GE(side1.size(), 2u);
    EXPECT_TRUE(side1[0].From(Sized(690, 811, 111, 145)));
    EXPECT_EQ(side1[0].x, 626);
    EXPECT_TRUE(side1[1].From(Sized(409, 808, 124, 24)));
    EXPECT_EQ(side1[1].x, 551);
    // Slots 1 and 2 of a single side draw no frame, and slot 0's down mark tints them.
    for (LONG k = 0; k < 3; ++k)
        EXPECT_EQ(QuadsFrom(side1, Sized(1, 898 + 20 * k, 309, 18)).size(), k == 0 ? 1u : 0u);
    const std::vector<CockpitQuad> decoration = QuadsFrom(side1, Sized(412, 838, 119, 16));
    ASSERT_EQ(decoration.size(), 3u);
    for (const CockpitQuad& quad : decoration)
        EXPECT_EQ(quad.diffuse, kBlue);
}

TEST_F(BattleCockpitTest, AMissingNamePictureLeavesOnlyThatRowWithoutAName)
{
    // The archive leaves out bb, the name picture of the second slot.
    WriteArchive({"aa", "cc", "dd", "ee", "ff"});
    ASSERT_EQ(Make(), S_OK);
    EXPECT_EQ(reports.Count("bnbb.png"), 1u);
    const RECT none{};
    EXPECT_TRUE(SameRect(Work().Side(0).slots[1].name, none));
    const RECT first{928, 1, 1023, 25};
    const RECT second{928, 26, 1023, 50};
    EXPECT_TRUE(SameRect(Work().Side(0).slots[0].name, first));
    // The name after the missing one takes the second cell, 25 pixels below the first, so the
    // cells are packed without a gap. A slot's cell cannot be worked out from its number.
    EXPECT_TRUE(SameRect(Work().Side(0).slots[2].name, second));
}

TEST_F(BattleCockpitTest, AContainerThatCannotBeOpenedFailsTheMake)
{
    // This archive has the cockpit's pictures and nothing else. Make then fails as a whole, unlike
    // with a single missing name, and leaves the task pointer null.
    BuildZpak({{COCKPIT_PICTURES, WriteBattleCockpitPictures()}}).Write(data.Host(COCKPIT_ARCHIVE));
    EXPECT_TRUE(FAILED(Make()));
    EXPECT_EQ(cockpit, nullptr);
    param.texture = nullptr;
    EXPECT_EQ(Make(), E_INVALIDARG);
}

TEST_F(BattleCockpitTest, TheFacadeRefusesTasksWithoutACockpit)
{
    CTaskInfo* const other = MakeTask("other", 0, 0);
    EXPECT_EQ(TCtrlBattleCockpit_SelectSlot(nullptr, 0, 0), E_INVALIDARG);
    // A task of another kind is told apart from a null one by its error code. The surrender call
    // below accepts such a task and reports success.
    EXPECT_EQ(TCtrlBattleCockpit_SelectSlot(other, 0, 0), E_BAD_CAST);
    EXPECT_EQ(TCtrlBattleCockpit_SurrenderRelease(other), S_OK);
    ASSERT_EQ(Make(), S_OK);
    // A null matrix is accepted here.
    EXPECT_EQ(TCtrlBattleCockpit_ProjectLamps(cockpit, nullptr), S_OK);
}

TEST_F(BattleCockpitTest, SurrenderHidesTheDrawAndGivesUpTheGlyphPages)
{
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_BlinkSlot(cockpit, 0, 0), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_SurrenderRelease(cockpit), S_OK);
    EXPECT_TRUE(Work().IsHidden());
    EXPECT_TRUE(Work().GlyphPages().GetPageTexture(0)->IsTempReleased());
    EXPECT_TRUE(DrawPasses().empty());
    // Hiding stops the drawing but not the time: the blink started before the surrender goes on
    // counting.
    Step(100);
    EXPECT_EQ(Work().Side(0).slots[0].blink.elapsed, 100u);
    ASSERT_EQ(TCtrlBattleCockpit_SurrenderRestore(cockpit), S_OK);
    // Restoring brings back the glyph texture as well as the drawing, so the four passes return
    // without a new Make.
    EXPECT_FALSE(Work().GlyphPages().GetPageTexture(0)->IsTempReleased());
    EXPECT_EQ(DrawPasses().size(), 4u);
}

TEST_F(BattleCockpitTest, AFrameOfTwoSidesMatchesOurPicture)
{
    records[0][1].hp = 0;
    records[1][2].hp = 300;
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_SelectSlot(cockpit, 1, 0), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_BlinkSlot(cockpit, 0, 2), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_HitPointPopup(cockpit, 1, 120, 0, 0, 0, 0, 0, D3DXVECTOR3(0, 0, 0)), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_AddRoleLamp(cockpit, 1, 200, 300, 1.0f), S_OK);
    D3DXMATRIX move;
    // The popup was added at the origin, so this translation alone decides where it appears on the
    // screen.
    D3DXMatrixTranslation(&move, 600, 250, 0);
    ASSERT_EQ(TCtrlBattleCockpit_ProjectLamps(cockpit, &move), S_OK);
    Step(100, 6);
    // 600 ms are twenty toggles of 30 ms, an even number, so the blinking slot is lit in the
    // picture. Another step count could leave it out.
    ASSERT_TRUE(Work().Side(0).slots[2].blink.on);
    const screen_test::Picture picture = Frame(0xFF202020, [this] { EXPECT_EQ(Work().Draw(), S_OK); });
    EXPECT_TRUE(MatchesGoldenScreen(g_Graphics.GetDevice(), RECT{0, 0, 800, 600}, 2, "BattleCockpit.ppm", 8));
    // The base panel is drawn at (0, 425) from the texture point (1, 1), so screen point (2, 430)
    // shows texture point (3, 6).
    EXPECT_EQ(picture.At(2, 430) & 0xFFFFFF, BattleCockpitFixtureColourAt(3, 6));
}

TEST_F(BattleCockpitTest, TheNumbersOfOneCommandComeInOrder600MsApart)
{
    ASSERT_EQ(Make(), S_OK);
    const D3DXVECTOR3 at(10, 40, 3);
    ASSERT_EQ(TCtrlBattleCockpit_HitPointPopup(cockpit, 0, 50, 1, 1, 7, 1, 9, at), S_OK);
    // This is a reference to the lamp's own list, so the later size check sees the second call's
    // number without asking again.
    const auto& units = Work().HitPointLamp().Units();
    ASSERT_EQ(units.size(), 3u);
    // The second value (sign flag 1), the third (sign flag 0), then the value itself, 20 pixels lower.
    EXPECT_EQ(units[0]->magnitude, 7u);
    EXPECT_EQ(units[0]->delay, 0);
    EXPECT_EQ(units[1]->magnitude, 9u);
    EXPECT_EQ(units[1]->delay, 600);
    // The value itself comes last although it is the first argument: it waits for the two others,
    // 2 * 600 ms.
    EXPECT_EQ(units[2]->magnitude, 50u);
    EXPECT_EQ(units[2]->delay, 1200);
    EXPECT_EQ(units[2]->offset.y, 20);
    EXPECT_EQ(units[0]->offset.y, 0);
    // A lower value of 0 is left out.
    ASSERT_EQ(TCtrlBattleCockpit_HitPointPopup(cockpit, 1, 0, 1, 1, 0, 0, 4, at), S_OK);
    // Three numbers were there and the call adds one.
    EXPECT_EQ(units.size(), 4u);
    EXPECT_EQ(TCtrlBattleCockpit_HitPointPopup(cockpit, 2, 5, 0, 0, 0, 0, 0, at), E_INVALIDARG);
}

TEST_F(BattleCockpitTest, SkillMarksWithTheSetupAndBanishFlagsAndTheirSuppression)
{
    ASSERT_EQ(Make(), S_OK);
    // Skill flags, suppress; picture at a screen point, picture at a 3D point (-1: none).
    const std::tuple<DWORD, BYTE, int, int> cases[] = {
        {0x20, 0, 5, 5}, {0x30, 1, 15, -1}, {0x20, 1, -1, -1}, {0x10, 0, 15, 15}, {0x04, 0, -1, -1}};
    // Flag 0x20 gives picture 5 and 0x10 gives 15. With suppress set, picture 5 is dropped; 0x30
    // then still shows 15 at the screen point but nothing at the 3D point.
    for (const auto& [flags, suppress, atScreen, at3D] : cases) {
        SCOPED_TRACE(flags);
        CSkillInfo skill;
        skill.flags = flags;
        ASSERT_EQ(TCtrlBattleCockpit_SkillEffectAt(cockpit, 1, &skill, 100, 200, 4.0f, suppress), S_OK);
        ASSERT_EQ(TCtrlBattleCockpit_SkillEffect(cockpit, 0, &skill, D3DXVECTOR3(0, 0, 1), suppress), S_OK);
        std::vector<int> pictures;
        for (const auto& unit : Work().HitEffectLamp().Units()) {
            pictures.push_back(static_cast<int>(unit->picture));
            EXPECT_EQ(unit->delay, 0u);
            // The two calls leave different units: one with a fixed screen point, already raised
            // by 21 (200 - 21 = 179), and one that keeps the -21 as an offset until it is
            // projected.
            if (!unit->projected) {
                EXPECT_EQ(unit->screen.x, 100);
                EXPECT_EQ(unit->screen.y, 179);
            } else {
                EXPECT_EQ(unit->offset.y, -21);
            }
        }
        std::vector<int> expected;
        // The screen mark has the key 4 and the 3D one the depth 1, and larger keys come first,
        // which gives this order.
        for (const int picture : {atScreen, at3D})
            if (picture >= 0)
                expected.push_back(picture);
        EXPECT_EQ(pictures, expected);
        EndTaskNow(cockpit);
        Controller().Run();
        cockpit = nullptr;
        // A cockpit is also made after the last case, because the null skill below is tried on a
        // living one.
        ASSERT_EQ(Make(), S_OK);
    }
    EXPECT_EQ(TCtrlBattleCockpit_SkillEffect(cockpit, 0, nullptr, D3DXVECTOR3(0, 0, 1), 0), E_INVALIDARG);
}

TEST(BattleCockpitStatusTest, StatusEffectsPickAndOrderTheirPictures)
{
    CSkillInfo skill;
    // Each change that is not 0 gives one picture, with a rise and a fall next to each other. For
    // combat value i it is 21 + 2i, for colour i 29 + 2i, one more for a fall: combat[1] = -3
    // gives 24 and colours[4] = -1 gives 38. The pool gives 19 or 20 and mana 17 or 18.
    skill.opponent.combat[0] = 5;
    skill.opponent.combat[1] = -3;
    skill.opponent.colours[2] = 2;
    skill.opponent.colours[4] = -1;
    skill.opponent.poolIP = -4;
    skill.ally.combat[3] = 1;
    skill.ally.colours[0] = -2;
    skill.ally.poolIP = 6;
    struct Case {
        bool opponents;
        const CSkillInfo* skill;
        DWORD bits;
        int mana;
        std::vector<UINT> pictures;
    };
    const Case cases[] = {
        {true, nullptr, 0xF8, 0, {1, 14, 4, 8, 3}},
        {true, nullptr, 0x28, -2, {4, 3, 18}},
        {false, nullptr, 0xF8, 3, {17}},
        {true, &skill, 0x40, 2, {14, 21, 24, 33, 38, 20, 17}},
        {false, &skill, 0x40, 0, {27, 30, 19}},
    };
    // The order is status bits, combat, colours, pool, mana. The bits count for opponents alone:
    // 0xF8 gives five pictures there and none for an ally.
    for (const Case& c : cases) {
        UINT pictures[COCKPIT_EFFECT_PICTURES] = {};
        const UINT count = CockpitStatusPictures(c.opponents, c.skill, c.bits, c.mana, pictures, std::size(pictures));
        // The returned count marks the end of the valid entries; the rest of the array stays 0,
        // which is itself a picture number.
        EXPECT_EQ(std::vector<UINT>(pictures, pictures + count), c.pictures) << c.opponents << " " << c.bits;
    }
}

TEST_F(BattleCockpitTest, StatusEffectsComeOneAfterAnother400MsApart)
{
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_StatusEffects(cockpit, 0, 1, nullptr, nullptr, 0x18, 1, D3DXVECTOR3(0, 5, 2)), S_OK);
    const auto& units = Work().HitEffectLamp().Units();
    // Two status bits and the rise in mana make three effects, which wait 0, 400 and 800 ms.
    ASSERT_EQ(units.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(units[i]->delay, 400 * i);
        EXPECT_EQ(units[i]->offset.y, -21);
        // Effects keep the height of their position, while the number popups set it to 0.
        EXPECT_EQ(units[i]->position.y, 5.0f);
    }
}

TEST_F(BattleCockpitTest, ARoleLabelStandsOnItsStretchedMarker)
{
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_AddRoleLamp(cockpit, 0, 200, 300, 1.0f), S_OK);
    ASSERT_EQ(TCtrlBattleCockpit_AddRoleLamp(cockpit, -1, 500, 300, 2.0f), S_OK);
    Step(250);
    const std::vector<CockpitQuad> popups = DrawPasses()[kPopupPass];
    // The larger key first: the no-role label (42) before the label of role 0 (39).
    ASSERT_EQ(popups.size(), 4u);
    EXPECT_TRUE(popups[1].From(kCockpitEffectPictures[42].Source()));
    EXPECT_TRUE(popups[3].From(kCockpitEffectPictures[39].Source()));
    // Half-way in, the stretch is 0.5: the marker 1.5 times its 17 pixels, the label above it.
    EXPECT_EQ(popups[3].x, 200 - 46);
    // 17 * 1.5 = 25.5 is cut to 25, and the label lies above the marker by its own offsets: 300 -
    // 25 - 24 - 20 = 231. It therefore comes down as the stretch shrinks.
    EXPECT_EQ(popups[3].y, 300 - 25 - 24 - 20);
    EXPECT_EQ(popups[3].diffuse >> 24, 127u);
    EXPECT_EQ(TCtrlBattleCockpit_ClearRoleLamps(cockpit, 1), S_OK);
    // Clearing with the fade keeps both labels in the list until their fade-out has run.
    EXPECT_EQ(Work().RoleLamp().Units().size(), 2u);
    EXPECT_EQ(TCtrlBattleCockpit_AddRoleLamp(cockpit, 4, 0, 0, 0.0f), E_INVALIDARG);
}

}  // namespace
