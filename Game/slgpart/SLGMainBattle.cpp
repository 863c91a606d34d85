// The battle from the map: the choice of the party that fights, the entry
// transition, the hand-over of the map's textures to the battle task, and the
// return with the defeated units settled and the after-battle events.

#include "Common/SoundControl/Make01_Sound.h"
#include "Game/battlepart/Battle.h"
#include "Game/slgpart/SLGBattleIn.h"
#include "Game/slgpart/SLGBattleInEffect.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGSurrenderRelease.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/SLGUnitMove.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

// The item and the two priorities go unchanged into the window parameters in
// DrawBattleUnitInfoWnd().
constexpr WORD kWindowItem = 1111;
constexpr DWORD kWindowMovePriority = 7306;
constexpr DWORD kWindowDrawPriority = 7316;
// Shared by the entry effect and the filter fade in BattleEntryStep(), so a change here keeps both
// at the same length.
constexpr LONG kEntryMs = 1200;
constexpr DWORD kMusicStopMs = 250;
constexpr DWORD kCameraMs = 500;
constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr DWORD kSeEntry = 3;
constexpr DWORD kSeDisband = 5;

// The active place wins. Without one the acting unit's own place is used, which is the case after
// RetreatStep() has cleared the active place. Null when there is neither a place nor an acting
// unit, so callers have to test it or pass the null on knowingly.
CSLGPlace* BattlePlace()
{
    if (g_SLGCtrl.activePlace)
        return g_SLGCtrl.activePlace;
    const CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    return unit ? unit->place : nullptr;
}

// A unit whose characters are all dead does not count, so a place held by such units alone can be
// taken without a battle.
bool HasLivingPlayerUnit(const CSLGPlace& place)
{
    for (const CSLGUnit* const unit : place.playerUnits)
        if (unit && unit->GetAliveCharaCount() > 0)
            return true;
    return false;
}

// The enemy that has just appeared on the place, if any.
CSLGUnit* AppearedEnemy(const CSLGPlace& place)
{
    for (CSLGUnit* const unit : place.enemyUnits)
        if (unit && (unit->flags & SLG_UNIT_APPEARING))
            return unit;
    return nullptr;
}

// The slots can have gaps, so the first filled one is searched for instead of reading slot 0.
CSLGUnit* FirstEnemy(const CSLGPlace& place)
{
    for (CSLGUnit* const unit : place.enemyUnits)
        if (unit)
            return unit;
    return nullptr;
}

// Counts filled slots, not the array's size, to give the upper limit for PlayerUnitNumber().
int PlayerUnitCount(const CSLGPlace& place)
{
    int count = 0;
    for (const CSLGUnit* const unit : place.playerUnits)
        count += unit ? 1 : 0;
    return count;
}

// The n-th (from 1) player unit of the place.
CSLGUnit* PlayerUnitNumber(const CSLGPlace& place, const int n)
{
    // Empty slots use up no number: with the slots {null, A, null, B}, 1 gives A and 2 gives B. 0
    // or a number past the last unit gives null.
    int seen = 0;
    for (CSLGUnit* const unit : place.playerUnits)
        if (unit && ++seen == n)
            return unit;
    return nullptr;
}

// Either side can be the enemy, as the attacker is whoever acted. When the attacker is null or a
// player unit the defender is returned as it stands, which may be null.
CSLGUnit* BattleEnemy()
{
    CSLGUnit* const attacker = g_SLGCtrl.battleAttacker;
    return attacker && attacker->IsEnemy() ? attacker : g_SLGCtrl.battleDefender;
}

// Runs the waiting events, else the unit deletion.
int* EventsOrDelete(int* const result, CTaskInfo* const task, const int waiting)
{
    // Negative is a failed check, positive the number of events to run first. At 0 the deletion
    // step is both installed as the move function and called here, so it runs in this same call.
    if (waiting < 0)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "CSLGEventStack::CheckAfterBattleList() の実行に失敗。");
    if (waiting > 0)
        return SlgGoStep(result, task, TMvSlgMain_RunEvent);
    task->SetMoveFunc(TMvSlgMain_BattleUnitDelete, nullptr);
    return TMvSlgMain_BattleUnitDelete(result, task);
}

