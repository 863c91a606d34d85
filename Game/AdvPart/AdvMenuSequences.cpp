// The adventure's system-menu sequences: one state a step, each entered from
// Running with the scenario task paused and the tray disabled; the screens
// and dialogs they open are modal roots, so the step after one runs once it
// has closed.

#include <utility>

#include "Common/BackLogControl/BackLog.h"
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/MainWindow.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SystemOption/ConfigMode.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/WindowControl/Dest.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/WindowControl/QueryDialogInter.h"
#include "Common/WindowControl/SystemTray.h"
#include "Common/main.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/AdvPart/AdvSystemMenu.h"
#include "Game/AdvPart/AdventureState.h"
#include "Game/slgpart/SLGMain.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace AdvPart {

namespace {

// Means the load chose nothing. Slot 0 cannot mean that, since it starts a new game.
constexpr int kNoSlot = -1;
// The inputs that show hidden windows again.
constexpr DWORD kShowWindowInputs = READER_SKIP_ACTIONS | 0x10000;
// Passed through InterfaceFadeMs, which has the last word on the real length.
constexpr DWORD kLeaveFadeMs = 300;
constexpr DWORD kQueryStyle = QUERY_CANCEL_ANSWERS_NO | QUERY_SILENT;
constexpr UINT kAutoSaveQuery = 5;
constexpr UINT kTitleQuery = 7;
// Counted in bytes with the terminator, since the texts are narrow strings.
constexpr size_t kQuestionSize = 100;

// Has the frame timer discard its next step. The steps around a screen change each set the mark
// again, as it covers one step only.
void ResetFrameClock()
{
    g_FrameTimer.discardNextStep = true;
}

// A task that does not exist counts as hidden, so ShowWindows can ask about optional windows
// without checking them first.
bool IsShown(const CTaskInfo* const task)
{
    return task && task->IsVisible();
}

}  // namespace

// Each function is one step: it does its work and names its successor through Next, or leaves the
// move function alone to be run again next frame. The steps share m_result, which holds in turn
// the menu command, a dialog's answer and the slot to load, so each value must be used before a
// later step overwrites it.
struct SystemMenuSteps {
    // The common end: the waiting command's own handler runs again from the next frame.
    static HRESULT ResumeScript(CTWork_Adventure& work)
    {
        work.SetScenarioPaused(false);
        HRESULT hr = SystemTraySetEnabled(work.m_trayTask, true);
        // A sequence the strategy part started has no waiting command to go back to.
        if (SUCCEEDED(hr) && work.m_menuAfter)
            hr = SetScenarioHandlers(work.m_scenarioTask, ScenarioResumeHandler, work.m_menuAfter);
        // Cleared on failure too, so that a later sequence cannot install a handler left over from
        // this one.
        work.m_menuAfter = nullptr;
        work.m_menuAfterParam = 0;
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        work.m_task->SetMoveFunc(GotoNextMoveFunc, RunningState);
        return S_OK;
    }

    // Starts the fade and returns at once; the wait steps poll m_effects.fade until it has
    // finished.
    static HRESULT FadeOut(CTWork_Adventure& work)
    {
        const HRESULT hr = TMakeFade(&work.m_effects.fade, work.m_task, InterfaceFadeMs(kLeaveFadeMs), 0, false, 0, 0, ADV_FADE_DR_PRIO);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }

    // Neither the scenario nor the tray runs again in this adventure.
    static void BecomeIdle(CTWork_Adventure& work, const DWORD request, const int slot)
    {
        // The request lives on this stack frame; AdvPartNotify copies out what it needs and keeps
        // no pointer to it. The slot number travels as a pointer value: slot 12 becomes the
        // argument 0xC and is cast back to 12 there.
        TaskRequest leave{work.m_task, request, reinterpret_cast<void*>(static_cast<INT_PTR>(slot))};
        work.m_task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&leave));
        work.SetScenarioPaused(true);
        if (work.m_trayTask)
            SystemTraySetEnabled(work.m_trayTask, false);
        // The adventure does nothing more by itself from here; the parent's next move releases it.
        work.m_task->SetMoveFunc(IdleTaskFunction, nullptr);
    }

    // Opens a yes/no dialog and leaves the answer in m_result, nonzero for yes. The step that
    // follows reads it once the dialog has closed.
    static HRESULT AnswerQuery(CTWork_Adventure& work, LPCSTR const question, const DWORD focus, const UINT type)
    {
        // The dialog gets the addresses of m_inputMark and m_result and outlasts this call, so
        // both must be members of the work, not locals.
        work.m_inputMark = work.m_secondaryInput;
        work.m_result = 0;
        // The suggested focus counts only while the player's option to preselect an answer is on.
        const DWORD style = kQueryStyle | (g_SystemInf.IsAutoSelectDefault() ? focus : 0);
        // The dialog writes its answer into the result word.
        const HRESULT hr = CreateQueryDialogInter(nullptr, reinterpret_cast<DWORD*>(&work.m_result), &work.m_inputMark,
                                                  question, "はい", "キャンセル", style, type);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Not asked counts as yes.
        if (hr == S_FALSE)
            work.m_result = 1;
        return S_OK;
    }

    // Builds the question from the chosen entry. The start-of-part entry is named alone; others
    // also say how far back they lie, so sequence 2 asks about returning to the situation two
    // back.
    static HRESULT AutoSaveQuestion(const CTWork_Adventure& work, char (&question)[kQuestionSize])
    {
        AutoSaveEntry entry{};
        HRESULT hr = GetAutoSaveEntry(work.m_autoSaveEntry, &entry);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        LPCSTR const name = GetAutoSaveSituationName(entry.situation);
        hr = entry.situation == AUTO_SAVE_SITUATION_START
                 ? StringCchPrintfA(question, kQuestionSize, "%sに戻ります。よろしいですか？", name)
                 : StringCchPrintfA(question, kQuestionSize, "%sつ前の%sに戻ります。よろしいですか？",
                                    GetFullWidthDigit(entry.sequence), name);
        // StringCchPrintfA fails on a text that does not fit, so a cut-off question is reported
        // instead of shown.
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }

    // The caller makes the screen while passing the arguments, so its result is already known
    // here. The adventure is suspended only if that worked; otherwise it keeps running state and
    // the error goes up.
    static HRESULT OpenScreen(CTWork_Adventure& work, const HRESULT made, const TaskFunction after)
    {
        HRESULT hr = made;
        if (SUCCEEDED(hr))
            hr = work.SuspendForScreen(false);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, after);
    }

    // Undoes the SuspendForScreen made by OpenScreen; both take false and must stay in step.
    static HRESULT CloseScreen(CTWork_Adventure& work)
    {
        ResetFrameClock();
        const HRESULT hr = work.ResumeFromScreen(false);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }

    static HRESULT HideWindows(CTWork_Adventure& work)
    {
        const HRESULT hr = work.ShowWindows(false);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, WaitWindowsHiddenState);
    }

    static HRESULT WaitWindowsHidden(CTWork_Adventure& work)
    {
        // One of these inputs is enough. Until then the step returns without a successor and runs
        // again next frame.
        if ((g_InputPlus.GetActionPressed() & kShowWindowInputs) == 0)
            return S_OK;
        const HRESULT hr = work.ShowWindows(true);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, ResumeAfterMenuState);
    }

    // MenuCommand also calls this directly, which saves the menu path one step.
    static HRESULT PrepareBackLog(CTWork_Adventure& work)
    {
        ResetFrameClock();
        return Next(work.m_task, OpenBackLogState);
    }

    // Decides what a finished load choice leads to: back to the script when nothing was chosen,
    // otherwise a fade and a restart from the slot in m_result.
    static HRESULT LoadResult(CTWork_Adventure& work)
    {
        if (work.m_result == kNoSlot) {
            HRESULT hr = ResumeScript(work);
            // PrepareLoad disabled the choice window; a load that was called off has to give it
            // back.
            if (SUCCEEDED(hr) && IsTaskActive(work.m_effects.choice))
                hr = DestSetEnabled(work.m_effects.choice, true);
            if (FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
            return S_OK;
        }
        // The running script is about to be dropped, so its waiting command must not be resumed.
        work.m_menuAfter = nullptr;
        work.m_menuAfterParam = 0;
        const HRESULT hr = FadeOut(work);
        return FAILED(hr) ? hr : Next(work.m_task, WaitLoadFadeOutState);
    }

    static HRESULT WaitLoadFadeOut(CTWork_Adventure& work)
    {
        // An advance input cuts the fade short.
        if (IsAdvanceInputPressed())
            EndTaskDetach(work.m_effects.fade);
        if (TCtrlFade_IsRunning(work.m_effects.fade))
            return S_OK;
        // The scene goes only after the fade has ended, so the player does not see it taken apart.
        work.DestroyScene();
        // The parent stores this slot in g_StartSlot and the program part starts afresh from it.
        BecomeIdle(work, ADV_PART_RESTART, work.m_result);
        return S_OK;
    }

    // Expects the chosen menu command in m_result. Commands that need a screen or a question go to
    // their own first step; the switches act at once and return to the script.
    static HRESULT MenuCommand(CTWork_Adventure& work)
    {
        const DWORD command = static_cast<DWORD>(work.m_result);
        CTaskInfo* const task = work.m_task;
        switch (command) {
        case ADV_MENU_SAVE:
            return Next(task, PrepareSaveState);
        case ADV_MENU_LOAD:
            return Next(task, PrepareLoadState);
        case ADV_MENU_AUTO_SAVE_FIRST:
        case ADV_MENU_AUTO_SAVE_FIRST + 1:
        case ADV_MENU_AUTO_SAVE_LAST:
            // Kept in its own member, because the question that follows resets m_result. The
            // second auto-save command, for example, gives entry 1.
            work.m_autoSaveEntry = command - ADV_MENU_AUTO_SAVE_FIRST;
            return Next(task, AskAutoSaveState);
        case ADV_MENU_BGM:
            g_SystemInf.SetBgmEnabled(!g_SystemInf.IsBgmEnabled());
            return RestartSounds(work);
        case ADV_MENU_SE:
            g_SystemInf.SetSeEnabled(!g_SystemInf.IsSeEnabled());
            return RestartSounds(work);
        case ADV_MENU_VOICE:
            g_SystemInf.SetVoiceEnabled(!g_SystemInf.IsVoiceEnabled());
            return RestartSounds(work);
        case ADV_MENU_SYSTEM_SE:
            g_SystemInf.SetSystemSeEnabled(!g_SystemInf.IsSystemSeEnabled());
            return RestartSounds(work);
        case ADV_MENU_CONFIG:
            return Next(task, PrepareConfigState);
        case ADV_MENU_TITLE:
            return Next(task, AskTitleState);
        case ADV_MENU_SCREEN_MODE:
            // Posted, so the window switches mode from the message loop after this step; the
            // script does not wait for it.
            PostMessageA(g_MainWindow, WM_APP_SWITCH_SCREEN_MODE, 0, 0);
            return ResumeScript(work);
        case ADV_MENU_HIDE_WINDOWS:
            return Next(task, HideWindowsState);
        case ADV_MENU_BACK_LOG:
            return PrepareBackLog(work);
        // An unknown command just closes the menu and changes nothing.
        default:
            return ResumeScript(work);
        }
    }

    // Runs after a sound switch has been flipped in g_SystemInf, so the restarted sounds meet the
    // new setting. If the restart fails, the script is not resumed.
    static HRESULT RestartSounds(CTWork_Adventure& work)
    {
        if (!GlobalSoundManager.RestartPlayingObjects())
            return ReportError(SRC_LOC, E_FAIL);
        return ResumeScript(work);
    }

    // Puts the auto-save's slot into m_result just as the load screen does, so both kinds of load
    // share the steps from ResumeAfterLoadState on.
    static HRESULT VerifyAutoSave(CTWork_Adventure& work)
    {
        AutoSaveEntry entry{};
        HRESULT hr = GetAutoSaveEntry(work.m_autoSaveEntry, &entry);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        if (entry.slot == 0) {
            // No such auto-save: as a load that chose nothing, not slot 0's new game.
            ReportError(SRC_LOC);
            work.m_result = kNoSlot;
        } else {
            // Checked while the adventure still exists: a save that fails here is found before
            // LoadResult starts to leave the scene.
            if (FAILED(hr = VerifyLocalSave(entry.slot)))
                return ReportErrorHResult(SRC_LOC, hr);
            work.m_result = static_cast<int>(entry.slot);
        }
        return Next(work.m_task, ResumeAfterLoadState);
    }

    // The last step on the way to the title: after the fade it takes down the scene, the saved
    // object state, the strategy part, the choice and the tray, then asks the parent for the
    // title.
    static HRESULT WaitTitleFadeOut(CTWork_Adventure& work)
    {
        if (IsSkipInput())
            EndTaskDetach(work.m_effects.fade);
        if (TCtrlFade_IsRunning(work.m_effects.fade))
            return S_OK;
        EndTaskDetach(work.m_effects.fade);
        work.DestroyScene();
        const HRESULT hr = work.m_savedObjects.ClearSavedState();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Hidden before it is ended, so it cannot show up again once the scene above it is gone.
        if (IsTaskActive(work.m_strategyTask))
            SLGMainSetVisible(work.m_strategyTask, FALSE);
        EndTaskDetach(work.m_strategyTask);
        EndTaskDetach(work.m_effects.choice);
        EndTaskDetach(work.m_trayTask);
        // The slot is 0 because the parent does not read it for a title request.
        BecomeIdle(work, ADV_PART_TITLE, 0);
        return S_OK;
    }

    static HRESULT PrepareConfig(CTWork_Adventure& work)
    {
        ResetFrameClock();
        return Next(work.m_task, OpenConfigState);
    }

    static HRESULT OpenConfig(CTWork_Adventure& work)
    {
        ResetFrameClock();
        // The configuration screen keeps the address of this member while it is open, so a local
        // would not do.
        work.m_inputMark = work.m_secondaryInput;
        return OpenScreen(work, TMakeConfigInter(&work.m_inputMark), ResumeAfterConfigState);
    }

    // After the configuration, save and back-log screens.
    static HRESULT ResumeAfterScreen(CTWork_Adventure& work)
    {
        const HRESULT hr = CloseScreen(work);
        return FAILED(hr) ? hr : ResumeScript(work);
    }

    // Saving takes three steps, so that a frame can be drawn between the capture request and the
    // opening of the save screen.
    static HRESULT PrepareSave(CTWork_Adventure& work)
    {
        ResetFrameClock();
        return Next(work.m_task, CaptureForSaveState);
    }

    static HRESULT CaptureForSave(CTWork_Adventure& work)
    {
        ResetFrameClock();
        // The next frame still shows the adventure: it becomes the slot's thumbnails.
        const HRESULT hr = RequestSaveScreenCapture();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return Next(work.m_task, OpenSaveState);
    }

    // By now the captured frame has been drawn, so the save screen may cover the adventure.
    static HRESULT OpenSave(CTWork_Adventure& work)
    {
        ResetFrameClock();
        return OpenScreen(work, TMakeSaveInter(nullptr, work.m_secondaryInput, false), ResumeAfterSaveState);
    }

    // The choice window is disabled while the load screen is up; LoadResult enables it again if
    // nothing is loaded.
    static HRESULT PrepareLoad(CTWork_Adventure& work)
    {
        ResetFrameClock();
        if (IsTaskActive(work.m_effects.choice)) {
            const HRESULT hr = DestSetEnabled(work.m_effects.choice, false);
            if (FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
        }
        return Next(work.m_task, OpenLoadState);
    }

    // The screen writes the chosen slot, or kNoSlot, into m_result, where LoadResult looks for it.
    static HRESULT OpenLoad(CTWork_Adventure& work)
    {
        ResetFrameClock();
        return OpenScreen(work, TMakeLoadInter(nullptr, &work.m_result, work.m_secondaryInput), ResumeAfterLoadState);
    }

    // Restores the adventure first in either case; whether to leave it is decided a step later.
    static HRESULT ResumeAfterLoad(CTWork_Adventure& work)
    {
        const HRESULT hr = CloseScreen(work);
        return FAILED(hr) ? hr : Next(work.m_task, LoadResultState);
    }

    static HRESULT OpenBackLogScreen(CTWork_Adventure& work)
    {
        ResetFrameClock();
        return OpenScreen(work, OpenBackLog(nullptr, work.m_secondaryInput), ResumeAfterBackLogState);
    }

    // The preselected answer is yes here but no for the title question, which throws the current
    // play away.
    static HRESULT AskAutoSave(CTWork_Adventure& work)
    {
        char question[kQuestionSize];
        HRESULT hr = AutoSaveQuestion(work, question);
        if (SUCCEEDED(hr))
            hr = AnswerQuery(work, question, QUERY_FOCUS_YES, kAutoSaveQuery);
        return FAILED(hr) ? hr : Next(work.m_task, AutoSaveAnswerState);
    }

    // A zero answer returns to the script and leaves the saves untouched.
    static HRESULT AutoSaveAnswer(CTWork_Adventure& work)
    {
        return work.m_result != 0 ? Next(work.m_task, VerifyAutoSaveState) : ResumeScript(work);
    }

    static HRESULT AskTitle(CTWork_Adventure& work)
    {
        const HRESULT hr = AnswerQuery(work, "タイトルへ戻ります。よろしいですか？", QUERY_FOCUS_NO, kTitleQuery);
        return FAILED(hr) ? hr : Next(work.m_task, TitleAnswerState);
    }

    static HRESULT TitleAnswer(CTWork_Adventure& work)
    {
        return work.m_result != 0 ? Next(work.m_task, LeaveForTitleState) : ResumeScript(work);
    }

    // Reached from the title question and also straight from RequestEnd, where no menu has paused
    // anything. It therefore pauses the scenario and disables the tray itself.
    static HRESULT LeaveForTitle(CTWork_Adventure& work)
    {
        work.SetScenarioPaused(true);
        if (work.m_trayTask)
            SystemTraySetEnabled(work.m_trayTask, false);
        return Next(work.m_task, FadeOutToTitleState);
    }

    static HRESULT FadeOutToTitle(CTWork_Adventure& work)
    {
        // The interface is hidden before the fade starts, so only the scene fades.
        ShowUiRoot(false);
        const HRESULT hr = FadeOut(work);
        return FAILED(hr) ? hr : Next(work.m_task, WaitTitleFadeOutState);
    }
};

using Steps = SystemMenuSteps;

// Hides the adventure's windows or shows them again, in strict pairs: hiding twice or showing
// without a hide fails. Showing brings back only what was visible before, so a choice window that
// was not open stays hidden. It does not unpause the scenario or enable the tray; ResumeScript
// does that.
HRESULT CTWork_Adventure::ShowWindows(const bool show)
{
    if (show) {
        if (!m_windowsHidden) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
            return E_FAIL;
        }
        for (const auto& [task, shown] : {std::pair{m_windowTask, m_windowWasVisible},
                                          {m_trayTask, m_trayWasVisible},
                                          {m_waitIconTask, m_waitIconWasVisible},
                                          {m_effects.choice, m_choiceWasVisible}})
            if (shown)
                ShowTask(task);
        m_windowsHidden = false;
        return S_OK;
    }
    if (m_windowsHidden)
        return ReportError(SRC_LOC, E_FAIL);
    SetScenarioPaused(true);
    SystemTraySetEnabled(m_trayTask, false);
    // Must be recorded before the loop below hides the tasks, or each would be remembered as
    // hidden.
    m_windowWasVisible = IsShown(m_windowTask);
    m_trayWasVisible = IsShown(m_trayTask);
    m_waitIconWasVisible = IsShown(m_waitIconTask);
    m_choiceWasVisible = IsShown(m_effects.choice);
    for (CTaskInfo* const task : {m_windowTask, m_trayTask, m_waitIconTask, m_effects.choice})
        HideTask(task);
    m_windowsHidden = true;
    return S_OK;
}

