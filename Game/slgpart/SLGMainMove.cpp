// The acting unit's move: choosing the destination, the walk along the route
// with its display and damage, the move events, the arrival with its IP, and
// the energy jump's vanish and appear.

#include <algorithm>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/SystemInf.h"
#include "Game/slgpart/SLGEsoPlayer.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaceDrawNext.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGUnitMove.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr DWORD kCameraMs = 500;
constexpr LONG kEnemyPauseMs = 200;
// Tested against the route's word in MoveDisplayStep; a route with this bit set hurts the unit
// that walks it.
constexpr DWORD kDamagingRoute = 0x1;
constexpr DWORD kSeAppear = 0;
constexpr DWORD kSeEnergyJump = 4;
constexpr DWORD kSeWalk = 9;
constexpr DWORD kSeWalkDamage = 10;
constexpr DWORD kVanishForJump = SLG_UNIT_EFFECT_FIRST_ALSO | SLG_UNIT_DISAPPEAR_PLAYER;
// Taken from maximum HP, not from the current value.
constexpr int kRouteDamagePercent = 5;

// Kinds 1 to 3 send an arriving unit on to the occupation step. A place without data is no base.
bool IsBase(const CSLGPlace& place)
{
    return place.data && place.data->kind >= 1 && place.data->kind <= 3;
}

// links and linkRoutes run in parallel, so the index of the matching link is also that of its
// route. Returns null when the places are not directly linked, which the caller treats as a route
// without damage. Pass a real destination: a null one would match an empty link.
const SLGRoute* RouteBetween(const CSLGPlace& from, const CSLGPlace* const to)
{
    if (!from.data)
        return nullptr;
    for (int i = 0; i < SLG_PLACE_LINKS; ++i)
        if (from.links[i] == to)
            return from.data->linkRoutes[i];
    return nullptr;
}

int* NoActingUnit(int* const result)
{
    return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
}

// The camera to the place first, then the step; the step at once when the camera need not move.
int* CameraThen(int* const result, CTaskInfo* const task, CSLGPlace* const place, const TaskFunction step)
{
    // The call returns the step that moves the camera, and null is its sign of failure.
    const TaskFunction camera = mcrMoveCameraInit(task, place, kCameraMs, FALSE);
    if (!camera)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "mcrMoveCameraInit() の実行に失敗しました。");
    return SlgGoStep(result, task, camera, step);
}

int* ChooseNextPlaceStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const HRESULT hr = TMakePlaceDrawNext(task, &SlgSlot(SLG_SLOT_PLACE_DRAW_NEXT)); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakePlaceDrawNext() の実行に失敗。");
    if (const HRESULT hr = DrawUnitInfoWnd(task, &work, nullptr); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "DrawUnitInfoWnd() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_ChooseNextPlaceWait);
}

int* ChooseNextPlaceWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The setting is a disable switch, so it is inverted to say whether units can be picked.
    const BOOL pickUnits = g_SystemInf.IsUnitPointDisabled() ? FALSE : TRUE;
    if (const HRESULT hr = mcrFreeCamera(task, TRUE, TRUE, pickUnits); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrFreeCamera() の実行に失敗。");
    // During a drag the buttons belong to the camera, so no press is taken as a choice or a
    // cancel.
    if (work.IsLeftDrag() || work.IsRightDrag())
        return TaskAnswer(result, TaskContinue);
    const DWORD pressed = g_InputPlus.GetActionPressed();
    // Deciding is tested before cancelling, so it wins when both arrive in one frame. Without a
    // selected place a decide press does nothing.
    if ((pressed & (INPUT_DECIDE | INPUT_LEFT_CLICK)) && work.selectedPlace)
        return SlgGoStep(result, task, TMvSlgMain_NextPlaceDecided);
    if (pressed & (INPUT_CANCEL | INPUT_RIGHT_CLICK))
        return SlgGoStep(result, task, TMvSlgMain_BackToCommand);
    return TaskAnswer(result, TaskContinue);
}

