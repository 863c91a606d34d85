/*
 * Runs a modal settings dialog with a page tree, a heading and a page area, described entirely by
 * the caller's SettingSheetDescriptor. ShowSettingSheetDialog checks the descriptor and opens the
 * frame; WM_INITDIALOG builds the list sheet, adds the pages and selects the first. The sheet
 * reports page switches back to the frame as kSheetNotify, which turns them into the pageLeave and
 * pageShown callbacks. The frame holds no settings of its own: loading, resetting and applying
 * them is left to the callbacks. The dialog object hangs on the window's DWLP_USER from opening
 * until the end of OnDestroy.
 */
#include "Common/SystemOption/SettingSheet.h"

#include <cstddef>
#include <string>

#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/Utilitys/WinUtil.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr UINT kSheetNotify = WM_APP;
// A caller's row may be longer than SettingPageRow, but it has to reach at least to the end of
// resettable, the last field read here.
constexpr size_t kRowSizeNeeded = offsetof(SettingPageRow, resettable) + sizeof(int);

// The tree and page area are empty statics; their ids are handed to the list sheet when it is
// created.
constexpr DialogItemTemplate kFrameItems[] = {
    {WC_STATICA, "", IDC_SETTING_TREE, 4, 4, 89, 197, kChild},
    {WC_STATICA, "見出し > 見出し > 見出し", IDC_SETTING_HEADING, 99, 4, 224, 9, kChild},
    {WC_STATICA, "", kStatic, 97, 15, 226, 1, kChild | SS_ETCHEDHORZ},
    {WC_STATICA, "", IDC_SETTING_PAGE_AREA, 97, 18, 226, 184, kChild},
    {WC_STATICA, "", kStatic, 4, 204, 319, 1, kChild | SS_ETCHEDHORZ},
    {WC_BUTTONA, "全て初期化(&X)", IDC_SETTING_RESET_ALL, 4, 209, 58, 14, kChild | WS_TABSTOP},
    {WC_BUTTONA, "現在のページを初期化(&U)", IDC_SETTING_RESET_PAGE, 97, 209, 91, 14, kChild | WS_TABSTOP},
    {WC_BUTTONA, "OK", IDOK, 226, 209, 42, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTONA, "キャンセル", IDCANCEL, 277, 209, 46, 14, kChild | WS_TABSTOP},
};
constexpr DialogTemplate kFrame{"環境設定",
                                WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                0, 0, 0, 330, 227, 10, "MS UI Gothic", kFrameItems};
constexpr DialogTemplate kEmptyPage{nullptr, WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 219, 168, 9, "MS UI Gothic", {}};

// Null before WM_INITDIALOG has stored the pointer, as for the WM_SETFONT that comes earlier, and
// again once OnDestroy has cleared it.
SettingSheetDialog* FrameOf(HWND window)
{
    return reinterpret_cast<SettingSheetDialog*>(GetWindowLongPtrA(window, DWLP_USER));
}

// Steps by the caller's row size, because rows may carry extra data after the common fields. With
// rowSize 40, row 3 starts at byte 120; indexing descriptor.pages directly would use the wrong
// stride.
const SettingPageRow* RowAt(const SettingSheetDescriptor& descriptor, size_t index)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(descriptor.pages);
    return reinterpret_cast<const SettingPageRow*>(bytes + index * descriptor.rowSize);
}

// The table has no count: a row with pageId -1 ends it. That row is required, and -1 cannot be the
// id of a real page.
const SettingPageRow* FindRow(const SettingSheetDescriptor& descriptor, int pageId)
{
    for (size_t i = 0;; ++i) {
        const SettingPageRow* const row = RowAt(descriptor, i);
        if (row->pageId == -1)
            return nullptr;
        if (row->pageId == pageId)
            return row;
    }
}

// A missing callback agrees.
bool Call(SettingSheetCallback callback, HWND frame, LPARAM argument, const SettingSheetDescriptor& descriptor)
{
    // What a false answer means is up to the place of the call: OK and Cancel keep the dialog
    // open, a reset is dropped, and the others report an error.
    return callback == nullptr || callback(frame, argument, descriptor.user);
}

// The page's title after its parents' titles, each followed by " > ".
bool PagePath(const CListPropSheet& sheet, int pageId, std::string* path)
{
    ListPropPage page{};
    if (!sheet.GetPage(pageId, &page))
        return false;
    // The parents are written first, so the path reads from the root down: page C under B under A
    // gives "A > B > C". The chain of parents has to end at -1. On failure the string may be
    // partly filled, so it counts only when the answer is true.
    if (page.parentId != -1 && !PagePath(sheet, page.parentId, path))
        return false;
    if (page.parentId != -1)
        *path += " > ";
    *path += page.title;
    return true;
}

