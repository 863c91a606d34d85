// The strategy map's time: frame time into IT steps that advance the model,
// the choice of the acting unit and the close of its action, and the events
// and tutorials the script runs while the map waits.

#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/slgctrl/SLGEnemyMove.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

// Scaled milliseconds that make up one IT step; SlgAdvanceTime divides the gathered time by it.
constexpr DWORD kTicksPerIT = 60;
// The time handed to the recovery of both sides in each IT step.
constexpr int kITRecoveryTime = 110;
constexpr LONG kEnemyPauseMs = 200;
// The kinds of the events that belong to a unit's arrival.
constexpr DWORD kArrivalEvents = SLG_EVENT_MOVE | SLG_EVENT_AFTER_BATTLE;
// The end of an event clears the marks of the running events but the after-battle one.
constexpr DWORD kEventEndKeeps = ~(SLG_STATE_IT_EVENT | SLG_STATE_MOVE_EVENT | SLG_STATE_AFTER_MOVE_EVENT |
                                   SLG_EVENT_AFTER_MOVE);

// The side's `units` is only the head of the list and is not visited itself. The link is read
// after visit returns, so visit must not delete the unit or take it out of the list.
template <class Visit>
void ForEachUnit(const bool enemy, const Visit& visit)
{
    for (CSLGUnit* unit = g_SLGUnitCtrl.Side(enemy).units.sideNext; unit; unit = unit->sideNext)
        visit(*unit);
}

// The head is skipped here too, and visit must leave the character's `next` intact, as it is
// followed afterwards.
template <class Visit>
void ForEachChara(const CSLGCharacter& head, const Visit& visit)
{
    for (CSLGCharacter* chara = head.next; chara; chara = chara->next)
        visit(*chara);
}

// A unit on no place, or on a place without data, gains no IP and does not recover.
void AdvanceUnitsOnPlaces(const bool enemy, const int amount)
{
    ForEachUnit(enemy, [amount](CSLGUnit& unit) {
        if (unit.place && unit.place->data) {
            unit.AdvanceIP(amount);
            unit.RecoverOnPlace(amount);
        }
    });
}

// The progress is kept in the character's extra value 0. With 9 done of a term of 10, an amount of
// 1 gives 10, which reaches the term: the training flag is taken off and the level-up flag set in
// one assignment. A character without HP keeps its flag but makes no progress.
void AdvanceTraining(CSLGCharacter& chara, const int amount)
{
    if (chara.GetHP() <= 0 || !(chara.slgFlags & CHARA_FLAG_IN_TRAINING))
        return;
    chara.SetExtra0(GetTrainingProgress(chara) + amount);
    if (GetTrainingProgress(chara) >= GetTrainingTerm(chara))
        chara.slgFlags = (chara.slgFlags & ~CHARA_FLAG_IN_TRAINING) | SLG_CHARA_LEVEL_UP;
}

// Characters on a place are left out, since AdvanceUnitsOnPlaces has the units there recover
// through RecoverOnPlace.
void RecoverOffPlace(CSLGCharacter& chara, const int time)
{
    if (chara.place)
        return;
    chara.RecoverHPStep(time);
    chara.RecoverSkillStep(time);
}

// The display or the action the model asks for after an IT step; null lets time go on.
HRESULT DueAfterITStep(TaskFunction* const next)
{
    // The order of the tests is the priority: finished buildings, level-ups, events, then a ready
    // unit. Only the first one found is returned; ResumeMap tests in the same order, so the others
    // get their turn there before time goes on.
    if (g_SLGPlaceCtrl.IsAnyConstructionComplete()) {
        *next = TMvSlgMain_BuildingComplete;
        return S_OK;
    }
    if (g_SLGUnitCtrl.HasLevelUpChara()) {
        *next = TMvSlgMain_LevelUpNext;
        return S_OK;
    }
    // A negative count is an error, not an empty list. The list is checked only when no building
    // or level-up is due.
    const int waiting = g_SLGEventStack.CheckITList();
    if (waiting < 0)
        return SlgMainCheck(SRC_LOC, E_FAIL, "CSLGEventStack::CheckITList() の実行に失敗。");
    if (waiting > 0)
        *next = TMvSlgMain_RunEvent;
    else if (SLGCountReadyUnits() > 0)
        *next = TMvSlgMain_SelectActingUnit;
    return S_OK;
}

