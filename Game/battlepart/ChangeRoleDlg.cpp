/*
 * Shows a modal dialog that reorders the three role slots of a side and opens an editor for a
 * character's skill. The list rows hold pointers into the dialog's own item array, which must
 * therefore stay in place while the list exists. Moving a row changes the characters' roles at
 * once; OK then writes the new order to the caller's slots, while any other way out puts the roles
 * back. Skill edits are not part of that undo.
 */
#include "Game/battlepart/ChangeRoleDlg.h"

#include "Common/main.h"
#include "Game/battlepart/DlgDrawText.h"
#include "Game/battlepart/ModifySkillDlg.h"
#include "Game/battlepart/Turnflow/FlowChar.h"
#include "Game/datachara/GodBeastInfo.h"
#include "Game/datachara/SkillInfo.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// The list is owner-drawn without LBS_HASSTRINGS, so it stores the item pointers themselves. The
// two move buttons start disabled because no row is selected yet.
constexpr DialogItemTemplate kItems[] = {
    {WC_LISTBOXA, "", IDC_ROLE_LIST, 7, 7, 300, 120, kChild | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED},
    {WC_BUTTONA, "上へ", IDC_ROLE_UP, 314, 7, 50, 14, kChild | WS_DISABLED | BS_PUSHBUTTON},
    {WC_BUTTONA, "下へ", IDC_ROLE_DOWN, 314, 25, 50, 14, kChild | WS_DISABLED | BS_PUSHBUTTON},
    {WC_BUTTONA, "OK", IDOK, 314, 95, 50, 14, kChild | BS_DEFPUSHBUTTON},
    {WC_BUTTONA, "キャンセル", IDCANCEL, 314, 113, 50, 14, kChild | BS_PUSHBUTTON},
};
constexpr DialogTemplate kTemplate{"ロール変更", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0, 0, 0, 371, 134, 9, "ＭＳ ゴシック", kItems};

// The rows belong to the dialog's array, so the list must not free them. MoveRows depends on this,
// as it deletes a row and inserts the same item again.
void DeleteNothing(const DELETEITEMSTRUCT*, void*) {}

// Gives LB_ERR, which is -1, when no row is selected; callers therefore test for a negative row.
int SelectedRow(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_ROLE_LIST, LB_GETCURSEL, 0, 0));
}

}  // namespace

std::vector<ChangeRoleLine> GetChangeRoleItemLines(const ChangeRoleItem& item)
{
    const CFlowChar* const character = item.character;
    if (item.kind != ROLE_ITEM_CHARACTER || character == nullptr)
        return {{13, "空"}};
    std::vector<ChangeRoleLine> lines;
    lines.push_back({1, DlgFormatText("%-20s マナ=%02d/%+03d HP=%06d/%06d", character->Status()->Character()->GetName(),
                                      character->GetBattleMana(), character->ManaRate(), character->GetHP(),
                                      character->GetMaxHP())});
    // The name line sits at y 1 and the three skill rows follow at 13, 25 and 37.
    for (int row = 0; row < 3; ++row) {
        // The selected slot is asked for only if the character has god beast info; otherwise the
        // row reads "(no skill)".
        const GodBeastSkillSlot* const slot = character->GetGodBeastInfo() ? character->GetSelectedSlot(row) : nullptr;
        const CSkillInfo* const skill = slot ? slot->skill : nullptr;
        lines.push_back({13 + 12 * row, skill ? DlgFormatText("%20s 回数=%02d コスト=%02d", skill->name, slot->uses,
                                                              skill->cost)
                                              : "(no skill)"});
    }
    return lines;
}

void DrawChangeRoleItem(const DRAWITEMSTRUCT* draw, LPARAM flags, void* item)
{
    PrepareDlgItem(draw, flags);
    // The text is passed as an argument to "%s", so a percent sign in a name is not taken as a
    // format.
    for (const ChangeRoleLine& line : GetChangeRoleItemLines(*static_cast<const ChangeRoleItem*>(item)))
        DlgDrawText(draw->hDC, draw->rcItem.left + 1, draw->rcItem.top + line.y, "%s", line.text.c_str());
}

CChangeRoleDlg::CChangeRoleDlg(CFlowChar* const (&slots)[3])
{
    for (int i = 0; i < 3; ++i) {
        CFlowChar* const character = slots[i];
        // Position and role both start at i + 1, so they run from 1 to 3. A character without
        // status is shown as empty, but its pointer is kept and WriteSlots still returns it.
        m_items[i] = {character && character->Status() ? ROLE_ITEM_CHARACTER : ROLE_ITEM_EMPTY, i + 1, i + 1,
                      character};
    }
}

// Roles are only ever swapped in pairs, so they remain a permutation of 1 to 3 and each slot is
// written once; role 3 goes to slots[2].
void CChangeRoleDlg::WriteSlots(CFlowChar* (&slots)[3]) const
{
    for (const ChangeRoleItem& item : m_items)
        slots[item.role - 1] = item.character;
}

