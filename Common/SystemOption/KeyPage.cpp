/*
 * Runs the settings page that lists commands with their keys and lets the player add or delete a
 * key. The list mirrors the edited record's assignments: a row carries a pointer to its entry, so
 * an entry must stay in place for as long as a row refers to it. Selecting a row loads its key
 * into the key box, a key given there is checked against the assignments, and the two buttons
 * change the assignments first and the list after. A command without a key keeps a placeholder
 * entry, and so a row. Game pads are opened with the page and closed when it is destroyed.
 */
#include "Common/SystemOption/KeyPage.h"

#include <string>

#include "Common/BootDevice.h"
#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/KeyAssignName.h"
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/ListViewRows.h"
#include "Common/SystemOption/SettingControls.h"
#include "Common/SystemOption/SettingFormPage.h"
#include "Common/SystemOption/SettingWork.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"

namespace {

constexpr int kCommandColumn = 0;
constexpr int kKeyColumn = 1;
constexpr char kInstructions[] =
    "１．上記一覧から割り当て先のキー設定を選択。\n２．「キー」エディットボックスをクリックして、割り当てたいキーを直接押す。\n３．「割り当て」ボタンをクリック。";

constexpr DialogItemTemplate kItems[] = {
    {WC_LISTVIEWA, "", IDC_KEY_LIST, 4, 0, 220, 122,
     kChild | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER},
    {WC_STATICA, "説明", IDC_KEY_DESCRIPTION, 4, 124, 220, 27, kChild},
    {WC_STATICA, "キー(&K) :", IDC_KEY_BOX_LABEL, 27, 159, 62, 8, kChild | SS_RIGHT},
    {WC_EDITA, "", IDC_KEY_BOX, 92, 155, 81, 14, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTONA, "割り当て(&A)", IDC_KEY_ASSIGN, 175, 155, 49, 14, kChild | WS_TABSTOP},
    {WC_STATICA, "割り当てられているコマンド :", kStatic, 4, 173, 85, 8, kChild},
    {WC_STATICA, "xxx", IDC_KEY_ASSIGNED, 92, 171, 132, 13, kChild},
    {WC_BUTTONA, "削除(&D)", IDC_KEY_DELETE, 174, 185, 50, 14, kChild | WS_TABSTOP},
};

HWND Item(HWND page, int id)
{
    return GetDlgItem(page, id);
}

// Reads back the entry pointer that WriteRow stored as the row's item data; null when the list has
// none to give.
const KeyAssignEntry* EntryAt(HWND list, int row)
{
    LPARAM param = 0;
    return GetListViewParam(list, row, &param) ? reinterpret_cast<const KeyAssignEntry*>(param) : nullptr;
}

// Searches from -1, which means from the top; answers -1 when no row is selected.
int SelectedRow(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The key's name; one that cannot be named reads as no key.
std::string KeyText(const KeyAssignKey& key)
{
    std::string text;
    if (!FormatKeyAssignName(&text, &key)) {
        text.clear();
        GetKeyName(&text, KEY_ASSIGN_NO_KEY);
    }
    return text;
}

// The command's name heads only the first of its rows.
bool FirstOfCommand(const KeyAssignEntry* entry, HWND list, int index)
{
    // Row 0 has nothing above it, and the index test below decides that case whatever this lookup
    // gives.
    const KeyAssignEntry* const above = EntryAt(list, index - 1);
    return index == 0 || above == nullptr || above->command != entry->command;
}

// Inserts (LVM_INSERTITEMA) or rewrites (LVM_SETITEMA) the row of the entry; answers the row or -1.
int WriteRow(UINT message, const KeyAssignEntry* entry, HWND list, int index)
{
    // Held in a local string so that the text outlives the message that passes its pointer.
    const std::string command = FirstOfCommand(entry, list, index) ? GetVirtualButtonName(entry->command) : "";
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(command.c_str());
    item.lParam = reinterpret_cast<LPARAM>(entry);
    const LRESULT written = SendMessageA(list, message, 0, reinterpret_cast<LPARAM>(&item));
    // The two messages answer differently: inserting gives the new row or -1, rewriting gives TRUE
    // or FALSE, which becomes the given index or -1.
    const int row = message == LVM_INSERTITEMA ? static_cast<int>(written) : written != FALSE ? index : -1;
    if (row < 0 || !SetListViewCellText(list, row, kKeyColumn, KeyText(entry->key)))
        return -1;
    return row;
}

// The state for no selected row: instructions in place of a command's description, and nothing to
// type into or press.
void ShowInstructions(HWND page)
{
    SetDlgItemTextA(page, IDC_KEY_DESCRIPTION, kInstructions);
    for (const int control : {IDC_KEY_BOX, IDC_KEY_BOX_LABEL, IDC_KEY_ASSIGN, IDC_KEY_DELETE})
        EnableWindow(Item(page, control), FALSE);
}

// The pads of the input layer, made from the sheet's own DirectInput
// holder when the game's input does not exist yet.
bool OpenGamePads(HWND sheet, SettingKeyPage* keys)
{
    keys->input = &g_DI;
    // Without a game DirectInput interface the page starts its own and fills the global pad slots
    // from it, since the loop further down reads its devices from those slots in both cases.
    if (g_DI.GetInterface() == nullptr) {
        const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(sheet, GWLP_HINSTANCE));
        const HRESULT hr = keys->ownInput.Init(instance);
        if (FAILED(hr)) {
            ReportErrorHResult(SRC_LOC, hr);
            return false;
        }
        // Set only after Init succeeded; it tells CloseGamePads that the holder and the global
        // slots are this page's to release.
        keys->ownInputUsed = true;
        keys->input = &keys->ownInput;
        for (UINT i = 0; i < keys->ownInput.GetCount() && i < GAME_PAD_SLOT_COUNT; ++i)
            g_JoySticks[i].Setup(keys->ownInput.GetJoyStick(i), sheet, false);
    }
    // The page makes its own pad object for a slot's device, found again by its instance GUID. An
    // empty slot is skipped, and a failing device is reported without stopping the others.
    for (UINT slot = 0; slot < GAME_PAD_SLOT_COUNT; ++slot) {
        IDirectInputDevice8A* const device = g_JoySticks[slot].GetDevice();
        if (device == nullptr)
            continue;
        DIDEVICEINSTANCEA instance{};
        // DirectInput requires the size to be filled in before GetDeviceInfo.
        instance.dwSize = DIDEVICEINSTANCEA_SIZE;
        if (FAILED(device->GetDeviceInfo(&instance))) {
            ReportError(SRC_LOC);
            continue;
        }
        if (!keys->pads[slot].Create(keys->input->GetInterface(), instance.guidInstance, sheet))
            ReportError(SRC_LOC);
    }
    return true;
}

// The pads go before the input they were created from. The global slots are released only if this
// page set them up; otherwise they belong to the game and stay as they are.
void CloseGamePads(SettingKeyPage* keys)
{
    for (CJoyStick& pad : keys->pads)
        pad.Release();
    if (keys->ownInputUsed) {
        for (CJoyStick& slot : g_JoySticks)
            slot.Release();
        keys->ownInput.Release();
        keys->ownInputUsed = false;
    }
    keys->input = nullptr;
}

// The pads must be open before the key box is attached, because the box is given them to poll. The
// columns must exist before the rows are filled, since the key text goes into the second one. A
// failure on the way ends the setup there.
void KeyPageInit(HWND page, CSettingWork* work)
{
    SettingKeyPage& keys = work->keyPage;
    const HWND sheet = GetParent(page);
    if (g_GamePadsInUse && !OpenGamePads(sheet, &keys))
        return;
    // A mask of 0 gives no modifier bits; null pads leave the box to the keyboard.
    if (!keys.keyBox.Attach(Item(page, IDC_KEY_BOX), 0, g_GamePadsInUse ? keys.pads : nullptr)) {
        ReportError(SRC_LOC);
        return;
    }
    const HWND list = Item(page, IDC_KEY_LIST);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddListViewColumn(list, kCommandColumn, "コマンド", LVCFMT_LEFT, 150);
    AddListViewColumn(list, kKeyColumn, "キー", LVCFMT_LEFT, 200);
    if (!KeyPageFillList(list, work)) {
        ReportError(SRC_LOC);
        return;
    }
    ShowInstructions(page);
    SetDlgItemTextA(page, IDC_KEY_ASSIGNED, GetVirtualButtonName(INPUT_ACTION_NONE));
}

// Adds the key to the selected row's command, then updates the list. A placeholder's row is
// rewritten in place, while a command that already has a key gets a further row.
void KeyPageAssign(HWND page, CKeyAssignInfo* assignments, const KeyAssignKey& key)
{
    const HWND list = Item(page, IDC_KEY_LIST);
    const int row = SelectedRow(list);
    const KeyAssignEntry* const selected = EntryAt(list, row);
    if (selected == nullptr) {
        ReportError(SRC_LOC);
        return;
    }
    // Copied out now, because the selected entry may be the placeholder that is removed below.
    const DWORD command = selected->command;
    const bool placeholder = selected->key.code == KEY_ASSIGN_NO_KEY;
    // The new key goes in first, so a refused one leaves the command as it was.
    const KeyAssignEntry* const added = assignments->Add(command, &key);
    if (added == nullptr) {
        ReportError(SRC_LOC);
        return;
    }
    // The placeholder goes only after the real key is in, so the command is never left without an
    // entry.
    if (placeholder && !assignments->RemovePlaceholder(command))
        ReportError(SRC_LOC);
    // The index among the assignments serves as the row number, so the list has to keep the
    // assignments' order. It is taken after the placeholder is gone, which would otherwise be
    // counted.
    const int position = assignments->FindIndex(*added);
    if (position < 0) {
        ReportError(SRC_LOC);
        return;
    }
    if (!(placeholder ? KeyPageSetRow(added, list, row) : KeyPageInsertRow(added, list, position)))
        ReportError(SRC_LOC);
    // The key now belongs to a command, so it cannot be assigned again but can be deleted.
    EnableWindow(Item(page, IDC_KEY_ASSIGN), FALSE);
    EnableWindow(Item(page, IDC_KEY_DELETE), TRUE);
    KeyPageShowAssigned(page, added->key, *assignments);
}

// Removes the selected key and either drops its row or, when it was the command's last key, turns
// the row into a placeholder. Afterwards a row is selected again and the controls follow it.
void KeyPageDelete(HWND page, CKeyAssignInfo* assignments)
{
    const HWND list = Item(page, IDC_KEY_LIST);
    int row = SelectedRow(list);
    const KeyAssignEntry* const selected = EntryAt(list, row);
    if (selected == nullptr) {
        ReportError(SRC_LOC);
        return;
    }
    const DWORD command = selected->command;
    // A copy, since the selected entry is the one being removed.
    const KeyAssignKey key = selected->key;
    if (!assignments->RemoveKey(&key))
        ReportError(SRC_LOC);
    if (const KeyAssignEntry* const first = assignments->FindFirst(command)) {
        SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
        // Deleting the last row leaves the index one past the end: with 5 rows left, row 5 becomes
        // row 4.
        if (row >= GetListViewRowCount(list))
            row = GetListViewRowCount(list) - 1;
        // If the heading row was deleted, the command's next key moves up into its place with an
        // empty command cell and is rewritten to show the name. With keys in rows 3 and 4,
        // deleting row 3 needs this; deleting row 4 does not.
        if (EntryAt(list, row) == first && !KeyPageSetRow(first, list, row))
            ReportError(SRC_LOC);
    } else {
        // The command's last key is gone, so a placeholder takes over the same row and the command
        // can still be selected and given a key.
        const KeyAssignKey none{KEY_ASSIGN_NO_KEY, 0, 0, 0};
        const KeyAssignEntry* const placeholder = assignments->Add(command, &none);
        if (placeholder == nullptr || !KeyPageSetRow(placeholder, list, row))
            ReportError(SRC_LOC);
    }
    LVITEMA state{};
    state.state = LVIS_SELECTED;
    state.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    // Called directly because a row rewritten in place is still selected, and setting the same
    // state again brings no LVN_ITEMCHANGED.
    KeyPageSelectRow(page, row, *assignments);
}

void KeyPageOnCommand(HWND page, CSettingWork* work, WPARAM wParam)
{
    CKeyAssignInfo& assignments = work->record.keyAssign;
    switch (LOWORD(wParam)) {
    case IDC_KEY_BOX:
        if (HIWORD(wParam) == EN_UPDATE) {
            EnableWindow(Item(page, IDC_KEY_ASSIGN), GetWindowTextLengthA(Item(page, IDC_KEY_BOX)) > 0);
            // Runs after the text test above, so its own check of the key has the last word on the
            // assign button.
            KeyPageShowAssigned(page, work->keyPage.keyBox.Key(), assignments);
        }
        break;
    case IDC_KEY_ASSIGN:
        if (HIWORD(wParam) == BN_CLICKED)
            KeyPageAssign(page, &assignments, work->keyPage.keyBox.Key());
        break;
    case IDC_KEY_DELETE:
        if (HIWORD(wParam) == BN_CLICKED)
            KeyPageDelete(page, &assignments);
        break;
    default:
        break;
    }
}

void KeyPageOnNotify(HWND page, CSettingWork* work, const NMHDR& header)
{
    if (header.idFrom != IDC_KEY_LIST)
        return;
    if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // The notification also comes for the row losing the selection; only the row gaining it is
        // shown.
        if ((change.uNewState & LVIS_SELECTED) != 0)
            KeyPageSelectRow(page, change.iItem, work->record.keyAssign);
    } else if (header.code == NM_CLICK && reinterpret_cast<const NMITEMACTIVATE&>(header).iItem < 0) {
        // The click hit no row, so the page goes back to the instructions.
        KeyPageSelectRow(page, -1, work->record.keyAssign);
    }
}

}  // namespace