// Entry of the battle flow: window, choice, entry transition, battle, return, after-battle events,
// unit deletion. When no battle is needed it branches to PlayerUnitsDefeated, which joins the same
// flow again at the events.
int* BattleUnitWindowStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // BattleChoiceStep() takes a nonzero state as a request for a character screen, so a value
    // left from before would open one at once.
    work.screenReleaseState = 0;
    const HRESULT hr = DrawBattleUnitInfoWnd(task, &work, g_SLGCtrl.activePlace);
    if (FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "DrawBattleUnitInfoWnd() の実行に失敗。");
    // 1 is a success code and passes the FAILED test above, so it needs its own branch: the enemy
    // meets no living player unit and no window was opened.
    if (hr == 1) {
        g_SLGCtrl.battleFought = 0;
        return SlgGoStep(result, task, TMvSlgMain_PlayerUnitsDefeated);
    }
    return SlgGoStep(result, task, TMvSlgMain_BattleChoice);
}

int* BattleChoiceStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Tested before the window's slot, because the request comes while the window is still open.
    // The null unit makes the screen take its characters from the window's request, and
    // BattleWindowReturn runs when the screen has ended.
    if (work.screenReleaseState) {
        if (const HRESULT hr = MakeScreenParam_UnitInfo(task, &work, TMvSlgMain_BattleWindowReturn, nullptr);
            FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "MakeScreenParam_UnitInfo() の実行に失敗しました。");
        return TaskAnswer(result, TaskContinue);
    }
    // The choice counts once the window's task has left its slot; until then the step keeps
    // polling.
    if (SlgSlot(SLG_SLOT_PARTY_INFO_WND))
        return TaskAnswer(result, TaskContinue);
    const int n = work.battleChoice;
    // DrawBattleUnitInfoWnd() set the choice to 0 before opening the window, so 0 here means that
    // no party was chosen.
    if (n == 0)
        return SlgGoStep(result, task, TMvSlgMain_BattleDeclined);
    CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit();
    CSLGPlace* const place = BattlePlace();
    if (!acting || !place)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    // The meaning of the number depends on who acts. With an enemy acting it names the player unit
    // on the place that defends; with a player unit acting that unit was the single one offered,
    // so any nonzero number just means the battle is accepted.
    if (acting->IsEnemy()) {
        const int count = PlayerUnitCount(*place);
        // For example, number 3 on a place with 2 units would give a null defender. It ends the
        // task with an error, and the report carries both numbers.
        if (count < n) {
            SlgMainReport(SRC_LOC, FALSE, E_FAIL, "指定された味方部隊が不正です。 %d ユニット中の %d 番目を指定された",
                          count, n);
            return TaskAnswer(result, TaskError);
        }
        g_SLGCtrl.battleAttacker = g_SLGCtrl.opponentUnit;
        g_SLGCtrl.battleDefender = PlayerUnitNumber(*place, n);
    } else {
        g_SLGCtrl.battleAttacker = acting;
        g_SLGCtrl.battleDefender = g_SLGCtrl.opponentUnit;
    }
    return SlgGoStep(result, task, TMvSlgMain_BattleEntry);
}

// Back from the character screen the battle unit window asked for: the map first, then the window.
int* BattleWindowReturnStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Cleared before the window is waited for; otherwise BattleChoiceStep() would see the old
    // request and open the character screen again.
    work.screenReleaseState = 0;
    return SlgReturnToMap(result, task, work, TMvSlgMain_BattleWindowWait);
}

int* BattleWindowWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    // With the window already gone there is nothing to wait for, and the choice step can evaluate
    // its result.
    if (!SlgSlot(SLG_SLOT_PARTY_INFO_WND))
        return SlgGoStep(result, task, TMvSlgMain_BattleChoice);
    // 0 while the window still waits, 1 once the wait has ended and the window takes input again.
    // Without a window it fails, which is why the slot is tested first.
    const HRESULT waited = SlgUnitWindowWaitEnd();
    if (FAILED(waited))
        return SlgMainFail(result, SRC_LOC, waited, "IsUnitInfoWnd_WaitEnd() の実行に失敗。");
    if (waited == 0)
        return TaskAnswer(result, TaskContinue);
    return SlgGoStep(result, task, TMvSlgMain_BattleChoice);
}

int* BattleDeclinedStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    // The slot may be empty, as the window can be declined before any entry display was made. TRUE
    // asks for removal at once, unlike the FALSE in BattleEntryEndStep().
    if (CTaskInfo* const entry = SlgSlot(SLG_SLOT_BATTLE_IN)) {
        if (const HRESULT hr = TCtrlChild_BattleInKill(entry, TRUE); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "TCtrlChild_BattleInKill() の実行に失敗。");
    }
    // The same condition as the move back in RetreatStep(): HP is restored for a unit that has a
    // place to go back to.
    if (const CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit(); unit && unit->previousPlace)
        g_SLGCtrl.RestoreActiveUnitHP();
    return SlgGoStep(result, task, TMvSlgMain_WaitFilter, TMvSlgMain_Retreat);
}

// Undoes the move that led to the declined battle: the unit goes back to its previous place, the
// camera follows and its command starts again. A unit without a previous place stays where it is,
// but still gets the camera and the command.
int* RetreatStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // From here BattlePlace() and other readers fall back to the unit's own place instead of the
    // one it withdrew from.
    g_SLGCtrl.activePlace = nullptr;
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!unit)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    if (CSLGPlace* const previous = unit->previousPlace) {
        // Saved before the unit leaves and written back after it has been placed again, so the
        // reservation survives whatever the two calls do to it.
        CSLGPlace* const reserved = unit->reservedPlace;
        if (const HRESULT hr = mcrSLGLeaveUnit(unit); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "mcrSLGLeaveUnit() の実行に失敗。");
        if (const HRESULT hr = SetUnitPlace(unit, previous, 2); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "mcrSLGVisitUnit() の実行に失敗。");
        if (const HRESULT hr = MakeStationingUnit(previous); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "MakeStationingUnit() に失敗しました。");
        unit->reservedPlace = reserved;
    }
    // Made after the unit is back, so that the entries describe the new situation. The fraction is
    // the ticks times 279620 shifted down 16: 30 ticks give 127, 59 give 251.
    if (const HRESULT hr = CreateUnitIPInfo(work.GaugeFraction()); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。");
    // The return value is the step that moves the camera, not an HRESULT, so failure is a null
    // pointer. UnitCommandStart is passed along as the step to follow it.
    const TaskFunction camera = mcrMoveCameraInit(task, unit->place, kCameraMs, FALSE);
    if (!camera)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "mcrMoveCameraInit() の実行に失敗しました。");
    return SlgGoStep(result, task, camera, TMvSlgMain_UnitCommandStart);
}

// Starts the sound, the entry display, its effect and the filter fade in one step. The effect and
// the fade get the same 1200 ms, and the filter wait that follows leads to BattleEntryEnd.
int* BattleEntryStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    SlgPlaySE(work, kSeEntry);
    if (const HRESULT hr = TMakeBattleIn(task, &SlgSlot(SLG_SLOT_BATTLE_IN)); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeBattleIn() の実行に失敗。");
    if (const HRESULT hr = TMakeBattleInEffect(task, &SlgSlot(SLG_SLOT_BATTLE_IN_EFFECT), kEntryMs); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeBattleInEffect() の実行に失敗。");
    if (const HRESULT hr = mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), kEntryMs, 0, kBlack, 255); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeBattleIn() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_FilterWait, TMvSlgMain_BattleEntryEnd);
}

int* BattleEntryEndStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    // FALSE lets the entry display end by itself instead of at once, so BattleEntryWaitStep() has
    // to poll its slot before the battle can start.
    if (const HRESULT hr = TCtrlChild_BattleInKill(SlgSlot(SLG_SLOT_BATTLE_IN), FALSE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TCtrlChild_BattleInKill() の実行に失敗。");
    if (const HRESULT hr = TCtrlChild_BattleInEffectKill(SlgSlot(SLG_SLOT_BATTLE_IN_EFFECT)); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TCtrlChild_BattleInEffectKill() の実行に失敗。");
    if (const HRESULT hr = BgmCommand(0, 0, false, kMusicStopMs, 0); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "ＢＧＭの全停止することが出来ませんでした。");
    return SlgGoStep(result, task, TMvSlgMain_BattleEntryWait);
}

int* BattleEntryWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    const CTaskInfo* const entry = SlgSlot(SLG_SLOT_BATTLE_IN);
    // An empty slot and a task that is no longer active both count as finished.
    if (entry && entry->IsActive())
        return TaskAnswer(result, TaskContinue);
    task->SetMoveFunc(TMvSlgMain_BattleStart, nullptr);
    return TMvSlgMain_BattleStart(result, task);
}

int* BattleStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGPlace* place = g_SLGCtrl.activePlace;
    // Without an active place the battle takes place where the attacker stands. The place stays
    // null when there is no attacker either.
    if (!place && g_SLGCtrl.battleAttacker)
        place = g_SLGCtrl.battleAttacker->place;
    // The map gives up its textures before the battle task is made. BattleReturnStep() takes them
    // back with SLGSurrenderRelease_Recover(), so the two calls must stay paired.
    if (const HRESULT hr = SLGSurrenderRelease(task, &work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMvSlgMain_SurrenderRelease() の実行に失敗。");
    // The counterpart is SLGEsoPlayerCreate() in BattleReturnStep(); the player does not exist
    // while the battle runs.
    SLGEsoPlayerDestroy();
    if (const HRESULT hr =
            TMakeBattle(&SlgSlot(SLG_SLOT_BATTLE), place, g_SLGCtrl.battleAttacker, g_SLGCtrl.battleDefender);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeBattle() の実行に失敗。");
    // Set once the battle task has been made, so a failure above leaves it unset. BattleWaitStep()
    // clears it when a result arrives.
    work.battleStarted = 1;
    task->SetMoveFunc(TMvSlgMain_BattleDrawStart, nullptr);
    return TMvSlgMain_BattleDrawStart(result, task);
}

int* BattleDrawStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    const HRESULT hr = TCtrlChild_Battle_DrawStart(SlgSlot(SLG_SLOT_BATTLE));
    if (FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TCtrlChild_Battle_DrawStart() の実行に失敗。");
    // Three outcomes: a failure code ends the flow, any success code other than S_OK means not
    // ready and the call is repeated, and S_OK goes on. Testing with SUCCEEDED alone would start
    // the wait too early.
    if (hr != S_OK)
        return TaskAnswer(result, TaskContinue);
    // BattleReturn is stored as the following step; BattleWaitStep() reaches it through
    // GotoNextMoveFunc() and does not name it itself.
    return SlgGoStep(result, task, TMvSlgMain_BattleWait, TMvSlgMain_BattleReturn);
}

int* BattleWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Polled until there is a result. Nothing is stored before that, so battleResult keeps its old
    // value during the battle.
    int battle = TCtrlChild_Battle_CheckResult(SlgSlot(SLG_SLOT_BATTLE));
    if (battle == BATTLE_RESULT_NONE)
        return TaskAnswer(result, TaskContinue);
    // A value outside the known results is logged and turned into a defeat, so later code finds
    // nothing but won, lost or other in battleResult.
    if (battle != BATTLE_RESULT_WON && battle != BATTLE_RESULT_LOST && battle != BATTLE_RESULT_OTHER) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "戦闘結果 %d は不正です。敗北として扱います。", battle);
        battle = BATTLE_RESULT_LOST;
    }
    g_SLGCtrl.battleResult = battle;
    work.battleStarted = 0;
    return GotoNextMoveFunc(result, task);
}

