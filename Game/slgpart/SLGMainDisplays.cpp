// What the strategy model decided, shown on the map before play goes on: a
// building finished, a building demolished, a place taken and a character
// levelled up after training, each with its camera move, sound, information
// line and a timer.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/slgpart/SLGArtifactDraw.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGInfoMessages.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGManaRate.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

constexpr LONG kDisplayMs = 1500;
// The short pause used when a unit arrives at a place it cannot take.
constexpr LONG kNoOccupationMs = 200;
// Given to the information line; 500 ms more than the display timer.
constexpr int kInfoLineMs = 2000;
constexpr size_t kInfoTextBytes = 256;

constexpr DWORD kSeBuildingDone = 1;
constexpr DWORD kSeBuildingBreak = 2;
constexpr DWORD kSeLevelUp = 7;

constexpr int kInfoPlayerTook = 6;
constexpr int kInfoEnemyTook = 7;
constexpr int kInfoLevelUp = 10;

CTaskInfo* ArtifactDraw()
{
    return SlgTaskTable.tasks[SLG_SLOT_ARTIFACT_DRAW];
}

// The displays share the one ramp in the work, so starting a timer replaces the one before. The
// values 0 to 255 are not read here; only the counter's end matters.
void StartTimer(CWork_SlgMain& work, const LONG ms)
{
    StartLinearCounter(work.ramp, ms, 0, 255);
}

// 1 while the display's time runs; fast forward runs it four times as fast.
bool TimerRuns(CWork_SlgMain& work)
{
    // The call itself advances the counter, so a waiting step has to come here once per frame.
    return StepLinearCounter(work.ramp, SLGFastFrameElapsedMs()) != 0;
}

HRESULT ShowInfoLine(CTaskInfo* const task, const LPCSTR text)
{
    return SlgMainCheck(SRC_LOC, TMakeSLGInfoDraw(task, &SlgTaskTable.tasks[SLG_SLOT_INFO_LINE], text, kInfoLineMs),
                   "TMakeSLGInfoDraw() の実行に失敗。");
}

// The text is built from the place as it stands at the call, so callers choose the moment: before
// a building is broken, after one is finished.
HRESULT ShowPlaceInfo(CTaskInfo* const task, const int kind, const CSLGPlace* const place)
{
    char text[kInfoTextBytes] = {};
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, SLGMakeInfomationStr(text, sizeof text, kind, place),
                                   "SLGMakeInfomationStr() の実行に失敗。");
        FAILED(hr))
        return hr;
    return ShowInfoLine(task, text);
}

// 1 once no building plays an effect; a failure of the question is fatal.
HRESULT ArtifactsIdle()
{
    const int idle = TCtrlChild_ArtifactDraw_IsIdle(ArtifactDraw());
    // Zero and positive answers are not failures as an HRESULT, so callers test FAILED first and
    // then take nonzero as idle.
    return idle < 0 ? SlgMainCheck(SRC_LOC, idle, "TCtrlChild_ArtifactDraw_IsIdle() の実行に失敗。") : idle;
}

// The next step once the buildings' effects have played.
int* WhenArtifactsIdle(int* const result, CTaskInfo* const task, const TaskFunction next)
{
    const HRESULT idle = ArtifactsIdle();
    if (FAILED(idle))
        return TaskAnswer(result, TaskError);
    return idle ? SlgGoStep(result, task, next) : TaskAnswer(result, TaskContinue);
}

// Gives the lowest slot whose construction is complete, or -1, which tells BuildingAppear that the
// place has nothing more to show.
int FirstCompleteSlot(const CSLGPlace& place)
{
    for (int slot = 0; slot < SLG_PLACE_BUILDINGS; ++slot)
        if (place.IsConstructionComplete(static_cast<UINT>(slot)))
            return slot;
    return -1;
}

// The display's acting unit and place go and the gauge comes back.
HRESULT EndDisplay(CTaskInfo* const task, CWork_SlgMain& work)
{
    g_SLGCtrl.SetActiveUnit(nullptr);
    g_SLGCtrl.activePlace = nullptr;
    return SlgMainCheck(SRC_LOC, SLGRecoverInfoPanels(task, &work, FALSE, TRUE), "SLGRecoverInfoPanels() の実行に失敗。");
}

