/*
 * Brings up the adventure's task, its screen and its script, and then runs it frame by frame.
 * Setup creates the scenario task paused, reads a slot file if there is one, and picks the first
 * state. The start states build the tray, sounds, window, images and lasting effects in turn. Each
 * one names its successor through Next, or returns S_OK without it to be run again. The script,
 * the tray and UI input open up only once the fade-in is over. The functions at the end create the
 * task, lead command handlers from the scenario task back to its work, and answer notifications.
 */
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/AdvWedObject.h"
#include "Game/AdvPart/AdventureState.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/ScenarioControl/ScenarioFile.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/SystemTray.h"
#include "Common/WindowControl/WaitIcon.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Game/AdvPart/AdvSystemMenu.h"
#include "Game/ScriptHandlers.h"
#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/SLGMain.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace AdvPart {

namespace {

// The window's one skin texture.
constexpr UINT kWindowTextureEdge = 1024;
constexpr WORD kWindowItemId = 200;
constexpr UINT kWindowLineCount = 4;
constexpr WORD kTrayItemId = 1000;
constexpr UINT kImageCellSize = 512;
constexpr UINT kImageCellsPerSide = 2;
// The covered start of a loaded game.
constexpr DWORD kLoadFadeMs = 1000;
// The line count that opens a page's text.
constexpr DWORD kRecordCountSize = 4;

}  // namespace

// Ends the tasks started by the script first, then the strategy and scenario tasks, and only then
// takes down the screen they work on. The shared sound manager is emptied here too, because its
// presets and objects would otherwise outlive the adventure. The tray's texture goes last, after
// DestroyScene has ended the tray task.
CTWork_Adventure::~CTWork_Adventure()
{
    for (CTaskInfo* const slot :
         {m_effects.vibration, m_effects.flash, m_effects.surprise, m_effects.shake, m_effects.focusLines,
          m_effects.smoothing, m_effects.transition, m_effects.fade, m_effects.choice, m_effects.effectAnimation,
          m_effects.object3D, m_effects.missionResult})
        EndTaskDetach(slot);
    if (IsTaskActive(m_strategyTask))
        SLGMainSetVisible(m_strategyTask, FALSE);
    EndTaskDetach(m_strategyTask);
    EndTaskDetach(m_scenarioTask);
    DestroyScene();
    GlobalSoundManager.DeleteAllPresets();
    GlobalSoundManager.DeleteAllObjects();
    ReleaseSystemTrayTexture();
}

// Changes the pause bit alone and leaves the task's other flags as they were. Without a scenario
// task the call does nothing.
void CTWork_Adventure::SetScenarioPaused(const bool paused) const
{
    if (!m_scenarioTask)
        return;
    const DWORD flags = m_scenarioTask->Flags();
    m_scenarioTask->SetFlags(paused ? flags | TASK_FLAG_PAUSED : flags & ~TASK_FLAG_PAUSED);
}