// One whole step of the model. The gauges must advance before DueAfterITStep asks, because
// finished constructions and trainings come from them. The IP display is made with fraction 0, as
// no part of a further step has passed yet.
HRESULT RunITStep(TaskFunction* const next)
{
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, g_SLGCtrl.AdvanceIT(), "CSLGCtrl::AdvanceIT() の実行に失敗。"); FAILED(hr))
        return hr;
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, g_SLGCtrl.TransferMana(), "CSLGCtrl::TransferMana() の実行に失敗。"); FAILED(hr))
        return hr;
    SlgAdvanceGauges(1);
    SlgRecoverCharacters(1, kITRecoveryTime, kITRecoveryTime);
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, CreateUnitIPInfo(0), "CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。"); FAILED(hr))
        return hr;
    return DueAfterITStep(next);
}

// The adventure runs the script at the labels; without any it goes on where it stands.
void RequestScript(CTaskInfo* const task, const LPCSTR label, const LPCSTR scenario)
{
    // Only two empty strings count as no labels; with just one of them filled, both are still
    // handed over in the request.
    if (label[0] == '\0' && scenario[0] == '\0') {
        SLGMainRequestParent(task, SLG_REQUEST_SUB_ADVENTURE, nullptr);
        return;
    }
    SlgSubAdventureRequest request{label, scenario};
    SLGMainRequestParent(task, SLG_REQUEST_SUB_ADVENTURE, &request);
}

// The gauge and the state panel go and every panel closes while the script has the map.
HRESULT ClearForScript(CWork_SlgMain& work)
{
    // Each failure leaves at once, so eventRunning is set only after the gauge and all the panels
    // are gone.
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, TCtrlChild_IPGauge_Kill(SlgTaskTable.tasks[SLG_SLOT_IT_GAUGE], FALSE),
                                   "TCtrlChild_IPGauge_Kill() の実行に失敗。");
        FAILED(hr))
        return hr;
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, TCtrlChild_StatePanel_Kill(SlgTaskTable.tasks[SLG_SLOT_STATE_PANEL]),
                                   "TCtrlChild_StatePanel_Kill() の実行に失敗。");
        FAILED(hr))
        return hr;
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, SLGElaceInfoPanels(&work, TRUE, TRUE), "SLGElaceInfoPanels() の実行に失敗。");
        FAILED(hr))
        return hr;
    work.cameraTargetPlace = nullptr;
    // MessageWait and TutorialEnd hold the screen as long as this is set. None of the steps here
    // clears it.
    work.eventRunning = TRUE;
    return S_OK;
}

// The acting place of an enemy's action; whether the enemy leaves its place.
bool ChooseEnemyTarget(CSLGUnit& unit)
{
    // The result is false when an opponent stands at the enemy's place or when the move logic
    // picks that same place. Without a target activePlace is also the unit's own place, but the
    // result is true, so such an enemy is still shown with the camera move.
    if (unit.HasOpponentAtPlace()) {
        g_SLGCtrl.activePlace = unit.place;
        return false;
    }
    CSLGPlace* const target = SLGEnemyMoveLogic(&unit);
    g_SLGCtrl.activePlace = target ? target : unit.place;
    return !target || target != unit.place;
}

// What an event of each kind marks in the state flags while it runs, and where the action goes on after the
// last event.
struct EventKind {
    DWORD trigger;
    DWORD state;
    TaskFunction after;
};

