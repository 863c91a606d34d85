// The adventure's switches to and from the strategy part, the sub-adventures
// over the map, the battles and the character screens. A request records what
// is wanted and installs the first state; switch pending stays set until the
// sequence is back in Running.

#include <string>

#include "Common/EffectControl/Transition/Fade.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ScenarioFile.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/AdvInterlude.h"
#include "Game/AdvPart/AdvSystemMenu.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/AdventureState.h"
#include "Game/slgpart/SLGMain.h"
#include "Common/ScenarioControl/ReaderInput.h"

namespace AdvPart {

namespace {

// Moves the adventure task between its own scene, the strategy map, sub-adventures over the map,
// battles and character screens. A request sets m_switchPending and installs a first state; each
// step does one piece of work and names its successor through Next, or returns S_OK without one to
// stay and poll. Finish closes the usual chains by resuming the script and installing
// RunningState. A start from a loaded slot raises m_startingIntoStrategy, which diverts the same
// steps towards ResumeFromLoadInStrategy. The map's own requests come in through
// OnStrategyRequest.
constexpr DWORD kStrategyMode = 1;
constexpr DWORD kStatusFadeMs = 200;
constexpr int kSurrenderTextures = 1;
constexpr int kSurrenderWindows = 1;

// Skip and auto mode are held apart from a pending skip request, so both are cleared. This runs
// when a strategy switch is requested and again when a sub-adventure has ended, so neither mode
// carries over to the other side.
void ResetReaderModes()
{
    ResetSkipAutoMode();
    SetSkipRequested(false);
}

}  // namespace

// The states' steps reach the adventure's private state; each answers the state's result.
struct PartSwitchSteps {
    // The tray may be gone while the adventure screen is down.
    static HRESULT EnableTray(CTWork_Adventure& work, const bool enabled)
    {
        // A missing tray counts as success, because PauseScript also runs right after
        // DestroyScene.
        if (!IsTaskActive(work.m_trayTask))
            return S_OK;
        const HRESULT hr = SystemTraySetEnabled(work.m_trayTask, enabled);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }
    static HRESULT PauseScript(CTWork_Adventure& work)
    {
        // The script is paused before the tray is touched, so it stays paused even when the tray
        // call fails and the step reports an error.
        work.SetScenarioPaused(true);
        return EnableTray(work, false);
    }
    static HRESULT ResumeScript(CTWork_Adventure& work)
    {
        work.SetScenarioPaused(false);
        return EnableTray(work, true);
    }
    // Back in Running with the script going on.
    static HRESULT Finish(CTWork_Adventure& work)
    {
        // On failure the pending flag stays set and RunningState is not installed, so a
        // half-finished switch does not pass for a completed one.
        const HRESULT hr = ResumeScript(work);
        if (FAILED(hr))
            return hr;
        work.m_switchPending = false;
        return Next(work.m_task, RunningState);
    }
    static HRESULT Request(CTWork_Adventure& work, const TaskFunction first)
    {
        // Set at the request and not in the first state, so the switch already counts as pending
        // before that state has run.
        work.m_switchPending = true;
        return Next(work.m_task, first);
    }
    static HRESULT RequestOnStrategy(CTWork_Adventure& work, const TaskFunction first)
    {
        // Without a live strategy task the request is refused before anything changes: reader
        // modes, pending flag and current state stay as they were.
        if (!IsTaskActive(work.m_strategyTask))
            return ReportError(SRC_LOC, E_FAIL);
        ResetReaderModes();
        return Request(work, first);
    }

