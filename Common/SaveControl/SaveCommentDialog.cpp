/*
 * Runs a modal dialog that edits the comment of one save slot in the caller's own buffer.
 * ShowSaveCommentDialog registers the template and passes the parameter record to
 * SaveCommentDlgProc, which keeps the pointer in the dialog's user data. The buffer is written
 * only on IDOK, so cancelling leaves the old comment. The window title comes from the global
 * g_SaveDataHeader, so that must already describe the slot being saved.
 */
#include "Common/SaveControl/SaveCommentDialog.h"

#include <cstdio>

#include "Common/SaveControl/LocalSave.h"
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/Utilitys/WinUtil.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Window/Keyboard.h"
#include "Platform/Window/MessageBox.h"

namespace {

// In bytes: "No.07 - " takes 8 and a full title 36, so 44 fit uncut.
constexpr size_t kCaptionLimit = 45;

constexpr DialogItemTemplate kItems[] = {
    {WC_STATICA, "セーブデータのコメントを入力して下さい（全角文字で３２文字まで）", -1, 7, 7, 261, 8,
     kChild | SS_LEFT},
    {WC_EDITA, "", IDC_SAVE_COMMENT, 7, 18, 261, 13, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {WC_BUTTONA, "決定", IDOK, 85, 34, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTONA, "取り消し", IDCANCEL, 140, 34, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
};
constexpr DialogTemplate kTemplate{"コメント",       0x80C000C0, 0, 0, 0, 275, 55, 10, "ＭＳ ゴシック",
                                   kItems};

SaveCommentParam* ParamOf(HWND dialog)
{
    // Null until WM_INITDIALOG has stored the pointer.
    return reinterpret_cast<SaveCommentParam*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void OnInitDialog(HWND dialog, SaveCommentParam* param)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(param));
    WINNLSEnableIME(dialog, TRUE);
    SetDlgItemTextA(dialog, IDC_SAVE_COMMENT, "");
    // Limits typing to 64 bytes, which is 32 two-byte characters as the label promises.
    SendDlgItemMessageA(dialog, IDC_SAVE_COMMENT, EM_LIMITTEXT, SAVE_COMMENT_SIZE, 0);
    CenterWindowInParent(dialog);
    char full[SAVE_TITLE_SIZE + 16];
    std::snprintf(full, sizeof full, "No.%02u - %s", param->slot, g_SaveDataHeader.title);
    char caption[kCaptionLimit + 1];
    CopyTextCut(caption, full, kCaptionLimit);
    SetWindowTextA(dialog, caption);
    SetDlgItemTextA(dialog, IDC_SAVE_COMMENT, param->comment);
    SetFocus(GetDlgItem(dialog, IDC_SAVE_COMMENT));
}

}  // namespace

INT_PTR SaveCommentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, reinterpret_cast<SaveCommentParam*>(lParam));
        // FALSE keeps the focus set in OnInitDialog; TRUE would let the dialog manager choose it.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // The count includes the terminator, so the caller's buffer must hold 65 bytes.
            GetDlgItemTextA(dialog, IDC_SAVE_COMMENT, ParamOf(dialog)->comment, SAVE_COMMENT_SIZE + 1);
            WINNLSEnableIME(dialog, FALSE);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Esc and the close box arrive here too.
        if (LOWORD(wParam) == IDCANCEL) {
            WINNLSEnableIME(dialog, FALSE);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

HRESULT ShowSaveCommentDialog(HWND parent, SaveCommentParam* param)
{
    if (!param || !param->comment)
        return ReportError(SRC_LOC, E_INVALIDARG);
    RegisterDialogTemplate(IDD_SAVE_COMMENT, &kTemplate);
    const HINSTANCE instance = parent != nullptr ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE))
                                                 : nullptr;
    // Blocks until EndDialog, so the record need only outlive this call.
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_SAVE_COMMENT), parent, SaveCommentDlgProc,
                                           reinterpret_cast<LPARAM>(param));
    if (result == IDOK)
        return S_OK;
    if (result == IDCANCEL)
        return E_USER_CANCELLED;
    // DialogBoxParamA answers 0 or -1 when the dialog could not be run.
    return ReportError(SRC_LOC, E_FAIL);
}