// On success mcrSetNextPlace has already set the next step and run it once, so the answer is just
// to continue. A null place means staying.
int* SetNextPlaceOrFail(int* const result, CTaskInfo* const task, CSLGPlace* const place)
{
    if (FAILED(mcrSetNextPlace(place, task)))
        return SlgMainFail(result, SRC_LOC, E_FAIL, "mcrSetNextPlace() の実行に失敗。");
    return TaskAnswer(result, TaskContinue);
}

// Splits the choice by distance. A directly linked place is moved to at once; any other becomes
// the reservation and the route search picks the first place on the way. Choosing the unit's own
// place normally takes the second path too, where mctPlayerUnitAutoMove clears the reservation and
// returns to choosing.
int* NextPlaceDecidedStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return NoActingUnit(result);
    CSLGPlace* linked[SLG_PLACE_LINKS] = {};
    int count = 0;
    if (const HRESULT hr = unit->place->GetNextPointList(&count, linked, nullptr, FALSE, unit->IsEnemy()); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CSLGPlace::GetNextPointList() の実行に失敗。");
    CSLGPlace* const chosen = work.selectedPlace;
    if (std::find(linked, linked + count, chosen) != linked + count) {
        // A direct move drops an older reservation unless the unit's flag asks to keep it.
        if (!(unit->flags & SLG_UNIT_KEEP_RESERVATION))
            unit->reservedPlace = nullptr;
        return SetNextPlaceOrFail(result, task, chosen);
    }
    unit->reservedPlace = chosen;
    return SlgGoStep(result, task, TMvSlgMain_AutoMoveReserved);
}

// The member pointer says which place to head for, so the reserved and the target move share one
// body. The next step is set inside mctPlayerUnitAutoMove.
int* AutoMove(int* const result, CTaskInfo* const task, CSLGPlace* CSLGUnit::*const destination)
{
    CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return NoActingUnit(result);
    if (const HRESULT hr = mctPlayerUnitAutoMove(unit->*destination, task, unit, unit->place); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mctPlayerUnitAutoMove() の実行に失敗。");
    return TaskAnswer(result, TaskContinue);
}

int* MoveStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return NoActingUnit(result);
    if (const HRESULT hr = SLGElaceInfoPanels(&work, TRUE, FALSE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGElaceInfoPanels() の実行に失敗しました。");
    // EnemyMovePauseStep only adds to this counter, so it must start from 0 for each move.
    work.enemyPauseMs = 0;
    const TaskFunction display = unit->IsEnemy() ? TMvSlgMain_EnemyMovePause : TMvSlgMain_MoveDisplay;
    // The active place equals the unit's own when it stays, and then the camera is not moved
    // first.
    if (g_SLGCtrl.activePlace == unit->place)
        return SlgGoStep(result, task, display);
    return CameraThen(result, task, unit->place, display);
}

int* EnemyMovePauseStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Plain frame time: the fast action does not shorten the pause.
    work.enemyPauseMs += SLGFrameElapsedMs();
    // With frames of 16 ms the count is 192 after twelve and 208 after thirteen, so the thirteenth
    // goes on.
    if (work.enemyPauseMs < kEnemyPauseMs)
        return TaskAnswer(result, TaskContinue);
    return SlgGoStep(result, task, TMvSlgMain_MoveDisplay);
}

// Takes the unit off its origin, applies the route's damage and starts the walk display. A stay
// skips leaving, damage and sounds but still runs the display task, so both cases end in
// AfterMoveStep.
int* MoveDisplayStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return NoActingUnit(result);
    CSLGPlace* const destination = g_SLGCtrl.activePlace;
    // Kept before mcrSLGLeaveUnit, because the origin is needed after the unit has left it.
    CSLGPlace* const origin = unit->place;
    unit->SetCurrentFlag(true);
    if (destination && destination != origin) {
        if (const HRESULT hr = mcrSLGLeaveUnit(unit); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "mcrSLGLeaveUnit() に失敗しました。");
        // Runs after the unit has left, so the origin's stationing unit is worked out without it.
        if (const HRESULT hr = MakeStationingUnit(origin); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "MakeStationingUnit() に失敗しました。");
        const SLGRoute* const route = RouteBetween(*origin, destination);
        // The damage is applied as the walk begins, not on arrival. The effect started here is
        // stopped again in AfterMoveStep.
        if (route && (route->word & kDamagingRoute)) {
            SlgRouteDamage(unit);
            SlgPlaySE(work, kSeWalkDamage);
            if (const HRESULT hr = TMakeSlgEsoPlayer(task, &SlgSlot(SLG_SLOT_ESO), 0, ESLGESO_Damage); FAILED(hr))
                return SlgMainFail(result, SRC_LOC, hr, "TMakeSlgEsoPlayer( ESLGESO_Damage ) に失敗しました。");
        }
        g_SLGUnitCtrl.BringUnitToFront(unit);
        SlgPlaySE(work, kSeWalk);
    }
    if (const HRESULT hr = TMakeUnitMove(task, &SlgSlot(SLG_SLOT_UNIT_EFFECT), SLG_UNIT_MOVE, unit, destination);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "ユニット移動表示タスクの起動に失敗しました。");
    // The display's end (4107) moves on to the follow-up; meanwhile (4108) the camera follows the unit.
    return SlgGoStep(result, task, TMvSlgMain_CameraOnly, TMvSlgMain_AfterMove);
}

int* AfterMoveStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Both sounds are stopped without asking which one was started, since a stay plays neither.
    SlgStopSE(work, kSeWalkDamage);
    SlgStopSE(work, kSeWalk);
    if (SlgSlot(SLG_SLOT_ESO))
        if (const HRESULT hr = TCtrlChild_EsoPlayer_Stop(SlgSlot(SLG_SLOT_ESO)); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "TCtrlChild_EsoPlayer_Stop() に失敗しました。");
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!unit)
        return NoActingUnit(result);
    CSLGPlace* const destination = g_SLGCtrl.activePlace;
    // Puts the unit on its destination. After an energy jump this also applies, because
    // EnergyJumpLandedStep moved it back to its origin.
    if (unit->place != destination)
        unit->SetPlace(destination);
    if (const HRESULT hr = work.CalcPlaceWorldToScreen(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::CalcPlaceWorldToScreen() に失敗しました。");
    // Move events are looked up only for a real change of place, so a stay triggers none.
    if (destination && unit->previousPlace && unit->previousPlace != destination &&
        g_SLGEventStack.CheckMoveList(unit, destination) > 0)
        return SlgGoStep(result, task, TMvSlgMain_RunEvent);
    // The next step is set before it is called: it chooses its own successor, and setting this one
    // afterwards would overwrite that choice. Calling it directly saves a frame.
    task->SetMoveFunc(TMvSlgMain_ArrivalDecision, nullptr);
    return TMvSlgMain_ArrivalDecision(result, task);
}

// Sends the unit into battle or on to its arrival. Unlike its neighbours, this step takes a
// missing unit as the end of the action, not as an error.
int* ArrivalDecisionStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    const CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!unit)
        return SlgGoStep(result, task, TMvSlgMain_AfterAction);
    if (unit->HasOpponentAtPlace())
        return SlgGoStep(result, task, TMvSlgMain_BattleUnitWindow);
    // Cleared only on the path without a battle, so that ArriveStep charges a stay as a stay.
    g_SLGCtrl.battleFought = 0;
    return SlgGoStep(result, task, TMvSlgMain_Arrive);
}