void AddPages(SettingSheetDialog* dialog)
{
    const SettingSheetDescriptor& descriptor = *dialog->descriptor;
    for (size_t i = 0; RowAt(descriptor, i)->pageId != -1; ++i) {
        // The title must not be null, since its length is taken through std::string. Each page
        // receives the same user pointer as the callbacks.
        const SettingPageRow& row = *RowAt(descriptor, i);
        const ListPropPage page{row.pageId,      row.parentId, row.title, static_cast<int>(std::string(row.title).size()),
                                row.templateId, row.procedure, descriptor.user, 0};
        // A page that cannot be added is reported and the remaining ones are still tried.
        if (!dialog->sheet.AddPage(&page))
            ReportError(SRC_LOC);
    }
}

INT_PTR OnInitDialog(HWND window, SettingSheetDialog* dialog)
{
    // Stored before the sheet is created, because messages arriving during the set-up are ignored
    // while FrameOf gives null.
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    dialog->window = window;
    const HWND parent = GetParent(window);
    if (parent != nullptr)
        CenterWindowOver(parent, window);
    else
        CenterWindowOnScreen(window, FALSE);
    // The font belongs to the dialog object and not to the control, so that object has to outlive
    // the window.
    if (dialog->headingFont.Create(16, "ＭＳ ゴシック", FW_BOLD))
        SendDlgItemMessageA(window, IDC_SETTING_HEADING, WM_SETFONT, reinterpret_cast<WPARAM>(dialog->headingFont.Font()),
                            TRUE);
    else
        ReportError(SRC_LOC);
    // Without a sheet the frame still opens, but with no pages and without the init callback. TRUE
    // lets the system set the focus.
    if (!dialog->sheet.Create(window, IDC_SETTING_TREE, IDC_SETTING_PAGE_AREA, IDD_SETTING_EMPTY_PAGE, kSheetNotify)) {
        ReportError(SRC_LOC);
        return TRUE;
    }
    AddPages(dialog);
    // The init callback runs once the pages are registered and before one is selected, so it can
    // prepare what the first page will show.
    if (!Call(dialog->descriptor->init, window, 0, *dialog->descriptor))
        ReportError(SRC_LOC);
    // firstPage may name a page the table does not have; the sheet is then asked for -1 instead,
    // after a warning.
    if (!dialog->sheet.SelectPage(dialog->descriptor->firstPage)) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "page %d is not in the sheet : the first page is shown", dialog->descriptor->firstPage);
        dialog->sheet.SelectPage(-1);
    }
    // FALSE goes with this call: returning TRUE would let the system move the focus to its default
    // control.
    SetFocus(dialog->sheet.TreeWindow());
    return FALSE;
}

void OnPageShown(SettingSheetDialog* dialog, const ListPropSwitch& change)
{
    const SettingSheetDescriptor& descriptor = *dialog->descriptor;
    std::string heading;
    // A failed path leaves the former heading in place, and the page is still announced below.
    if (PagePath(dialog->sheet, change.newId, &heading))
        SetDlgItemTextA(dialog->window, IDC_SETTING_HEADING, heading.c_str());
    else
        ReportError(SRC_LOC);
    const SettingPageRow* const row = FindRow(descriptor, change.newId);
    if (row == nullptr) {
        ReportError(SRC_LOC);
        return;
    }
    // Tests one bit of resettable, so other bits do not affect the button.
    EnableWindow(GetDlgItem(dialog->window, IDC_SETTING_RESET_PAGE), (row->resettable & SETTING_PAGE_RESETTABLE) != 0);
    // Lives on the stack, so the callback may use the pointer only during the call. The row and
    // its size let a caller with longer rows reach its own data.
    const SettingPageShown shown{change.newId, dialog->sheet.PageWindow(), change.newPage, row, descriptor.rowSize};
    if (!Call(descriptor.pageShown, dialog->window, reinterpret_cast<LPARAM>(&shown), descriptor))
        ReportError(SRC_LOC);
}

void OnSheetNotify(SettingSheetDialog* dialog, const ListPropSwitch& change)
{
    // A refusal from pageLeave is reported but not passed back to the sheet.
    if (change.code == LIST_PROP_BEFORE_SWITCH) {
        if (!Call(dialog->descriptor->pageLeave, dialog->window, 0, *dialog->descriptor))
            ReportError(SRC_LOC);
    } else if (change.code == LIST_PROP_AFTER_SWITCH) {
        OnPageShown(dialog, change);
    }
}

