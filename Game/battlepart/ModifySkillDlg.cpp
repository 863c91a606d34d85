/*
 * Runs an editor on a working copy of a skill record, so that cancelling leaves the caller's
 * record alone. The working copy is turned into an array of items, which the list shows by
 * pointer. At most one in-place editor is held, and m_editing is the index of its item. Number and
 * choice edits stay in the items until they are stored into the working copy, which saving and OK
 * do first; text edits go straight into the working copy, because a text item points into it. Only
 * OK copies the working record back.
 */
#include "Game/battlepart/ModifySkillDlg.h"

#include "Common/main.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/battlepart/DlgDrawText.h"
#include "Game/battlepart/SkillClipboard.h"
#include "Game/battlepart/SkillFile.h"
#include "Platform/Window/Keyboard.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DialogItemTemplate kItems[] = {
    {WC_LISTBOXA, "", IDC_SKILL_LIST, 7, 7, 320, 250, kChild | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED},
    {WC_BUTTONA, "保存", IDC_SKILL_SAVE, 334, 7, 60, 14, kChild | BS_PUSHBUTTON},
    {WC_BUTTONA, "読み込み", IDC_SKILL_LOAD, 334, 25, 60, 14, kChild | BS_PUSHBUTTON},
    {WC_BUTTONA, "コピー", IDC_SKILL_COPY, 334, 43, 60, 14, kChild | BS_PUSHBUTTON},
    {WC_BUTTONA, "OK", IDOK, 334, 225, 60, 14, kChild | BS_DEFPUSHBUTTON},
    {WC_BUTTONA, "キャンセル", IDCANCEL, 334, 243, 60, 14, kChild | BS_PUSHBUTTON},
};
constexpr DialogTemplate kTemplate{"スキル編集", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0, 0, 0, 401, 264, 9, "ＭＳ ゴシック", kItems};

constexpr int kNumberCharacters = 127;
constexpr int kComboHeight = 100;

// The list's entries are elements of m_items, which the dialog owns, so a deleted entry has
// nothing to free.
void DeleteNothing(const DELETEITEMSTRUCT*, void*) {}

}  // namespace

void CModifySkillDlg::OnInitDialog(HWND dialog)
{
    m_dialog = dialog;
    WINNLSEnableIME(dialog, TRUE);
    m_working.CopyFrom(m_skill);
    BuildSkillEditItems(m_working, m_items);
    const HWND list = GetDlgItem(dialog, IDC_SKILL_LIST);
    // The in-place editor is a sibling window lying over the list. Without this style the list
    // would paint across it.
    SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | WS_CLIPSIBLINGS);
    m_listFont.Create(20, "ＭＳ ゴシック", FW_NORMAL);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont.Font()), FALSE);
    // The list measured its items before the dialog object was known.
    SendMessageA(list, LB_SETITEMHEIGHT, 0, SKILL_EDIT_ITEM_HEIGHT);
    m_list.Attach(list, DeleteNothing, DrawSkillEditItem, 0);
    // The list has no sorting style and the rows go in by index, so a row number is also an item
    // index. SelectedItem and OpenEditor depend on that.
    for (SkillEditItem& item : m_items)
        m_list.AddItem(&item);
    m_editorFont.Create(12, "ＭＳ ゴシック", FW_NORMAL);
}

void CModifySkillDlg::OnDestroy(HWND dialog)
{
    m_editor.reset();
    m_list.Detach();
    WINNLSEnableIME(dialog, FALSE);
}

void CModifySkillDlg::OnOK(HWND dialog)
{
    // The check needs the edited values, so they are stored first. A refused record keeps the
    // dialog open with m_skill untouched.
    StoreSkillEditItems(m_items, m_working);
    if (!CheckSkillSetting(m_working)) {
        DebugMessageBoxTitled(SRC_LOC, 0x30, "スキルの設定が不正です。");
        return;
    }
    m_skill.CopyFrom(m_working);
    EndDialog(dialog, IDOK);
}

