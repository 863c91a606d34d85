/*
 * Runs the script commands for the message window: showing, hiding and waiting for its motion, its
 * skin, position and output target, explicit text breaks and clearing. Apart from TextReserved0,
 * the commands use a CommandStart, which polls the skip, finds the adventure and reads the
 * arguments. They then act on the adventure's window, the current CAdvTextInfoPack or both, and
 * either end in the same call or make MotionWait or AnimationWait the handler. Those waits return
 * without advancing while the window moves, and are called again until it rests or a skip ends the
 * motion.
 */
#include "Game/AdvPart/ScriptHandlers/AdvWindowCommands.h"

#include <cstdio>
#include <cstring>

#include "Common/GameConstString.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/AdvTextAccess.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

constexpr char kSingleWindowOnly[] =
    "現状では個別に操作することはできません。\n強制的に全てのウインドウを対象とします。";
constexpr char kAutoLineBreakOn[] =
    "自動改行が有効になっているので何もせず通過します。\n"
    "※自動改行が有効になっている時は使用しないようにしてください。";
// Text modes 0 to 2 exist.
constexpr LONG kTextModeMask = 0xF;
constexpr LONG kTextModeLast = 2;

// What an immediate command starts with: the reader's input, the adventure
// and the command's arguments, read as integers unless they are not.
class CommandStart {
public:
    // Binds the reader to the parameters of this work, so Begin has to be given the same work.
    explicit CommandStart(CTWork_Scenario* const work) : arguments(&work->Params()) {}

    // Has to succeed before Adventure or Int are used. Three integers fit in values, so count may
    // not exceed 3 while integers is true; with false the values stay 0 and the caller reads the
    // arguments itself.
    HRESULT Begin(CTaskInfo* const task, CTWork_Scenario* const work, const DWORD count, const bool integers = true)
    {
        PollCommandSkip();
        HRESULT hr = GetAdventureWork(task, &set);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        if (FAILED(hr = SetupCommandArguments(&arguments, work, count)))
            return hr;
        for (DWORD i = 0; integers && i < count; ++i) {
            if (FAILED(hr = arguments.GetInt(i, &values[i])))
                return ReportErrorHResult(SRC_LOC, hr);
        }
        return S_OK;
    }
    CTWork_Adventure* Adventure() const { return set.adventure; }
    LONG Int(const DWORD index) const { return values[index]; }

    // Public because WindowSkin reads its one argument as a string.
    CParamCtrl3 arguments;

private:
    AdventureWorkSet set{};
    // Sized for WindowDisplay, which takes the most arguments, three.
    LONG values[3] = {};
};

// The wait runs in this frame, so that a skipping reader passes it at once.
HRESULT StartWait(CTWork_Scenario* const work, bool* const done, const ScriptCommandHandler wait)
{
    work->SetHandler(wait, nullptr);
    *done = true;
    return S_OK;
}

// Any window but 0 is taken as every window, which is window 0.
void SubstituteWindow(const LONG window)
{
    // The number is neither changed nor returned; the callers don't look at it again and act on
    // the adventure's window whatever it was.
    if (window != 0)
        DebugMessageBox(SRC_LOC, nullptr, 0, "", kSingleWindowOnly);
}

// Hides the window and, if that worked, puts the wait icon back to its plain, unforced state.
// WindowHide and WindowDisplay both hide through here, so window and icon change together.
HRESULT HideWindowAndIcon(CTWork_Adventure* const adventure, const bool animate)
{
    HRESULT hr = adventure->HideWindow(animate);
    if (SUCCEEDED(hr))
        hr = SetWaitIconState(adventure, false, WAIT_KIND_PLAIN);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The command ends once the window's motion has ended, or when it may finish the motion at once.
HRESULT EndAfterMotion(CTaskInfo* const task, CTWork_Adventure* const adventure, const bool finish)
{
    // S_OK without an advance keeps the command where it is, and the wait step is called again.
    // When the motion is over, or has just been finished by a skip, the script advances.
    if (adventure->IsWindowInMotion()) {
        if (!finish)
            return S_OK;
        adventure->FinishWindowMotion();
    }
    return AdvanceScenarioCommand(task, nullptr, 0);
}

// After the window's show or hide: a skipping reader ends the motion at once.
HRESULT MotionWait(CTaskInfo* const task, CTWork_Scenario*, bool*)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    const HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Comes before IsSkipping is read below, so whatever it raises already counts in this call.
    // AnimationWait makes no such poll.
    PollWaitSkip();
    return EndAfterMotion(task, set.adventure, IsSkipping());
}