void OnReset(SettingSheetDialog* dialog, int pages)
{
    // False is an ordinary answer here, such as a declined question, so it is not reported and the
    // page is left as it is.
    if (!Call(dialog->descriptor->reset, dialog->window, pages, *dialog->descriptor))
        return;
    // The controls still show what they held before the reset, so the visible page is refreshed.
    if (!dialog->sheet.RefreshPage())
        ReportError(SRC_LOC);
}

void OnCommand(SettingSheetDialog* dialog, WORD id)
{
    const SettingSheetDescriptor& descriptor = *dialog->descriptor;
    switch (id) {
    // The callback answers before the dialog closes, so a false keeps it open with the user's
    // changes still on view.
    case IDOK:
        if (Call(descriptor.ok, dialog->window, 0, descriptor))
            EndDialog(dialog->window, IDOK);
        break;
    // Esc and the close box arrive here as well, since the dialog manager sends them as IDCANCEL.
    case IDCANCEL:
        if (Call(descriptor.cancel, dialog->window, 0, descriptor))
            EndDialog(dialog->window, 0);
        break;
    case IDC_SETTING_RESET_ALL:
        OnReset(dialog, SETTING_RESET_ALL_PAGES);
        break;
    case IDC_SETTING_RESET_PAGE:
        OnReset(dialog, dialog->sheet.CurrentPage());
        break;
    default:
        break;
    }
}

void OnDestroy(HWND window, SettingSheetDialog* dialog)
{
    SettingSheetDescriptor& descriptor = *dialog->descriptor;
    // Written back into the caller's descriptor, so opening a sheet with it again starts on the
    // page last shown. It has to be read before the sheet is destroyed.
    descriptor.firstPage = dialog->sheet.CurrentPage();
    // The last page gets its pageLeave here, ahead of the destroy callback, and both run before
    // the sheet is taken down.
    if (!Call(descriptor.pageLeave, window, 0, descriptor))
        ReportError(SRC_LOC);
    if (!Call(descriptor.destroy, window, 0, descriptor)) {
        ReportError(SRC_LOC);
        return;
    }
    dialog->sheet.Destroy();
    // Messages that follow WM_DESTROY, such as WM_NCDESTROY, then find no dialog and are left to
    // the default handling.
    SetWindowLongPtrA(window, DWLP_USER, 0);
}

}  // namespace

INT_PTR SettingSheetDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled ahead of the lookup, because this message itself brings the pointer that FrameOf
    // later returns.
    if (message == WM_INITDIALOG)
        return OnInitDialog(window, reinterpret_cast<SettingSheetDialog*>(lParam));
    SettingSheetDialog* const dialog = FrameOf(window);
    if (dialog == nullptr)
        return FALSE;
    LRESULT result = 0;
    // The sheet sees every message first. A dialog procedure returns only whether it handled the
    // message, so the sheet's actual result goes into DWLP_MSGRESULT.
    if (dialog->sheet.HandleMessage(window, message, wParam, lParam, &result)) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
        return TRUE;
    }
    switch (message) {
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case kSheetNotify: {
        const auto* const change = reinterpret_cast<const ListPropSwitch*>(lParam);
        // WM_APP numbers are not unique across senders, so a notice counts only when it names this
        // dialog's own sheet.
        if (change == nullptr || change->sheet != &dialog->sheet)
            return FALSE;
        OnSheetNotify(dialog, *change);
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    case WM_DESTROY:
        OnDestroy(window, dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// The return value tells whether the dialog ran, and *ok whether it closed with OK. Cancel returns
// true with *ok false; on failure *ok is left untouched.
bool ShowSettingSheetDialog(HWND parent, SettingSheetDialog* dialog, SettingSheetDescriptor* descriptor, bool* ok)
{
    if (descriptor->pages == nullptr || descriptor->rowSize < kRowSizeNeeded)
        return ReportError(SRC_LOC, false);
    RegisterDialogTemplate(IDD_SETTING_SHEET, &kFrame);
    RegisterDialogTemplate(IDD_SETTING_EMPTY_PAGE, &kEmptyPage);
    // The call below returns only when the dialog has closed, so both objects may be locals of the
    // caller.
    dialog->descriptor = descriptor;
    const HINSTANCE instance = parent != nullptr ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE))
                                                 : nullptr;
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_SETTING_SHEET), parent, SettingSheetDialogProc,
                                           reinterpret_cast<LPARAM>(dialog));
    // DialogBoxParamA answers -1 when the dialog could not be created, which differs from the 0
    // that Cancel passes to EndDialog.
    if (result == -1)
        return ReportError(SRC_LOC, false);
    *ok = result == IDOK;
    return true;
}
