// The training and construction windows opened from the unit command: the map
// darkened under the window and lightened again after it, the result applied,
// and the action ended when the window did something.

#include "Game/datachara/CharaWindowValues.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

// Runs the training and construction windows as pairs of steps: the first shades the map, fills
// the window's parameters from the acting unit or its place and creates the window, and the second
// waits until the window's slot is empty. What the player did travels through CWork_SlgMain, as
// the trained mark or constructionResult, which the first step clears before the window opens.
// Both waits end in CloseWindow, which returns to the unit command, or ends the unit's action if
// something was trained or built.
constexpr LONG kDarkenMs = 500;
constexpr D3DCOLOR kWindowShade = 0xFF723B00;
constexpr BYTE kWindowShadeAlpha = 64;
// SlgTrainingResult sets this bit on the trainee, and TrainingStep reads it to tell the window who
// is already in training.
constexpr DWORD kInTraining = 0x200;
constexpr int kTrainingUnits = 16;
// Only characters with this status bit take part in training.
constexpr DWORD kTrainable = 0x4;
// Construction always fills the first building slot: completion looks only there.
constexpr UINT kConstructionSlot = 0;

// The panels, the gauge and the state panel go; the map darkens under the window. Failures are reported.
HRESULT OpenWindowShade(CWork_SlgMain& work)
{
    // Reports the failure and hands the same code back, so that the callers only need to answer
    // TaskError.
    const auto failed = [](const HRESULT hr, const LPCSTR message) {
        SlgMainReport(SRC_LOC, FALSE, hr, "%s", message);
        return hr;
    };
    // A failure part of the way through puts nothing back: both callers answer TaskError.
    if (const HRESULT hr = SLGElaceInfoPanels(&work, TRUE, TRUE); FAILED(hr))
        return failed(hr, "SLGElaceInfoPanels() の実行に失敗しました。");
    if (const HRESULT hr = TCtrlChild_IPGauge_Kill(SlgSlot(SLG_SLOT_IT_GAUGE), FALSE); FAILED(hr))
        return failed(hr, "TCtrlChild_IPGauge_Kill() の実行に失敗しました。");
    if (const HRESULT hr = TCtrlChild_StatePanel_Kill(SlgSlot(SLG_SLOT_STATE_PANEL)); FAILED(hr))
        return failed(hr, "TCtrlChild_StatePanel_Kill() の実行に失敗しました。");
    if (const HRESULT hr = mcrSLGFilterScaleSquare(SlgSlot(SLG_SLOT_PLANE_FILTER), kDarkenMs, 0, kWindowShade,
                                                   kWindowShadeAlpha);
        FAILED(hr))
        return failed(hr, "mcrSLGFilterSquare() の実行に失敗しました。");
    return S_OK;
}