// The order matters: the scenario task must exist before the slot is read and the script file
// opened, and the saved managers are cleared before LoadState. After a failure the function
// returns at once, and what was already created stays in the members for the destructor to end.
HRESULT CTWork_Adventure::Setup(CTaskInfo* const task, IRWFile* const slotFile)
{
    m_task = task;
    // Stays set through the whole start sequence; WaitFadeInState clears it just before it
    // installs the running state.
    m_switchPending = true;
    m_strategyReady = false;
    // No UI item takes input until the adventure runs.
    ShowUiRoot(false);
    task->SetNotifyFunc(AdventureNotify);
    // The owner is handed over as an ITaskWork pointer because GetAdventureWork casts it back to
    // exactly that type. Passing plain "this" could break that round trip if the class ever gained
    // another base.
    HRESULT hr = CreateScenarioTask(&m_scenarioTask, task, ADV_SCENARIO_MV_PRIO, GetGlobalVariables(),
                                    &g_LocalScenarioVariable, SCENARIO_VARIABLE_LOCAL_ID, ScriptCommandTable(),
                                    ScriptCommandCount(), static_cast<ITaskWork*>(this));
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The script must not run while the window, tray and image buffer do not exist yet.
    // WaitFadeInState lifts this pause at the end of the start sequence.
    SetScenarioPaused(true);
    // A new game skips LoadState, so these cleared managers are what TransferSoundState and
    // CreateImageBuffer later hand to the global ones.
    if (FAILED(hr = m_savedObjects.ClearSavedState()) || FAILED(hr = m_savedSounds.ClearSavedState()))
        return ReportErrorHResult(SRC_LOC, hr);
    m_texturesSuspended = false;
    if (slotFile) {
        hr = LoadState(slotFile);
        // Damage found while reading becomes the code for a damaged save; other failures go up
        // unchanged.
        if (hr == E_DAMAGED_DATA)
            hr = E_SAVE_DAMAGED;
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    const char* const scenario = g_LocalSceneParam.GetScenarioName();
    const DWORD position = g_LocalSceneParam.GetScriptPos();
    // Loading and fetching are direct calls, so they work on the scenario task although it is
    // paused. A file that cannot be opened is reported with its name and position and ends the
    // setup.
    if (FAILED(hr = ScenarioLoadFile(m_scenarioTask, scenario, position))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ファイル開くの失敗 : %s(0x%08x)", scenario, position);
        return hr;
    }
    if (FAILED(hr = ScenarioFetchNext(m_scenarioTask)))
        return ReportErrorHResult(SRC_LOC, hr);
    // This branch leaves before the covering fade is made, so a game that returns to the strategy
    // map gets no fade here.
    if (m_strategyActive)
        return Next(task, StartInStrategyState);
    if (slotFile) {
        // The screen stays covered until the scene is rebuilt.
        hr = TMakeFade(&m_effects.fade, task, kLoadFadeMs, 0, true, 0, 0, ADV_FADE_DR_PRIO);
        // The fade is held at its start, so its 1000 ms do not run out while textures load.
        // ResumeEffectsState lets it go.
        if (SUCCEEDED(hr))
            hr = TCtrlFade_Pause(m_effects.fade, true);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return Next(task, PrepareFrontState);
}

// ---- screen ----

HRESULT CTWork_Adventure::BuildScene()
{
    // Builds the same parts as the start states, but within one call and with the full count of 6
    // images. The first failure stops the chain, and the parts already made are left for
    // DestroyScene.
    HRESULT hr = CreateTray();
    if (SUCCEEDED(hr))
        hr = LoadMenu();
    if (SUCCEEDED(hr))
        hr = CreateWaitIconTask();
    if (SUCCEEDED(hr))
        hr = CreateMessageWindow();
    if (SUCCEEDED(hr))
        hr = CreateImageBuffer(ADV_IMAGE_COUNT);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The tray is created disabled so that saving and loading cannot be used during the build.
// WaitFadeInState enables and shows it.
HRESULT CTWork_Adventure::CreateTray()
{
    const SystemTrayParams params{ADV_TRAY_MV_PRIO, ADV_TRAY_DR_PRIO, &g_UIControl, kTrayItemId,
                                  TRAY_ALLOW_SAVE | TRAY_ALLOW_LOAD};
    HRESULT hr = CreateSystemTray(&m_trayTask, m_task, &params);
    if (SUCCEEDED(hr))
        hr = SystemTraySetEnabled(m_trayTask, false);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::LoadMenu()
{
    const HRESULT hr = LoadAdventureMenuTexture(&m_menuTexture, &m_menuPicture);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::CreateWaitIconTask()
{
    const WaitIconParam params{ADV_WAIT_ICON_MV_PRIO, ADV_WAIT_ICON_DR_PRIO};
    const HRESULT hr = CreateWaitIcon(&m_waitIconTask, m_task, &params);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // A new icon has no picture yet, whatever the last one showed.
    m_waitIconWindow = -1;
    m_waitIconMode = WAIT_ICON_HIDDEN;
    return S_OK;
}

HRESULT CTWork_Adventure::CreateMessageWindow()
{
    static constexpr UINT kTextureSizes[] = {kWindowTextureEdge};
    const AdvWindowSetup setup{ADV_WINDOW_MV_PRIO, ADV_WINDOW_DR_PRIO, 1, kTextureSizes, &g_UIControl,
                               kWindowItemId, kWindowLineCount, &g_AdvTextInfoPack};
    HRESULT hr = CreateAdvWindow(&m_windowTask, m_task, &setup);
    if (SUCCEEDED(hr))
        hr = SetDefaultWindowSkin(m_windowTask);
    // SetDefaultWindowSkin has just put the window at the default place (100, 300). The position
    // kept in the text info pack must therefore be applied afterwards, or it would be overwritten.
    if (SUCCEEDED(hr)) {
        const POINT position = g_AdvTextInfoPack.WindowPosition();
        hr = AdvWindowSetPlacement(m_windowTask, &position, nullptr);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_currentWindow = 0;
    return S_OK;
}

HRESULT CTWork_Adventure::CreateImageBuffer(const UINT imageCount)
{
    HRESULT hr = m_imageBuffer.Create(&g_Graphics, kImageCellSize, kImageCellsPerSide, imageCount);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The global manager needs the buffer before the saved objects are transferred and rebuilt,
    // since rebuilding them comes last and relies on both. The manager keeps a pointer to this
    // member, which DestroyScene takes back.
    if (!g_AdvObjectManager.SetImageBuffer(&m_imageBuffer))
        return ReportError(SRC_LOC, E_FAIL);
    if (FAILED(hr = g_AdvObjectManager.TransferState(&m_savedObjects)) ||
        FAILED(hr = g_AdvObjectManager.RebuildAllObjects()))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// May be called again on a scene that is already down: the menu texture's pointer is nulled after
// its release, and the manager is detached only if it still holds this buffer.
void CTWork_Adventure::DestroyScene()
{
    Clear3DMotion();
    EndTaskDetach(m_waitIconTask);
    EndTaskDetach(m_trayTask);
    EndTaskDetach(m_popupTask);
    EndTaskDetach(m_windowTask);
    g_AdvObjectManager.DeleteAllObjects();
    g_AdvObjectManager.DeleteAllPresets();
    // Another owner may have installed its own buffer in the meantime, and that one must stay.
    // Detaching comes before Release so that the manager does not keep a released buffer.
    if (g_AdvObjectManager.ImageBuffer() == &m_imageBuffer)
        g_AdvObjectManager.SetImageBuffer(nullptr);
    if (m_menuTexture)
        g_Graphics.ReleaseTexture(m_menuTexture);
    m_menuTexture = nullptr;
    m_imageBuffer.Release();
}

// Puts the saved page back as one finished text instead of revealing it again. With no page data
// or a line count of 0 it succeeds without touching the window, and no restored page is
// remembered.
HRESULT CTWork_Adventure::RestoreWindowText()
{
    CAdvTextInfoPack& pack = g_AdvTextInfoPack;
    const BYTE* const data = pack.PageText().GetData();
    if (!data || data[0] == 0)
        return S_OK;
    pack.ClearLineInfo();
    // The window takes a single ruby set, so the pack's two sets are joined in a local buffer. The
    // sets structure below points at that buffer, which must live until the text has been set.
    CTextRubyInfoBuffer ruby;
    HRESULT hr = ruby.Assign(&pack.RubyA());
    if (SUCCEEDED(hr))
        hr = ruby.AppendShifted(&pack.RubyB(), pack.LineInfo().lastLine, pack.LineInfo().lastLineChars);
    const SAdvTextInfoSets sets{&pack.FontA(), &ruby, &pack.HyperlinkA(), &pack.Indent(), &pack.CharDefColor()};
    // The first byte gives the line count and the text starts after the 4-byte count field. For a
    // page of 3 lines, data[0] is 3 and the text is read from data + 4.
    if (SUCCEEDED(hr))
        hr = AdvWindowSetText(m_windowTask, static_cast<int>(pack.TextNumber()), 0, 0,
                              (pack.PageFlags() & ADV_TEXT_PAGE_NAMED) != 0, data[0], data + kRecordCountSize, sets,
                              pack.RevealMode());
    if (SUCCEEDED(hr)) {
        pack.UpdateLineInfo();
        hr = AdvWindowShowAllText(m_windowTask);
    }
    if (SUCCEEDED(hr))
        hr = AdvWindowShow(m_windowTask, true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Noted only after the whole text is showing, so a failed restore cannot make TakeRestoredPage
    // report a page that is not there.
    m_restoredPage.emplace(g_LocalSceneParam.GetScenarioName(), g_LocalSceneParam.GetScriptPos());
    return S_OK;
}

// Both the scenario name and the position must match. The note is dropped whatever the answer, so
// a second call gives false and the same message shows normally when the script comes back to it.
bool CTWork_Adventure::TakeRestoredPage()
{
    const bool resumed = m_restoredPage && m_restoredPage->first == g_LocalSceneParam.GetScenarioName() &&
                         m_restoredPage->second == g_LocalSceneParam.GetScriptPos();
    m_restoredPage.reset();
    return resumed;
}

// Restarts the effects whose record is marked active, with the parameters and draw priority
// remembered for each. The first failure skips the rest.
HRESULT CTWork_Adventure::RestartLastingEffects()
{
    HRESULT hr = S_OK;
    if (m_vibration.active)
        hr = TMakeVibrateB(&m_effects.vibration, m_task, &m_vibration.param, ADV_EFFECT_MV_PRIO, m_vibration.drPrio, 1);
    if (SUCCEEDED(hr) && m_shake.active)
        hr = TMakeShake(&m_effects.shake, m_task, &m_shake.param, ADV_EFFECT_MV_PRIO, m_shake.drPrio, 1);
    if (SUCCEEDED(hr) && m_focusLines.active)
        hr = TMakeFocusLine(&m_effects.focusLines, m_task, 0, &m_focusLines.param, ADV_EFFECT_MV_PRIO,
                            m_focusLines.drPrio, 1);
    if (SUCCEEDED(hr) && m_smoothing.active)
        hr = TMakeSmooth(&m_effects.smoothing, m_task, ADV_EFFECT_MV_PRIO, m_smoothing.drPrio, &m_smoothing.param);
    if (SUCCEEDED(hr) && m_object3D.active) {
        // The object starts loading its textures in the background and shows nothing yet.
        // ResumeEffectsState waits for them and then applies the remembered visibility.
        const WedObjectCreateParam param{m_object3D.scene, 0, m_object3D.drPrio, GetBloomTexture(0),
                                         GetBloomTexture(1), &m_object3D.state};
        hr = TMakeAdvWedObject(&m_effects.object3D, m_task, &param);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Having no window is not an error: a settings change can arrive while the window is down, and
// there is simply nothing to redraw.
HRESULT CTWork_Adventure::RedrawWindowText()
{
    if (!IsTaskActive(m_windowTask))
        return S_OK;
    const HRESULT hr = AdvWindowRedrawText(m_windowTask);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// ---- texture suspension ----

HRESULT CTWork_Adventure::SuspendForScreen(const bool hard)
{
    // A soft request is refused while a hard suspension lasts, and the flags stay as they are.
    // After SuspendForScreen(true), for example, SuspendForScreen(false) fails, while another call
    // with true goes through.
    if (m_hardSuspension && !hard)
        return ReportError(SRC_LOC, E_WRONG_THREAD);
    HRESULT hr = m_imageBuffer.SuspendTextures();
    if (SUCCEEDED(hr) && IsTaskActive(m_windowTask))
        hr = AdvWindowSuspendTextures(m_windowTask);
    if (SUCCEEDED(hr) && IsTaskActive(m_trayTask))
        hr = SystemTraySuspendTextures(m_trayTask);
    if (SUCCEEDED(hr) && m_menuTexture)
        hr = m_menuTexture->RequestTempRelease();
    if (SUCCEEDED(hr) && IsTaskActive(m_effects.object3D))
        hr = TCtrlWedObject_ReleaseTextures(m_effects.object3D);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The flags are set only when every part has agreed. RunningState reads them to decide whether
    // it has to bring the textures back itself.
    m_texturesSuspended = true;
    m_hardSuspension = hard;
    return S_OK;
}

HRESULT CTWork_Adventure::ResumeFromScreen(const bool hard)
{
    // A hard suspension ends only through a hard resume. The hard form also ends a soft one, since
    // both flags are cleared at the end.
    if (m_hardSuspension && !hard)
        return ReportError(SRC_LOC, E_WRONG_THREAD);
    HRESULT hr = S_OK;
    if (IsTaskActive(m_trayTask))
        hr = SystemTrayResumeTextures(m_trayTask);
    if (SUCCEEDED(hr) && IsTaskActive(m_windowTask))
        hr = AdvWindowResumeTextures(m_windowTask);
    if (SUCCEEDED(hr) && m_menuTexture)
        hr = m_menuTexture->EndTempRelease();
    if (SUCCEEDED(hr))
        hr = m_imageBuffer.ResumeTextures();
    if (SUCCEEDED(hr) && IsTaskActive(m_effects.object3D))
        hr = TCtrlWedObject_RestoreTextures(m_effects.object3D);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_texturesSuspended = false;
    m_hardSuspension = false;
    return S_OK;
}

// ---- states ----

int* PrepareFrontState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, [task](CTWork_Adventure& work) {
        work.SetSwitchPending(true);
        HRESULT hr = LoadSystemTrayTexture();
        if (SUCCEEDED(hr))
            hr = work.CreateTray();
        if (SUCCEEDED(hr))
            hr = work.LoadMenu();
        return FAILED(hr) ? hr : Next(task, TransferSoundState);
    });
}

int* TransferSoundState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, [task](CTWork_Adventure& work) {
        // The sounds are transferred before the scene is rebuilt but stay silent until ResumeAll
        // in ResumeEffectsState, once everything else is ready.
        const HRESULT hr = GlobalSoundManager.TransferState(&work.SavedSounds(), nullptr, nullptr);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(task, RebuildSceneState);
    });
}

int* RebuildSceneState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, [task](CTWork_Adventure& work) {
        HRESULT hr = work.CreateWaitIconTask();
        if (SUCCEEDED(hr))
            hr = work.CreateMessageWindow();
        if (SUCCEEDED(hr))
            hr = work.RestoreWindowText();
        // A sub-adventure over the strategy map gets 2 images, the full adventure 6.
        if (SUCCEEDED(hr))
            hr = work.CreateImageBuffer(work.IsSubAdventureActive() ? ADV_SUB_IMAGE_COUNT : ADV_IMAGE_COUNT);
        if (SUCCEEDED(hr))
            hr = work.RestartLastingEffects();
        return FAILED(hr) ? hr : Next(task, ResumeEffectsState);
    });
}

int* ResumeEffectsState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, [task](CTWork_Adventure& work) {
        CTaskInfo* const object3D = work.Effects().object3D;
        HRESULT hr = S_OK;
        if (work.Object3D().active) {
            // The answer has three meanings: a failure code, 1 while textures still load, and 0
            // when they are in. On 1 the state returns without Next and asks again on its next
            // run, so sounds and fade wait too.
            hr = TCtrlWedObject_IsLoading(object3D);
            if (FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
            if (hr == 1)
                return S_OK;
            hr = TCtrlWedObject_SetVisible(object3D, work.Object3D().visible);
        }
        if (SUCCEEDED(hr))
            hr = GlobalSoundManager.ResumeAll();
        if (SUCCEEDED(hr))
            hr = HideWaitScreen(FALSE);
        CTaskInfo* const fade = work.Effects().fade;
        // Only a game loaded from a slot has this fade; a new game goes straight on.
        if (SUCCEEDED(hr) && IsTaskActive(fade))
            hr = TCtrlFade_Pause(fade, false);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(task, WaitFadeInState);
    });
}

int* WaitFadeInState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, [task](CTWork_Adventure& work) {
        // Both covers must be gone, the wait screen and the fade. Until then this state repeats
        // and the script stays paused.
        if (IsWaitScreenShown() || TCtrlFade_IsRunning(work.Effects().fade))
            return S_OK;
        EndTaskDetach(work.Effects().fade);
        // From here the order opens the adventure step by step: script, tray, the autosave
        // request, and UI input last, undoing what Setup had closed.
        work.SetScenarioPaused(false);
        HRESULT hr = SystemTraySetEnabled(work.TrayTask(), true);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        ShowTask(work.TrayTask());
        RequestAutoSave(AUTO_SAVE_SITUATION_START);
        work.SetSwitchPending(false);
        ShowUiRoot(true);
        return Next(task, RunningState);
    });
}

int* RunningState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, [](CTWork_Adventure& work) {
        // Reaching this state with a soft suspension means the covering screen is gone, so the
        // textures are brought back here. A hard one is left alone until ResumeFromScreen(true) is
        // called.
        if (work.AreTexturesSuspended() && !work.IsHardSuspension()) {
            const HRESULT hr = work.ResumeFromScreen(false);
            if (FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
        }
        // While the strategy map runs alone there is no reader's text to mark. During a
        // sub-adventure on top of it the icon is updated again.
        if (!work.IsStrategyActive() || work.IsSubAdventureActive())
            work.UpdateWaitIcon(AutoModeFlag != 0, SkipModeFlag != 0, IsFastForwardHeld());
        return S_OK;
    });
}

}  // namespace AdvPart