// Takes back what BattleStartStep() gave up, in an order that matters: scene filter and textures
// first, then the black filter, the settled enemy, the music and the effect player, and last the
// fade back to the map.
int* BattleReturnStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const HRESULT hr = SLGSetDefaultFilter(&work.scene.Scene()); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "GetScene()->Startup()() の実行に失敗。");
    if (const HRESULT hr = SLGSurrenderRelease_Recover(task, &work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMvSlgMain_SurrenderRestore() の実行に失敗。");
    // With 0 ms the filter is black at once, so the map does not show before SlgReturnToMap()
    // fades it in.
    if (const HRESULT hr = mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), 0, 0, kBlack, 255); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() の実行に失敗。");
    // Done here because BattleEnemy() needs battleAttacker and battleDefender, which
    // BattleUnitDeleteStep() clears. After any other result the enemy keeps its characters and its
    // place.
    if (g_SLGCtrl.battleResult == BATTLE_RESULT_WON) {
        if (const HRESULT hr = SlgDestroyBattleEnemy(&work); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "SlgDestroyBattleEnemy() の実行に失敗。");
    }
    // The map's music comes back at full volume and the battle's stops.
    if (FAILED(SLGChangeBGM(g_SLGCtrl.bgm)))
        return SlgMainFail(result, SRC_LOC, E_FAIL, "SLGChangeBGM() の実行に失敗。");
    if (const HRESULT hr = SLGEsoPlayerCreate(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "InitESOCtrl() の実行に失敗。");
    return SlgReturnToMap(result, task, work, TMvSlgMain_AfterBattle);
}

int* AfterBattleStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    CSLGUnit* const attacker = g_SLGCtrl.battleAttacker;
    const bool attackerIsEnemy = attacker && attacker->IsEnemy();
    // The event stack wants the two units by side, not by role. With an enemy attacker E and a
    // player defender P, battlePlayerUnit becomes P and battleEnemyUnit E; with P attacking E the
    // result is the same. A null attacker is treated as the player's side.
    g_SLGEventStack.battlePlayerUnit = attackerIsEnemy ? g_SLGCtrl.battleDefender : attacker;
    g_SLGEventStack.battleEnemyUnit = attackerIsEnemy ? attacker : g_SLGCtrl.battleDefender;
    const int waiting = g_SLGEventStack.CheckAfterBattleList(g_SLGCtrl.GetActiveUnit(), BattlePlace());
    return EventsOrDelete(result, task, waiting);
}

