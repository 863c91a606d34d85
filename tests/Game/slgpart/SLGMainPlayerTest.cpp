/*
 * Drives the main map task through the steps of a player's or an enemy's action and checks which
 * step follows. A test opens the map, puts units on places, sets the fields that a step reads,
 * installs the step with SetStep and runs frames; Now() then tells where control went. Steps hand
 * data to each other through the work returned by Main(), through g_SLGCtrl and through the task
 * slots, so tests that loop reset these between rounds. The last test calls the route damage
 * directly, without a map.
 */
#include <set>

#include "support/SlgMainPlayerTest.h"

namespace {

TEST_F(SLGMainPlayerTest, TheGaugeBandOpensTheGaugeOnlyWithoutADrag)
{
    Open();
    // The gauge is made by hand here because the test needs its band under the cursor.
    ASSERT_EQ(TMakeIPGauge(mainSlot, &SlgTaskTable.tasks[SLG_SLOT_IT_GAUGE]), S_OK);
    SetStep(TMvSlgMain_PlayerControl);
    // Pressed away from every place, then dragged onto the band.
    Frame(700, 150, {VK_LBUTTON});
    Frame(400, 530, {VK_LBUTTON});
    // Makes sure that a drag really is under way; otherwise the next check could hold for another
    // reason.
    ASSERT_TRUE(Main()->IsLeftDrag());
    EXPECT_EQ(Now(), TMvSlgMain_PlayerControl) << "a drag onto the band is still the camera's";
    Frame(400, 530);
    // The change of step may take some frames after the button is released, so up to three more
    // are allowed.
    for (int i = 0; i < 3 && Now() == TMvSlgMain_PlayerControl; ++i)
        Frame(400, 530);
    EXPECT_EQ(Now(), TMvSlgMain_GaugeControl);
    // The step to return to is stored while the gauge has control, and leaving the band below goes
    // through it.
    EXPECT_EQ(Main()->deferredSteps[0], TMvSlgMain_GaugeResult);

    Frame(700, 150);
    EXPECT_EQ(Main()->gaugeSelection.mode, SLG_GAUGE_SELECTION_CLEARED) << "leaving the band";
    EXPECT_EQ(Now(), TMvSlgMain_GaugeResult);
    // The result step lasts one frame and, with nothing chosen, gives control back to the player.
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_PlayerControl);
}

TEST_F(SLGMainPlayerTest, DecidingOnAMarkerGroupChoosesItsOnlyUnitOrOpensThePartyMenu)
{
    Open();
    ASSERT_EQ(TMakeIPGauge(mainSlot, &SlgTaskTable.tasks[SLG_SLOT_IT_GAUGE]), S_OK);
    // Both counts run on the same open map, so whatever the first round leaves behind is cleared
    // at the end of the loop body.
    for (const int units : {1, 2}) {
        SCOPED_TRACE(units);
        ClearUnits();
        CSLGUnit* first = nullptr;
        for (int i = 0; i < units; ++i) {
            CSLGUnit* const unit = UnitOn(1, false, 500);
            // Keeps the first unit made, the one expected as the choice when it is alone.
            first = first ? first : unit;
        }
        ASSERT_EQ(CreateUnitIPInfo(0), S_OK);
        SetStep(TMvSlgMain_PlayerControl);
        // Half way along the scale, on the player's row.
        const int x = 99 + 291 + 5;
        const int y = 496 + 20;
        // The cursor rests on the marker for two frames, so that the gauge has control before the
        // button goes down.
        Frame(x, y);
        Frame(x, y);
        ASSERT_EQ(Now(), TMvSlgMain_GaugeControl) << Errors();
        Frame(x, y, {VK_LBUTTON});
        EXPECT_EQ(Now(), TMvSlgMain_GaugeSelect);
        EXPECT_EQ(Main()->gaugeSelection.mode, 0u);
        if (units == 1) {
            EXPECT_EQ(Main()->gaugeSelection.chosen, first);
            EXPECT_EQ(Slot(SLG_SLOT_GAUGE_PARTY_MENU), nullptr);
        } else {
            // With two units nothing is chosen yet; the party menu has to decide.
            EXPECT_EQ(Main()->gaugeSelection.chosen, nullptr);
            EXPECT_NE(Slot(SLG_SLOT_GAUGE_PARTY_MENU), nullptr);
            EndTaskNow(Slot(SLG_SLOT_GAUGE_PARTY_MENU));
        }
        // A frame without the button ends the press, so the next round starts with a fresh click.
        Frame(x, y);
        SLGClearGaugeSelection(&Main()->gaugeSelection);
        // The one-unit round leaves its unit here, and the two-unit round expects null.
        Main()->gaugeSelection.chosen = nullptr;
    }
}