const DialogTemplate KeyPageTemplate = SettingPageTemplate(kItems);

const ToolTipRow KeyPageToolTips[] = {
    {IDC_KEY_LIST, 0, "キー操作設定の一覧です。"},
    {IDC_KEY_BOX, 0, "一覧で選択したコマンドに割り当てるキーをここに入力してください。\n直接割り当てたいキーを押すことで入力されます。"},
    {IDC_KEY_ASSIGN, 0, "指定されたキーを割り当てます。"},
    {IDC_KEY_ASSIGNED, 0, "指定されたキーに割り当てられているコマンドの名前です。"},
    {IDC_KEY_DELETE, 0, "一覧で選択したキー設定を削除します。"},
    {0, 0, nullptr},
};

bool KeyPageFillList(HWND list, CSettingWork* work)
{
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    CKeyAssignInfo& assignments = work->record.keyAssign;
    int index = 0;
    // FindNext takes no argument and continues the search FindFirst began, so nothing in the loop
    // may start another search on these assignments.
    for (const KeyAssignEntry* entry = assignments.FindFirst(KEY_ASSIGN_NO_COMMAND); entry != nullptr;
         entry = assignments.FindNext(), ++index)
        if (!KeyPageInsertRow(entry, list, index))
            return ReportError(SRC_LOC, false);
    return true;
}

