/*
 * Builds the adventure's popup menu from constant tables and turns tray input and popup results
 * into the next state of the adventure task. PollSystemMenu is the way in while a command waits:
 * it asks the tray for a code, then starts a state sequence or opens the menu, and keeps the
 * caller's handler in m_menuAfter for the return. Child tasks answer through OnChildRequest, which
 * toggles the auto and skip flags for the tray and passes a closed popup's command id to
 * MenuCommandState by way of m_result. While a sequence or the menu runs, the scenario is paused
 * and the tray disabled.
 */
#include "Game/AdvPart/AdvSystemMenu.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Menu/PopupMenu.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/PngUtility.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/Dest.h"
#include "Common/WindowControl/SystemTray.h"
#include "Common/main.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr char kMenuPicture[] = "MenuItemAdv.png";
// A row of the picture holds three cells side by side, 111 wide: disabled, normal, and one shared
// by selected and pressed. The tables below give the position of the first.
constexpr LONG kCellWidth = 111;
constexpr LONG kCellHeight = 16;
// Where an item's picture sits in its row.
constexpr GsMenu::MenuPoint kLabelOffset{17, 2};
// Needed where a table is walked by pointer, as the submenu rows are; kMenuRows is walked as an
// array and goes without it.
constexpr int kTableEnd = -1;
// The auto-save rows' cell is set from the table below when the menu is built.
constexpr LONG kAutoSaveCellY = 1;

// Row i has the command id ADV_MENU_AUTO_SAVE_FIRST + i. BuildAdventureMenu relies on that when it
// fills row i from auto-save i and deletes the rows left over.
constexpr AdventureMenuRow kAutoSaveRows[] = {
    {ADV_MENU_AUTO_SAVE_FIRST, 0, kAutoSaveCellY, kCellWidth, kCellHeight, false, nullptr},
    {ADV_MENU_AUTO_SAVE_FIRST + 1, 0, kAutoSaveCellY, kCellWidth, kCellHeight, false, nullptr},
    {ADV_MENU_AUTO_SAVE_LAST, 0, kAutoSaveCellY, kCellWidth, kCellHeight, false, nullptr},
    {kTableEnd, 0, 0, 0, 0, false, nullptr},
};

constexpr AdventureMenuRow kSeparator{0, 0, 0, 0, 0, false, nullptr};

// The auto-save row has to stay at index 3, where BuildAdventureMenu looks for it; separators
// count as items, so save, load and one separator come before it. The y values follow the picture
// and not the order on screen: hiding the windows (192) stands above the back log (176).
constexpr AdventureMenuRow kMenuRows[] = {
    {ADV_MENU_SAVE, 0, 16, kCellWidth, kCellHeight, false, nullptr},
    {ADV_MENU_LOAD, 0, 32, kCellWidth, kCellHeight, false, nullptr},
    kSeparator,
    {0, 0, 48, kCellWidth, kCellHeight, false, kAutoSaveRows},
    kSeparator,
    {ADV_MENU_BGM, 0, 64, kCellWidth, kCellHeight, true, nullptr},
    {ADV_MENU_SE, 0, 80, kCellWidth, kCellHeight, true, nullptr},
    {ADV_MENU_VOICE, 0, 96, kCellWidth, kCellHeight, true, nullptr},
    {ADV_MENU_SYSTEM_SE, 0, 112, kCellWidth, kCellHeight, true, nullptr},
    kSeparator,
    {ADV_MENU_CONFIG, 0, 128, kCellWidth, kCellHeight, false, nullptr},
    kSeparator,
    {ADV_MENU_TITLE, 0, 144, kCellWidth, kCellHeight, false, nullptr},
    {ADV_MENU_SCREEN_MODE, 0, 160, kCellWidth, kCellHeight, false, nullptr},
    {ADV_MENU_HIDE_WINDOWS, 0, 192, kCellWidth, kCellHeight, false, nullptr},
    kSeparator,
    {ADV_MENU_BACK_LOG, 0, 176, kCellWidth, kCellHeight, false, nullptr},
};