// Settles both sides and picks the next step. It is also reached after PlayerUnitsDisbandStep(),
// where no battle was run, so a null attacker or defender is accepted: mcrBattleUnitDelete()
// answers S_OK for it.
int* BattleUnitDeleteStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    g_SLGCtrl.battleFought = 1;
    CSLGUnit* const attacker = g_SLGCtrl.battleAttacker;
    CSLGUnit* const defender = g_SLGCtrl.battleDefender;
    // Cleared before the calls below, which may delete an enemy unit; otherwise these globals
    // would still point to it.
    g_SLGCtrl.battleAttacker = nullptr;
    g_SLGCtrl.battleDefender = nullptr;
    int attackerDeleted = 0;
    int defenderDeleted = 0;
    if (const HRESULT hr = mcrBattleUnitDelete(attacker, &attackerDeleted); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrBattleUnitDelete() - Atk 側の実行に失敗。");
    if (const HRESULT hr = mcrBattleUnitDelete(defender, &defenderDeleted); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrBattleUnitDelete() - Def 側の実行に失敗。");
    // ClearActing() has removed the acting unit if it was deleted with either side, and then there
    // is nobody left to arrive.
    if (!g_SLGCtrl.GetActiveUnit())
        return SlgGoStep(result, task, TMvSlgMain_AfterAction);
    // The acting unit still exists here. It arrives on the place unless the attacker was deleted.
    const TaskFunction next = attackerDeleted ? TMvSlgMain_AfterAction : TMvSlgMain_Arrive;
    task->SetMoveFunc(next, nullptr);
    return next(result, task);
}

// The enemy takes a place without a living player unit. The remaining player units are marked,
// their after-battle events gathered and the vanishing display started; PlayerUnitsDisbandStep()
// removes their characters afterwards.
int* PlayerUnitsDefeatedStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const opponent = g_SLGCtrl.opponentUnit;
    CSLGPlace* const place = opponent ? opponent->place : nullptr;
    if (!place)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "指定された拠点が不正です。");
    // No battle was fought, but it counts as a lost one, and it is set before the event checks
    // below.
    g_SLGCtrl.battleResult = BATTLE_RESULT_LOST;
    for (CSLGUnit* const unit : place->playerUnits) {
        if (!unit)
            continue;
        // The mark stays for the length of the vanishing display and is taken off in
        // PlayerUnitsDisbandStep().
        unit->flags |= SLG_UNIT_MARKED;
        // The event stack holds a single pair, so it is set anew and checked for each unit on the
        // place. The events are not run here: PlayerUnitsDisbandStep() asks for the waiting count
        // once the display is over.
        g_SLGEventStack.battlePlayerUnit = unit;
        g_SLGEventStack.battleEnemyUnit = opponent;
        if (g_SLGEventStack.CheckAfterBattleList(opponent, place) < 0)
            return SlgMainFail(result, SRC_LOC, E_FAIL, "CSLGEventStack::CheckAfterBattleList() の実行に失敗。");
    }
    SlgPlaySE(work, kSeDisband);
    if (const HRESULT hr = TMakeUnitMove(task, &SlgSlot(SLG_SLOT_UNIT_EFFECT),
                                         SLG_UNIT_EFFECT_SECOND | SLG_UNIT_DISAPPEAR_PLAYER, nullptr, place);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "ユニット消滅表示タスクの起動に失敗しました。");
    return SlgGoStep(result, task, TMvSlgMain_PlayerUnitsDisband, TMvSlgMain_PlayerUnitsDisband);
}

int* PlayerUnitsDisbandStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    // The step goes back to itself until the vanishing display has left its slot, so the
    // characters are not taken away while it still runs.
    if (SlgSlot(SLG_SLOT_UNIT_EFFECT))
        return SlgGoStep(result, task, TMvSlgMain_PlayerUnitsDisband, TMvSlgMain_PlayerUnitsDisband);
    CSLGUnit* const opponent = g_SLGCtrl.opponentUnit;
    CSLGPlace* const place = opponent ? opponent->place : nullptr;
    if (!place)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "指定された拠点が不正です。");
    // Moving characters out changes the place's list: take the units first.
    CSLGUnit* units[SLG_PLACE_UNITS] = {};
    std::copy(std::begin(place->playerUnits), std::end(place->playerUnits), units);
    for (CSLGUnit* const unit : units) {
        if (!unit)
            continue;
        unit->flags &= ~SLG_UNIT_MARKED;
        // Roles can be empty in between, so all of them are visited. A failure stops here with the
        // characters before it already moved out.
        for (UINT role = 0; role < SLG_UNIT_ROLES; ++role) {
            if (!unit->GetChara(role))
                continue;
            if (const HRESULT hr = mcrSLGPlayerCharToOutSide(unit, role, true); FAILED(hr))
                return SlgMainFail(result, SRC_LOC, hr, "mcrSLGPlayerCharToOutSide() の実行に失敗しました。");
        }
    }
    // The events were already gathered in PlayerUnitsDefeatedStep(), so the count is enough and no
    // new check is made.
    return EventsOrDelete(result, task, g_SLGEventStack.GetWaitingCount());
}

// The acting state ends with the unit.
void ClearActing(CSLGUnit* const unit, int* const deleted)
{
    // Called for a unit that is going away, whether it acts or not. For any other unit the acting
    // state and the flag stay untouched.
    if (g_SLGCtrl.GetActiveUnit() != unit)
        return;
    g_SLGCtrl.activePlace = nullptr;
    g_SLGCtrl.SetActiveUnit(nullptr);
    *deleted = 1;
}

}  // namespace