INT_PTR CModifySkillDlg::OnCommand(HWND dialog, HWND, int id, UINT code)
{
    switch (id) {
    case IDC_SKILL_SAVE:
        StoreSkillEditItems(m_items, m_working);
        SaveSkillFile(dialog, m_working);
        return TRUE;
    case IDC_SKILL_LOAD:
        // Only S_OK rebuilds the rows; after any other result they keep the edits made so far.
        if (LoadSkillFile(dialog, m_working) == S_OK)
            Reload();
        return TRUE;
    case IDC_SKILL_COPY:
        // The line is made from the items themselves, so nothing has to be stored into the working
        // copy first.
        CopySkillToClipboard(dialog, m_items);
        return TRUE;
    case IDC_SKILL_LIST:
        if (code == LBN_DBLCLK)
            OpenEditor();
        return TRUE;
    case IDC_SKILL_COMBO:
        if (code == CBN_SELENDOK)
            TakeChoice();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CModifySkillDlg::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The combo box editor announces its deleted entries too.
    if ((message == WM_DRAWITEM || message == WM_DELETEITEM) && wParam != IDC_SKILL_LIST)
        return FALSE;
    switch (message) {
    case WM_DRAWITEM:
        DrawDlgListItem(m_list, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        m_list.DeleteItem(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = SKILL_EDIT_ITEM_HEIGHT;
        return TRUE;
    // The list sends this on F2, so the key and a double click open the same editor.
    case WM_APP:
        OpenEditor();
        return TRUE;
    default:
        return FALSE;
    }
}

// Without a selection the list answers LB_ERR, which is -1 and fails the range test, so the caller
// gets -1.
int CModifySkillDlg::SelectedItem() const
{
    const LRESULT row = SendMessageA(m_list.Window(), LB_GETCURSEL, 0, 0);
    return row >= 0 && row < SKILL_EDIT_ITEM_COUNT ? static_cast<int>(row) : -1;
}

void CModifySkillDlg::OpenEditor()
{
    const int index = SelectedItem();
    if (index < 0 || m_items[index].readOnly != 0)
        return;
    // The previous editor goes before m_editing moves to another item, so an editor is never
    // paired with the wrong one.
    m_editor.reset();
    RECT area{};
    SendMessageA(m_list.Window(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&area));
    // The row comes in the list's client coordinates, but the editor is a child of the dialog. The
    // count of 2 maps the rectangle as its two corner points.
    MapWindowPoints(m_list.Window(), m_dialog, reinterpret_cast<POINT*>(&area), 2);
    InflateRect(&area, -1, -1);
    const int width = area.right - area.left;
    // The editor covers the right three fifths of the row, where DrawSkillEditItem puts the value.
    // A row from 0 to 302 shrinks to 1 to 301, width 300, so the editor starts at 301 - 180 = 121.
    area.left = area.right - width * 3 / 5;
    m_editing = index;
    if (m_items[index].kind == SKILL_EDIT_CHOICE)
        OpenChoiceEditor(m_items[index], area);
    else
        OpenNumberOrTextEditor(m_items[index], area);
}

void CModifySkillDlg::OpenNumberOrTextEditor(const SkillEditItem& item, const RECT& area)
{
    ISkillEditorOwner& owner = *this;
    auto edit = std::make_unique<CFocusEdit>(owner);
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, area.left, area.top, area.right - area.left,
                      area.bottom - area.top, m_dialog, IDC_SKILL_EDIT))
        return;
    // The handle is read before the pointer moves into m_editor. When Create fails, the local
    // pointer frees the control and m_editor stays empty.
    const HWND window = edit->Window();
    m_editor = std::move(edit);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_editorFont.Font()), FALSE);
    // For a text item modeOrList is the greatest length in bytes, so the control stops typing at
    // the length that AcceptSkillText allows.
    if (item.kind == SKILL_EDIT_TEXT) {
        SendMessageA(window, EM_LIMITTEXT, static_cast<WPARAM>(item.modeOrList), 0);
        SetWindowTextA(window, item.text);
    } else {
        SetWindowTextA(window, DlgFormatText(item.percent != 0 ? "%d%%" : "%d", item.value).c_str());
    }
    SetFocus(window);
}