// The auto-save rows' cells by situation and rank (1 the newest of its situation).
constexpr GsMenu::MenuPoint kAutoSaveCells[][3] = {
    {{0, 208}, {0, 0}, {0, 0}},
    {{0, 224}, {0, 240}, {0, 256}},
    {{0, 272}, {0, 288}, {0, 304}},
};

// The normal, selected, pressed and disabled pictures of a cell.
void SetCells(GsMenu::MenuPiece* label, const LONG x, const LONG y)
{
    // For the save row at (0, 16), normal is at (111, 16), selected and pressed at (222, 16) and
    // disabled at (0, 16).
    label->source[GsMenu::MENU_STATE_NORMAL] = {x + kCellWidth, y};
    label->source[GsMenu::MENU_STATE_SELECTED] = {x + 2 * kCellWidth, y};
    label->source[GsMenu::MENU_STATE_PRESSED] = {x + 2 * kCellWidth, y};
    label->source[GsMenu::MENU_STATE_DISABLED] = {x, y};
}

// Ranks count from 1, hence the minus 1: situation 1 with rank 2 gives {0, 240}. Values outside
// the table give {0, 0}, the same cell as the unused ranks of situation 0, instead of reading past
// the array.
GsMenu::MenuPoint AutoSaveCell(const AutoSaveEntry& entry)
{
    // The rank and situation come from the save files.
    if (entry.situation >= std::size(kAutoSaveCells) || entry.sequence < 1 || entry.sequence > 3)
        return {0, 0};
    return kAutoSaveCells[entry.situation][entry.sequence - 1];
}

constexpr DWORD kMenuDrPrio = 0xfe000006;
constexpr WORD kMenuItemId = 100;

// Tray codes: the second of a pair comes from the tray's secondary input.
constexpr DWORD kFirstPairedCode = TRAY_SAVE_KEY;
// The parity test in PollSystemMenu needs the codes of this range to stay consecutive, with the
// key code of a pair before its mouse code.
constexpr DWORD kLastPairedCode = TRAY_SETTINGS_MOUSE;

constexpr int kDecideSound = 1;
constexpr int kVoiceAnyChannel = 0;

// The tray's buttons: the toggles are the adventure's, the sequences follow from the poll.
int OnTrayRequest(AdvPart::CTWork_Adventure& work, SystemTrayRequest& request)
{
    switch (request.code) {
    case TRAY_AUTO:
        // The countdown follows the flag: it is set to 0 when auto mode goes off and started by
        // StartAutoWait when it goes on.
        if (AutoModeFlag) {
            AutoModeFlag = 0;
            SystemTraySetAutoWait(work.TrayTask(), 0);
        } else {
            AutoModeFlag = 1;
            if (const HRESULT hr = work.StartAutoWait(); FAILED(hr)) {
                ReportErrorHResult(SRC_LOC, hr);
                return 1;
            }
        }
        // Auto and skip exclude each other: either button clears the other's flag, whichever way
        // it toggled its own.
        SkipModeFlag = 0;
        break;
    case TRAY_SKIP:
        SkipModeFlag = SkipModeFlag ? 0 : 1;
        AutoModeFlag = 0;
        break;
    // The cursor leaves the tray for the choices. The target goes back in request.item, and
    // returning here skips the decide sound.
    case TRAY_NAVIGATION:
        if (request.input != 0 && IsTaskActive(work.Effects().choice))
            request.item = DestFindUsableChoice(work.Effects().choice, true);
        return 0;
    case TRAY_HIDE_WINDOW:
    case TRAY_PIN:
    case TRAY_SAVE_KEY:
    case TRAY_SAVE_MOUSE:
    case TRAY_LOAD_KEY:
    case TRAY_LOAD_MOUSE:
    case TRAY_HISTORY_KEY:
    case TRAY_HISTORY_MOUSE:
    case TRAY_SETTINGS_KEY:
    case TRAY_SETTINGS_MOUSE:
        break;
    default:
        return 0;
    }
    RequestSystemSound(kDecideSound);
    return 0;
}