HRESULT AnimationWait(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CUmeWork_TextWndAnimWait* wait = nullptr;
    // The work object WindowAnimWait installed, which carries the skippable choice over the frames
    // of the wait.
    if (FAILED(hr = GetCommandWork(work, &wait)))
        return hr;
    // Without skippable, a motion runs to its end even while the reader skips.
    return EndAfterMotion(task, set.adventure, wait->skippable && IsSkipping());
}

// The text mode never leaves automatic line breaking, so an explicit break
// only warns; `shortName` names the command in the warning's caption.
HRESULT TextBreak(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, const DWORD argumentCount,
                  LPCSTR const shortName)
{
    CommandStart command(work);
    if (const HRESULT hr = command.Begin(task, work, argumentCount); FAILED(hr))
        return hr;
    // Of the callers only NewLine passes 0, so it alone leaves a pending skip request in place;
    // PageBreak and the two reserved breaks drop it.
    if (argumentCount != 0)
        SetSkipRequested(false);
    const CAdvTextInfoPack* const text = GetCurrentAdvText();
    if (!text)
        return ReportError(SRC_LOC, E_FAIL);
    if (text->IsAutoLineBreak()) {
        char caption[16];
        // NewLine gives the caption "script n", and an empty name leaves the bare word. snprintf
        // cuts a longer name so that the caption keeps to 15 characters and the terminator.
        std::snprintf(caption, sizeof caption, "script %s", shortName);
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, caption, kAutoLineBreakOn);
    }
    // The command completes with or without the warning; the text itself isn't changed here.
    return CompleteScenarioCommand(task, done);
}

// Shared by WindowSkin and WindowPosition, which both need the current window's text.
HRESULT FailWithoutCurrentWindow()
{
    return FailScriptError(SRC_LOC, E_FAIL, MB_ICONERROR, GetGameConstString(GCS_GAME_TITLE),
                           "現在のウインドウが設定されていません。");
}

}  // namespace

// The forced flag and the kind are set first, so that UpdateWaitIcon runs with both in place. It
// gets the reader's state of this moment: auto mode, skip mode and whether fast-forward is held.
// If setting the kind fails, the icon isn't updated.
HRESULT SetWaitIconState(CTWork_Adventure* const adventure, const bool forced, const DWORD kind)
{
    if (!adventure)
        return ReportError(SRC_LOC, E_INVALIDARG);
    adventure->SetWaitIconForced(forced);
    HRESULT hr = adventure->SetWaitKind(kind);
    if (SUCCEEDED(hr))
        hr = adventure->UpdateWaitIcon(AutoModeFlag != 0, SkipModeFlag != 0,
                                       (g_InputPlus.GetActionHeld() & READER_FAST_FORWARD_ACTION) != 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Brings the window up empty: the stored text of all windows (-1) and the text in window 0 are
// cleared before ShowWindow, so old lines don't come back with it. The command then holds the
// script in MotionWait.
HRESULT WindowShow(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 0);
    if (FAILED(hr))
        return hr;
    ClearAdvText(-1);
    CTWork_Adventure* const adventure = command.Adventure();
    // The chain stops at the first failure, so a window whose text couldn't be cleared isn't
    // shown.
    if (FAILED(hr = adventure->ClearWindowText(0)) || FAILED(hr = adventure->ShowWindow(true)))
        return ReportErrorHResult(SRC_LOC, hr);
    SystemTraySetButtonMask(adventure->TrayTask(), ADV_TRAY_BUTTONS_BUSY);
    ShowTask(adventure->WaitIconTask());
    return StartWait(work, done, MotionWait);
}

// Hides with animation and waits like WindowShow, but leaves the stored text alone.
HRESULT WindowHide(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 0);
    if (FAILED(hr) || FAILED(hr = HideWindowAndIcon(command.Adventure(), true)))
        return hr;
    return StartWait(work, done, MotionWait);
}