void CModifySkillDlg::OpenChoiceEditor(const SkillEditItem& item, const RECT& area)
{
    ISkillEditorOwner& owner = *this;
    auto combo = std::make_unique<CFocusCombobox>(owner);
    // The height of a drop-down list box includes its opened list, so a fixed height is given
    // instead of the row's.
    if (!combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, area.left, area.top, area.right - area.left,
                       kComboHeight, m_dialog, IDC_SKILL_COMBO))
        return;
    const HWND window = combo->Window();
    m_editor = std::move(combo);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_editorFont.Font()), FALSE);
    for (const SkillChoice& choice : GetSkillChoiceList(item.modeOrList)) {
        const LRESULT at = SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.name));
        SendMessageA(window, CB_SETITEMDATA, static_cast<WPARAM>(at), choice.value);
    }
    // Item values are positions counted from 1 and the combo box counts from 0, so value 1 selects
    // entry 0. This holds because the box does not sort its entries.
    SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(item.value - 1), 0);
    SetFocus(window);
    SendMessageA(window, CB_SHOWDROPDOWN, TRUE, 0);
}

void CModifySkillDlg::OnEditorEnter()
{
    // The control destroys its window on losing the focus, but m_editor keeps the object until the
    // next reset. So the window is tested as well as the pointer.
    if (m_editing < 0 || !m_editor || !m_editor->Window())
        return;
    SkillEditItem& item = m_items[m_editing];
    const HWND window = m_editor->Window();
    if (item.kind == SKILL_EDIT_CHOICE) {
        TakeChoice();
        return;
    }
    char text[SKILL_CLIPBOARD_BUFFER] = {};
    GetWindowTextA(window, text, item.kind == SKILL_EDIT_NUMBER ? kNumberCharacters + 1 : static_cast<int>(sizeof text));
    const bool taken = item.kind == SKILL_EDIT_NUMBER ? AcceptSkillNumber(item, text) : AcceptSkillText(item, text);
    // Refused input changes nothing and leaves the editor open with the typed text, ready for
    // correction.
    if (taken)
        ReturnToList();
}

void CModifySkillDlg::OnEditorEscape()
{
    ReturnToList();
}

void CModifySkillDlg::TakeChoice()
{
    if (m_editing < 0 || !m_editor || !m_editor->Window() || m_items[m_editing].kind != SKILL_EDIT_CHOICE)
        return;
    const LRESULT position = SendMessageA(m_editor->Window(), CB_GETCURSEL, 0, 0);
    // Back from the combo box's count from 0 to the item's count from 1. Without a selection the
    // item keeps its value.
    if (position >= 0)
        m_items[m_editing].value = static_cast<int>(position) + 1;
    ReturnToList();
}

// The editor goes as it loses the focus.
void CModifySkillDlg::ReturnToList()
{
    SetFocus(m_list.Window());
    InvalidateRect(m_list.Window(), nullptr, FALSE);
}

void CModifySkillDlg::Reload()
{
    m_editor.reset();
    // The items are overwritten in place, so the pointers the list already holds stay good and a
    // repaint is enough.
    BuildSkillEditItems(m_working, m_items);
    InvalidateRect(m_list.Window(), nullptr, FALSE);
}

void OpenModifySkillDlg(CSkillInfo& skill)
{
    // DoModal names the template by its id, so the template is registered first. The result is not
    // needed, as OnOK has already written the record.
    RegisterDialogTemplate(IDD_MODIFY_SKILL, &kTemplate);
    CModifySkillDlg dialog(skill);
    dialog.DoModal(nullptr, MAKEINTRESOURCEA(IDD_MODIFY_SKILL), g_MainWindow);
}
