// The save/load screen's steps, its input and focus, and its confirmations.
#include <algorithm>
#include <cstdio>

#include "Common/GameConstString.h"
#include "Common/GameRes/GameRes.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SaveModeWork.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/WindowControl/MessageDialogInter.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace {

using GsUIF::CItem;

// In milliseconds; m_fade moves between 0 and kFullFade in this time.
constexpr DWORD kFadeTime = 150;
constexpr UINT kFullFade = 256;
constexpr DWORD kQuestionMvPrio = 10;
constexpr DWORD kQuestionDrPrio = 0xFE00C738;
constexpr DWORD kQuestionOptions = 1;
constexpr DWORD kQuestionAutoSelect = 32;
constexpr UINT kAlwaysShown = 17;
constexpr UINT kOverwriteQuery = 1;
constexpr UINT kLoadQuery = 2;
constexpr UINT kDeleteQuery = 6;
// Values of the direction bits under the mask 0xF00, compared in AdjustFocusTarget.
constexpr DWORD kNavLeft = 512;
constexpr DWORD kNavRight = 768;
// In StepInput these first drop a selected row and only then close the screen.
constexpr DWORD kLeaving = INPUT_CANCEL | INPUT_RIGHT_CLICK | INPUT_SAVE | INPUT_LOAD;
constexpr size_t kTextSize = 512;

enum SystemSound : int { SOUND_CURSOR = 0, SOUND_DECIDE = 1, SOUND_CANCEL = 2 };

const char kYes[] = "はい";
const char kNo[] = "キャンセル";
const char kOverwriteBanned[] = "No.%02u のデータは上書きが禁止されています。";
const char kSaveBanned[] = "No.%02u のデータは上書きが禁止されています。\nセーブすることはできません。";
const char kDeleteBanned[] = "No.%02u のデータは上書きが禁止されています。\n削除することはできません。";
const char kOverwrite[] = "No.%02u のデータに上書きします。よろしいですか？";
const char kFolderInTheWay[] =
    "No.%02u のデータと同名のフォルダが存在している為、セーブファイルを作成できませんでした。\n";
const char kStartOver[] = "No.%02u のデータは存在していません。\n初めから始めます。よろしいですか？";
const char kLoad[] = "No.%02u のデータをロードします。よろしいですか？";
const char kMissing[] = "No.%02u のデータは存在していません。";
const char kDelete[] = "No.%02u のデータを削除します。よろしいですか？";