// The arguments are window, show or hide, and animate: (0, 1, 0) shows the window without
// animation, and (0, 0, 1) hides it with one. The command leaves the text as it is and doesn't
// wait for the motion; a script that has to wait can follow it with WindowAnimWait.
HRESULT WindowDisplay(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 3);
    if (FAILED(hr))
        return hr;
    SubstituteWindow(command.Int(0));
    const bool animate = command.Int(2) != 0;
    if (command.Int(1) != 0) {
        if (FAILED(hr = command.Adventure()->ShowWindow(animate)))
            return ReportErrorHResult(SRC_LOC, hr);
    } else if (FAILED(hr = HideWindowAndIcon(command.Adventure(), animate))) {
        return hr;
    }
    return CompleteScenarioCommand(task, done);
}

// Holds the script until the window's motion ends. The second argument decides whether skipping
// may cut the motion short; it is kept in the work object because AnimationWait may run over many
// frames.
HRESULT WindowAnimWait(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // The wait object is there before the arguments are read.
    CUmeWork_TextWndAnimWait* wait = nullptr;
    HRESULT hr = InstallCommandWork(work, &wait);
    if (FAILED(hr))
        return hr;
    CommandStart command(work);
    if (FAILED(hr = command.Begin(task, work, 2)))
        return hr;
    SubstituteWindow(command.Int(0));
    wait->skippable = command.Int(1) != 0;
    return StartWait(work, done, AnimationWait);
}

// Finishes the motion instead of waiting for it. The call is made without asking first whether the
// window is moving, and a failure ends the command with an error before the script advances.
HRESULT WindowMotionFinish(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 1);
    if (FAILED(hr))
        return hr;
    SubstituteWindow(command.Int(0));
    if (FAILED(hr = command.Adventure()->FinishWindowMotion()))
        return ReportErrorHResult(SRC_LOC, hr);
    return AdvanceScenarioCommand(task, nullptr, 0);
}

HRESULT SystemButtonsVisible(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CommandStart command(work);
    if (const HRESULT hr = command.Begin(task, work, 1); FAILED(hr))
        return hr;
    // Skip and auto mode are reset whether the buttons are about to be shown or hidden.
    ResetSkipAutoMode();
    SetTaskVisible(command.Adventure()->TrayTask(), command.Int(0) != 0);
    return AdvanceScenarioCommand(task, nullptr, 0);
}

HRESULT OutputWindow(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 1);
    if (FAILED(hr))
        return hr;
    // Counted from 1; only the first window exists.
    if (command.Int(0) != 1)
        return FailScriptError(SRC_LOC, E_FAIL, 0, "", "出力先指定が不正です。");
    // The scene parameters and the adventure are both told of the current window and have to
    // agree. The script's number 1 is index 0 here. If the first call fails, the second isn't
    // made.
    if (FAILED(hr = g_LocalSceneParam.SetCurrentWindow(0)) || FAILED(hr = command.Adventure()->SelectWindow(0)))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

HRESULT TextMode(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 1);
    if (FAILED(hr))
        return hr;
    // Only the low four bits are compared: 0x12 counts as mode 2 and passes, while 0x13 counts as
    // 3 and is refused.
    if ((command.Int(0) & kTextModeMask) > kTextModeLast)
        return FailScriptError(SRC_LOC, E_FAIL, 0, "", "モード指定が不正です。");
    CTaskInfo* const window = command.Adventure()->GetCurrentWindowTask();
    // Handled apart from a bad mode: PassScriptError is given task and done, as
    // CompleteScenarioCommand is, where FailScriptError isn't.
    if (!window)
        return PassScriptError(SRC_LOC, task, done, 0, "", "現在のウインドウがありません。");
    if (FAILED(hr = AdvWindowNotImplemented(window)))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

// Reads two integers and uses neither, but an argument that can't be read still fails the command.
HRESULT TextReserved2(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    if (const HRESULT hr = command.Begin(task, work, 2); FAILED(hr))
        return hr;
    return CompleteScenarioCommand(task, done);
}

// Works as TextReserved2 does, with one integer.
HRESULT TextReserved1(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    if (const HRESULT hr = command.Begin(task, work, 1); FAILED(hr))
        return hr;
    return CompleteScenarioCommand(task, done);
}