    // ---- strategy start ----
    static HRESULT StartInStrategy(CTWork_Adventure& work)
    {
        // First step after loading a slot saved over the map. The sounds LoadState put into
        // m_savedSounds move to the global manager and are resumed there, then RequestSlgStart
        // installs HideForStrategyState. That is why this step calls no Next itself.
        work.m_switchPending = true;
        // Stays set across the whole loaded start; WaitStrategyLoad, BuildSubAdventure and
        // OnSubAdventureRequest branch on it until ResumeFromLoadInStrategy clears it.
        work.m_startingIntoStrategy = true;
        HRESULT hr = LoadSystemTrayTexture();
        if (SUCCEEDED(hr))
            hr = GlobalSoundManager.TransferState(&work.m_savedSounds, nullptr, nullptr);
        if (SUCCEEDED(hr))
            hr = GlobalSoundManager.ResumeAll();
        if (SUCCEEDED(hr))
            hr = work.RequestSlgStart();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }
    static HRESULT HideForStrategy(CTWork_Adventure& work)
    {
        work.m_switchPending = true;
        // Unlike TakeDownScene, this leaves m_savedObjects alone: after a load they are still
        // needed when BuildSubAdventure sets up the sub-adventure again.
        work.DestroyScene();
        const HRESULT hr = PauseScript(work);
        return FAILED(hr) ? hr : Next(work.m_task, CreateStrategyState);
    }
    static HRESULT CreateStrategy(CTWork_Adventure& work)
    {
        // The map gets this task as well as the address of m_strategyTask, the handle that the
        // following states poll and control.
        const SlgMainParam param{work.m_task, &work.m_strategyTask, kStrategyMode};
        const HRESULT hr = TMakeSlgMain(&param);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, WaitStrategyLoadState);
    }
    static HRESULT WaitStrategyLoad(CTWork_Adventure& work)
    {
        // The map refuses until it is set up: ask again next frame.
        if (FAILED(TCtrlChild_StartLoadWait(work.m_strategyTask)))
            return S_OK;
        // Must be set before the map asks for a sub-adventure, since OnSubAdventureRequest rejects
        // requests while it is false.
        work.m_strategyActive = true;
        // A normal start ends in Finish. A loaded start without a sub-adventure goes straight to
        // ResumeFromLoadInStrategy. With one, m_strategyReady is not set here: the next state
        // waits until the map's own sub-adventure request raises it.
        if (work.m_startingIntoStrategy) {
            if (work.m_subAdventureActive)
                return Next(work.m_task, WaitSubAdventureRequestState);
            work.m_strategyReady = true;
            return Next(work.m_task, ResumeFromLoadInStrategyState);
        }
        work.m_strategyReady = true;
        return Finish(work);
    }
    static HRESULT WaitSubAdventureRequest(CTWork_Adventure& work)
    {
        return work.m_strategyReady ? Next(work.m_task, BeginSubAdventureState) : S_OK;
    }
    static HRESULT ResumeFromLoadInStrategy(CTWork_Adventure& work)
    {
        // Both loaded starts end here instead of in Finish, because the UI root must be shown, an
        // auto save requested and m_startingIntoStrategy cleared as well. If the resume or the
        // auto save request fails, both flags stay set.
        ShowUiRoot(true);
        HRESULT hr = ResumeScript(work);
        if (SUCCEEDED(hr))
            hr = RequestAutoSave(AUTO_SAVE_SITUATION_START);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        work.m_switchPending = false;
        work.m_startingIntoStrategy = false;
        return Next(work.m_task, RunningState);
    }