// Settles the place and the IP cost of the action. A move ends on the destination or back at the
// origin; a stay only pays. A base leads to the occupation step, the other cases to
// ArriveDoneStep.
int* ArriveStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!unit)
        return NoActingUnit(result);
    g_SLGUnitCtrl.ClearAppearFlags();
    CSLGPlace* const origin = unit->previousPlace;
    // Read before SetUnitPlace and written back after a return, so the retreat does not cost the
    // unit its reservation.
    CSLGPlace* const reserved = unit->reservedPlace;
    CSLGPlace* const destination = g_SLGCtrl.activePlace;
    if (origin && destination && origin != destination) {
        // A unit with no living character pays nothing for the move.
        if (unit->GetAliveCharaCount() > 0)
            unit->PayMoveIP();
        if (unit->HasOpponentAtPlace()) {
            // Opponents that were not beaten keep the place: back to where the unit came from.
            if (const HRESULT hr = SetUnitPlace(unit, origin, 2); FAILED(hr))
                return SlgMainFail(result, SRC_LOC, hr, "mcrSLGVisitUnit() に失敗しました。");
            unit->reservedPlace = reserved;
            // The destination was not gained, so it no longer counts as the active place.
            g_SLGCtrl.activePlace = nullptr;
        } else {
            if (const HRESULT hr = SetUnitPlace(unit, destination, 1); FAILED(hr))
                return SlgMainFail(result, SRC_LOC, hr, "mcrSLGVisitUnit() に失敗しました。");
            // Leaves activePlace set, so the occupation step still finds the destination there.
            if (IsBase(*destination))
                return SlgGoStep(result, task, TMvSlgMain_Occupation);
        }
    } else {
        // A unit that fought without leaving its place pays the price of a move; a quiet stay pays
        // the stay price.
        if (g_SLGCtrl.battleFought)
            unit->PayMoveIP();
        else
            unit->PayStayIP();
        g_SLGCtrl.activePlace = nullptr;
    }
    task->SetMoveFunc(TMvSlgMain_ArriveDone, nullptr);
    return TMvSlgMain_ArriveDone(result, task);
}

// Takes the current mark off the unit and refreshes the stationing units. Without an active unit
// it goes straight on to the end of the action.
int* ArriveDoneStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (unit) {
        unit->SetCurrentFlag(false);
        // activePlace is null after a stay or a return to the origin, so MakeStationingUnit is
        // also called with null.
        for (CSLGPlace* const place : {unit->place, g_SLGCtrl.activePlace})
            if (const HRESULT hr = MakeStationingUnit(place); FAILED(hr))
                return SlgMainFail(result, SRC_LOC, hr, "MakeStationingUnit() の実行に失敗");
    }
    task->SetMoveFunc(TMvSlgMain_AfterAction, nullptr);
    return TMvSlgMain_AfterAction(result, task);
}

// The jump runs as a chain: camera to the origin, vanish, camera to the destination, appear,
// landed, then the walk's own AfterMoveStep.
int* EnergyJumpStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return NoActingUnit(result);
    if (const HRESULT hr = SLGElaceInfoPanels(&work, TRUE, TRUE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGElaceInfoPanels() の実行に失敗しました。");
    // With the destination equal to the origin, the vanishing and the camera travel are left out.
    if (g_SLGCtrl.activePlace == unit->place)
        return SlgGoStep(result, task, TMvSlgMain_EnergyJumpAppear);
    return CameraThen(result, task, unit->place, TMvSlgMain_EnergyJumpVanish);
}

int* EnergyJumpVanishStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return NoActingUnit(result);
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGLeaveUnit() に失敗しました。");
    // The mark lasts while the unit is between places; EnergyJumpAppearStep takes it off.
    unit->flags |= SLG_UNIT_MARKED;
    SlgPlaySE(work, kSeEnergyJump);
    if (const HRESULT hr =
            TMakeUnitMove(task, &SlgSlot(SLG_SLOT_UNIT_EFFECT), kVanishForJump, unit, g_SLGCtrl.activePlace);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "ユニット消滅表示タスクの起動に失敗しました。");
    // The display's end notice moves to the follow-up: the same step, which waits for the task to go.
    return SlgGoStep(result, task, TMvSlgMain_EnergyJumpTravel, TMvSlgMain_EnergyJumpTravel);
}

int* EnergyJumpTravelStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    // Staying in this step until the slot is empty matters because the appear display uses the
    // same slot.
    if (SlgSlot(SLG_SLOT_UNIT_EFFECT))
        return SlgGoStep(result, task, TMvSlgMain_EnergyJumpTravel, TMvSlgMain_EnergyJumpTravel);
    return CameraThen(result, task, g_SLGCtrl.activePlace, TMvSlgMain_EnergyJumpAppear);
}

int* EnergyJumpAppearStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    CSLGPlace* const destination = g_SLGCtrl.activePlace;
    // A missing destination fails as well, since the steps below use it without another test.
    if (!unit || !destination)
        return NoActingUnit(result);
    SlgPlaySE(work, kSeAppear);
    // The unit must stand on the destination before the stationing calls below, which work from
    // the place and the unit.
    unit->flags &= ~SLG_UNIT_MARKED;
    unit->SetPlace(destination);
    if (const HRESULT hr = MakeStationingUnit(destination); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "MakeStationingUnit() の実行に失敗");
    if (const HRESULT hr = CalcStationingCommandUnit(unit); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CalcStationingCommandUnit() の実行に失敗");
    if (const HRESULT hr =
            TMakeUnitMove(task, &SlgSlot(SLG_SLOT_UNIT_EFFECT), SLG_UNIT_APPEAR_PLAYER, unit, destination);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "ユニット出現表示タスクの起動に失敗しました。");
    return SlgGoStep(result, task, TMvSlgMain_EnergyJumpLanded, TMvSlgMain_EnergyJumpLanded);
}

int* EnergyJumpLandedStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    // Waits for the appear display to leave its slot before the unit's place is changed again.
    if (SlgSlot(SLG_SLOT_UNIT_EFFECT))
        return SlgGoStep(result, task, TMvSlgMain_EnergyJumpLanded, TMvSlgMain_EnergyJumpLanded);
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!unit)
        return NoActingUnit(result);
    // The walk's arrival puts it on the destination again, with the origin as its previous place.
    unit->SetPlace(unit->previousPlace);
    // With origin A and destination B the unit now stands on A while activePlace is still B.
    // AfterMoveStep sees the difference and sets B again, so a jump gets the same events, battle
    // and arrival as a walk.
    return SlgGoStep(result, task, TMvSlgMain_AfterMove);
}

}  // namespace

// Fixes the destination and starts the move in the same call. The task must be the main map task,
// since its work is fetched from it, and there must be an acting unit; otherwise E_FAIL is
// returned before anything is changed.
HRESULT mcrSetNextPlace(CSLGPlace* const place, CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    CSLGUnit* const unit = SlgActingUnit();
    if (!task || FAILED(GetSlgMainWork(task, &work)) || !unit)
        return E_FAIL;
    // Null stands for staying: the unit's own place becomes the active one, which later steps
    // recognise as no movement.
    g_SLGCtrl.activePlace = place ? place : unit->place;
    if (FAILED(DrawUnitInfoWnd(task, work, nullptr)))
        return E_FAIL;
    task->SetMoveFunc(TMvSlgMain_MoveStart, nullptr);
    // The step reports through this variable, so any value other than TaskContinue after the call
    // means that the move could not start.
    int code = TaskContinue;
    TMvSlgMain_MoveStart(&code, task);
    return code == TaskContinue ? S_OK : E_FAIL;
}

// Moves one link towards the destination, not the whole way. The search runs from the given place
// and yields the first place to enter, which mcrSetNextPlace then makes the active one.
HRESULT mctPlayerUnitAutoMove(CSLGPlace* const destination, CTaskInfo* const task, CSLGUnit* const unit,
                              CSLGPlace* const from)
{
    if (!task || !unit || !from)
        return E_INVALIDARG;
    // Already there: the reservation is dropped, also when the target was the destination, and the
    // player chooses again.
    if (destination == from) {
        unit->reservedPlace = nullptr;
        task->SetMoveFunc(TMvSlgMain_ChooseNextPlace, nullptr);
        return S_OK;
    }
    CSLGPlace* first = nullptr;
    if (const HRESULT hr = from->Search(&first, nullptr, destination, FALSE, FALSE, unit->IsEnemy()); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CSLGPlace::Search() の実行に失敗。");
        return hr;
    }
    // A first place equal to the unit's own is turned into null, so it is handled as a stay. A
    // search that succeeds without setting a place ends the same way.
    if (first == unit->place)
        first = nullptr;
    if (const HRESULT hr = mcrSetNextPlace(first, task); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "mcrSetNextPlace() の実行に失敗。");
        return hr;
    }
    return S_OK;
}