// Inserts the row and keeps the command's name on the first of its rows only. If a command's first
// key is in row 5 and a new one goes in at 5, the new row takes the name and the old one, now row
// 6, has its command cell blanked.
bool KeyPageInsertRow(const KeyAssignEntry* entry, HWND list, int index)
{
    const int row = WriteRow(LVM_INSERTITEMA, entry, list, index);
    if (row < 0)
        return ReportError(SRC_LOC, false);
    const KeyAssignEntry* const below = EntryAt(list, row + 1);
    if (below != nullptr && below->command == entry->command && !SetListViewCellText(list, row + 1, kCommandColumn, ""))
        return ReportError(SRC_LOC, false);
    return true;
}

bool KeyPageSetRow(const KeyAssignEntry* entry, HWND list, int index)
{
    if (WriteRow(LVM_SETITEMA, entry, list, index) < 0)
        return ReportError(SRC_LOC, false);
    return true;
}

// Shows which command holds the key and allows assigning only a real key that no command holds. A
// key in use shows its command and disables the button; no key at all shows the name for no action
// and disables it too.
void KeyPageShowAssigned(HWND page, const KeyAssignKey& key, const CKeyAssignInfo& assignments)
{
    const DWORD command = key.code == KEY_ASSIGN_NO_KEY ? INPUT_ACTION_NONE : assignments.FindCommand(key);
    SetDlgItemTextA(page, IDC_KEY_ASSIGNED, GetVirtualButtonName(command));
    EnableWindow(Item(page, IDC_KEY_ASSIGN), command == INPUT_ACTION_NONE && key.code != KEY_ASSIGN_NO_KEY);
}