using AdvPart::CTWork_Adventure;

// Looks up the skin and then its image list by the name the skin gives. If either is missing the
// result is E_FAIL and the window is left untouched.
HRESULT SetDefaultWindowSkin(CTaskInfo* const window)
{
    const AdvWindow::CSkinDatabase::CSkinData* const skin = g_SkinDatabase.FindWindowSkin(AdvPart::ADV_DEFAULT_SKIN);
    const AdvWindow::CSkinImageList* const images = skin ? GetSkinImageList(skin->GetImageSetName()) : nullptr;
    if (!images)
        return ReportError(SRC_LOC, E_FAIL);
    WindowSkinSet set{&skin->MessageWindow(), &skin->NameWindow(), {}, {}, {}, skin->GetWaitIcons(false),
                      skin->GetWaitIcons(true), images};
    HRESULT hr = skin->GetNamePlacement(&set.nameHorizontal, &set.nameVertical);
    // The name sizes are filled in even if the name placement failed; the set is then not used,
    // because hr guards the calls that follow.
    for (UINT i = 0; i < AdvWindow::NAME_SIZE_COUNT; ++i)
        set.nameSizes[i] = skin->GetNameSize(i);
    if (SUCCEEDED(hr))
        hr = AdvWindowSetSkin(window, 0, &set);
    // The skin decides the size, while the place is the fixed default. A caller that wants another
    // place has to set it after this function, as CreateMessageWindow does.
    const SIZE size = skin->MessageWindow().GetSkinDefaultSize();
    if (SUCCEEDED(hr))
        hr = AdvWindowSetPlacementChecked(window, &AdvPart::ADV_WINDOW_POSITION, &size);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT TMakeAdventure(CTaskInfo** const slot, CTaskInfo* const parent, const DWORD mvPrio, IRWFile* const slotFile)
{
    return MakeTask<CTWork_Adventure>(
        SRC_LOC, slot, parent, "AdvPart::CTWork_Adventure",
        {.mvPrio = mvPrio, .drPrio = 0}, {},
        [slotFile](CTWork_Adventure& work, CTaskInfo* task) { return work.Setup(task, slotFile); });
}

HRESULT GetAdventureWorkOfTask(CTaskInfo* const task, CTWork_Adventure** const work)
{
    return GetTaskWorkAs(task, work);
}

// Goes from the scenario task to its work and from there to the work's owner. The scenario and
// parameter fields are filled before the owner is checked, so after a failure the set may be
// partly filled and must not be used.
HRESULT GetAdventureWork(CTaskInfo* const scenarioTask, AdventureWorkSet* const set)
{
    if (!set)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Scenario* scenario = nullptr;
    HRESULT hr = GetScenarioTaskWork(scenarioTask, &scenario);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    set->scenario = scenario;
    set->params = &scenario->Params();
    ITaskWork* const owner = static_cast<ITaskWork*>(scenario->Owner());
    if (!owner)
        return ReportError(SRC_LOC, E_FAIL);
    // The cast is checked at run time, so a scenario task owned by another kind of work is
    // reported with its real class name instead of being misread as an adventure.
    if (CheckedCast(owner, &set->adventure) != S_OK) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "bad cast : from \"%s\"", typeid(*owner).name());
        return E_BAD_CAST;
    }
    return S_OK;
}

// Handles two messages and answers 0 to others, to a task without adventure work and to a request
// nobody took. A handled request whose answer is 0 looks the same to the sender.
int AdventureNotify(CTaskInfo* const task, const UINT message, const LPARAM parameter)
{
    if (message != TASK_NOTIFY_SETTINGS_CHANGED && message != TASK_NOTIFY_REQUEST)
        return 0;
    CTWork_Adventure* work = nullptr;
    if (FAILED(GetAdventureWorkOfTask(task, &work)))
        return 0;
    if (message == TASK_NOTIFY_SETTINGS_CHANGED) {
        work->RedrawWindowText();
        return 0;
    }
    // For this message the parameter carries a pointer to the request, so it is tested for null
    // before OnChildRequest gets it.
    void* const request = reinterpret_cast<void*>(parameter);
    if (!request) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return 0;
    }
    int answer = 0;
    return work->OnChildRequest(request, &answer) ? answer : 0;
}