// Leaves for the title without asking, starting at the step that follows a yes to the title
// question.
HRESULT CTWork_Adventure::RequestEnd()
{
    m_switchPending = true;
    m_task->SetMoveFunc(LeaveForTitleState, nullptr);
    return S_OK;
}

// The state functions from here on are what the task system calls; each hands its step to
// RunState, which takes the step's HRESULT.
int* HideWindowsState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::HideWindows);
}

int* WaitWindowsHiddenState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::WaitWindowsHidden);
}

// Reached once the hidden windows are back, so the script starts a step later than the input that
// showed them.
int* ResumeAfterMenuState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::ResumeScript);
}

int* PrepareConfigState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::PrepareConfig);
}

int* OpenConfigState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::OpenConfig);
}

// Configuration, save and back log end alike, so their three resume states run the same step.
int* ResumeAfterConfigState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::ResumeAfterScreen);
}

int* PrepareSaveState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::PrepareSave);
}

int* CaptureForSaveState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::CaptureForSave);
}

int* OpenSaveState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::OpenSave);
}

int* ResumeAfterSaveState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::ResumeAfterScreen);
}

int* PrepareLoadState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::PrepareLoad);
}

int* OpenLoadState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::OpenLoad);
}

// Entered from the load screen and from VerifyAutoSave, each with m_result already set.
int* ResumeAfterLoadState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::ResumeAfterLoad);
}

int* LoadResultState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::LoadResult);
}

int* WaitLoadFadeOutState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::WaitLoadFadeOut);
}

int* PrepareBackLogState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::PrepareBackLog);
}

int* OpenBackLogState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::OpenBackLogScreen);
}

int* ResumeAfterBackLogState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::ResumeAfterScreen);
}

// The entry for a chosen menu item; m_result must hold the command before this state is set.
int* MenuCommandState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::MenuCommand);
}

int* AskAutoSaveState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::AskAutoSave);
}

int* AutoSaveAnswerState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::AutoSaveAnswer);
}

int* VerifyAutoSaveState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::VerifyAutoSave);
}

int* AskTitleState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::AskTitle);
}

int* TitleAnswerState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::TitleAnswer);
}

// Also set directly by RequestEnd, so it must not rely on an earlier menu step.
int* LeaveForTitleState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::LeaveForTitle);
}

int* FadeOutToTitleState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::FadeOutToTitle);
}

int* WaitTitleFadeOutState(int* result, CTaskInfo* const task)
{
    return RunState(result, task, Steps::WaitTitleFadeOut);
}

}  // namespace AdvPart