// Back to the unit command with the panels and the map's shade lifted; an action that did something ends instead.
int* CloseWindow(int* const result, CTaskInfo* const task, CWork_SlgMain& work, const bool acted)
{
    // TMvSlgMain_BackToCommand sets the next step and writes its answer into result. Anything but
    // TaskContinue is passed straight up, before the shade or the panels are touched.
    if (*TMvSlgMain_BackToCommand(result, task) != TaskContinue)
        return result;
    // The shade wipes away after the command's step, which keeps a shown filter as it is and would
    // leave the map tinted for the rest of the mission.
    if (const HRESULT hr = mcrSLGFilterScaleSquare(SlgSlot(SLG_SLOT_PLANE_FILTER), kDarkenMs, 1, kWindowShade,
                                                   kWindowShadeAlpha);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterScaleSquare() の実行に失敗しました。");
    if (const HRESULT hr = SLGRecoverInfoPanels(task, &work, TRUE, TRUE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGRecoverInfoPanels() の実行に失敗。");
    // Without an action, result still holds the TaskContinue from above and the unit command
    // follows.
    if (!acted)
        return result;
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!unit)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    // The action costs the unit the move cost of the place it stands on: with 100 IP on a place of
    // cost 30 the value set is 70. A unit on no place pays nothing.
    unit->SetIP(unit->ip - (unit->place ? unit->place->GetMoveCost() : 0));
    unit->SetCurrentFlag(false);
    // Replaces the step TMvSlgMain_BackToCommand set, so the command menu does not come back for a
    // unit that has acted.
    return SlgGoStep(result, task, TMvSlgMain_ArriveDone);
}

int* TrainingStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const acting = SlgActingUnit();
    if (!acting)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    if (FAILED(OpenWindowShade(work)))
        return TaskAnswer(result, TaskError);
    CTrainingWndParam param;
    int units = 0;
    // The window offers the characters of the player units on the acting unit's place, not only
    // those of the acting unit.
    for (CSLGUnit* const unit : acting->place->playerUnits) {
        // A null entry is skipped before the count goes up, so it uses none of the 16 places. With
        // 20 units on the place, the first 16 in list order are offered and the last 4 are passed
        // over.
        if (!unit || units++ >= kTrainingUnits)
            continue;
        for (UINT role = 0; role < SLG_UNIT_ROLES; ++role) {
            CSLGCharacter* const chara = unit->GetChara(role);
            if (!chara || !chara->HasAnyFlag(kTrainable))
                continue;
            const BYTE inTraining = (chara->GetSLGFlags() & kInTraining) ? 1 : 0;
            // Marks the characters whose unit is the one acting, so the window can tell them from
            // the others on the place.
            const BYTE actingMark = (unit->flags & SLG_UNIT_ACTING) ? 1 : 0;
            if (FAILED(param.AddChara(chara, inTraining, actingMark, 0))) {
                const auto truth = [](const bool on) { return on ? "true " : "false"; };
                SlgMainReport(SRC_LOC, FALSE, E_FAIL,
                              "PushChara() / Unit : %3u [%-16s] / Name : %-16s [IsTrainer : %s] [建築士 : %s] "
                              "[訓練士 : %s] [訓練生 : %s] の実行に失敗しました。",
                              unit->number, unit->name, chara->slgName, truth(IsTrainer(*chara) != 0),
                              truth(GetArchitectLevel(*chara) > 0), truth(chara->GetTrainingAbility() > 0),
                              truth(inTraining != 0));
                return TaskAnswer(result, TaskError);
            }
        }
    }
    // Cleared before the window exists: SlgTrainingResult sets it to 1 for a training, and
    // TrainingWaitStep reads it after the window has gone.
    work.trained = 0;
    if (const HRESULT hr =
            TMakeTrainingWnd(&SlgSlot(SLG_SLOT_TRAINING_WND), task, &param, &work.trainingRes, nullptr);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeTrainingWnd の実行に失敗しました。");
    return SlgGoStep(result, task, TMvSlgMain_TrainingWait);
}

int* TrainingWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // A filled slot means the window is still open, so the step waits another frame.
    if (SlgSlot(SLG_SLOT_TRAINING_WND))
        return TaskAnswer(result, TaskContinue);
    return CloseWindow(result, task, work, work.trained != 0);
}

int* ConstructionStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    CSLGUnit* const acting = SlgActingUnit();
    if (!acting)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    if (FAILED(OpenWindowShade(work)))
        return TaskAnswer(result, TaskError);
    CConstructionWndParam param;
    // Only the acting unit's own characters are offered here, unlike training, which takes in the
    // whole place.
    for (UINT role = 0; role < SLG_UNIT_ROLES; ++role) {
        CSLGCharacter* const chara = acting->GetChara(role);
        if (chara && FAILED(param.AddChara(chara))) {
            SlgMainReport(SRC_LOC, FALSE, E_FAIL, "AddChara() / Unit : %3u [%-16s] / Name : %-16s の実行に失敗しました。",
                          acting->number, acting->name, chara->slgName);
            return TaskAnswer(result, TaskError);
        }
    }
    // The result lives in the work because the window stays open over many frames, while param
    // ends with this step. Clearing it leaves the architect null, which ConstructionWaitStep reads
    // as nothing built.
    work.constructionResult = {};
    param.result = &work.constructionResult;
    if (const HRESULT hr =
            TMakeConstructionWnd(&SlgSlot(SLG_SLOT_CONSTRUCTION_WND), task, &param, &work.constructionRes);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeConstructionWnd() の実行に失敗しました。");
    return SlgGoStep(result, task, TMvSlgMain_ConstructionWait);
}

int* ConstructionWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (SlgSlot(SLG_SLOT_CONSTRUCTION_WND))
        return TaskAnswer(result, TaskContinue);
    const ConstructionWndResult chosen = work.constructionResult;
    const bool built = chosen.architect != nullptr;
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    // The building starts and the mana is paid together, and only with a unit on a place. If the
    // active unit is gone although something was chosen, CloseWindow reports the failure.
    if (built && unit && unit->place) {
        unit->place->StartConstruction(chosen.progressTarget, chosen.building, static_cast<int>(chosen.level),
                                       GetArchitectType(*chosen.architect), kConstructionSlot);
        // The window only lets the player choose what the stock pays for.
        g_SLGCtrl.SubMana(static_cast<int>(chosen.manaCost));
    }
    return CloseWindow(result, task, work, built);
}

}  // namespace

int SlgTrainingResult(CWork_SlgMain& work, const TrainingWndResult& record)
{
    // Set for every record, whichever characters it names, so that closing the window ends the
    // unit's action.
    work.trained = 1;
    // The trainer keeps a bit for the trainee's id, so both must be present. A trainer that is not
    // a CSLGCharacter makes the cast null and is skipped, while the trainee and the cost are still
    // handled below.
    if (auto* const trainer = dynamic_cast<CSLGCharacter*>(record.trainer); trainer && record.trainee)
        trainer->SetTrainBit(true, static_cast<int>(record.trainee->GetId()));
    if (auto* const trainee = dynamic_cast<CSLGCharacter*>(record.trainee)) {
        trainee->slgFlags |= kInTraining;
        // Extra1 takes the chosen term and Extra0 goes back to 0, so no earlier value is left
        // beside the new term.
        trainee->SetExtra1(static_cast<int>(record.term));
        trainee->SetExtra0(0);
    }
    g_SLGCtrl.SubMana(static_cast<int>(record.cost));
    // Keeps the stock from staying below 0: a stock of 50 with a cost of 80 falls to -30, and
    // adding 30 brings it to 0.
    if (g_SLGCtrl.manaStock < 0)
        g_SLGCtrl.AddMana(-g_SLGCtrl.manaStock);
    return 1;
}

// The four entries below give the step bodies the signature a task step needs, with the work
// supplied by SlgWorkStep.
int* TMvSlgMain_Training(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, TrainingStep>(result, task);
}

int* TMvSlgMain_TrainingWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, TrainingWaitStep>(result, task);
}

int* TMvSlgMain_Construction(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ConstructionStep>(result, task);
}

int* TMvSlgMain_ConstructionWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ConstructionWaitStep>(result, task);
}