TEST_F(SLGMainPlayerTest, ASelectedPlaceGoesBeforeTheUnitUnderTheCursor)
{
    Open();
    CSLGUnit* const unit = UnitOn(0);
    // Both a place and a unit are set, so the step has to prefer one of them.
    Main()->selectedPlace = &Place(1);
    Main()->unitOnMouse = unit;
    Main()->SetDeferredSteps(TMvSlgMain_PlayerControl, nullptr);
    SetStep(TMvSlgMain_ShowCommand);
    Frame(10, 10);
    EXPECT_EQ(Now(), TMvSlgMain_PlaceCommandMenu);
}

TEST_F(SLGMainPlayerTest, APlaceMenuResultOtherThanDemolishGoesBackToTheStoredStep)
{
    Open();
    for (const auto& [code, next] : {std::pair<int, TaskFunction>{25, TMvSlgMain_DemolishQuery}, {0, TMvSlgMain_PlayerControl}}) {
        // The stored step is the way back for every result but 25, and it is stored anew for each
        // round.
        Main()->SetDeferredSteps(TMvSlgMain_PlayerControl, nullptr);
        Main()->menuResult = code;
        SetStep(TMvSlgMain_PlaceCommandResult);
        RunStep();
        EXPECT_EQ(Now(), next) << code;
    }
}

TEST_F(SLGMainPlayerTest, UnitCommandsDispatchByCodeAndCancelClearsTheCameraTarget)
{
    Open();
    Acting(0);
    // Pairs a menu result with the step it must lead to. 0 is a cancelled menu and 99 a code
    // without a command; both return to the player's control.
    const std::pair<int, TaskFunction> cases[] = {
        {0, TMvSlgMain_PlayerControl},          {15, TMvSlgMain_ChooseNextPlace},
        {16, TMvSlgMain_AutoMoveReserved},      {17, TMvSlgMain_AutoMoveTarget},
        {19, TMvSlgMain_Construction},          {20, TMvSlgMain_Training},
        {21, TMvSlgMain_EnergyJump},            {23, TMvSlgMain_PartyEdit},
        {24, TMvSlgMain_ActingUnitScreen},      {99, TMvSlgMain_PlayerControl},
    };
    for (const auto& [code, next] : cases) {
        Main()->menuResult = code;
        // Set in each round because a return to the player's control clears it. Code 15, for
        // instance, must leave it at Place(2), while code 0 must leave null.
        Main()->cameraTargetPlace = &Place(2);
        SetStep(TMvSlgMain_UnitCommandResult);
        RunStep();
        EXPECT_EQ(Now(), next) << code;
        EXPECT_EQ(Main()->cameraTargetPlace, next == TMvSlgMain_PlayerControl ? nullptr : &Place(2)) << code;
    }
}

TEST_F(SLGMainPlayerTest, HoveringAUnitOpensItsWindowOnceAndNoneClosesIt)
{
    Open();
    CSLGUnit* const unit = UnitOn(1);
    // A missing work is refused before anything is opened.
    EXPECT_EQ(DrawUnitInfoWnd(mainSlot, nullptr, unit), E_INVALIDARG);
    ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), unit), S_OK) << Errors();
    CTaskInfo* const window = Slot(SLG_SLOT_PARTY_INFO_WND);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(Slot(SLG_SLOT_UNIT_DRAW_INFO), nullptr);
    EXPECT_EQ(Main()->unitOnMouse, unit);
    ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), unit), S_OK);
    // Comparing the task pointers shows that the window was kept and not closed and opened again.
    EXPECT_EQ(Slot(SLG_SLOT_PARTY_INFO_WND), window) << "the same unit again opens nothing";
    CSLGUnit* const other = UnitOn(2);
    // The second unit follows without a null call in between, so the function has to replace the
    // first window by itself.
    ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), other), S_OK) << "straight from one unit to another " << Errors();
    EXPECT_NE(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr);
    EXPECT_EQ(Main()->unitOnMouse, other);
    // A nonzero mode is planted to show that closing the window also resets it.
    Main()->unitMenuMode = 2;
    ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), nullptr), S_OK);
    EXPECT_EQ(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr);
    EXPECT_EQ(Main()->unitOnMouse, nullptr);
    EXPECT_EQ(Main()->unitMenuMode, 0);
}

