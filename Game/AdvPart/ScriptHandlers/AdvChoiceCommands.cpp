/*
 * A choice command passes through three handlers: StartChoice checks the arguments and copies them
 * into a CUmeWork_Dest, OpenDest opens the window on that data, and DestWait holds the script
 * until the window's task is gone and then stores the result. The wait object is their shared
 * state. The window gets the addresses of its glyph buffer and of `chosen`, so it has to stay
 * installed for as long as the window lives.
 */
#include "Game/AdvPart/ScriptHandlers/AdvChoiceCommands.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/AdvPart/ScriptHandlers/AdvWindowCommands.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

constexpr DWORD kDestMvPrio = 15;
constexpr DWORD kDestDrPrio = 0xFE000005;
constexpr UINT kGlyphPageSizes[] = {256};

// Failures are already reported when this returns, here or in GetCommandWork, so the callers pass
// the code on as it is. `adventure` is filled in even when the wait object is not found.
HRESULT FindChoiceWork(CTaskInfo* const task, CTWork_Scenario* const work, CTWork_Adventure** const adventure,
                       CUmeWork_Dest** const dest)
{
    AdventureWorkSet set{};
    const HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *adventure = set.adventure;
    return GetCommandWork(work, dest);
}

HRESULT DestWait(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CTWork_Adventure* adventure = nullptr;
    CUmeWork_Dest* dest = nullptr;
    HRESULT hr = FindChoiceWork(task, work, &adventure, &dest);
    if (FAILED(hr))
        return hr;
    // While the window's task lives the script is held. The system menu is polled only when
    // DestIsRunning says no, and DestWait is named as the handler to come back to; the menu's
    // result counts only when the poll returns true.
    if (IsTaskActive(adventure->Effects().choice)) {
        if (DestIsRunning(adventure->Effects().choice))
            return S_OK;
        HRESULT result = S_OK;
        return adventure->PollSystemMenu(&result, work, true, DestWait, nullptr) ? result : S_OK;
    }
    // Requested before "rv" is written, so a failure here leaves the variable unchanged.
    if (FAILED(hr = RequestAutoSave(AUTO_SAVE_SITUATION_CHOICE)))
        return ReportErrorHResult(SRC_LOC, hr);
    SystemTraySetButtonMask(adventure->TrayTask(), ADV_TRAY_BUTTONS_BUSY);
    // `chosen` counts from 0 among the shown choices: with the second of three hidden, taking the
    // third gives chosen 1 and "rv" 2.
    LONG* const rv = FindScenarioVariable("rv");
    if (!rv) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "scenario variable \"rv\" not found");
        return E_FAIL;
    }
    *rv = dest->chosen + 1;
    adventure->SetWaitIconForced(false);
    // The count is that of argument items, not of choices: three choices of SelectIf make 6.
    return AdvanceScenarioCommand(task, nullptr, dest->itemCount);
}

// In the frame the command starts: the window, then the wait.
HRESULT OpenDest(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CTWork_Adventure* adventure = nullptr;
    CUmeWork_Dest* dest = nullptr;
    HRESULT hr = FindChoiceWork(task, work, &adventure, &dest);
    if (FAILED(hr))
        return hr;
    // The order matters: the glyph buffer is created before the window that is given its address.
    // The first step to fail skips the rest, and its code is the one reported.
    if (FAILED(hr = dest->glyphs.Create(&g_Graphics, 1, kGlyphPageSizes)) ||
        FAILED(hr = CreateDest(&adventure->Effects().choice, adventure->Task(), kDestMvPrio, kDestDrPrio,
                               dest->choiceCount, dest->choices, &dest->glyphs, &dest->chosen,
                               adventure->TrayTask())) ||
        FAILED(hr = adventure->HideWindow(true)) ||
        FAILED(hr = SetWaitIconState(adventure, false, WAIT_KIND_PLAIN)))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetHandler(DestWait, nullptr);
    return S_OK;
}

// Reads the choices of the command: its text and, with conditions, a
// condition after each text.
HRESULT StartChoice(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, const bool withConditions)
{
    PollCommandSkip();
    // Cleared after the poll, so no skip request still stands when the choice begins.
    SetSkipRequested(false);
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CUmeWork_Dest* dest = nullptr;
    if (FAILED(hr = InstallCommandWork(work, &dest)))
        return hr;
    const CdRecord command = work->Reader().Current();
    const DWORD itemCount = command.ArgumentCount();
    const DWORD choiceCount = command.Mode();
    const DWORD itemsPerChoice = withConditions ? 2 : 1;
    // The command's mode holds the number of choices, and the items must match it exactly: mode 3
    // needs 3 items for Select and 6 for SelectIf. The upper limit keeps the loop below inside the
    // fixed `choices` array.
    if (itemCount != choiceCount * itemsPerChoice || choiceCount > DEST_MAX_CHOICES)
        return ReportError(SRC_LOC, E_FAIL);
    CParamCtrl3 arguments(&work->Params());
    if (FAILED(hr = arguments.Setup(itemCount)))
        return ReportErrorHResult(SRC_LOC, hr);
    // Bad texts and conditions are collected, so each one gets its message box before the command
    // fails. An argument that cannot be read ends the command at once.
    bool bad = false;
    for (DWORD i = 0; i < choiceCount; ++i) {
        DestChoiceRecord& choice = dest->choices[i];
        const char* text = nullptr;
        // With conditions, choice 2 has its text in item 4 and its condition in item 5; without
        // them its text is item 2.
        if (FAILED(hr = arguments.GetString(i * itemsPerChoice, &text)))
            return ReportErrorHResult(SRC_LOC, hr);
        // The size includes the terminator, so a text of DEST_TEXT_LENGTH bytes still fits. A
        // longer one makes the copy fail and so refuses the command.
        if (FAILED(hr = StringCchCopyA(choice.text, DEST_TEXT_LENGTH + 1, text))) {
            ReportErrorHResult(SRC_LOC, hr);
            DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "選択肢のテキストが不正です。");
            bad = true;
        }
        if (!withConditions)
            continue;
        LONG condition = 0;
        if (FAILED(hr = arguments.GetInt(i * itemsPerChoice + 1, &condition)))
            return ReportErrorHResult(SRC_LOC, hr);
        // As an unsigned value a negative condition becomes huge (-1 is 0xFFFFFFFF), so the single
        // upper test below catches it too.
        choice.kind = static_cast<DWORD>(condition);
        if (choice.kind > DEST_NOT_SHOWN) {
            DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "条件の値が不正です。 usage=%u", choice.kind);
            bad = true;
        }
    }
    if (bad)
        return ReportError(SRC_LOC, E_FAIL);
    dest->itemCount = itemCount;
    dest->choiceCount = choiceCount;
    SystemTraySetButtonMask(set.adventure->TrayTask(), ADV_TRAY_BUTTONS_BUSY);
    // Setting `done` along with the new handler lets OpenDest run in this same frame.
    work->SetHandler(OpenDest, nullptr);
    *done = true;
    return S_OK;
}

}  // namespace

HRESULT Select(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StartChoice(task, work, done, false);
}

HRESULT SelectIf(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StartChoice(task, work, done, true);
}

}  // namespace AdvPart
