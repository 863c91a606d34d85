/*
 * The general script commands here either finish in one call or install a follow-up handler and
 * return S_OK, which holds the script. ButtonWait goes on in ButtonWaitStep, StaffRoll in
 * StaffRollResume, PlayMovie in MovieWait, and SavePrompt in SavePromptAnswer and then
 * SavePromptEnd. What must last between those runs, such as an answer or a task handle, lives in
 * the wait object on the scenario task. Answers to the script go into the variable "rv" or into a
 * variable named by the argument.
 */
#include "Game/AdvPart/ScriptHandlers/AdvGenericCommands.h"

#include <cstring>

#include "Common/Initial.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/AdvTextAccess.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Tasks/Movie.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/WindowControl/QueryDialogInter.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/StaffRole/StaffRole.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

constexpr size_t kCaptionMax = 135;
// Valid scene numbers are 0 to 19.
constexpr UINT kSceneCount = 20;
constexpr UINT kSavePromptConfirmation = 17;

// Fails without writing when the script has no "rv"; the callers hand that failure to
// CompleteOrFail.
HRESULT SetResultVariable(LONG value)
{
    LONG* const rv = FindScenarioVariable("rv");
    if (!rv)
        return ReportError(SRC_LOC, E_FAIL);
    *rv = value;
    return S_OK;
}

// EndIfDirectStart and IsDirectStart both ask here, so the two commands agree on which start modes
// count.
bool IsDirectStartMode(const CTWork_Adventure& adventure)
{
    return adventure.StartMode() == 1 || adventure.StartMode() == 2;
}

// Back from the system menu: the button wait again.
HRESULT ButtonWaitResume(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    // Only the handler changes. The CUmeWork_Button stays installed, so the wait goes on with the
    // `passModes` that ButtonWait read.
    work->SetHandler(ButtonWaitStep, nullptr);
    *done = true;
    return S_OK;
}