TEST_F(SLGMainPlayerTest, ClosingThePanelsKeepsTheUnitWindowUnlessAskedAndRecoveringMakesWhatIsMissing)
{
    Open();
    CSLGUnit* const unit = Acting(0);
    ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), unit), S_OK);
    Main()->selectedPlace = &Place(1);
    // With both flags FALSE the selected place is dropped, but the unit window and the hovered
    // unit stay.
    ASSERT_EQ(SLGElaceInfoPanels(Main(), FALSE, FALSE), S_OK);
    EXPECT_EQ(Main()->selectedPlace, nullptr);
    EXPECT_EQ(Main()->unitOnMouse, unit);
    EXPECT_NE(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr);
    ASSERT_EQ(SLGElaceInfoPanels(Main(), TRUE, TRUE), S_OK);
    EXPECT_EQ(Main()->unitOnMouse, nullptr);
    EXPECT_EQ(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr);

    // The enemy round goes first, while the state panel's slot is still empty.
    for (const bool enemy : {true, false}) {
        ClearUnits();
        Acting(0, 0, enemy);
        ASSERT_EQ(SLGRecoverInfoPanels(mainSlot, Main(), TRUE, TRUE), S_OK) << Errors();
        EXPECT_NE(Slot(SLG_SLOT_IT_GAUGE), nullptr);
        EXPECT_EQ(Slot(SLG_SLOT_STATE_PANEL) != nullptr, !enemy) << "the state panel is the player's";
    }
}

TEST_F(SLGMainPlayerTest, ADoubleClickWithTheCommandMenuOpenGoesToTheDestinationWhenTheUnitCanMove)
{
    Open();
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        ClearUnits();
        CSLGUnit* const unit = Acting(0);
        // The lock does not keep the command menu from opening; it matters when the double click
        // asks for a move.
        if (locked)
            unit->flags |= SLG_UNIT_MOVE_LOCKED;
        SetStep(TMvSlgMain_BackToCommand);
        // Opening the menu takes a number of frames, so the loop waits for the step and gives up
        // after 200.
        for (int i = 0; i < 200 && Now() != TMvSlgMain_UnitCommandWait; ++i)
            Frame(700, 100);
        ASSERT_EQ(Now(), TMvSlgMain_UnitCommandWait) << Errors();
        ASSERT_NE(Slot(SLG_SLOT_MENU), nullptr);
        EXPECT_EQ(Main()->unitOnMouse, unit);
        EXPECT_EQ(Main()->unitMenuMode, 2);
        // The buttons alone, as the tracker reads them: a click action would be the popup's.
        g_InputPlus.ClearAssignments();
        // Moves the clock on, so that the clicks below are timed apart from input of the round
        // before.
        g_slgPlayerClock += 1000;
        Click(700, 100);
        // Press and release after Click make the second half of the double click.
        Frame(700, 100, {VK_LBUTTON});
        Frame(700, 100);
        EXPECT_EQ(Now(), TMvSlgMain_QuickMove) << Errors();
        Frame(700, 100);
        // QuickMove makes the decision one frame later: a locked unit falls back to the open menu,
        // a free one goes on to choose its destination.
        EXPECT_EQ(Now(), locked ? TMvSlgMain_UnitCommandWait : TMvSlgMain_ChooseNextPlace) << Errors();
        // Restores the assignment cleared above, which the next round needs.
        g_InputPlus.AssignKeyCode(INPUT_LEFT_CLICK, 0, VK_LBUTTON);
        TCtrlChild_SlgMainMenu_Kill(Slot(SLG_SLOT_MENU));
        // The waiting step keeps the task from acting on the killed menu while frames run until
        // its slot is empty.
        SetStep(TMvSlgMain_Wait);
        for (int i = 0; i < 20 && Slot(SLG_SLOT_MENU); ++i)
            Frame(700, 100);
        ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), nullptr), S_OK);
    }
}

// Movement.

TEST_F(SLGMainPlayerTest, StayingPaysThreeQuartersOfThePlaceCostAndEndsTheAction)
{
    Open();
    // Three menu codes stand for a stay, and each must have the same outcome.
    for (const int code : {14, 18, 22}) {
        SCOPED_TRACE(code);
        ClearUnits();
        CSLGUnit* const unit = Acting(0, 1000);
        Main()->menuResult = code;
        SetStep(TMvSlgMain_UnitCommandResult);
        const std::vector<TaskFunction> steps = StepUntil(TMvSlgMain_TimeProgress, 300);
        ASSERT_EQ(steps.back(), TMvSlgMain_TimeProgress) << Errors();
        EXPECT_NE(std::find(steps.begin(), steps.end(), TMvSlgMain_CameraOnly), steps.end()) << "the stay is shown";
        // The place costs 1000 and staying takes three quarters of it: 1000 - 750 = 250.
        EXPECT_EQ(unit->ip, 250);
        EXPECT_EQ(unit->place, &Place(0));
        // The action is over when no place is active and the unit has lost its acting flag.
        EXPECT_EQ(g_SLGCtrl.activePlace, nullptr);
        EXPECT_FALSE(unit->flags & SLG_UNIT_ACTING);
    }
}