// Needed because MoveRows changes the characters immediately. One that started at position 1 and
// was moved to role 2 gets role 1 again.
void CChangeRoleDlg::RestoreRoles()
{
    for (ChangeRoleItem& item : m_items) {
        item.role = item.position;
        if (item.character)
            item.character->ChangeRole(item.position);
    }
}

void CChangeRoleDlg::InitControls(HWND dialog)
{
    const HWND list = GetDlgItem(dialog, IDC_ROLE_LIST);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Font()), FALSE);
    // The list measured its items before the dialog object was known.
    SendMessageA(list, LB_SETITEMHEIGHT, 0, ItemHeight());
    m_list.Attach(list, DeleteNothing, DrawChangeRoleItem, 0);
    for (ChangeRoleItem& item : m_items)
        m_list.AddItem(&item);
}

INT_PTR CChangeRoleDlg::OnCommand(HWND dialog, HWND, int id, UINT code)
{
    const int row = SelectedRow(dialog);
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, IDC_ROLE_LIST, LB_GETCOUNT, 0, 0));
    switch (id) {
    case IDC_ROLE_DOWN:
        // MoveRows takes the upper row of the pair and the row to select afterwards. From row 1,
        // down swaps rows 1 and 2 and selects 2; up swaps rows 0 and 1 and selects 0.
        if (row >= 0 && row + 1 < count)
            MoveRows(dialog, row, row + 1);
        return TRUE;
    case IDC_ROLE_UP:
        if (row > 0 && row < count)
            MoveRows(dialog, row - 1, row - 1);
        return TRUE;
    case IDC_ROLE_LIST:
        if (code == LBN_SELCHANGE && count >= 2)
            UpdateButtons(dialog);
        else if (code == LBN_DBLCLK)
            OpenSkillEditor(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CChangeRoleDlg::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawDlgListItem(m_list, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(ItemHeight());
        return TRUE;
    case WM_DELETEITEM:
        m_list.DeleteItem(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

void CChangeRoleDlg::MoveRows(HWND dialog, int upper, int selectedAfter)
{
    const HWND list = m_list.Window();
    // Both pointers are fetched before the list changes, since the row numbers shift with the
    // deletion.
    auto* const top = reinterpret_cast<ChangeRoleItem*>(SendMessageA(list, LB_GETITEMDATA, upper, 0));
    auto* const bottom = reinterpret_cast<ChangeRoleItem*>(SendMessageA(list, LB_GETITEMDATA, upper + 1, 0));
    std::swap(top->role, bottom->role);
    for (ChangeRoleItem* const item : {top, bottom})
        if (item->character)
            item->character->ChangeRole(item->role);
    // Moves the upper row down by one: from A, B, C with upper 0, deleting leaves B, C and
    // inserting at 1 gives B, A, C. Row order and role order stay in step.
    SendMessageA(list, LB_DELETESTRING, upper, 0);
    m_list.InsertItem(upper + 1, top);
    SendMessageA(list, LB_SETCURSEL, selectedAfter, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons have to be updated by hand.
    UpdateButtons(dialog);
}

void CChangeRoleDlg::UpdateButtons(HWND dialog) const
{
    const int row = SelectedRow(dialog);
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, IDC_ROLE_LIST, LB_GETCOUNT, 0, 0));
    // With three rows, row 0 enables only down, row 2 only up, and no selection disables both.
    EnableWindow(GetDlgItem(dialog, IDC_ROLE_DOWN), row >= 0 && row + 1 < count);
    EnableWindow(GetDlgItem(dialog, IDC_ROLE_UP), row > 0);
}

void CChangeRoleDlg::OpenSkillEditor(HWND dialog) const
{
    const int row = SelectedRow(dialog);
    if (row < 0)
        return;
    const LRESULT data = SendMessageA(m_list.Window(), LB_GETITEMDATA, row, 0);
    const auto* const item = data == LB_ERR ? nullptr : reinterpret_cast<const ChangeRoleItem*>(data);
    CFlowChar* const character = item ? item->character : nullptr;
    if (!character)
        return;
    // The row number also picks the skill: a character in row 1 has its skill of row 1 edited,
    // which matches its current role.
    const GodBeastSkillSlot* const slot = character->GetSelectedSlot(row);
    if (!slot || !slot->skill)
        return;
    // The developer edits the table's own record, which the battle reads.
    OpenModifySkillDlg(const_cast<CSkillInfo&>(*slot->skill));
    character->RefreshSkill();
}

HRESULT OpenChangeRoleDlg(int, CFlowChar* (&slots)[3])
{
    // The template is built in code, so it has to be registered under its ID before DoModal asks
    // for it.
    RegisterDialogTemplate(IDD_CHANGE_ROLE, &kTemplate);
    CChangeRoleDlg dialog(slots);
    const INT_PTR result = dialog.DoModal(nullptr, MAKEINTRESOURCEA(IDD_CHANGE_ROLE), g_MainWindow);
    // Anything but IDOK, a dialog that failed to open included, leaves the caller's slots
    // untouched and restores the roles.
    if (result == IDOK)
        dialog.WriteSlots(slots);
    else
        dialog.RestoreRoles();
    return S_OK;
}