// Hurts every living character of the unit by a share of its maximum HP, but never kills one.
void SlgRouteDamage(CSLGUnit* const unit)
{
    if (!unit)
        return;
    for (UINT role = 0; role < SLG_UNIT_ROLES; ++role) {
        CSLGCharacter* const chara = unit->GetChara(role);
        // A fallen character stays fallen: the route does not bring it back to 1.
        if (!chara || chara->GetHP() <= 0)
            continue;
        // Integer division rounds down: a maximum of 250 loses 12, and one below 20 loses nothing.
        const int loss = chara->GetMaxHP() * kRouteDamagePercent / 100;
        // The floor of 1 applies when the loss reaches the HP left: 5 HP minus 12 becomes 1.
        chara->SetHP(std::max(1, chara->GetHP() - loss));
    }
}

// The public steps from here on mostly wrap a local one; SlgWorkStep supplies the work that the
// local step takes as its third argument.
int* TMvSlgMain_ChooseNextPlace(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ChooseNextPlaceStep>(result, task);
}

int* TMvSlgMain_ChooseNextPlaceWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ChooseNextPlaceWaitStep>(result, task);
}

int* TMvSlgMain_NextPlaceDecided(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, NextPlaceDecidedStep>(result, task);
}

// Needs no work wrapper, as AutoMove uses only the acting unit and the task.
int* TMvSlgMain_AutoMoveReserved(int* result, CTaskInfo* task)
{
    return AutoMove(result, task, &CSLGUnit::reservedPlace);
}

int* TMvSlgMain_AutoMoveTarget(int* result, CTaskInfo* task)
{
    return AutoMove(result, task, &CSLGUnit::targetPlace);
}

// The null place makes mcrSetNextPlace use the unit's own place, so a stay passes through the same
// steps as a move.
int* TMvSlgMain_Stay(int* result, CTaskInfo* task)
{
    return SetNextPlaceOrFail(result, task, nullptr);
}

// Besides running as a task step, it is called directly by mcrSetNextPlace, which reads the code
// left in result.
int* TMvSlgMain_MoveStart(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, MoveStartStep>(result, task);
}

int* TMvSlgMain_EnemyMovePause(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnemyMovePauseStep>(result, task);
}

int* TMvSlgMain_MoveDisplay(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, MoveDisplayStep>(result, task);
}

// Shared end of both ways to travel: the follow-up of the walk display and the step after a landed
// jump.
int* TMvSlgMain_AfterMove(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, AfterMoveStep>(result, task);
}

int* TMvSlgMain_ArrivalDecision(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ArrivalDecisionStep>(result, task);
}

int* TMvSlgMain_Arrive(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ArriveStep>(result, task);
}

// ArriveStep calls this directly in the same frame, except when a base sends the unit to the
// occupation step.
int* TMvSlgMain_ArriveDone(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ArriveDoneStep>(result, task);
}

int* TMvSlgMain_EnergyJumpStart(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpStartStep>(result, task);
}

int* TMvSlgMain_EnergyJumpVanish(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpVanishStep>(result, task);
}

int* TMvSlgMain_EnergyJumpTravel(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpTravelStep>(result, task);
}

int* TMvSlgMain_EnergyJumpAppear(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpAppearStep>(result, task);
}

int* TMvSlgMain_EnergyJumpLanded(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpLandedStep>(result, task);
}