TEST_F(SLGMainPlayerTest, ALinkedPlaceIsWalkedToAndPaysTheMoveCost)
{
    // The third argument of the first link makes it the damaging route checked at the end.
    Open(MapDesc::WithPlaces(3).Link(0, 1, 0x1).Link(1, 2));
    // The damage effect: one object shown for a tenth of a second.
    using namespace EsoCommands;
    EsoSourceFile effect;
    effect.compositions = {EsoComposition(
        "出力", {ObjectSetup(0, 0, 0, EsoSetup()), Visibility(0, 0, 0, true), ScalarKeys(7, 0, 0, 0.1f, 0, 60)}, 0.1f)};
    std::filesystem::create_directories(globals.data.Host("SEso"));
    globals.data.WriteBytes("SEso/DamageEf.eso", BuildEso(effect));
    CSLGUnit* const unit = Acting(0, 1200);
    // An older reservation for a different place is planted, to show that choosing a neighbour
    // removes it.
    unit->reservedPlace = &Place(2);
    Main()->selectedPlace = &Place(1);
    SetStep(TMvSlgMain_NextPlaceDecided);
    // While the unit's move display runs, the camera looks where the display says the unit is.
    std::set<float> followed;
    for (int i = 0; i < 300 && Now() != TMvSlgMain_TimeProgress; ++i) {
        // Waits without limit for the worker's job, so that loading does not use up the frames
        // counted by the loop.
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        ASSERT_TRUE(Step()) << Errors();
        // Only positions strictly between 0 and 150 are kept, and the set merges repeated ones, so
        // a camera that jumps from end to end would not reach the three required below.
        if (SlgTaskTable.tasks[SLG_SLOT_UNIT_EFFECT] && g_SLGCtrl.lookAt[0] > 0.0f && g_SLGCtrl.lookAt[0] < 150.0f)
            followed.insert(g_SLGCtrl.lookAt[0]);
    }
    ASSERT_EQ(Now(), TMvSlgMain_TimeProgress) << Errors();
    EXPECT_GE(followed.size(), 3u) << "the camera follows the moving unit";
    EXPECT_EQ(unit->place, &Place(1));
    EXPECT_EQ(Place(1).playerUnits[0], unit);
    EXPECT_EQ(Place(0).playerUnits[0], nullptr);
    // A move pays the full cost: 1200 - 1000 = 200.
    EXPECT_EQ(unit->ip, 200);
    EXPECT_EQ(unit->reservedPlace, nullptr) << "a chosen neighbour drops the reservation";
    EXPECT_EQ(unit->GetChara(0)->GetHP(), 95) << "the route is a damaging one";
}

TEST_F(SLGMainPlayerTest, AFarPlaceIsReservedAndTheUnitMovesOnePlaceAlongTheRoute)
{
    Open();
    CSLGUnit* const unit = Acting(0, 1000);
    Main()->selectedPlace = &Place(2);
    SetStep(TMvSlgMain_NextPlaceDecided);
    Frame(10, 10);
    // Place 2 is not next to place 0, so it becomes a reservation and the automatic move takes
    // over.
    EXPECT_EQ(unit->reservedPlace, &Place(2));
    EXPECT_EQ(Now(), TMvSlgMain_AutoMoveReserved);
    ASSERT_EQ(StepUntil(TMvSlgMain_TimeProgress, 300).back(), TMvSlgMain_TimeProgress) << Errors();
    EXPECT_EQ(unit->place, &Place(1));
    // The reservation outlives the move, because the unit has come only as far as the place in
    // between.
    EXPECT_EQ(unit->reservedPlace, &Place(2));
    EXPECT_EQ(unit->GetChara(0)->GetHP(), 100);
}

TEST_F(SLGMainPlayerTest, TheOwnPlaceAsAutomaticDestinationClearsTheReservationAndReopensTheChoice)
{
    Open();
    CSLGUnit* const unit = Acting(1);
    // The unit already stands on its destination, so there is no route to follow.
    unit->reservedPlace = &Place(1);
    SetStep(TMvSlgMain_AutoMoveReserved);
    RunStep();
    EXPECT_EQ(unit->reservedPlace, nullptr);
    EXPECT_EQ(Now(), TMvSlgMain_ChooseNextPlace);
    EXPECT_EQ(g_SLGCtrl.activePlace, nullptr);
}