// Decides who faces whom before the window opens and keeps the opponent in g_SLGCtrl.opponentUnit,
// which BattleChoiceStep() and the PlayerUnitsDefeated steps read later.
HRESULT DrawBattleUnitInfoWnd(CTaskInfo* const task, CWork_SlgMain* const work, CSLGPlace* const place)
{
    if (!task || !work || !place) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "指定された引数が不正です。");
        return E_INVALIDARG;
    }
    CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit();
    if (!acting)
        return E_FAIL;
    CSLGUnit* const candidate = AppearedEnemy(*place);
    // An acting enemy without living opponents needs no window. An enemy that has just appeared on
    // the place takes precedence over the acting one as the stored opponent.
    if (acting->IsEnemy() && !HasLivingPlayerUnit(*place)) {
        g_SLGCtrl.opponentUnit = candidate ? candidate : acting;
        return 1;
    }
    // An open window is kept with its choice and opponent; going on would reset battleChoice under
    // it.
    if (SlgSlot(SLG_SLOT_PARTY_INFO_WND))
        return S_OK;
    CPartyInfoWndParam param;
    // 0 stands for no choice, so it has to be set before the window can write its answer.
    work->battleChoice = 0;
    // The window writes through this address, so the work must outlive it. BattleChoiceStep()
    // reads the same field after the window has closed.
    param.result = &work->battleChoice;
    param.parentItem = nullptr;
    param.itemId = kWindowItem;
    param.mvPrio = kWindowMovePriority;
    param.drPrio = kWindowDrawPriority;
    param.mode = PARTY_WND_MODE_CHOOSE;
    CSLGUnit* opponent = acting;
    // The first list holds the player's side in both cases. With an enemy acting it gets all the
    // living units on the place to choose a defender from; with a player unit acting it gets just
    // that unit.
    if (acting->IsEnemy()) {
        for (CSLGUnit* const unit : place->playerUnits)
            if (unit && unit->GetAliveCharaCount() > 0)
                if (const HRESULT hr = param.AddFirstUnit(unit); FAILED(hr))
                    return hr;
    } else {
        if (const HRESULT hr = param.AddFirstUnit(acting); FAILED(hr))
            return hr;
        // An enemy that has just appeared is preferred to one already standing there. Null when
        // the place holds no enemy, and then the second list stays empty.
        opponent = candidate ? candidate : FirstEnemy(*place);
    }
    if (opponent) {
        if (const HRESULT hr = param.AddSecondUnit(opponent); FAILED(hr))
            return hr;
    }
    g_SLGCtrl.opponentUnit = opponent;
    if (const HRESULT hr = TMakePartyInfoWnd(&SlgSlot(SLG_SLOT_PARTY_INFO_WND), task, &param, &work->unitWindowRes);
        FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMakePartyInfoWnd() の実行に失敗しました。");
        return hr;
    }
    return S_OK;
}

// Empties the beaten enemy and takes it off the map and its place, but keeps the unit object: the
// after-battle events still refer to it. mcrBattleUnitDelete() deletes it later, once it has no
// characters.
HRESULT SlgDestroyBattleEnemy(CWork_SlgMain* const work)
{
    if (!work)
        return E_INVALIDARG;
    CSLGUnit* const enemy = BattleEnemy();
    if (!enemy)
        return E_FAIL;
    for (UINT role = 0; role < SLG_UNIT_ROLES; ++role) {
        if (!enemy->GetChara(role))
            continue;
        if (const HRESULT hr = g_SLGUnitCtrl.DeleteUnitChara(enemy, role, false); FAILED(hr))
            return hr;
    }
    // Units carry no mana value of their own, so the pool gains nothing here.
    enemy->RemoveFromMapList();
    if (const HRESULT hr = mcrSLGLeaveUnit(enemy); FAILED(hr))
        return hr;
    // The stationing display is renewed when the player attacked and an active place is set.
    const CSLGUnit* const attacker = g_SLGCtrl.battleAttacker;
    if (attacker && !attacker->IsEnemy() && g_SLGCtrl.activePlace) {
        if (const HRESULT hr = MakeStationingUnit(g_SLGCtrl.activePlace); FAILED(hr))
            return hr;
    }
    // Counted last, so a failure in any step above leaves the count unchanged.
    ++g_SLGCtrl.defeatCount;
    return S_OK;
}