// Leaves work.selectedPlace alone, unlike SlgClearPlaceSelection, because the demolition steps
// still need the place after its windows are gone.
HRESULT KillPlaceInformation()
{
    if (const HRESULT hr = SlgMainCheck(SRC_LOC, SLGKillTask(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO]),
                                   "TCtrlChild_PlaceDrawInfo_Kill() の実行に失敗");
        FAILED(hr))
        return hr;
    return SlgMainCheck(SRC_LOC, SLGKillTask(SlgTaskTable.tasks[SLG_SLOT_PLACE_INFO_WND]), "TCtrlChild_PlaceInfoWnd_Kill() の実行に失敗");
}

// Only starts the sound and the effect. The building stays in the place's data until a later step
// calls BreakBuilding, once the effect has played.
HRESULT BreakBuildingDisplay(CWork_SlgMain& work, CSLGPlace* const place)
{
    SlgPlaySE(work, kSeBuildingBreak);
    return SlgMainCheck(SRC_LOC, TCtrlChild_PlaceDraw_ArtifactBrakeDraw(ArtifactDraw(), place),
                   "TCtrlChild_PlaceDraw_ArtifactBrakeDraw() の実行に失敗。");
}

// Takes the building off the map drawing; both callers do this before BreakBuilding changes the
// place itself.
HRESULT DeleteBuildingObjects(CSLGPlace* const place)
{
    return SlgMainCheck(SRC_LOC, TCtrlChild_PlaceDraw_ArtifactDelete(ArtifactDraw(), place),
                   "TCtrlChild_PlaceDraw_ArtifactDelete() の実行に失敗。");
}

HRESULT RecomputeManaRate()
{
    return SlgMainCheck(SRC_LOC, mcrSLGCheckChangeMana(), "mcrSLGCheckChangeMana() の実行に失敗。");
}

// The acting unit's takes the mana the place brings or costs; a pool that runs dry takes the rest from the stock.
void PayOccupation(const int mana)
{
    g_SLGCtrl.AddManaPool(mana);
    if (g_SLGCtrl.manaPool >= 0)
        return;
    // A negative pool is the missing amount, so adding it lowers the stock. With a pool of 30, a
    // stock of 100 and mana of -50, the pool falls to -20, then becomes 0 and the stock 80.
    g_SLGCtrl.SetMana(0, g_SLGCtrl.manaStock + g_SLGCtrl.manaPool, g_SLGCtrl.manaRate);
    g_SLGCtrl.manaCarry = 0.0f;
}

// With a unit, only its own characters are searched; without one, any flagged character will do.
// The second case serves characters whose unit is missing or stands on no place, for whom
// LevelUpNext sets no acting unit.
CSLGCharacter* LevelUpCharaOf(const CSLGUnit* const unit)
{
    if (!unit)
        return g_SLGUnitCtrl.FindLevelUpChara(nullptr);
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (CSLGCharacter* const chara = unit->GetChara(slot); chara && (chara->slgFlags & SLG_CHARA_LEVEL_UP))
            return chara;
    return nullptr;
}

int* BuildingComplete(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGPlace* const place = g_SLGPlaceCtrl.FindCompletedConstruction();
    // Nothing is finished, so the map goes on without touching the panels or the camera.
    if (!place)
        return SlgGoStep(result, task, TMvSlgMain_ResumeMap);
    g_SLGCtrl.SetActiveUnit(nullptr);
    // The following steps get the place from here, so it has to stay set until EndDisplay clears
    // it.
    g_SLGCtrl.activePlace = place;
    if (FAILED(SlgMainCheck(SRC_LOC, SLGElaceInfoPanels(&work, TRUE, TRUE), "SLGElaceInfoPanels() の実行に失敗しました。")))
        return TaskAnswer(result, TaskError);
    return SlgCameraToPlace(result, task, place, TMvSlgMain_BuildingAppear);
}