    // ---- strategy end ----
    // The adventure screen down, its objects forgotten and the script paused.
    static HRESULT TakeDownScene(CTWork_Adventure& work, const TaskFunction next)
    {
        work.m_switchPending = true;
        work.DestroyScene();
        // The saved objects are dropped so that a later rebuild does not find those of the scene
        // that has just gone.
        HRESULT hr = work.m_savedObjects.ClearSavedState();
        if (SUCCEEDED(hr))
            hr = PauseScript(work);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, next);
    }
    static HRESULT EndStrategy(CTWork_Adventure& work)
    {
        // Cleared although the strategy task lives on until RebuildAfterStrategy; a sub-adventure
        // request arriving in between is therefore rejected.
        work.m_strategyActive = false;
        return TakeDownScene(work, RebuildAfterStrategyState);
    }
    static HRESULT RebuildAfterStrategy(CTWork_Adventure& work)
    {
        // The map is ended before the adventure scene is built again. RequestSlgStart refuses
        // while this task is active, so the next strategy start depends on it too.
        EndTaskDetach(work.m_strategyTask);
        const HRESULT hr = work.BuildScene();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        ShowTask(work.m_trayTask);
        return Finish(work);
    }

    // ---- sub-adventures ----
    static HRESULT BeginSubAdventure(CTWork_Adventure& work)
    {
        // Reached from RequestSceneReset during play and from WaitSubAdventureRequest after a
        // load; in the second case m_subAdventureActive is already true from the slot.
        work.m_switchPending = true;
        work.m_subAdventureActive = true;
        const HRESULT hr = PauseScript(work);
        return FAILED(hr) ? hr : Next(work.m_task, BuildSubAdventureState);
    }
    static HRESULT BuildSubAdventure(CTWork_Adventure& work)
    {
        // Over the map the scene is put together piece by piece instead of through BuildScene.
        // Each creation runs only if the one before it succeeded.
        HRESULT hr = work.CreateTray();
        if (SUCCEEDED(hr))
            hr = work.LoadMenu();
        if (SUCCEEDED(hr))
            hr = work.CreateWaitIconTask();
        if (SUCCEEDED(hr))
            hr = work.CreateMessageWindow();
        // Not guarded by hr: live objects and presets go even when a creation above failed, so
        // nothing of the former scene remains in the manager.
        g_AdvObjectManager.DeleteAllObjects();
        g_AdvObjectManager.DeleteAllPresets();
        // After a load the holder keeps the sub-adventure's saved objects.
        if (SUCCEEDED(hr) && !work.m_startingIntoStrategy)
            hr = work.m_savedObjects.ClearSavedState();
        if (SUCCEEDED(hr))
            hr = work.CreateImageBuffer(ADV_SUB_IMAGE_COUNT);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        ShowTask(work.m_trayTask);
        // After a load the chain must still pass through ResumeFromLoadInStrategy, as Finish would
        // leave m_startingIntoStrategy set and later map requests would be taken for the loaded
        // one.
        if (work.m_startingIntoStrategy)
            return Next(work.m_task, ResumeFromLoadInStrategyState);
        return Finish(work);
    }
    static HRESULT EndSubAdventure(CTWork_Adventure& work)
    {
        // The same teardown as at the strategy's end, but m_strategyActive stays set and the
        // strategy task is not ended, because the map goes on afterwards.
        return TakeDownScene(work, BackToStrategyState);
    }
    static HRESULT BackToStrategy(CTWork_Adventure& work)
    {
        // Clearing this lets the map ask for its next sub-adventure; while it is set,
        // OnSubAdventureRequest and JumpFromStrategy both refuse.
        work.m_subAdventureActive = false;
        ResetReaderModes();
        return Finish(work);
    }
    static HRESULT JumpFromStrategy(CTWork_Adventure& work)
    {
        // Moves the script on at the map's request. It neither pauses the script nor touches
        // m_switchPending; the script simply continues in RunningState from its new position.
        if (!work.m_strategyActive) {
            DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "slg が動作していないので使用できません。");
            return E_FAIL;
        }
        if (work.m_subAdventureActive) {
            DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "sub adv 動作中は使用できません。");
            return E_FAIL;
        }
        HRESULT hr = S_OK;
        // One name is enough for a jump, and an empty one is passed as null. With scenario "" and
        // label "a", ScenarioJump gets null and "a"; with both empty no jump takes place.
        if (!work.m_jumpScenario.empty() || !work.m_jumpLabel.empty()) {
            hr = ScenarioJump(work.m_scenarioTask, &g_LocalSceneParam,
                              work.m_jumpScenario.empty() ? nullptr : work.m_jumpScenario.c_str(),
                              work.m_jumpLabel.empty() ? nullptr : work.m_jumpLabel.c_str());
            if (SUCCEEDED(hr))
                hr = ScenarioFetchNext(work.m_scenarioTask);
        } else {
            // The script goes on after the command that handed control to the map.
            hr = AdvanceScenarioCommand(work.m_scenarioTask, nullptr, 0);
        }
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // The script has left the command that waited on the map, so the release noted by
        // ReleaseSlgMessageWait is used up and must not count for the next wait.
        work.m_strategyWaitReleased = false;
        return Next(work.m_task, RunningState);
    }

    // ---- battles ----
    static HRESULT StartBattle(CTWork_Adventure& work)
    {
        // The battle becomes the root at the end of this frame.
        HRESULT hr = TakeDownScene(work, RebuildAfterBattleState);
        // TakeDownScene has already installed RebuildAfterBattleState, so the adventure rebuilds
        // its scene when it runs again after the battle. The battle reads m_battle, which the
        // caller of RequestBattle fills through the pointer it was given.
        if (SUCCEEDED(hr))
            hr = TMakeBattleOnAdv(&work.m_battle);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }
    static HRESULT RebuildAfterBattle(CTWork_Adventure& work)
    {
        const HRESULT hr = work.BuildScene();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        ShowTask(work.m_trayTask);
        // Resuming is left to a state of its own, so the script stays paused for the step in which
        // the scene is rebuilt.
        return Next(work.m_task, ResumeAfterBattleState);
    }

    // ---- character screens ----
    static HRESULT StartStatusFade(CTWork_Adventure& work, const bool reverse)
    {
        // The fade slot is shared, so a fade still held there is ended before its handle is
        // overwritten. The two status fades differ only in reverse: false on the way out, true on
        // the way back.
        EndTaskDetach(work.m_effects.fade);
        const HRESULT hr = TMakeFade(&work.m_effects.fade, work.m_task, InterfaceFadeMs(kStatusFadeMs), 0, reverse, 0, 0,
                                     ADV_FADE_DR_PRIO);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }
    static HRESULT FadeOutForStatus(CTWork_Adventure& work)
    {
        HRESULT hr = PauseScript(work);
        if (SUCCEEDED(hr))
            hr = StartStatusFade(work, false);
        return FAILED(hr) ? hr : Next(work.m_task, OpenStatusState);
    }
    static HRESULT OpenStatus(CTWork_Adventure& work)
    {
        // Polled on each run; the character screen is created only once the fade-out has ended.
        if (TCtrlFade_IsRunning(work.m_effects.fade))
            return S_OK;
        // A missing message window is no error here, as the request may also come while only the
        // map is shown.
        HRESULT hr = IsTaskActive(work.m_windowTask) ? AdvWindowClearText(work.m_windowTask) : S_OK;
        if (SUCCEEDED(hr)) {
            switch (work.m_interludeKind) {
            case ADV_INTERLUDE_STATUS:
                hr = TMakeAdvStatusInter(nullptr, work.m_interludeParam);
                break;
            case ADV_INTERLUDE_PARTY:
                hr = TMakeAdvPartyStatusInter(nullptr);
                break;
            case ADV_INTERLUDE_PERMANENT_WILL:
                hr = TMakeAdvPermanentWillInter(work.m_interludeParam);
                break;
            default:
                hr = E_FAIL;
                break;
            }
        }
        // The adventure is suspended only after the interlude was created, so an unknown kind or a
        // failed creation leaves its screen in place.
        if (SUCCEEDED(hr))
            hr = work.SuspendForScreen(false);
        // A map running underneath must give up its resources too; FadeInAfterStatus tests the
        // same flag, so release and restore stay paired.
        if (SUCCEEDED(hr) && work.m_strategyActive)
            hr = TCtrlChild_SurrenderRelease(work.m_strategyTask, kSurrenderTextures, kSurrenderWindows);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, FadeInAfterStatusState);
    }
    static HRESULT FadeInAfterStatus(CTWork_Adventure& work)
    {
        // Undoes OpenStatus: the adventure's screen comes back first, then the map's, and only
        // then does the fade reveal them.
        HRESULT hr = work.ResumeFromScreen(false);
        if (SUCCEEDED(hr) && work.m_strategyActive)
            hr = TCtrlChild_SurrenderRestore(work.m_strategyTask);
        if (SUCCEEDED(hr))
            hr = StartStatusFade(work, true);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, ResumeAfterStatusState);
    }
    static HRESULT ResumeAfterStatus(CTWork_Adventure& work)
    {
        if (TCtrlFade_IsRunning(work.m_effects.fade))
            return S_OK;
        // The script resumes only after the fade-in has run out, and the fade task is ended first
        // so that the slot is free for the script's next fade.
        EndTaskDetach(work.m_effects.fade);
        return Finish(work);
    }
    static HRESULT RequestInterlude(CTWork_Adventure& work, const int kind, const int param)
    {
        // Kind and parameter are stored because OpenStatus reads them only after the fade-out,
        // some frames later. There is no strategy check, so these screens open from the adventure
        // and from the map alike.
        work.m_interludeKind = kind;
        work.m_interludeParam = param;
        return Request(work, FadeOutForStatusState);
    }

    // ---- the strategy task's request to start a sub-adventure ----
    static void OnSubAdventureRequest(CTWork_Adventure& work, const SlgSubAdventureRequest* const request)
    {
        if (!work.m_strategyActive) {
            ReportError(SRC_LOC);
            return;
        }
        if (work.m_startingIntoStrategy) {
            // The script goes on from the position the slot restored.
            if (work.m_subAdventureActive)
                work.m_strategyReady = true;
            else
                ReportError(SRC_LOC);
            return;
        }
        if (work.m_subAdventureActive) {
            ReportError(SRC_LOC);
            return;
        }
        // A null request or null name becomes an empty string, which JumpFromStrategy takes as no
        // name given. The text is kept in members because the jump runs in a later state, after
        // this call has returned.
        const char* const scenario = request ? request->scenario : nullptr;
        const char* const label = request ? request->label : nullptr;
        work.m_jumpScenario = scenario ? scenario : "";
        work.m_jumpLabel = label ? label : "";
        Next(work.m_task, JumpFromStrategyState);
    }
};