// The sides follow different rules. An enemy is deleted when it has no characters left, dead ones
// included; a player unit is settled as soon as none of its characters lives.
HRESULT mcrBattleUnitDelete(CSLGUnit* const unit, int* const deleted)
{
    if (!deleted)
        return E_INVALIDARG;
    *deleted = 0;
    if (!unit)
        return S_OK;
    if (unit->IsEnemy()) {
        // Dead characters count here too, so an enemy that was not emptied by
        // SlgDestroyBattleEnemy() stays.
        if (unit->GetCharaCount() > 0)
            return S_OK;
        // Compares the unit with the acting one, so it has to run before the deletion; it also
        // keeps the acting state from pointing to a deleted unit.
        ClearActing(unit, deleted);
        *deleted = 1;
        if (const HRESULT hr = mcrSLGLeaveUnit(unit); FAILED(hr))
            return hr;
        if (const HRESULT hr = g_SLGUnitCtrl.DeleteEnemyUnit(unit); FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "mcrDeleteEnemyUnit() の実行に失敗。");
            return hr;
        }
        return S_OK;
    }
    if (unit->GetAliveCharaCount() > 0)
        return S_OK;
    // With 3 dead characters the count is 3: the unit stays on its place and just loses its IP.
    // With 0 characters it leaves the place and the map list, but the object is kept, unlike an
    // enemy's.
    if (unit->GetCharaCount() == 0) {
        ClearActing(unit, deleted);
        if (const HRESULT hr = mcrSLGLeaveUnit(unit); FAILED(hr))
            return hr;
        unit->RemoveFromMapList();
    }
    unit->SetIP(0);
    return S_OK;
}

// The step bodies above take the main work as a reference, while a task's move function has just
// the result and the task. These wrappers join the two and give each step the external name
// declared in SLGMain.h.
int* TMvSlgMain_BattleUnitWindow(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleUnitWindowStep>(result, task);
}

int* TMvSlgMain_BattleChoice(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleChoiceStep>(result, task);
}

int* TMvSlgMain_BattleWindowReturn(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleWindowReturnStep>(result, task);
}

int* TMvSlgMain_BattleWindowWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleWindowWaitStep>(result, task);
}

int* TMvSlgMain_BattleDeclined(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleDeclinedStep>(result, task);
}

int* TMvSlgMain_Retreat(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, RetreatStep>(result, task);
}

int* TMvSlgMain_BattleEntry(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleEntryStep>(result, task);
}

int* TMvSlgMain_BattleEntryEnd(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleEntryEndStep>(result, task);
}

int* TMvSlgMain_BattleEntryWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleEntryWaitStep>(result, task);
}

// Besides being installed as a move function, this is called directly by BattleEntryWaitStep(), so
// the battle is made in the same call that sees the entry display end.
int* TMvSlgMain_BattleStart(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleStartStep>(result, task);
}

int* TMvSlgMain_BattleDrawStart(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleDrawStartStep>(result, task);
}

int* TMvSlgMain_BattleWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleWaitStep>(result, task);
}

int* TMvSlgMain_BattleReturn(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleReturnStep>(result, task);
}

int* TMvSlgMain_AfterBattle(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, AfterBattleStep>(result, task);
}

int* TMvSlgMain_BattleUnitDelete(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BattleUnitDeleteStep>(result, task);
}

int* TMvSlgMain_PlayerUnitsDefeated(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, PlayerUnitsDefeatedStep>(result, task);
}

// PlayerUnitsDefeatedStep() passes this as both the step and its follower, and the step does the
// same while it waits.
int* TMvSlgMain_PlayerUnitsDisband(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, PlayerUnitsDisbandStep>(result, task);
}