// Shows one finished building per pass and is entered again after each effect. With slots 0 and 2
// complete, the first pass shows 0, the second 2, and the third finds none, restores the panels
// and resumes the map. This relies on FinishConstruction ending the slot's complete state.
int* BuildingAppear(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGPlace* const place = g_SLGCtrl.activePlace;
    const int slot = place ? FirstCompleteSlot(*place) : -1;
    if (slot < 0) {
        if (FAILED(EndDisplay(task, work)))
            return TaskAnswer(result, TaskError);
        return SlgRunStep(result, task, TMvSlgMain_ResumeMap);
    }
    SlgPlaySE(work, kSeBuildingDone);
    // Comes before the mana rate and the drawing, so that both work from a place that already has
    // the new building.
    place->FinishConstruction(static_cast<UINT>(slot));
    if (FAILED(RecomputeManaRate()) ||
        FAILED(SlgMainCheck(SRC_LOC, TCtrlChild_PlaceDraw_ArtifactDraw(ArtifactDraw(), place),
                       "TCtrlChild_PlaceDraw_ArtifactDraw() の実行に失敗。")) ||
        FAILED(ShowPlaceInfo(task, SLG_INFO_BUILDING_DONE, place)))
        return TaskAnswer(result, TaskError);
    StartTimer(work, kDisplayMs);
    return SlgGoStep(result, task, TMvSlgMain_BuildingAppearTimer);
}

int* BuildingAppearTimer(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return TimerRuns(work) ? TaskAnswer(result, TaskContinue)
                           : SlgGoStep(result, task, TMvSlgMain_BuildingAppearWait);
}

// Second half of the wait: the timer gives the minimum time, and an effect that lasts longer still
// plays to its end before the next slot is looked at.
int* BuildingAppearWait(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    return WhenArtifactsIdle(result, task, TMvSlgMain_BuildingAppear);
}

// Closes the menu and the place's windows before asking, but keeps selectedPlace, which the answer
// step needs to know what to demolish.
int* DemolishQuery(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (FAILED(SlgMainCheck(SRC_LOC, TCtrlChild_SlgMainMenu_Kill(SlgTaskTable.tasks[SLG_SLOT_MENU]),
                       "TCtrlChild_SlgMainMenu_Kill() の実行に失敗。")) ||
        FAILED(KillPlaceInformation()) ||
        FAILED(SlgMainCheck(SRC_LOC, work.MakeDialog(0, "撤去します。よろしいですか？", "はい", "いいえ", SLG_QUERY_STYLE),
                       "CWork_SlgMain::MakeDialog() の実行に失敗。")))
        return TaskAnswer(result, TaskError);
    return SlgGoStep(result, task, TMvSlgMain_DemolishAnswer);
}

int* DemolishAnswer(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // A filled slot means the query is still open, and dialogAnswer is not looked at before it
    // empties.
    if (SlgTaskTable.tasks[SLG_SLOT_QUERY])
        return TaskAnswer(result, TaskContinue);
    // With confirmations switched off MakeDialog has already stored 1, so that case takes the same
    // path as a click on yes.
    if (work.dialogAnswer == 1 && work.selectedPlace)
        return SlgGoStep(result, task, TMvSlgMain_Demolish);
    // Refused: the selection is dropped and play returns to the step that was deferred.
    work.selectedPlace = nullptr;
    return SlgPopDeferredStep(result, task, work);
}

// DemolishAnswer comes here only with a selected place, so it is used without a check. The message
// is made while the building is still in the place's data.
int* Demolish(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGPlace* const place = work.selectedPlace;
    if (FAILED(KillPlaceInformation()) || FAILED(BreakBuildingDisplay(work, place)) ||
        FAILED(ShowPlaceInfo(task, SLG_INFO_BUILDING_REMOVED, place)))
        return TaskAnswer(result, TaskError);
    StartTimer(work, kDisplayMs);
    return SlgGoStep(result, task, TMvSlgMain_DemolishTimer);
}

int* DemolishTimer(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return TimerRuns(work) ? TaskAnswer(result, TaskContinue) : SlgGoStep(result, task, TMvSlgMain_DemolishWait);
}

// Holds back DemolishDone until the break effect has ended, since that step removes the drawn
// building.
int* DemolishWait(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    return WhenArtifactsIdle(result, task, TMvSlgMain_DemolishDone);
}