TEST_F(SLGMainPlayerTest, AnOpponentOnTheDestinationGoesToTheBattleAndWithoutOneTheAfterMoveDecides)
{
    Open();
    CSLGUnit* const unit = Acting(0);
    UnitOn(1, true);
    // activePlace holds the destination; AfterMove puts the unit there and remembers the place it
    // came from.
    g_SLGCtrl.activePlace = &Place(1);
    SetStep(TMvSlgMain_AfterMove);
    RunStep();
    EXPECT_EQ(unit->place, &Place(1));
    EXPECT_EQ(unit->previousPlace, &Place(0));
    EXPECT_EQ(Now(), TMvSlgMain_BattleUnitWindow);
    StepUntil(TMvSlgMain_BattleChoice, 10);
    EXPECT_EQ(Now(), TMvSlgMain_BattleChoice);
    EXPECT_NE(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr) << "the battle unit window";
}

TEST_F(SLGMainPlayerTest, AMoveEventFiresOnlyWhenThePreviousPlaceIsNotTheActingPlace)
{
    Open();
    // The event stack is global, so it is emptied before and after this test.
    g_SLGEventStack.FreeAll();
    SSLGEventFactor side;
    side.kind = SLG_FACTOR_PLAYER_SIDE;
    SSLGEventFactor place;
    place.kind = SLG_FACTOR_PLACE_NAME;
    place.value = 2;
    // Three characters: two for the name and one for the terminator. The factor owns the array.
    place.text.reset(new char[3]{'P', '1', '\0'});
    ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_MOVE | SLG_CHECK_CONTACT, SLG_COMBINE_ALL | SLG_COMPARE_ALWAYS, side,
                                     1, &place, "meet", "x"),
              S_OK);
    // From place 0 the unit arrives at place 1 and the event runs. From place 1 the previous and
    // the acting place are the same, so it goes straight on to the arrival.
    for (const int from : {0, 1}) {
        SCOPED_TRACE(from);
        ClearUnits();
        CSLGUnit* const unit = Acting(from);
        unit->previousPlace = &Place(from);
        g_SLGCtrl.activePlace = &Place(1);
        SetStep(TMvSlgMain_AfterMove);
        RunStep();
        EXPECT_EQ(Now(), from == 0 ? TMvSlgMain_RunEvent : TMvSlgMain_Arrive);
    }
    g_SLGEventStack.FreeAll();
}

TEST_F(SLGMainPlayerTest, EnemiesPauseTwoHundredMillisecondsOfPlainTimeAlsoInFastMode)
{
    Open();
    Acting(0, 1000, true);
    g_SLGCtrl.activePlace = &Place(1);
    Main()->enemyPauseMs = 0;
    SetStep(TMvSlgMain_EnemyMovePause);
    // A frame is 33 ms: six make 198, just short of 200, and the seventh makes 231. The last
    // argument turns fast mode on, which would end the pause sooner if it scaled this time.
    for (int i = 0; i < 6; ++i)
        Frame(10, 10, {}, true);
    EXPECT_EQ(Now(), TMvSlgMain_EnemyMovePause) << "198 ms";
    Frame(10, 10, {}, true);
    EXPECT_EQ(Now(), TMvSlgMain_MoveDisplay);
}

TEST(SLGRouteDamageTest, EachLivingCharacterLosesFivePercentKeepingOneAndTheFallenStayAtZero)
{
    CSLGUnit unit;
    CSLGCharacter characters[3];
    const int hp[3] = {3, 100, 0};
    for (UINT i = 0; i < 3; ++i) {
        // The loss is taken from the maximum, not from the current value: 5% of 60 is 3, so 100
        // becomes 97. For the first character 3 - 5 would fall below zero and is held at 1, while
        // the third, already at 0, must not be lifted to 1.
        characters[i].SetMaxHP(i == 1 ? 60 : 100);
        characters[i].SetHP(hp[i]);
        unit.slots[i] = &characters[i];
    }
    SlgRouteDamage(&unit);
    EXPECT_EQ(characters[0].GetHP(), 1);
    EXPECT_EQ(characters[1].GetHP(), 97);
    EXPECT_EQ(characters[2].GetHP(), 0);
    // The characters are local and are destroyed before the unit, which was declared first, so the
    // unit must let go of them here.
    for (CSLGCharacter*& slot : unit.slots)
        slot = nullptr;
}

}  // namespace