void KeyPageSelectRow(HWND page, int row, const CKeyAssignInfo& assignments)
{
    const HWND list = Item(page, IDC_KEY_LIST);
    if (row >= GetListViewRowCount(list))
        ReportError(SRC_LOC);
    // Row -1 passes the range test and counts on EntryAt answering null, which leads to the
    // instructions.
    const KeyAssignEntry* const entry = row < GetListViewRowCount(list) ? EntryAt(list, row) : nullptr;
    if (entry == nullptr) {
        ShowInstructions(page);
        return;
    }
    SendDlgItemMessageA(page, IDC_KEY_BOX, KEY_EDIT_SET_KEY, 0, reinterpret_cast<LPARAM>(&entry->key));
    // The selected row's key is either taken or no key, so the assign button stays disabled until
    // a different key is given.
    KeyPageShowAssigned(page, entry->key, assignments);
    SetDlgItemTextA(page, IDC_KEY_DESCRIPTION, GetVirtualButtonDescription(entry->command));
    // A placeholder has no key to delete.
    EnableWindow(Item(page, IDC_KEY_DELETE), entry->key.code != KEY_ASSIGN_NO_KEY);
    EnableWindow(Item(page, IDC_KEY_BOX), TRUE);
    EnableWindow(Item(page, IDC_KEY_BOX_LABEL), TRUE);
}

INT_PTR KeyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_INITDIALOG needs the work as well, so it must already be reachable from the page by then.
    CSettingWork* const work = SettingWorkOf(page);
    if (work == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        KeyPageInit(page, work);
        return TRUE;
    case WM_COMMAND:
        KeyPageOnCommand(page, work, wParam);
        return TRUE;
    case WM_NOTIFY:
        if (lParam != 0)
            KeyPageOnNotify(page, work, *reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
    case WM_DESTROY:
        // The key box polls the pads on a timer while it has the focus, so it is detached before
        // they are released.
        work->keyPage.keyBox.Detach();
        CloseGamePads(&work->keyPage);
        return TRUE;
    default:
        return FALSE;
    }
}