int* DemolishDone(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGPlace* const place = work.selectedPlace;
    // Cleared before the work below, so that the selection is gone on the error paths too.
    work.selectedPlace = nullptr;
    if (place) {
        if (FAILED(DeleteBuildingObjects(place)))
            return TaskAnswer(result, TaskError);
        // The player gets back what the building was worth.
        g_SLGCtrl.AddManaPool(place->BreakBuilding(0));
        // The rate is computed anew only after BreakBuilding, so the removed building no longer
        // counts.
        if (FAILED(RecomputeManaRate()))
            return TaskAnswer(result, TaskError);
    }
    return SlgPopDeferredStep(result, task, work);
}

// Decides whether the arriving unit takes the place. If there is no unit or place, or the owners
// do not allow it, a 200 ms pause follows; both ways lead on to TMvSlgMain_ArriveDone.
int* Occupation(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    const CSLGPlace* const place = g_SLGCtrl.activePlace;
    if (unit && place && g_SLGCtrl.IsOccupiable(unit->owner, place->owner))
        return SlgRunStep(result, task, TMvSlgMain_Occupy);
    StartTimer(work, kNoOccupationMs);
    return SlgGoStep(result, task, TMvSlgMain_OccupyTimer);
}

int* Occupy(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    CSLGPlace* const place = g_SLGCtrl.activePlace;
    if (!unit || !place)
        return SlgGoStep(result, task, TMvSlgMain_ArriveDone);
    const int mana = g_SLGCtrl.OccupyPlaceByUnit(unit, place, FALSE);
    work.occupiedInAction = TRUE;
    // The state flag lets a place change hands without touching the player's mana; the occupation
    // itself has already happened.
    if (!(g_SLGCtrl.stateFlags & SLG_STATE_NO_OCCUPY_MANA))
        PayOccupation(mana);
    if (FAILED(ShowPlaceInfo(task, unit->IsEnemy() ? kInfoEnemyTook : kInfoPlayerTook, place)))
        return TaskAnswer(result, TaskError);
    // Started before the break effect, so that the effect's time counts as part of the 1500 ms.
    StartTimer(work, kDisplayMs);
    // The break effect is played only when slot 0 holds a building and extraWords[0] is zero;
    // otherwise only the timer remains.
    if (place->buildings[0].word == 0 || place->extraWords[0] != 0)
        return SlgGoStep(result, task, TMvSlgMain_OccupyTimer);
    if (FAILED(BreakBuildingDisplay(work, place)))
        return TaskAnswer(result, TaskError);
    return SlgGoStep(result, task, TMvSlgMain_OccupyBreak);
}

int* OccupyBreak(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The result is ignored on purpose: the step waits for the effect, but the display's time must
    // run on. An effect of 600 ms leaves about 900 ms for OccupyTimer, one of 2000 ms leaves none.
    TimerRuns(work);
    const HRESULT idle = ArtifactsIdle();
    if (FAILED(idle))
        return TaskAnswer(result, TaskError);
    if (!idle)
        return TaskAnswer(result, TaskContinue);
    CSLGPlace* const place = g_SLGCtrl.activePlace;
    if (place) {
        if (FAILED(DeleteBuildingObjects(place)))
            return TaskAnswer(result, TaskError);
        // A building lost with its place is not paid back.
        place->BreakBuilding(0);
    }
    return SlgGoStep(result, task, TMvSlgMain_OccupyTimer);
}

// Common end of the paths without an occupation, with one, and with a broken building.
int* OccupyTimer(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return TimerRuns(work) ? TaskAnswer(result, TaskContinue) : SlgGoStep(result, task, TMvSlgMain_ArriveDone);
}

// Entered again after each unit's characters are done. It ends because LevelUp clears the flag
// that FindLevelUpChara looks for.
int* LevelUpNext(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* unit = nullptr;
    if (!g_SLGUnitCtrl.FindLevelUpChara(&unit))
        return SlgRunStep(result, task, TMvSlgMain_ResumeMap);
    // No place to move the camera to, so the level-up is shown where the map stands and the panels
    // stay.
    if (!unit || !unit->place)
        return SlgRunStep(result, task, TMvSlgMain_LevelUp);
    g_SLGCtrl.SetActiveUnit(unit);
    g_SLGCtrl.activePlace = unit->place;
    if (FAILED(SlgMainCheck(SRC_LOC, SLGElaceInfoPanels(&work, TRUE, TRUE), "SLGElaceInfoPanels() の実行に失敗しました。")))
        return TaskAnswer(result, TaskError);
    return SlgCameraToPlace(result, task, unit->place, TMvSlgMain_LevelUp);
}