namespace {

// The step is a template argument, so each state below remains a plain function with the signature
// Next needs, while RunState gets the step to call.
template <HRESULT (*Step)(CTWork_Adventure&)>
int* SwitchState(int* const result, CTaskInfo* const task)
{
    return RunState(result, task, Step);
}

}  // namespace

int* StartInStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::StartInStrategy>(result, task);
}
int* HideForStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::HideForStrategy>(result, task);
}
int* CreateStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::CreateStrategy>(result, task);
}
int* WaitStrategyLoadState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::WaitStrategyLoad>(result, task);
}
int* WaitSubAdventureRequestState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::WaitSubAdventureRequest>(result, task);
}
int* ResumeFromLoadInStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::ResumeFromLoadInStrategy>(result, task);
}
int* EndStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::EndStrategy>(result, task);
}
int* RebuildAfterStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::RebuildAfterStrategy>(result, task);
}
int* BeginSubAdventureState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::BeginSubAdventure>(result, task);
}
int* BuildSubAdventureState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::BuildSubAdventure>(result, task);
}
int* EndSubAdventureState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::EndSubAdventure>(result, task);
}
int* BackToStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::BackToStrategy>(result, task);
}
int* JumpFromStrategyState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::JumpFromStrategy>(result, task);
}
int* StartBattleState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::StartBattle>(result, task);
}
int* RebuildAfterBattleState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::RebuildAfterBattle>(result, task);
}
int* ResumeAfterBattleState(int* result, CTaskInfo* task)
{
    // No step of its own is needed: with the scene rebuilt, Finish does all that is left.
    return SwitchState<PartSwitchSteps::Finish>(result, task);
}
int* FadeOutForStatusState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::FadeOutForStatus>(result, task);
}
int* OpenStatusState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::OpenStatus>(result, task);
}
int* FadeInAfterStatusState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::FadeInAfterStatus>(result, task);
}
int* ResumeAfterStatusState(int* result, CTaskInfo* task)
{
    return SwitchState<PartSwitchSteps::ResumeAfterStatus>(result, task);
}