// KindOf takes the first row whose trigger shares a bit with the event's, so the order decides for
// a trigger with several bits. A move event, for example, marks SLG_STATE_MOVE_EVENT while its
// script runs and goes on to the arrival decision after the last event.
constexpr EventKind kEventKinds[] = {
    {SLG_EVENT_IT, SLG_STATE_IT_EVENT, TMvSlgMain_ResumeMap},
    {SLG_EVENT_MOVE, SLG_STATE_MOVE_EVENT, TMvSlgMain_ArrivalDecision},
    {SLG_EVENT_AFTER_BATTLE, SLG_STATE_BATTLE_EVENT, TMvSlgMain_BattleUnitDelete},
    {SLG_EVENT_AFTER_MOVE, SLG_STATE_AFTER_MOVE_EVENT, TMvSlgMain_EndAction},
};
// For a trigger that matches no row: state 0 changes nothing when combined into the flags, and the
// map simply resumes.
constexpr EventKind kNoKind{0, 0, TMvSlgMain_ResumeMap};

const EventKind& KindOf(const DWORD trigger)
{
    for (const EventKind& kind : kEventKinds)
        if (trigger & kind.trigger)
            return kind;
    return kNoKind;
}

int* TimeProgress(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const HRESULT hr = mcrFreeCamera(task, FALSE, TRUE, TRUE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrFreeCamera() の実行に失敗。");
    TaskFunction next = nullptr;
    // SlgAdvanceTime has reported its own failure already. If nothing is due, next stays null and
    // TaskContinue runs this step again in the next frame.
    if (FAILED(SlgAdvanceTime(work, SLGFastFrameElapsedMs(), &next)))
        return TaskAnswer(result, TaskError);
    return next ? SlgGoStep(result, task, next) : TaskAnswer(result, TaskContinue);
}

// The junction between displays, events, actions and time. Whatever an IT step left pending is
// worked off here one item at a time, and only when nothing is left does TimeProgress run again.
// The IP display keeps the fraction of a step already gathered.
int* ResumeMap(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (FAILED(SlgMainCheck(SRC_LOC, SLGRecoverInfoPanels(task, &work, FALSE, TRUE), "SLGRecoverInfoPanels() の実行に失敗。")) ||
        FAILED(SlgMainCheck(SRC_LOC, CreateUnitIPInfo(work.GaugeFraction()), "CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    if (g_SLGPlaceCtrl.IsAnyConstructionComplete())
        return SlgGoStep(result, task, TMvSlgMain_BuildingComplete);
    if (g_SLGUnitCtrl.HasLevelUpChara())
        return SlgGoStep(result, task, TMvSlgMain_LevelUpNext);
    if (g_SLGEventStack.GetWaitingCount() > 0)
        return SlgGoStep(result, task, TMvSlgMain_RunEvent);
    // The same measure as the choice: a gauge shown full with the fraction of a step but not yet paid for
    // would send the map back and forth between here and the choice without time going on.
    if (g_SLGCtrl.GetActiveUnit() || SLGGetNextActingUnit())
        return SlgGoStep(result, task, TMvSlgMain_SelectActingUnit);
    return SlgGoStep(result, task, TMvSlgMain_TimeProgress);
}

int* SelectActingUnit(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (FAILED(SlgMainCheck(SRC_LOC, SLGElaceInfoPanels(&work, TRUE, FALSE), "SLGElaceInfoPanels() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    // A unit still active, as EndAction leaves it when it may act again, keeps its turn.
    // Otherwise, or when it is on no place, the next in order is taken.
    CSLGUnit* unit = g_SLGCtrl.GetActiveUnit();
    if (!unit || !unit->place)
        unit = SLGGetNextActingUnit();
    // Set even when no unit was found, so that an active unit on no place does not stay active
    // when the map resumes.
    g_SLGCtrl.SetActiveUnit(unit);
    if (!unit)
        return SlgGoStep(result, task, TMvSlgMain_ResumeMap);
    if (FAILED(SlgMainCheck(SRC_LOC, SLGRecoverInfoPanels(task, &work, FALSE, TRUE), "SLGRecoverInfoPanels() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    // ChooseEnemyTarget also sets activePlace, so it has to stay before the setting in this
    // condition: tested the other way round, an enemy would get no target while the fast wait is
    // off. With it on, an enemy that stays where it is skips the camera and the pause.
    if (unit->IsEnemy() && !ChooseEnemyTarget(*unit) && g_SystemInf.IsFastEnemyWait()) {
        unit->flags &= ~SLG_UNIT_ACTING;
        return SlgGoStep(result, task, TMvSlgMain_AfterMove);
    }
    return SlgCameraToPlace(result, task, unit->place, TMvSlgMain_ActingUnitReady);
}

// Runs once the camera has arrived. A player's unit goes to its commands; for an enemy a counter
// from 0 to 255 over 200 ms is started for the pause that follows.
int* ActingUnitReady(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!unit)
        return SlgGoStep(result, task, TMvSlgMain_ResumeMap);
    if (!unit->IsEnemy())
        return SlgGoStep(result, task, TMvSlgMain_UnitCommandStart);
    StartLinearCounter(work.ramp, kEnemyPauseMs, 0, 255);
    return SlgGoStep(result, task, TMvSlgMain_EnemyMovePause);
}

int* EndAction(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    g_SLGCtrl.activePlace = nullptr;
    // A unit that may still act stays active, and SelectActingUnit takes it again without looking
    // for the next one. For any other the null makes it choose anew.
    g_SLGCtrl.SetActiveUnit(unit && SLGUnitMayAct(*unit) ? unit : nullptr);
    // Cleared only here, because AfterAction still passes it to the check of the after-move
    // events.
    work.occupiedInAction = FALSE;
    if (FAILED(SlgMainCheck(SRC_LOC, work.CalcStationingUnitToScreen(), "CWork_SlgMain::CalcStationingUnitToScreen() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    return SlgGoStep(result, task, TMvSlgMain_SelectActingUnit);
}

int* AfterAction(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (CTaskInfo* const line = SlgTaskTable.tasks[SLG_SLOT_INFO_LINE];
        line && FAILED(SlgMainCheck(SRC_LOC, TCtrlChild_InfoDrawKill(line, FALSE), "TCtrlChild_InfoDrawKill() の実行に失敗")))
        return TaskAnswer(result, TaskError);
    // The state panel stays only if one of the player's units is next; before an enemy's turn or
    // with no unit ready it is closed.
    const CSLGUnit* const next = SLGGetNextActingUnit();
    if ((!next || next->IsEnemy()) &&
        FAILED(SlgMainCheck(SRC_LOC, TCtrlChild_StatePanel_Kill(SlgTaskTable.tasks[SLG_SLOT_STATE_PANEL]),
                       "TCtrlChild_StatePanel_Kill() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    if (FAILED(SlgMainCheck(SRC_LOC, CreateUnitIPInfo(0), "CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    CSLGPlace* const place = g_SLGCtrl.activePlace;
    // After-move events are looked for only if the unit really stands on the place of the action.
    // A unit that is gone or stopped elsewhere goes straight to the end of the action.
    if (unit && place && unit->place == place) {
        const int waiting = g_SLGEventStack.CheckAfterMoveList(work.occupiedInAction ? 1 : 0, unit, place);
        if (waiting < 0)
            return SlgMainFail(result, SRC_LOC, E_FAIL, "CSLGEventStack::CheckAfterMoveList() の実行に失敗。");
        if (waiting > 0)
            return SlgGoStep(result, task, TMvSlgMain_RunEvent);
    }
    // With an event waiting, EndAction comes later, through the after-move row of kEventKinds. The
    // active unit and place must stay set until then, as EventEnd reads both.
    return SlgRunStep(result, task, TMvSlgMain_EndAction);
}

int* RunEvent(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (FAILED(ClearForScript(work)))
        return TaskAnswer(result, TaskError);
    // The entry is only looked at and stays on the stack while its script runs. EventEnd reads its
    // trigger again and then moves the stack on.
    const SSLGEventStackInf* const event = g_SLGEventStack.GetWaitStack();
    if (!event)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "実行すべきイベントが存在しません。");
    g_SLGCtrl.stateFlags |= KindOf(event->trigger).state;
    RequestScript(task, event->nameA, event->nameB);
    return SlgGoStep(result, task, TMvSlgMain_MessageWait);
}

int* MessageWait(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return work.eventRunning ? TaskAnswer(result, TaskContinue) : SlgGoStep(result, task, TMvSlgMain_EventEnd);
}

// Closes one event and decides what follows: the next waiting event, the step that belongs to the
// kind of the last one, or the end of the action when an arrival event no longer fits the unit's
// position.
int* EventEnd(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    g_SLGCtrl.stateFlags &= kEventEndKeeps;
    const SSLGEventStackInf* const head = g_SLGEventStack.GetWaitStack();
    // The trigger is copied before NextEventStack moves the stack on; after that, head serves only
    // for the null test.
    const DWORD kind = head ? head->trigger : 0;
    if (head && FAILED(SlgMainCheck(SRC_LOC, g_SLGEventStack.NextEventStack(), "CSLGEventStack::NextEventStack() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    CSLGPlace* const place = g_SLGCtrl.activePlace;
    // No entry means that the script ran without an event of the stack, as StartEvents allows.
    // With neither a unit nor a place there is no action to go on with.
    if (!head || (!unit && !place))
        return SlgGoStep(result, task, TMvSlgMain_ResumeMap);
    // Waiting events run before the action continues. After two move events the first end leads
    // back to RunEvent, and the second restores the panels and the map's BGM and runs the arrival
    // decision in the same frame.
    if (!(kind & kArrivalEvents) || (unit && place == unit->place)) {
        if (g_SLGEventStack.GetWaitingCount() > 0)
            return SlgGoStep(result, task, TMvSlgMain_RunEvent);
        if (FAILED(SlgMainCheck(SRC_LOC, SLGRecoverInfoPanels(task, &work, TRUE, TRUE), "SLGRecoverInfoPanels() の実行に失敗。")) ||
            FAILED(SlgMainCheck(SRC_LOC, SLGChangeBGM(g_SLGCtrl.bgm), "SLGChangeBGM() の実行に失敗。")))
            return TaskAnswer(result, TaskError);
        return SlgRunStep(result, task, KindOf(kind).after);
    }
    // An arrival event of a place the acting unit never reached ends its action.
    if (unit) {
        // The move is paid for first; then the IP is set to 0 whatever is left, so the unit does
        // not come out of the broken-off action with IP to spare.
        unit->PayMoveIP();
        unit->SetIP(0);
    }
    return SlgGoStep(result, task, TMvSlgMain_AfterAction);
}

// Asks for the script without labels, so no kind is marked in the state flags. If eventRunning is
// already set, the request is made even with nothing waiting; an EventEnd that finds no entry then
// resumes the map.
int* StartEvents(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (!work.eventRunning && g_SLGEventStack.GetWaitingCount() <= 0)
        return SlgGoStep(result, task, TMvSlgMain_ResumeMap);
    SLGMainRequestParent(task, SLG_REQUEST_SUB_ADVENTURE, nullptr);
    work.eventRunning = TRUE;
    return SlgGoStep(result, task, TMvSlgMain_MessageWait);
}

int* RunTutorial(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const SLGTutorialItem* const item = g_SLGTutorialList.GetItem(work.tutorialIndex);
    // An index without a tutorial ends the task with an error, before the state flag is set or any
    // panel closed.
    if (!item) {
        SlgMainReport(SRC_LOC, FALSE, E_FAIL, "指定されたチュートリアルは存在していません。 [ index : %d ]",
                      work.tutorialIndex);
        return TaskAnswer(result, TaskError);
    }
    g_SLGCtrl.stateFlags |= SLG_STATE_TUTORIAL;
    if (FAILED(ClearForScript(work)))
        return TaskAnswer(result, TaskError);
    RequestScript(task, item->text1.c_str(), item->text2.c_str());
    return SlgGoStep(result, task, TMvSlgMain_TutorialEnd);
}

// The tutorial has its own wait and end instead of MessageWait and EventEnd, because it is no
// entry of the event stack: events waiting there are left untouched.
int* TutorialEnd(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (work.eventRunning)
        return TaskAnswer(result, TaskContinue);
    g_SLGCtrl.stateFlags &= ~SLG_STATE_TUTORIAL;
    if (FAILED(SlgMainCheck(SRC_LOC, SLGRecoverInfoPanels(task, &work, TRUE, TRUE), "SLGRecoverInfoPanels() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    return SlgGoStep(result, task, TMvSlgMain_PlayerControl);
}

}  // namespace

// With 20 ticks kept and 150 ms passed, 170 ticks give two steps and the remaining 50 are dropped.
// With 10 kept and 40 passed, the 50 make no step; they are kept, and only the IP display moves on
// by the fraction.
HRESULT SlgAdvanceTime(CWork_SlgMain& work, const LONG scaledMs, TaskFunction* const next)
{
    *next = nullptr;
    // The sum must not fall below zero: as a DWORD it would wrap round to a huge number of steps.
    const DWORD ticks = static_cast<DWORD>(scaledMs) + work.tickAccumulator;
    work.dueSteps = ticks / kTicksPerIT;
    work.tickAccumulator = ticks % kTicksPerIT;
    if (work.dueSteps == 0)
        return SlgMainCheck(SRC_LOC, CreateUnitIPInfo(work.GaugeFraction()), "CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。");
    // A step due drops the remainder: the next step starts from nothing.
    work.tickAccumulator = 0;
    // The loop ends as soon as a step asks for something. If three steps are due and the first
    // makes a unit ready, the other two are not run, so the model does not move on past that
    // moment.
    for (DWORD step = 0; step < work.dueSteps && !*next; ++step)
        if (const HRESULT hr = RunITStep(next); FAILED(hr))
            return hr;
    return S_OK;
}

// Training advances only for the characters in the player's party, not for those outside it nor
// for the enemy. Construction advances on every active place, whichever side it belongs to.
void SlgAdvanceGauges(const int amount)
{
    AdvanceUnitsOnPlaces(false, amount);
    ForEachChara(g_SLGUnitCtrl.Side(false).party, [amount](CSLGCharacter& chara) { AdvanceTraining(chara, amount); });
    ForEachActivePlace([amount](CSLGPlace& place) { place.AdvanceConstruction(static_cast<DWORD>(amount)); });
    AdvanceUnitsOnPlaces(true, amount);
}

// The sides differ: the player's characters recover here only off a place, the enemy's wherever
// they are. The count repeats the step instead of multiplying the time, so 3 with a time of 110
// means three recovery steps of 110 each.
void SlgRecoverCharacters(const int count, const int playerTime, const int enemyTime)
{
    const CSLGSide& player = g_SLGUnitCtrl.Side(false);
    const CSLGSide& enemy = g_SLGUnitCtrl.Side(true);
    for (int i = 0; i < count; ++i) {
        const auto recover = [playerTime](CSLGCharacter& chara) { RecoverOffPlace(chara, playerTime); };
        ForEachChara(player.party, recover);
        ForEachChara(player.outside, recover);
    }
    for (int i = 0; i < count; ++i) {
        const auto recover = [enemyTime](CSLGCharacter& chara) {
            chara.RecoverHPStep(enemyTime);
            chara.RecoverSkillStep(enemyTime);
        };
        ForEachChara(enemy.party, recover);
        ForEachChara(enemy.outside, recover);
    }
}

int* TMvSlgMain_TimeProgress(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<TimeProgress>(result, task);
}

int* TMvSlgMain_ResumeMap(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<ResumeMap>(result, task);
}

int* TMvSlgMain_SelectActingUnit(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<SelectActingUnit>(result, task);
}

int* TMvSlgMain_ActingUnitReady(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<ActingUnitReady>(result, task);
}

int* TMvSlgMain_AfterAction(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<AfterAction>(result, task);
}

int* TMvSlgMain_EndAction(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<EndAction>(result, task);
}

// Reached from an IT step, from the resumed map, after an action, and from EventEnd as long as
// further events wait.
int* TMvSlgMain_RunEvent(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<RunEvent>(result, task);
}

int* TMvSlgMain_MessageWait(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<MessageWait>(result, task);
}

int* TMvSlgMain_EventEnd(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<EventEnd>(result, task);
}

int* TMvSlgMain_StartEvents(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<StartEvents>(result, task);
}

// The system menu's tutorial start runs this in the same frame, right after setting tutorialIndex.
int* TMvSlgMain_RunTutorial(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<RunTutorial>(result, task);
}

int* TMvSlgMain_TutorialEnd(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<TutorialEnd>(result, task);
}