// Takes no CommandStart, so it neither polls the reader's skip nor needs an adventure.
HRESULT TextReserved0(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CParamCtrl3 arguments(&work->Params());
    if (const HRESULT hr = SetupCommandArguments(&arguments, work, 0); FAILED(hr))
        return hr;
    return CompleteScenarioCommand(task, done);
}

// Stores a skin name in the current window's text. The name is checked against the database first,
// so an unknown one fails before anything is changed.
HRESULT WindowSkin(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    // The last argument keeps Begin from reading the name as an integer.
    HRESULT hr = command.Begin(task, work, 1, false);
    if (FAILED(hr))
        return hr;
    const char* name = nullptr;
    if (FAILED(hr = command.arguments.GetString(0, &name)))
        return ReportErrorHResult(SRC_LOC, hr);
    if (g_SkinDatabase.GetWindowSkinIndex(name) < 0)
        return FailScriptError(SRC_LOC, E_FAIL, MB_ICONERROR, GetGameConstString(GCS_GAME_TITLE),
                               "スキン \"%s\" は未定義のスキンです。\nスキン設定を確認してください。", name);
    CAdvTextInfoPack* const text = GetCurrentAdvText();
    if (!text)
        return FailWithoutCurrentWindow();
    // Naming the skin already in use leaves the pack alone, so a script may repeat the command
    // without setting the skin again.
    if (std::strcmp(name, text->GetSkinName()) != 0 && FAILED(hr = text->SetSkinName(name)))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

// Stores the position in the current window's text and, when the window task is active, moves the
// window right away.
HRESULT WindowPosition(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 2);
    if (FAILED(hr))
        return hr;
    CAdvTextInfoPack* const text = GetCurrentAdvText();
    if (!text)
        return FailWithoutCurrentWindow();
    const POINT position{command.Int(0), command.Int(1)};
    // Stored before the window is looked at, so the position is kept even when there is no active
    // window to move.
    text->SetWindowPosition(position);
    CTaskInfo* const window = command.Adventure()->GetCurrentWindowTask();
    if (IsTaskActive(window)) {
        CTWork_AdvWindow* windowWork = nullptr;
        // hr takes the result of the lookup and then of the placement, so the one check below
        // covers both.
        if (SUCCEEDED(hr = GetAdvWindowWork(window, &windowWork))) {
            const AdvWindow::CWindowSkinInfo* const skin = windowWork->GetMessageSkin();
            // Without a message skin there is no size to take; a null size is then passed along
            // with the position.
            const SIZE size = skin ? skin->GetSkinDefaultSize() : SIZE{};
            hr = AdvWindowSetPlacement(window, &position, skin ? &size : nullptr);
        }
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return CompleteScenarioCommand(task, done);
}

HRESULT NewLine(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return TextBreak(task, work, done, 0, "n");
}

HRESULT TextBreakReserved1(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return TextBreak(task, work, done, 2, "");
}

HRESULT TextBreakReserved2(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return TextBreak(task, work, done, 2, "");
}

// Takes the same path as the two reserved breaks: two integers are read but not used, and with
// automatic line breaking on the warning appears.
HRESULT PageBreak(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return TextBreak(task, work, done, 2, "");
}

// Clears the stored text and then the window showing it. 0 clears the text of all windows and asks
// the window at index 0 to clear; 3 does both for index 2 alone.
HRESULT TextClear(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CommandStart command(work);
    HRESULT hr = command.Begin(task, work, 1);
    if (FAILED(hr))
        return hr;
    // 0 is every window; n names window n - 1.
    const LONG window = command.Int(0);
    const int index = window == 0 ? 0 : static_cast<int>(window - 1);
    ClearAdvText(window == 0 ? -1 : index);
    // A number without a window task still has its stored text cleared; there is then no window to
    // tell.
    if (CTaskInfo* const windowTask = command.Adventure()->GetWindowTask(index)) {
        hr = AdvWindowRequestClear(windowTask);
        // The text is refreshed for an active window only; an inactive one just gets the request.
        if (SUCCEEDED(hr) && IsTaskActive(windowTask))
            hr = AdvWindowRefreshText(windowTask);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return CompleteScenarioCommand(task, done);
}

}  // namespace AdvPart