// A folder with the slot's file name counts as no save file.
bool IsMissingOrFolder(DWORD attributes)
{
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnly(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would
    // pass for a read-only one.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

// The position in the table is the step number, and the numbers are written out in the SetStep
// calls, so an entry put in the middle would shift them all. Opening runs 1, 2, 4, 10, 9; saving
// 11, 12, 13; loading 14, 15, 16; deleting 18, 19; closing 5, 6, 0. Step 17 goes back to the input
// step 9.
const CTWork_SaveLoadInter::Step CTWork_SaveLoadInter::kSteps[SAVE_SCREEN_STEPS] = {
    &CTWork_SaveLoadInter::StepNothing,     &CTWork_SaveLoadInter::StepOpen,
    &CTWork_SaveLoadInter::StepFadeIn,      &CTWork_SaveLoadInter::StepToFirstPage,
    &CTWork_SaveLoadInter::StepFirstPage,   &CTWork_SaveLoadInter::StepClose,
    &CTWork_SaveLoadInter::StepFadeOut,     &CTWork_SaveLoadInter::StepNothing,
    &CTWork_SaveLoadInter::StepNothing,     &CTWork_SaveLoadInter::StepInput,
    &CTWork_SaveLoadInter::StepReadPage,    &CTWork_SaveLoadInter::StepSaveCheck,
    &CTWork_SaveLoadInter::StepSaveWait,    &CTWork_SaveLoadInter::StepSaveWrite,
    &CTWork_SaveLoadInter::StepLoadCheck,   &CTWork_SaveLoadInter::StepLoadWait,
    &CTWork_SaveLoadInter::StepLoad,        &CTWork_SaveLoadInter::StepBackToInput,
    &CTWork_SaveLoadInter::StepDeleteCheck, &CTWork_SaveLoadInter::StepDeleteWait,
};

// Number and function change together; a number out of range leaves the current step in force.
HRESULT CTWork_SaveLoadInter::SetStep(UINT step)
{
    if (step >= SAVE_SCREEN_STEPS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_step = step;
    m_stepFunction = kSteps[step];
    return S_OK;
}

// Runs one step per call: a SetStep made inside it takes effect at the next call. A step must have
// been set before the first call.
HRESULT CTWork_SaveLoadInter::RunStep(DWORD milliseconds)
{
    const HRESULT hr = (this->*m_stepFunction)(milliseconds);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Starts a page anew: no row selected and step 10 reading from row 0. The page already shown is
// left alone unless forced, and then the step does not change either. All rows are bound at once;
// a row read later is bound again by StepReadPage.
HRESULT CTWork_SaveLoadInter::ShowPage(UINT page, bool force)
{
    if (page == m_page && !force)
        return S_OK;
    m_page = page;
    m_actionRow = 0;
    SetStep(10);
    SelectRow(-1);
    for (UINT r = 0; r < SAVE_SCREEN_ROWS; ++r)
        if (const HRESULT hr = BindRowTextures(page, r); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Takes the index over all pages and keeps it in m_actionRow, which holds a row of the page for
// saving and loading. The delete steps therefore leave out the page: index 12 is slot number 13.
HRESULT CTWork_SaveLoadInter::RequestDelete(UINT slotIndex)
{
    if (slotIndex >= SAVE_SCREEN_SLOTS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!m_entries[slotIndex].hasData)
        return ReportError(SRC_LOC, E_NOT_FOUND);
    m_actionRow = slotIndex;
    return SetStep(18);
}

// Asked on every call of a fade, so pressing fast-forward halfway ends it at once.
bool CTWork_SaveLoadInter::IsAnimationSkipped() const
{
    return !g_SystemInf.IsInterfaceAnimationEnabled() || (g_InputPlus.GetActionHeld() & INPUT_FAST_FORWARD) != 0;
}

// ---- opening and closing ----

HRESULT CTWork_SaveLoadInter::StepNothing(DWORD)
{
    return S_OK;
}

HRESULT CTWork_SaveLoadInter::StepOpen(DWORD)
{
    ShowTask(m_drawTask);
    m_fade = 0;
    m_fadeTime = 0;
    return SetStep(2);
}

HRESULT CTWork_SaveLoadInter::StepFadeIn(DWORD milliseconds)
{
    m_fadeTime += milliseconds;
    // 75 ms give 75 * 256 / 150 = 128. A long frame of 180 ms would give 307 and is held at 256.
    m_fade = std::min<UINT>(m_fadeTime * kFullFade / kFadeTime, kFullFade);
    if (m_fadeTime <= kFadeTime && !IsAnimationSkipped())
        return S_OK;
    m_fadeTime = kFadeTime;
    m_fade = kFullFade;
    return SetStep(4);
}

HRESULT CTWork_SaveLoadInter::StepToFirstPage(DWORD)
{
    return SetStep(4);
}

HRESULT CTWork_SaveLoadInter::StepFirstPage(DWORD)
{
    // Forced, because m_page already holds this page and an unforced call would do nothing.
    if (const HRESULT hr = ShowPage(m_page, true); FAILED(hr))
        return hr;
    if (g_SystemInf.IsAutoSelectDefault() && !m_mouse) {
        // The root is still hidden: the focus is placed once the page has been read.
        m_armedId = m_focusedRow >= 0 ? m_focusedRow : 0;
    }
    return S_OK;
}

HRESULT CTWork_SaveLoadInter::StepClose(DWORD)
{
    m_fade = kFullFade;
    m_fadeTime = 0;
    return SetStep(6);
}

HRESULT CTWork_SaveLoadInter::StepFadeOut(DWORD milliseconds)
{
    m_fadeTime += milliseconds;
    // The mirror of the fade-in: 50 ms give 256 - 85 = 171.
    m_fade = kFullFade - std::min<UINT>(m_fadeTime * kFullFade / kFadeTime, kFullFade);
    if (m_fadeTime <= kFadeTime && !IsAnimationSkipped())
        return S_OK;
    m_fadeTime = kFadeTime;
    m_fade = 0;
    // Makes SaveLoadRun go over to the closing function; step 0 idles until then.
    m_done = true;
    m_root->Show(false);
    return SetStep(0);
}

// ---- the list ----

HRESULT CTWork_SaveLoadInter::TurnPages(bool* turned)
{
    *turned = false;
    // The remainder keeps its sign. A positive d goes back through the pages, a negative one
    // forward.
    int d = GetWheelNotches() % static_cast<int>(SAVE_SCREEN_PAGES);
    if (d != 0)
        m_mouse = 1;
    const DWORD repeated = g_InputPlus.GetActionRepeat() | g_InputPlus.GetActionPressed();
    if (repeated & INPUT_SWITCH_LEFT) {
        ++d;
        m_mouse = 0;
    }
    if (repeated & INPUT_SWITCH_RIGHT) {
        --d;
        m_mouse = 0;
    }
    // Reached also when wheel and keys cancel each other out; no sound is played then.
    if (d == 0)
        return S_OK;
    *turned = true;
    RequestSystemSound(SOUND_CURSOR);
    const int pages = static_cast<int>(SAVE_SCREEN_PAGES);
    // Wraps at both ends. From page 0 with d = 1 the remainder is -1, and adding the page count
    // gives the last page.
    return ShowPage(static_cast<UINT>(((static_cast<int>(m_page) - d) % pages + pages) % pages), false);
}

// Handles only the leaving keys and page turns; presses on buttons arrive through OnItemEvent.
HRESULT CTWork_SaveLoadInter::StepInput(DWORD)
{
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if (pressed & kLeaving) {
        m_mouse = (pressed & INPUT_RIGHT_CLICK) != 0 ? 1 : 0;
        if (m_selectedRow >= 0) {
            // Remembers the focused button before the selection is dropped, since losing the focus
            // clears m_focusedId.
            m_armedId = m_focusedId;
            SelectRow(-1);
        } else {
            SetStep(5);
            m_root->Show(false);
        }
        RequestSystemSound(SOUND_CANCEL);
        return S_OK;
    }
    bool turned = false;
    return TurnPages(&turned);
}

// Reads at most one slot per call, so that input and drawing go on between the files. m_actionRow
// is the reading position here.
HRESULT CTWork_SaveLoadInter::StepReadPage(DWORD)
{
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if (pressed & (INPUT_CANCEL | INPUT_RIGHT_CLICK)) {
        m_mouse = (pressed & INPUT_RIGHT_CLICK) != 0 ? 1 : 0;
        m_root->Show(false);
        RequestSystemSound(SOUND_CANCEL);
        return SetStep(5);
    }
    bool turned = false;
    // After a turn ShowPage has set the reading back to row 0, so this call must not go on with
    // the old position.
    if (const HRESULT hr = TurnPages(&turned); FAILED(hr) || turned)
        return hr;
    // Rows whose description is still good cost no file access.
    while (m_actionRow < SAVE_SCREEN_ROWS && !SlotOfRow(m_actionRow).needsReading)
        ++m_actionRow;
    if (m_actionRow < SAVE_SCREEN_ROWS) {
        HRESULT hr = ReadSlotDescription(m_actionRow);
        if (SUCCEEDED(hr))
            hr = BindRowTextures(m_page, m_actionRow);
        ++m_actionRow;
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
    }
    SetStep(9);
    // The root has to be visible before the focus is placed on one of its buttons.
    m_root->Show(true);
    RestoreFocus(false);
    // Cleared after the focus is placed: while it is set, OnButtonNotify plays no cursor sound.
    m_settingUp = false;
    return S_OK;
}

// Where a refused, cancelled or failed action ends: the root that OnButton hid is shown again.
HRESULT CTWork_SaveLoadInter::StepBackToInput(DWORD)
{
    SetStep(9);
    m_root->Show(true);
    RestoreFocus(false);
    return S_OK;
}

// ---- confirmations ----

void CTWork_SaveLoadInter::BeginCheck()
{
    // No is the default answer. A check that only shows a message leaves it at 0, and the wait
    // step then goes back to the input.
    m_answer = 0;
    m_control->SetFocus(nullptr, false);
}

// The slot number counted from 1, for saving and loading only; for a deletion m_actionRow already
// includes the page.
UINT CTWork_SaveLoadInter::ActionSlotNumber() const
{
    return m_page * SAVE_SCREEN_ROWS + m_actionRow + 1;
}

// The dialog gets the addresses of m_answer and m_mouse, and m_question is the task the wait steps
// watch. The default button is preselected only when the player is not using the mouse.
HRESULT CTWork_SaveLoadInter::AskQuestion(LPCSTR text, DWORD query)
{
    const DWORD options =
        kQuestionOptions | (g_SystemInf.IsAutoSelectDefault() && !m_mouse ? kQuestionAutoSelect : 0);
    const HRESULT hr = CreateQueryDialogEs(&m_question, m_task, kQuestionMvPrio, kQuestionDrPrio, &m_answer, &m_mouse,
                                           text, kYes, kNo, options, query);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Success without a question to wait for counts as yes.
    if (hr == S_FALSE)
        m_answer = 1;
    return S_OK;
}

HRESULT CTWork_SaveLoadInter::ShowMessage(LPCSTR format, UINT n)
{
    char text[kTextSize];
    std::snprintf(text, sizeof text, format, n);
    const HRESULT hr = CreateMessageDialogInter(nullptr, &m_mouse, text, kAlwaysShown);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

void CTWork_SaveLoadInter::AnswerYes()
{
    m_answer = 1;
    RequestSystemSound(SOUND_DECIDE);
}

// A question the player has turned off is answered yes at once, with the decide sound.
HRESULT CTWork_SaveLoadInter::Confirm(LPCSTR format, UINT n, UINT query)
{
    if (!g_SystemInf.IsConfirmEnabled(query)) {
        AnswerYes();
        return S_OK;
    }
    char text[kTextSize];
    std::snprintf(text, sizeof text, format, n);
    return AskQuestion(text, query);
}

void CTWork_SaveLoadInter::ShowErrorBox(LPCSTR format, UINT n) const
{
    MainWindowMessageBox(SRC_LOC, nullptr, MB_ICONHAND, GetGameConstString(GCS_GAME_TITLE), format, n);
}

// A missing file needs no question and a read-only one gets a message and stays at no; any other
// is an overwrite to confirm. All three go on to step 12, which acts on m_answer alone.
HRESULT CTWork_SaveLoadInter::StepSaveCheck(DWORD)
{
    BeginCheck();
    const UINT n = ActionSlotNumber();
    const DWORD attributes = GetLocalSaveAttributes(n);
    HRESULT hr = S_OK;
    // A folder in the way also passes as yes; StepSaveWrite is the one to refuse it.
    if (IsMissingOrFolder(attributes))
        AnswerYes();
    else if (IsReadOnly(attributes))
        hr = ShowMessage(kSaveBanned, n);
    else
        hr = Confirm(kOverwrite, n, kOverwriteQuery);
    return FAILED(hr) ? hr : SetStep(12);
}

// Stays in the current step while the question is open, then goes to yesStep or back to the input.
HRESULT CTWork_SaveLoadInter::AfterAnswer(UINT yesStep)
{
    if (IsTaskActive(m_question))
        return S_OK;
    return SetStep(m_answer != 0 ? yesStep : 17);
}

HRESULT CTWork_SaveLoadInter::StepSaveWait(DWORD)
{
    return AfterAnswer(13);
}

HRESULT CTWork_SaveLoadInter::StepSaveWrite(DWORD)
{
    const UINT n = ActionSlotNumber();
    // Asked again, because the file may have changed while the question was open.
    const DWORD attributes = GetLocalSaveAttributes(n);
    HRESULT hr = S_OK;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ShowErrorBox(kFolderInTheWay, n);
        hr = SetStep(17);
    } else if (IsReadOnly(attributes)) {
        hr = ShowMessage(kOverwriteBanned, n);
        if (SUCCEEDED(hr))
            hr = SetStep(17);
    } else {
        // Sets the next step itself: 17 when the comment was cancelled, otherwise 10 through
        // ShowPage.
        hr = WriteSlot(m_actionRow);
    }
    ReleasePressedRow();
    return hr;
}

HRESULT CTWork_SaveLoadInter::StepLoadCheck(DWORD)
{
    BeginCheck();
    const UINT n = ActionSlotNumber();
    const bool missing = IsMissingOrFolder(GetLocalSaveAttributes(n));
    // Without a file the offer is to start from the beginning, for which LoadSlot puts 0 in the
    // result.
    const HRESULT hr = Confirm(missing ? kStartOver : kLoad, n, kLoadQuery);
    return FAILED(hr) ? hr : SetStep(15);
}

HRESULT CTWork_SaveLoadInter::StepLoadWait(DWORD)
{
    return AfterAnswer(16);
}

HRESULT CTWork_SaveLoadInter::StepLoad(DWORD)
{
    const HRESULT hr = LoadSlot(m_actionRow);
    ReleasePressedRow();
    return FAILED(hr) ? hr : SetStep(5);
}

HRESULT CTWork_SaveLoadInter::StepDeleteCheck(DWORD)
{
    BeginCheck();
    const UINT n = m_actionRow + 1;
    const DWORD attributes = GetLocalSaveAttributes(n);
    HRESULT hr = S_OK;
    // With a box or message instead of the question the answer stays 0, and nothing is deleted.
    if (IsMissingOrFolder(attributes))
        ShowErrorBox(kMissing, n);
    else if (IsReadOnly(attributes))
        hr = ShowMessage(kDeleteBanned, n);
    else
        hr = Confirm(kDelete, n, kDeleteQuery);
    return FAILED(hr) ? hr : SetStep(19);
}

HRESULT CTWork_SaveLoadInter::StepDeleteWait(DWORD)
{
    if (IsTaskActive(m_question))
        return S_OK;
    if (m_answer == 0)
        return SetStep(17);
    // Runs at once instead of in a step of its own; DeleteSlot sets step 10 so that the row is
    // read again.
    return DeleteSlot();
}

// Button states are 0 without focus, 1 focused and 2 pressed. A pressed row goes back to focused
// once its action is over.
void CTWork_SaveLoadInter::ReleasePressedRow()
{
    for (UINT r = 0; r < SAVE_SCREEN_ROWS; ++r)
        if (m_buttons[r].state == 2)
            m_buttons[r].state = 1;
}

// ---- buttons and focus ----

int CTWork_SaveLoadInter::ButtonId(const CItem* item) const
{
    // The null test keeps a null sender from matching a button that has no item.
    for (int id = 0; id < static_cast<int>(SAVE_SCREEN_BUTTONS); ++id)
        if (item && m_buttons[id].item == item)
            return id;
    return -1;
}

// m_focusedId follows any button and m_focusedRow only the rows. m_lastFocusedRow keeps its value
// when the focus goes elsewhere, so that AdjustFocusTarget can lead back to it.
void CTWork_SaveLoadInter::TrackFocus(const CItem* button)
{
    if (!m_drawTask)
        return;
    const int id = ButtonId(button);
    m_focusedRow = -1;
    if (id < 0) {
        m_focusedId = -1;
        return;
    }
    if (id < static_cast<int>(SAVE_SCREEN_ROWS)) {
        m_lastFocusedRow = id;
        m_focusedRow = id;
    }
    m_focusedId = id;
}

// Puts the focus on the button remembered in m_armedId. Unless forced, it does so only with
// automatic selection on and the mouse not in use.
void CTWork_SaveLoadInter::RestoreFocus(bool force)
{
    if (!force && (!g_SystemInf.IsAutoSelectDefault() || m_mouse))
        return;
    if (m_armedId < 0)
        return;
    CItem* const item = m_buttons[m_armedId].item;
    if (!item->IsSelectable())
        return;
    item->SetFocus(false);
    TrackFocus(item);
}

// Corrects the target of a move: left or right from a page button returns to the row last focused,
// and entering the page buttons from outside lands on that of the current page. Other moves keep
// their target.
void CTWork_SaveLoadInter::AdjustFocusTarget(GsUIF::ItemNavQuery* query) const
{
    const int proposed = ButtonId(query->target);
    const int current = ButtonId(query->origin);
    const auto isPage = [](int id) { return id >= SAVE_BUTTON_FIRST_PAGE && id < SAVE_BUTTON_CLOSE; };
    const auto isRow = [](int id) { return id >= 0 && id < static_cast<int>(SAVE_SCREEN_ROWS); };
    const DWORD code = query->direction & 0xF00;
    if (isRow(proposed) && isPage(current) && (code == kNavLeft || code == kNavRight)) {
        if (m_lastFocusedRow >= 0)
            query->target = m_buttons[m_lastFocusedRow].item;
    } else if (isPage(proposed) && !isPage(current)) {
        query->target = m_buttons[SAVE_BUTTON_FIRST_PAGE + static_cast<int>(m_page)].item;
    }
}

// The first press on a row selects it; a second press on the same row, or the execute button,
// starts the save or load.
void CTWork_SaveLoadInter::OnButton(int id)
{
    // Must come before the root is hidden: losing the focus sets m_focusedId to -1 but spares an
    // m_armedId that names the same button.
    m_armedId = m_focusedId;
    m_root->Show(false);
    HRESULT hr = S_OK;
    if (id < static_cast<int>(SAVE_SCREEN_ROWS) && id != m_selectedRow) {
        m_actionRow = static_cast<UINT>(id);
        RequestSystemSound(SOUND_DECIDE);
        m_root->Show(true);
        RestoreFocus(true);
        SelectRow(id);
    } else if (id < static_cast<int>(SAVE_SCREEN_ROWS) || id == SAVE_BUTTON_EXECUTE) {
        m_actionRow = static_cast<UINT>(m_selectedRow);
        // The root stays hidden through the check, so no other button can be pressed meanwhile.
        hr = SetStep(m_save ? 11 : 14);
    } else if (id == SAVE_BUTTON_CLOSE) {
        hr = SetStep(5);
        RequestSystemSound(SOUND_CANCEL);
    } else if (id == SAVE_BUTTON_DELETE) {
        hr = RequestDelete(m_page * SAVE_SCREEN_ROWS + static_cast<UINT>(m_selectedRow));
        // Step 17 brings the root back after a refused request, for example for a slot without
        // data.
        if (FAILED(hr))
            SetStep(17);
    } else {
        RequestSystemSound(SOUND_DECIDE);
        hr = ShowPage(static_cast<UINT>(id - SAVE_BUTTON_FIRST_PAGE), false);
        // Needed here because ShowPage does nothing for the page already shown.
        m_root->Show(true);
        RestoreFocus(false);
        SelectRow(-1);
    }
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
}

void CTWork_SaveLoadInter::OnButtonNotify(int id, DWORD code)
{
    ButtonRecord& button = m_buttons[id];
    switch (code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        button.state = 1;
        // A real change of focus replaces the remembered button.
        m_armedId = -1;
        TrackFocus(button.item);
        if (!m_settingUp)
            RequestSystemSound(SOUND_CURSOR);
        break;
    case GsUIF::NT_PRESSED:
        button.state = 2;
        m_armedId = -1;
        TrackFocus(button.item);
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
        button.state = 0;
        m_focusedId = -1;
        m_focusedRow = -1;
        break;
    case GsUIF::NT_FOCUS_LOST:
        button.state = 0;
        // Kept when this very button was remembered, as happens when OnButton hides the root.
        if (m_armedId != id)
            m_armedId = -1;
        m_focusedId = -1;
        m_focusedRow = -1;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        button.state = 1;
        // Recorded first, since the question and the later focus depend on whether the mouse was
        // used.
        m_mouse = code == GsUIF::NT_CLICKED ? 1 : 0;
        // OnButton copies m_focusedId, so it has to be current by then.
        TrackFocus(button.item);
        OnButton(id);
        break;
    default:
        break;
    }
}

// Navigation queries may be redirected and notifications go to the button that sent them; one from
// an unknown sender is dropped. Everything else gets the default handling.
DWORD CTWork_SaveLoadInter::OnItemEvent(CItem* item, UINT event, void* parameter)
{
    if (event == GsUIF::EV_NAV_QUERY) {
        AdjustFocusTarget(static_cast<GsUIF::ItemNavQuery*>(parameter));
        return 0;
    }
    if (event != GsUIF::EV_NOTIFY)
        return GsUIF::DefItemProc(item, event, parameter, nullptr);
    const auto& notify = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
    if (const int id = ButtonId(notify.sender); id >= 0)
        OnButtonNotify(id, notify.code);
    return 0;
}