// Raises one character per pass and comes back through LevelUpTimer. A unit with two flagged
// characters gets two displays of 1500 ms; the third pass finds none, restores the panels and
// looks for the next unit.
int* LevelUp(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGCharacter* const chara = LevelUpCharaOf(g_SLGCtrl.GetActiveUnit());
    if (!chara) {
        if (FAILED(EndDisplay(task, work)))
            return TaskAnswer(result, TaskError);
        return SlgRunStep(result, task, TMvSlgMain_LevelUpNext);
    }
    SlgPlaySE(work, kSeLevelUp);
    // Without this the same character would be found again on the next pass and levelled up
    // without end.
    chara->slgFlags &= ~(CHARA_FLAG_IN_TRAINING | SLG_CHARA_LEVEL_UP);
    chara->SetExtra0(0);
    chara->SetExtra1(0);
    if (const HRESULT hr = SetCharaGrowthLevel(chara, 0, true); FAILED(hr)) {
        SlgMainReport(SRC_LOC, FALSE, hr, "%s (Lv : %d) のレベルアップに失敗しました。", chara->GetName(),
                      chara->GetLevel());
        return TaskAnswer(result, TaskError);
    }
    // Done only once the new growth level is set, so a failed level-up leaves the train bit as it
    // was.
    g_SLGUnitCtrl.ClearTrainBit(chara);
    char text[kInfoTextBytes] = {};
    if (FAILED(SlgMainCheck(SRC_LOC, SLGFormatCharaMessage(text, sizeof text, kInfoLevelUp, chara), "TMakeSLGInfoDraw() の実行に失敗。")) ||
        FAILED(ShowInfoLine(task, text)))
        return TaskAnswer(result, TaskError);
    StartTimer(work, kDisplayMs);
    return SlgGoStep(result, task, TMvSlgMain_LevelUpTimer);
}

int* LevelUpTimer(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return TimerRuns(work) ? TaskAnswer(result, TaskContinue) : SlgGoStep(result, task, TMvSlgMain_LevelUp);
}

}  // namespace

// The steps above take the work by reference; these functions give them the plain task signature
// that SlgGoStep, SlgRunStep and SlgCameraToPlace are handed.
int* TMvSlgMain_BuildingComplete(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<BuildingComplete>(result, task);
}

int* TMvSlgMain_BuildingAppear(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<BuildingAppear>(result, task);
}

int* TMvSlgMain_BuildingAppearTimer(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<BuildingAppearTimer>(result, task);
}

int* TMvSlgMain_BuildingAppearWait(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<BuildingAppearWait>(result, task);
}

// Start of the demolition. It needs work.selectedPlace set and a deferred step to return to, as
// both the yes and the no path end in SlgPopDeferredStep.
int* TMvSlgMain_DemolishQuery(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<DemolishQuery>(result, task);
}

int* TMvSlgMain_DemolishAnswer(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<DemolishAnswer>(result, task);
}

int* TMvSlgMain_Demolish(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<Demolish>(result, task);
}

int* TMvSlgMain_DemolishTimer(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<DemolishTimer>(result, task);
}

int* TMvSlgMain_DemolishWait(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<DemolishWait>(result, task);
}

int* TMvSlgMain_DemolishDone(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<DemolishDone>(result, task);
}

// Start of the occupation. The acting unit and g_SLGCtrl.activePlace have to be set beforehand,
// because the steps take both from there.
int* TMvSlgMain_Occupation(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<Occupation>(result, task);
}

int* TMvSlgMain_Occupy(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<Occupy>(result, task);
}

int* TMvSlgMain_OccupyBreak(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<OccupyBreak>(result, task);
}

int* TMvSlgMain_OccupyTimer(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<OccupyTimer>(result, task);
}

// Start of the level-ups; like the building display it ends in TMvSlgMain_ResumeMap.
int* TMvSlgMain_LevelUpNext(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<LevelUpNext>(result, task);
}

int* TMvSlgMain_LevelUp(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<LevelUp>(result, task);
}

int* TMvSlgMain_LevelUpTimer(int* const result, CTaskInfo* const task)
{
    return SlgMainStep<LevelUpTimer>(result, task);
}