// The first state of the sequence a tray code starts, or null.
TaskFunction SequenceOf(const DWORD code)
{
    // Key and mouse codes share a first state; what tells them apart later is m_secondaryInput,
    // which PollSystemMenu sets before it asks here. Null sends the code on to that method's own
    // switch.
    switch (code) {
    case TRAY_HIDE_WINDOW:
        return AdvPart::HideWindowsState;
    case TRAY_SAVE_KEY:
    case TRAY_SAVE_MOUSE:
        return AdvPart::PrepareSaveState;
    case TRAY_LOAD_KEY:
    case TRAY_LOAD_MOUSE:
        return AdvPart::PrepareLoadState;
    case TRAY_HISTORY_KEY:
    case TRAY_HISTORY_MOUSE:
        return AdvPart::PrepareBackLogState;
    case TRAY_SETTINGS_KEY:
    case TRAY_SETTINGS_MOUSE:
        return AdvPart::PrepareConfigState;
    default:
        return nullptr;
    }
}

}  // namespace

HRESULT LoadAdventureMenuTexture(CVTexture** const texture, CSTexture* const picture)
{
    if (!texture || !picture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (*texture)
        g_Graphics.ReleaseTexture(*texture);
    *texture = nullptr;
    picture->Release();
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, "wnd.arc", kMenuPicture, nullptr);
    if (SUCCEEDED(hr))
        hr = LoadPngToTexture(picture, nullptr, content.GetHandle(), kMenuPicture, kFormatDefault, true, nullptr,
                              nullptr);
    // Closed before the result is checked, so that a failed decode gives the file back as well.
    content.Close();
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error : %s", kMenuPicture);
    // The texture is created at the picture's edge length, then tied to the picture, and updated
    // last, because the update needs its source in place.
    hr = g_Graphics.CreateTexture(texture, picture->GetEdge(), 1, kFormatDefault, false, kMenuPicture);
    if (SUCCEEDED(hr))
        hr = (*texture)->SetSourceTexture(picture);
    if (SUCCEEDED(hr))
        hr = (*texture)->Update(true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT AddAdventureMenuItem(GsMenu::CMenu* const menu, const AdventureMenuRow* const row, CVTexture* const texture)
{
    if (!menu || !row)
        return ReportError(SRC_LOC, E_INVALIDARG);
    GsMenu::MenuItemInfo item{};
    // The submenu test matters: the auto-save row has id 0 too and must not turn into a separator.
    if (row->id == 0 && !row->submenu) {
        item.flags = GsMenu::MENU_SEPARATOR;
    } else {
        item.code = static_cast<DWORD>(row->id);
        if (row->checkable)
            item.flags |= GsMenu::MENU_CHECKABLE;
        // The last auto-save row starts disabled; BuildAdventureMenu enables it when a third
        // auto-save exists and deletes it otherwise.
        if (item.code == ADV_MENU_AUTO_SAVE_LAST)
            item.flags |= GsMenu::MENU_DISABLED;
        item.label.texture = texture;
        SetCells(&item.label, row->x, row->y);
        item.label.size = {row->width, row->height};
        item.label.offset = kLabelOffset;
    }
    HRESULT hr = menu->InsertItem(menu->Count(), &item);
    GsMenu::CMenu* submenu = nullptr;
    // The item was just appended, so it sits at Count() - 1, and the submenu is attached there.
    if (SUCCEEDED(hr) && row->submenu)
        hr = menu->CreateSubMenu(menu->Count() - 1, &submenu);
    // Recurses into the submenu's rows with the same texture. A null table or the first failure
    // ends the loop.
    for (const AdventureMenuRow* sub = row->submenu; SUCCEEDED(hr) && sub && sub->id != kTableEnd; ++sub)
        hr = AddAdventureMenuItem(submenu, sub, texture);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT BuildAdventureMenu(GsMenu::CMenu* const menu, CVTexture* const texture)
{
    if (!menu)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The menu is a member that is used again at each opening; without the clear the rows would
    // pile up and index 3 would no longer fit.
    menu->Clear();
    HRESULT hr = S_OK;
    for (const AdventureMenuRow& row : kMenuRows)
        if (FAILED(hr = AddAdventureMenuItem(menu, &row, texture)))
            return ReportErrorHResult(SRC_LOC, hr);
    const std::pair<DWORD, bool> checks[] = {{ADV_MENU_BGM, g_SystemInf.IsBgmEnabled()},
                                             {ADV_MENU_SE, g_SystemInf.IsSeEnabled()},
                                             {ADV_MENU_VOICE, g_SystemInf.IsVoiceEnabled()},
                                             {ADV_MENU_SYSTEM_SE, g_SystemInf.IsSystemSeEnabled()}};
    for (const auto& [code, on] : checks)
        if (FAILED(hr = menu->CheckItem(code, on)))
            return ReportErrorHResult(SRC_LOC, hr);
    if (FAILED(hr = menu->EnableItem(ADV_MENU_SCREEN_MODE, !g_ForcedFullScreen)))
        return ReportErrorHResult(SRC_LOC, hr);

    GsMenu::MenuItemInfo entry{};
    if (FAILED(hr = menu->GetItem(ADV_MENU_AUTO_SAVE_INDEX, &entry)))
        return ReportErrorHResult(SRC_LOC, hr);
    GsMenu::CMenu* const submenu = entry.submenu;
    // A missing submenu is reported but not treated as a failure, so the rest of the menu can
    // still be opened.
    if (!submenu) {
        ReportError(SRC_LOC);
        return S_OK;
    }
    // Bounded by both sides: five auto-saves fill three rows, one auto-save fills one.
    const UINT count = std::min<UINT>(GetAutoSaveCount(), submenu->Count());
    for (UINT i = 0; i < count; ++i) {
        AutoSaveEntry save{};
        GsMenu::MenuItemInfo item{};
        hr = GetAutoSaveEntry(i, &save);
        // Enabled before it is read, so that the info which SetItem writes back was taken after
        // the change. Apart from the label's cells the item goes back as it was read.
        if (SUCCEEDED(hr))
            hr = submenu->EnableItemAt(i, true);
        if (SUCCEEDED(hr))
            hr = submenu->GetItem(i, &item);
        if (SUCCEEDED(hr)) {
            const GsMenu::MenuPoint cell = AutoSaveCell(save);
            SetCells(&item.label, cell.x, cell.y);
            hr = submenu->SetItem(i, &item);
        }
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // Deletes at the same index until the surplus is gone: with one auto-save, index 1 is deleted
    // twice. Without auto-saves the submenu ends up empty.
    while (submenu->Count() > count)
        if (FAILED(hr = submenu->DeleteItem(count)))
            return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

LPCSTR GetFullWidthDigit(const UINT n)
{
    static constexpr const char* kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    // Points to static strings, so the caller has nothing to free.
    return kDigits[std::min<UINT>(n, std::size(kDigits) - 1)];
}

namespace AdvPart {

// Returns true when the command has to go on waiting, be it for a menu, a sequence or the auto
// countdown, and false when it may go on. On a failed poll it also returns true, with the error in
// the result.
bool CTWork_Adventure::PollSystemMenu(HRESULT* const result, CTWork_Scenario* const scenario, const bool choiceWait,
                                      const ScriptCommandHandler menuAfter, const ScriptCommandHandler menuAfter2)
{
    if (!result || !scenario) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return true;
    }
    if (menuAfter2) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "fnMenuAfter2 を使用する項目はまだ実装してません");
        *result = E_INVALIDARG;
        return true;
    }
    // Taken before the poll, so the code is judged by the visibility the tray had when the poll
    // began.
    const bool visible = SystemTrayIsVisible(m_trayTask);
    DWORD code = TRAY_NOTHING;
    if (const HRESULT hr = SystemTrayPoll(m_trayTask, &code, choiceWait); FAILED(hr)) {
        *result = ReportErrorHResult(SRC_LOC, hr);
        return true;
    }
    *result = S_OK;
    if (code == TRAY_TAKEN)
        return true;
    const bool autoWaiting =
        AutoModeFlag != 0 && (SystemTrayIsAutoWaiting(m_trayTask) || IsVoicePlaying(kVoiceAnyChannel));
    // A code from a hidden tray counts as no input and falls through to the auto-wait answer at
    // the end.
    if (!visible || code == 7)
        code = TRAY_NOTHING;
    if (code == 2 || code == 3 || code == TRAY_PIN || code >= TRAY_AUTO_TICK)
        return true;
    // The range is tested first, so the unsigned subtraction cannot wrap. An offset of 3 is odd
    // and means secondary input, an offset of 2 does not.
    m_secondaryInput = code >= kFirstPairedCode && code <= kLastPairedCode && (code - kFirstPairedCode) % 2 == 1;

    if (const TaskFunction sequence = SequenceOf(code)) {
        m_menuAfter = menuAfter;
        m_menuAfterParam = 0;
        // The first state is installed as the move function, not called here, so the handler and
        // its parameter are stored before it runs.
        m_task->SetMoveFunc(sequence, nullptr);
        SetScenarioPaused(true);
        SystemTraySetEnabled(m_trayTask, false);
        CancelAutoModes();
        return true;
    }
    switch (code) {
    // OnTrayRequest handles the flags for these two, which leaves nothing to do but wait.
    case TRAY_AUTO:
    case TRAY_SKIP:
        return true;
    case TRAY_MENU:
    case TRAY_RIGHT_RELEASED:
        if (const HRESULT hr = OpenAdventureMenu(!m_secondaryInput, menuAfter, 0); FAILED(hr))
            *result = ReportErrorHResult(SRC_LOC, hr);
        else
            CancelAutoModes();
        return true;
    default:
        // The command keeps waiting while the auto countdown runs or a voice plays.
        return autoWaiting && !IsTextFastForward();
    }
}

HRESULT CTWork_Adventure::OpenAdventureMenu(const bool cursorToFirst, const ScriptCommandHandler menuAfter,
                                            const int parameter)
{
    m_menuAfter = menuAfter;
    m_menuAfterParam = parameter;
    // Rebuilt at each opening, so that check marks and auto-saves match the current settings and
    // files.
    HRESULT hr = BuildAdventureMenu(&m_menu, m_menuTexture);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    POINT anchor{};
    GetShortcutMenuPosition(&anchor);
    const GsMenu::PopupMenuDesc desc{anchor.x, anchor.y, &g_UIControl, nullptr, kMenuItemId, 0, kMenuDrPrio,
                                     static_cast<BYTE>(cursorToFirst), 0, 0, &m_menu};
    if (FAILED(hr = TMakePopupMenu(&m_popupTask, m_task, &desc)))
        return ReportErrorHResult(SRC_LOC, hr);
    // Paused after the popup exists: a failure above leaves the scenario running and the tray
    // usable.
    SetScenarioPaused(true);
    SystemTraySetEnabled(m_trayTask, false);
    return S_OK;
}

bool CTWork_Adventure::OnChildRequest(void* const request, int* const result)
{
    if (!request || !result)
        return false;
    // Requests of different types arrive through one pointer, so each must begin with the sending
    // task. A null sender is refused below, as it would match a child task that does not exist.
    CTaskInfo* const from = *static_cast<CTaskInfo* const*>(request);
    if (!from)
        return false;
    if (from == m_trayTask) {
        *result = OnTrayRequest(*this, *static_cast<SystemTrayRequest*>(request));
        return true;
    }
    if (from == m_effects.choice) {
        // The way back from the choices to the tray, the counterpart of TRAY_NAVIGATION in
        // OnTrayRequest.
        auto* const navigation = static_cast<DestNavigationRequest*>(request);
        if (navigation->direction != 0 && IsTaskActive(m_trayTask))
            navigation->item = SystemTrayFindUsableButton(m_trayTask, true);
        *result = 0;
        return true;
    }
    if (from == m_popupTask) {
        const auto* const popup = static_cast<const GsMenu::PopupMenuResult*>(request);
        // The chosen id is stored before the move function changes, because MenuCommandState reads
        // it from there. The request itself stays unanswered, hence the false.
        if (popup->kind == GsMenu::POPUP_RESULT_CLOSED) {
            m_result = static_cast<int>(popup->value);
            m_task->SetMoveFunc(MenuCommandState, nullptr);
        }
        return false;
    }
    if (from == m_strategyTask)
        OnStrategyRequest(*static_cast<const TaskRequest*>(request));
    return false;
}

}  // namespace AdvPart
