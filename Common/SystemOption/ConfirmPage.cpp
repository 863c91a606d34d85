/*
 * Runs the settings page of confirmation check boxes, where a box stands for one bit of the edited
 * record's confirmBits. ConfirmPageProc hands the messages to the shared form runner together with
 * kForm, whose init hook ticks the boxes from the record and whose command hook writes a clicked
 * box back. Both hooks walk ConfirmTypeTable, which ties a control id to a bit number; a row with
 * control -1 has no box here.
 */
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/FormPages.h"
#include "Common/SystemOption/SettingFormPage.h"
#include "Common/Utilitys/WinUtil.h"

namespace {

// Without WS_VISIBLE the control exists and can be ticked or enabled by its id, but the player
// does not see it.
constexpr DWORD kHiddenCheck = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kHiddenRadio = WS_CHILD | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr UINT kChapterBit = 13;

constexpr DialogItemTemplate kItems[] = {
    {WC_BUTTONA, "セーブ確認(&1)", 1146, 6, 6, 57, 10, kCheck},
    {WC_BUTTONA, "ロード確認(&2)", 1050, 6, 18, 55, 10, kCheck},
    {WC_BUTTONA, "セーブデータの削除確認(&3)", 1060, 6, 36, 97, 10, kCheck},
    {WC_BUTTONA, "オートセーブのロード確認(&4)", 1055, 6, 54, 99, 10, kCheck},
    {WC_BUTTONA, "設定の確定確認(&5)", IDC_CONFIRM_SETTINGS_OK, 6, 73, 72, 10, kCheck},
    {WC_BUTTONA, "設定のキャンセル確認(&6)", IDC_CONFIRM_SETTINGS_CANCEL, 6, 85, 90, 10, kCheck},
    {WC_BUTTONA, "未読テキストのスキップ警告(&7)", 1145, 6, 103, 107, 10, kCheck},
    {WC_BUTTONA, "タイトルに戻る確認(&8)", 1058, 6, 121, 79, 10, kCheck},
    {WC_BUTTONA, "ゲーム終了確認(&9)", 1059, 6, 133, 72, 10, kCheck},
    {WC_BUTTONA, "クイックセーブ確認(&4)", 1051, 135, 173, 79, 10, kHiddenCheck},
    {WC_BUTTONA, "クイックロード確認(&5)", 1054, 135, 185, 77, 10, kHiddenCheck},
    {WC_BUTTONA, "チャプタ履歴の上書き確認(&5)", IDC_CONFIRM_CHAPTER, 123, 71, 101, 10, kHiddenCheck},
    {WC_BUTTONA, "通知を表示(&7)", IDC_CONFIRM_NOTIFY, 135, 107, 57, 10, kHiddenCheck},
    {WC_BUTTONA, "自動的に上書き(&6)", IDC_CONFIRM_AUTO_OVERWRITE, 135, 83, 80, 10, kHiddenRadio | WS_GROUP},
    {WC_BUTTONA, "自動的にチャプタ移動(&6)", IDC_CONFIRM_AUTO_MOVE, 135, 95, 88, 10, kHiddenRadio},
};

constexpr SettingRadioRow kOverwriteModes[] = {{IDC_CONFIRM_AUTO_OVERWRITE, 1}, {IDC_CONFIRM_AUTO_MOVE, 0}};
constexpr int kChapterGroup[] = {IDC_CONFIRM_AUTO_OVERWRITE, IDC_CONFIRM_AUTO_MOVE, IDC_CONFIRM_NOTIFY};

// With confirmBits 0x2000, type 13 answers true and type 12 false.
bool Asks(const SettingEditRecord& r, UINT type)
{
    return ((r.confirmBits >> type) & 1) != 0;
}

void ConfirmPageInit(HWND page, CSettingWork* work)
{
    const SettingEditRecord& r = work->record;
    for (const ConfirmTypeRow& row : ConfirmTypeTable)
        if (row.control != -1)
            SetDlgCheck(page, row.control, Asks(r, row.type));
    // The overwrite, move and notify controls matter only while the chapter question is off, so a
    // set bit 13 greys them.
    EnableDlgItems(page, kChapterGroup, !Asks(r, kChapterBit));
    SetDlgCheck(page, IDC_CONFIRM_AUTO_OVERWRITE, r.chapterOverwrite == 1);
    SetDlgCheck(page, IDC_CONFIRM_AUTO_MOVE, r.chapterOverwrite != 1);
}

void ConfirmPageOnCommand(HWND page, CSettingWork* work, WPARAM wParam, HWND control)
{
    SettingEditRecord& r = work->record;
    // The radios are tried first; when one of them took the message, no confirm bit is touched.
    if (ReadSettingRadio(&r.chapterOverwrite, kOverwriteModes, wParam) || HIWORD(wParam) != BN_CLICKED)
        return;
    for (const ConfirmTypeRow& row : ConfirmTypeTable) {
        if (row.control == -1 || row.control != LOWORD(wParam))
            continue;
        // An auto check box has already toggled itself when BN_CLICKED arrives, so this reads the
        // new state.
        const bool on = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // For type 3 the mask is 8: ticking turns bits 1 into 9, clearing turns 9 back into 1.
        r.confirmBits = on ? r.confirmBits | (1u << row.type) : r.confirmBits & ~(1u << row.type);
        if (row.control == IDC_CONFIRM_CHAPTER)
            EnableDlgItems(page, kChapterGroup, !on);
        return;
    }
}

constexpr SettingFormPage kForm{ConfirmPageInit, ConfirmPageOnCommand, nullptr, nullptr};

}  // namespace

const DialogTemplate ConfirmPageTemplate = SettingPageTemplate(kItems);

const ToolTipRow ConfirmPageToolTips[] = {
    {1145, 0, "未読状態のテキストをスキップしようとした際に警告を表示します。"},
    {1146, 0, "セーブデータを上書きする際に確認をとります。"},
    {1050, 0, "セーブデータをロードする際に確認をとります。"},
    {1055, 0, "オートセーブデータをロードする際に確認をとります。"},
    {1060, 0, "セーブデータを削除する際に確認をとります。"},
    {IDC_CONFIRM_SETTINGS_OK, 0, "設定を確定する際に確認をとります。"},
    {IDC_CONFIRM_SETTINGS_CANCEL, 0, "設定を確定せずにダイアログを閉じる際に確認をとります。"},
    {1058, 0, "タイトルに戻る際に確認をとります。"},
    {1059, 0, "ゲームを終了させる際に確認をとります。"},
    {0, 0, nullptr},
};

INT_PTR ConfirmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSettingFormPage(kForm, page, message, wParam, lParam);
}
