/*
 * Runs script command 183 through small listings and checks where units end up and which effects
 * and camera moves were recorded on the way. With the map hidden, stationing has to finish within
 * one frame; with it shown, the tests step through camera move, vanishing, relocation and
 * appearance. Stations have to be set up after the listing is loaded and before the event runs.
 * Recorded calls and the units' place pointers are then compared with the expected order.
 */
#include "Game/slgpart/slgscripthandlers/SlgPlacementCommands.h"

#include <gtest/gtest.h>

#include "support/SlgMapScriptTest.h"

namespace {

using Call = SlgScriptCall;

class SlgPlacementCommandsTest : public SlgMapScriptTest {};

TEST_F(SlgPlacementCommandsTest, WithTheMapHiddenAllUnitsWithCharactersAreStationedInTheSameFrame)
{
    PlayHidden("183 0 \"\" \"P2\"\n");
    CSLGUnit* const first = Station(1, 0);
    CSLGUnit* const third = Station(3);
    // The leftovers differ on purpose: the first unit's ip and reservation must be reset, while
    // the third's held target must survive the same move.
    first->ip = 300;
    first->reservedPlace = Place(1);
    third->flags |= SLG_UNIT_HOLD_TARGET;
    third->targetPlace = Place(1);
    GetPartyUnit(2)->SetPlace(Place(0));
    EXPECT_EQ(MarkerFrames(), 1);
    for (CSLGUnit* const unit : {first, third})
        EXPECT_EQ(unit->place, Place(2));
    EXPECT_EQ(Place(0)->playerUnits[0], nullptr) << "unit 1 left its place's list";
    EXPECT_EQ(Place(2)->GetPlayerUnitCount(), 2);
    EXPECT_EQ(first->ip, 0);
    EXPECT_EQ(first->reservedPlace, nullptr);
    EXPECT_EQ(first->targetPlace, Place(2));
    EXPECT_EQ(third->targetPlace, Place(1)) << "a unit that holds its target keeps it";
    EXPECT_EQ(GetPartyUnit(2)->place, Place(0)) << "a unit without characters stays";
}

TEST_F(SlgPlacementCommandsTest, WithTheMapShownAUnitIsPlayedFromItsPlaceToTheDestination)
{
    ShowMap("183/5 1 \"\" \"P2\"\n");
    CSLGUnit* const unit = Station(1, 0);
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return !calls.empty(); }));
    EXPECT_EQ(LastCall(Call::MoveCamera).place, Place(0)) << "first to the unit";
    // The second recorded call is the disappear effect, so stopping at two catches the unit marked
    // but not yet moved.
    ASSERT_TRUE(StepUntil([this] { return calls.size() == 2; }));
    const SlgScriptCallRecord disappear = LastCall(Call::DeleteEffect);
    EXPECT_EQ(disappear.unit, unit);
    EXPECT_EQ(disappear.value, 0u) << "flag word 5 plays the side's own style";
    EXPECT_FALSE(disappear.allEnemies);
    EXPECT_TRUE(unit->flags & SLG_UNIT_MARKED);
    ASSERT_TRUE(Step());
    EXPECT_EQ(calls.size(), 2u) << "the disappear effect still plays";
    EXPECT_EQ(unit->place, Place(0)) << "the unit leaves only once it has vanished";
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(Calls(),
              (std::vector<Call>{Call::MoveCamera, Call::DeleteEffect, Call::MoveCamera, Call::AppearEffect}));
    EXPECT_EQ(LastCall(Call::MoveCamera).place, Place(2));
    EXPECT_EQ(LastCall(Call::AppearEffect).place, Place(2));
    EXPECT_EQ(unit->place, Place(2));
    EXPECT_FALSE(unit->flags & SLG_UNIT_MARKED);
}

TEST_F(SlgPlacementCommandsTest, TheFlagWordChoosesTheDisappearStyle)
{
    // The style column holds the value named by the flag word, not always the one recorded: 183/3
    // is listed as 0x40000 but has to arrive as 0x10000, while the other three arrive unchanged.
    const struct {
        const char* listing;
        DWORD style;
    } cases[] = {{"183/1 1 \"\" \"P2\"\n", 0x10000}, {"183/2 1 \"\" \"P2\"\n", 0x20000},
                 {"183/3 1 \"\" \"P2\"\n", 0x40000}, {"183/4 1 \"\" \"P2\"\n", 0}};
    for (const auto& c : cases) {
        ShowMap(c.listing);
        Station(1, 0);
        RunEvent();
        ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
        // A jump vanishes as a warp.
        EXPECT_EQ(LastCall(Call::DeleteEffect).value, c.style == 0x40000 ? 0x10000 : c.style) << c.listing;
    }
}

TEST_F(SlgPlacementCommandsTest, NumberZeroHidesAndStationsThePlayerUnitsWithCharacters)
{
    ShowMap("183 0 \"\" \"P1\"\n");
    CSLGUnit* const first = Station(1, 0);
    CSLGUnit* const fourth = Station(4, 2);
    GetPartyUnit(2)->SetPlace(Place(2));
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(Calls().front(), Call::DeleteEffect) << "no camera move first";
    // A null unit tells the whole-side effect from the single-unit one, whose record carries the
    // unit's pointer.
    EXPECT_EQ(calls.front().unit, nullptr);
    EXPECT_FALSE(calls.front().allEnemies);
    EXPECT_EQ(first->place, Place(1));
    EXPECT_EQ(fourth->place, Place(1));
    EXPECT_EQ(GetPartyUnit(2)->place, Place(2));
    // Marks set for the vanishing must be gone from each player unit, including those that never
    // moved.
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n)
        EXPECT_FALSE(GetPartyUnit(n)->flags & SLG_UNIT_MARKED) << n;
}

TEST_F(SlgPlacementCommandsTest, AnUnknownNameMovesNothingAndABadNumberEndsTheGame)
{
    ShowMap("183 0 \"nobody\" \"P1\"\n");
    CSLGUnit* const first = Station(1, 0);
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(first->place, Place(0));

    PlayHidden("183 8 \"\" \"P1\"\n");
    EXPECT_EQ(MarkerFrames(), -1);
    EXPECT_EQ(reports.Count("指定されたユニット ID が不正です。dwUnit = 8"), 1u);

    PlayHidden("183 1 \"\" \"PX\"\n");
    // Unit 1 is given characters so that the command has something to move and the unknown place
    // is what stops it.
    Station(1);
    EXPECT_EQ(MarkerFrames(), -1) << "a missing destination is fatal";
}

TEST_F(SlgPlacementCommandsTest, AnEnemyUnitIsFoundByNameAndShownAsAnEnemy)
{
    // A name together with number 0 selects one enemy unit here, not the player's units, so the
    // foe goes from place 1 to place 2.
    ShowMap("183 0 \"foe\" \"P2\"\n");
    CSLGUnit* const foe = Enemy("foe", 1);
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_TRUE(LastCall(Call::DeleteEffect).allEnemies);
    EXPECT_EQ(LastCall(Call::AppearEffect).unit, foe);
    EXPECT_EQ(foe->place, Place(2));
    EXPECT_EQ(Place(2)->enemyUnits[0], foe);
}

}  // namespace