// ---- requests ----

HRESULT CTWork_Adventure::RequestSlgStart()
{
    // Only one strategy task may exist. StartInStrategy comes through here as well, so a loaded
    // start fails in the same way if a map is still alive.
    if (IsTaskActive(m_strategyTask))
        return ReportError(SRC_LOC, E_FAIL);
    ResetReaderModes();
    return PartSwitchSteps::Request(*this, HideForStrategyState);
}

HRESULT CTWork_Adventure::RequestSlgEnd()
{
    const HRESULT hr = PartSwitchSteps::RequestOnStrategy(*this, EndStrategyState);
    // Withdrawn only when the request was accepted; a refused request leaves the flag as it was.
    if (SUCCEEDED(hr))
        m_strategyReady = false;
    return hr;
}

HRESULT CTWork_Adventure::RequestAdvResume()
{
    return PartSwitchSteps::RequestOnStrategy(*this, EndSubAdventureState);
}

HRESULT CTWork_Adventure::RequestSceneReset()
{
    // Despite its name this begins a sub-adventure over the running map, ending with a fresh tray,
    // menu, message window and image buffer.
    return PartSwitchSteps::RequestOnStrategy(*this, BeginSubAdventureState);
}

HRESULT CTWork_Adventure::RequestBattle(BattleParam** const param)
{
    if (!param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *param = &m_battle;
    return PartSwitchSteps::Request(*this, StartBattleState);
}

HRESULT CTWork_Adventure::RequestStatusInter(const int characterId)
{
    return PartSwitchSteps::RequestInterlude(*this, ADV_INTERLUDE_STATUS, characterId);
}

HRESULT CTWork_Adventure::RequestPartyStatusInter()
{
    // The -1 is only a filler: OpenStatus passes no parameter to the party screen.
    return PartSwitchSteps::RequestInterlude(*this, ADV_INTERLUDE_PARTY, -1);
}

HRESULT CTWork_Adventure::RequestPermanentWillInter(const int number)
{
    return PartSwitchSteps::RequestInterlude(*this, ADV_INTERLUDE_PERMANENT_WILL, number);
}

HRESULT CTWork_Adventure::ReleaseSlgMessageWait()
{
    const HRESULT hr = TCtrlChild_ReleaseMessageWait(m_strategyTask);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Noted only once the map has accepted the release. The flag goes into the ADVs block, so a
    // load restores it.
    m_strategyWaitReleased = true;
    return S_OK;
}

void CTWork_Adventure::OnStrategyRequest(const TaskRequest& request)
{
    switch (request.kind) {
    case SLG_REQUEST_LOAD:
        // For a load the argument is a number carried in the pointer itself and must not be
        // dereferenced, whereas a sub-adventure request passes a real pointer. The number is
        // stored before LoadResultState is installed.
        m_result = static_cast<int>(reinterpret_cast<INT_PTR>(request.argument));
        Next(m_task, LoadResultState);
        break;
    case SLG_REQUEST_TITLE:
        Next(m_task, LeaveForTitleState);
        break;
    case SLG_REQUEST_SUB_ADVENTURE:
        PartSwitchSteps::OnSubAdventureRequest(*this, static_cast<const SlgSubAdventureRequest*>(request.argument));
        break;
    default:
        break;
    }
}

}  // namespace AdvPart