HRESULT StaffRollResume(CTaskInfo* task, CTWork_Scenario*, bool*)
{
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    // Counterpart of SuspendForScreen(true) in StaffRoll, and it has to come before the script
    // advances.
    if (SUCCEEDED(hr))
        hr = set.adventure->ResumeFromScreen(true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return AdvanceNextFrame(task);
}

// A last step of its own, so the script does not advance in the same run that calls
// TMakeSaveInter.
HRESULT SavePromptEnd(CTaskInfo* task, CTWork_Scenario*, bool*)
{
    return AdvanceNextFrame(task);
}

HRESULT SavePromptAnswer(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    CUmeWork_SavePrompt* prompt = nullptr;
    HRESULT hr = GetCommandWork(work, &prompt);
    // Only the answer 1 opens the save. Any other answer, including the 0 set when the query
    // failed, goes straight on to SavePromptEnd.
    if (SUCCEEDED(hr) && prompt->answer == 1)
        hr = TMakeSaveInter(nullptr, false, true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetHandler(SavePromptEnd, nullptr);
    return S_OK;
}

HRESULT MovieWait(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    CUmeWork_Movie* movie = nullptr;
    if (const HRESULT hr = GetCommandWork(work, &movie); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The handle was filled in by TMakeMovie. While its task is active the command stays current
    // and this test is repeated on the next run.
    if (IsTaskActive(movie->task))
        return S_OK;
    return AdvanceNextFrame(task);
}

}  // namespace

// The wait object can go before the movie has ended, for example when its owner is torn down; the
// movie's task is then ended with it.
CUmeWork_Movie::~CUmeWork_Movie()
{
    EndTaskDetach(task);
}

HRESULT Caption(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const char* text = nullptr;
    HRESULT hr = SetupCommandArguments(&arguments, work, 1);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &text);
    // Measured in bytes, not characters: 135 pass and 136 are refused. The caption is not cut to
    // fit, and the command fails.
    if (SUCCEEDED(hr) && std::strlen(text) > kCaptionMax)
        hr = E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = g_LocalSceneParam.SetCaption(text, static_cast<int>(std::strlen(text)));
    return CompleteOrFail(SRC_LOC, hr, task, done);
}

HRESULT CaptionPush(CTaskInfo* task, CTWork_Scenario*, bool* done)
{
    PollCommandSkip();
    // The result of the push goes straight through, so a push that fails ends the command with a
    // failure; CaptionPop works the same way.
    return CompleteOrFail(SRC_LOC, g_LocalSceneParam.PushCaption(), task, done);
}

HRESULT CaptionPop(CTaskInfo* task, CTWork_Scenario*, bool* done)
{
    PollCommandSkip();
    return CompleteOrFail(SRC_LOC, g_LocalSceneParam.PopCaption(), task, done);
}

HRESULT CaptionClear(CTaskInfo* task, CTWork_Scenario*, bool* done)
{
    PollCommandSkip();
    g_LocalSceneParam.ClearCaptionStack();
    return CompleteScenarioCommand(task, done);
}

HRESULT ScriptParam(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG value = 0;
    const HRESULT hr = ReadIntCommandArguments(work, 1, &value);
    // The parameter is kept unsigned, so a script value of -1 is stored as 0xFFFFFFFF. When the
    // argument cannot be read, the old parameter stays.
    if (SUCCEEDED(hr))
        g_LocalSceneParam.SetScriptParam(static_cast<DWORD>(value));
    return CompleteOrFail(SRC_LOC, hr, task, done);
}

HRESULT ButtonWait(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    CUmeWork_Button* wait = nullptr;
    if (hr = InstallCommandWork(work, &wait); FAILED(hr))
        return hr;
    PollCommandSkip();
    // Read directly into the wait object, which must therefore be installed first; ButtonWaitStep
    // looks at the value on every run.
    if (hr = ReadIntCommandArguments(work, 1, &wait->passModes); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // ButtonWaitStep ends as soon as the auto or skip flag is set. A wait that must not be passed
    // by these modes therefore resets them before it begins.
    if (wait->passModes == 0)
        ResetSkipAutoMode();

    SetSkipRequested(false);
    CTWork_Adventure& adventure = *set.adventure;
    // Without auto mode `hr` still holds the success of the argument read, so the icon is set up
    // either way.
    if (AutoModeFlag)
        hr = adventure.StartAutoWait();
    if (SUCCEEDED(hr)) {
        ShowTask(adventure.WaitIconTask());
        hr = adventure.SetWaitIconState(true, WAIT_KIND_PLAIN);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetHandler(ButtonWaitStep, nullptr);
    return S_OK;
}

HRESULT ButtonWaitStep(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    AdventureWorkSet set{};
    CUmeWork_Button* wait = nullptr;
    HRESULT hr = GetAdventureWork(task, &set);
    if (SUCCEEDED(hr))
        hr = GetCommandWork(work, &wait);
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    CTWork_Adventure& adventure = *set.adventure;
    // Repeated on every run, which also covers a return from the system menu: that leads back into
    // this step and not through ButtonWait.
    SystemTraySetButtonMask(adventure.TrayTask(), ADV_TRAY_BUTTONS_BUSY);
    if (FAILED(hr = adventure.SetWaitIconState(true, WAIT_KIND_PLAIN)))
        return hr;
    HRESULT menu = S_OK;
    // True means that the menu has taken this run, and its result becomes the handler's.
    // ButtonWaitResume is the way back into the wait.
    if (adventure.PollSystemMenu(&menu, work, false, ButtonWaitResume, nullptr)) {
        if (FAILED(menu))
            ReportErrorHResult(SRC_LOC, menu);
        return menu;
    }

    // True when the fast-forward action is down but was not newly pressed. A key held since an
    // earlier command has its held bit set and its pressed bit clear, giving true; a fresh press
    // sets both and gives false.
    const bool fastForwardOnlyHeld = (g_InputPlus.GetActionHeld() & READER_FAST_FORWARD_ACTION) != 0 &&
                                     (g_InputPlus.GetActionPressed() & READER_FAST_FORWARD_ACTION) == 0;
    const bool ends = IsTextFastForward() || AutoModeFlag != 0 || SkipModeFlag != 0;
    // With passModes 0 a key that is merely held does not end the wait and the reader has to press
    // anew; with another value holding it is enough.
    if (!ends || (wait->passModes == 0 && fastForwardOnlyHeld))
        return S_OK;
    adventure.SetWaitIconForced(false);
    return AdvanceNextFrame(task);
}

HRESULT GetSetting(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG number = 0;
    HRESULT hr = ReadIntCommandArguments(work, 1, &number);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    LONG value = 0;
    // Setting 0 is the only one known. Another number shows the message box, but "rv" is still
    // written, with 0, and the script goes on.
    if (number == 0)
        value = g_SystemInf.IsScreenEffectEnabled(false) ? 1 : 0;
    else
        DebugMessageBox(SRC_LOC, nullptr, 0, "", "設定番号が不正です。: val=%u", static_cast<UINT>(number));
    return CompleteOrFail(SRC_LOC, SetResultVariable(value), task, done);
}

HRESULT StaffRoll(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    SetSkipRequested(false);
    DeleteAllSoundObjects();
    // Sounds and sub-tasks are ended before the adventure is suspended and the staff roll is made.
    set.adventure->EndSubTasks();
    LONG kind = 0;
    hr = ReadIntCommandArguments(work, 1, &kind);
    if (SUCCEEDED(hr))
        hr = set.adventure->SuspendForScreen(true);
    // A new root: the adventure pauses until the staff roll has ended.
    if (SUCCEEDED(hr))
        hr = TMakeStaffRoleInter(static_cast<DWORD>(kind));
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Set only once the staff roll exists, so this handler is what runs when the adventure wakes
    // up again.
    work->SetHandler(StaffRollResume, nullptr);
    return S_OK;
}

HRESULT SavePrompt(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    CUmeWork_SavePrompt* prompt = nullptr;
    if (const HRESULT hr = InstallCommandWork(work, &prompt); FAILED(hr))
        return hr;
    // The setting decides whether the query opens with the focus on yes; otherwise no focus flag
    // is passed.
    const DWORD focus = g_SystemInf.IsAutoSelectDefault() ? QUERY_FOCUS_YES : 0;
    // A new root: the adventure pauses until the query is answered.
    const HRESULT hr = CreateQueryDialogInter(nullptr, &prompt->answer, nullptr, "いままでのプレイ内容をセーブしますか？",
                                              "はい", "いいえ", focus, kSavePromptConfirmation);
    // A query that could not be asked saves nothing.
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        prompt->answer = 0;
    }
    // Reached after a failed query too: its failure is reported above but not returned, so the
    // script goes on.
    work->SetHandler(SavePromptAnswer, nullptr);
    return S_OK;
}

HRESULT SceneViewed(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG number = 0;
    if (const HRESULT hr = ReadIntCommandArguments(work, 1, &number); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The unsigned comparison refuses 20 and above as well as negatives, since -1 becomes
    // 0xFFFFFFFF. A refused number marks nothing, yet the command completes.
    if (static_cast<UINT>(number) < kSceneCount)
        SetSceneViewed(static_cast<UINT>(number));
    else
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "シーン番号が不正です。");
    return CompleteScenarioCommand(task, done);
}

HRESULT EndIfDirectStart(CTaskInfo* task, CTWork_Scenario*, bool* done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    // In another start mode the command does nothing and the script goes on.
    if (SUCCEEDED(hr) && !IsDirectStartMode(*set.adventure))
        return CompleteScenarioCommand(task, done);
    // Success at this point means a direct start. The end is requested and the command is not
    // completed, so the script does not move past it.
    if (SUCCEEDED(hr))
        hr = set.adventure->RequestEnd();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT IsDirectStart(CTaskInfo* task, CTWork_Scenario*, bool* done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    // Gives the script 1 or 0 to branch on, where EndIfDirectStart ends the adventure itself.
    if (SUCCEEDED(hr))
        hr = SetResultVariable(IsDirectStartMode(*set.adventure) ? 1 : 0);
    return CompleteOrFail(SRC_LOC, hr, task, done);
}

// The same ending as in EndIfDirectStart but in every start mode; the command is never completed,
// so no later command is started from here.
HRESULT AdventureEnd(CTaskInfo* task, CTWork_Scenario*, bool*)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (SUCCEEDED(hr))
        hr = set.adventure->RequestEnd();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT PlayMovie(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    LONG number = 0;
    LONG skippable = 0;
    HRESULT hr = SetupCommandArguments(&arguments, work, 2);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &number);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &skippable);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Skip request and modes are cleared only after both arguments have been read, and before the
    // movie starts.
    SetSkipRequested(false);
    ResetSkipAutoMode();
    CUmeWork_Movie* movie = nullptr;
    // The wait object must exist first, because TMakeMovie writes the task handle into it;
    // MovieWait and the destructor use that handle.
    if (hr = InstallCommandWork(work, &movie); FAILED(hr))
        return hr;
    // The movie is created with this task, not as a new root like the staff roll and the save
    // query, so MovieWait has to poll for its end.
    if (hr = TMakeMovie(&movie->task, task, static_cast<UINT>(number), skippable != 0); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetHandler(MovieWait, nullptr);
    return S_OK;
}

HRESULT AutoSaveSituation(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG situation = 0;
    const HRESULT hr = ReadIntCommandArguments(work, 1, &situation);
    // The situation stays unchanged when the argument cannot be read. ReadAutoSaveSituation is the
    // way for a script to get the value back.
    if (SUCCEEDED(hr))
        SetAutoSaveSituation(static_cast<UINT>(situation));
    return CompleteOrFail(SRC_LOC, hr, task, done);
}

HRESULT ReadAutoSaveSituation(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = SetupCommandArguments(&arguments, work, 1);
    if (SUCCEEDED(hr)) {
        // The argument is a destination, not a value: Resolve yields the address of the script
        // variable and the situation is written through it. An argument that gives no address
        // fails with E_INVALIDARG.
        if (LONG* const variable = arguments.Resolve(0))
            *variable = static_cast<LONG>(GetAutoSaveSituation());
        else
            hr = E_INVALIDARG;
    }
    return CompleteOrFail(SRC_LOC, hr, task, done);
}

}  // namespace AdvPart
