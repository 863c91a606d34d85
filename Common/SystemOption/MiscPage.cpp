/*
 * Shows and edits the miscellaneous settings of the edited record: the shortcut menu position as a
 * radio group and the other settings as check boxes. The tables kMenuPositions and kChecks tie
 * control ids to bytes of the record and serve both directions, filling the controls when the page
 * opens and storing clicks as they come. MiscPageProc passes each message with kForm to the shared
 * page runner, which looks up the work and calls the handlers.
 */
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/FormPages.h"
#include "Common/SystemOption/SettingFormPage.h"

namespace {

// Lacks WS_VISIBLE and has WS_DISABLED, so a box of this style is neither seen nor clickable; its
// row in kChecks still loads the record's value into it.
constexpr DWORD kHiddenDisabledCheck = WS_CHILD | WS_DISABLED | WS_TABSTOP | BS_AUTOCHECKBOX;

// WS_GROUP on the first radio opens the group for the arrow keys, and WS_GROUP on the check box
// after the third one closes it. A radio inserted between them joins the group.
constexpr DialogItemTemplate kItems[] = {
    {WC_BUTTONA, "ショートカットメニューの表示位置", kStatic, 8, 3, 108, 56, kChild | BS_GROUPBOX},
    {WC_BUTTONA, "画面右下(&1)", IDC_MISC_MENU_BOTTOM_RIGHT, 12, 17, 60, 10, kRadio | WS_GROUP},
    {WC_BUTTONA, "画面左上(&2)", IDC_MISC_MENU_TOP_LEFT, 12, 29, 60, 10, kRadio},
    {WC_BUTTONA, "マウスカーソルの位置(&3)", IDC_MISC_MENU_AT_CURSOR, 12, 41, 90, 10, kRadio},
    {WC_BUTTONA, "起動設定ダイアログを表示(&B)", IDC_MISC_BOOT_DIALOG, 12, 64, 102, 10, kCheck | WS_GROUP},
    {WC_BUTTONA, "セーブファイルのプレビューを表示(&M)", IDC_MISC_SAVE_PREVIEW, 12, 81, 125, 10, kCheck},
    {WC_BUTTONA, "セーブファイルのコメントを入力する(&N)", IDC_MISC_SAVE_COMMENT, 12, 94, 128, 10, kCheck},
    {WC_BUTTONA, "非アクティブ時は動作を停止する(&I)", IDC_MISC_PAUSE_INACTIVE, 12, 113, 118, 10, kCheck},
    {WC_BUTTONA, "ゲームパッドを使用する（※再起動後に有効）(&J)", IDC_MISC_GAME_PAD, 12, 131, 155, 10, kCheck},
    {WC_BUTTONA, "自動的にデフォルトの選択肢・ボタンを選択する(&R)", IDC_MISC_AUTO_SELECT, 12, 143, 162, 10, kCheck},
    {WC_BUTTONA, "", IDC_MISC_VOICE_FOLDER, 12, 161, 157, 10, kCheck},
    {WC_BUTTONA, "システムメモリの使用量を節約する(&V)", IDC_MISC_MEMORY_SAVING, 97, 177, 127, 10, kHiddenDisabledCheck},
    {WC_BUTTONA, "ショートカットメニューにショートカットキーを表示(&C)", IDC_MISC_SHORTCUT_KEYS, 3, 185, 164, 10,
     kHiddenDisabledCheck},
};

// The second number is what menuPosition holds: a stored 1 ticks the top left radio, while a
// stored 3 would tick none.
constexpr SettingRadioRow kMenuPositions[] = {
    {IDC_MISC_MENU_BOTTOM_RIGHT, 0}, {IDC_MISC_MENU_TOP_LEFT, 1}, {IDC_MISC_MENU_AT_CURSOR, 2}};
constexpr SettingCheckRow kChecks[] = {
    {IDC_MISC_BOOT_DIALOG, &SettingEditRecord::bootDialog},
    {IDC_MISC_VOICE_FOLDER, &SettingEditRecord::voiceFolderChoice},
    {IDC_MISC_SAVE_PREVIEW, &SettingEditRecord::savePreview},
    {IDC_MISC_SAVE_COMMENT, &SettingEditRecord::saveComment},
    {IDC_MISC_SHORTCUT_KEYS, &SettingEditRecord::shortcutKeysShown},
    {IDC_MISC_PAUSE_INACTIVE, &SettingEditRecord::pauseWhenInactive},
    {IDC_MISC_AUTO_SELECT, &SettingEditRecord::autoSelectDefault},
    {IDC_MISC_MEMORY_SAVING, &SettingEditRecord::memorySaving},
    {IDC_MISC_GAME_PAD, &SettingEditRecord::gamePad},
};
constexpr int kHiddenAtOpen[] = {IDC_MISC_VOICE_FOLDER};

void MiscPageInit(HWND page, CSettingWork* work)
{
    ShowSettingRadio(page, work->record.menuPosition, kMenuPositions);
    ShowSettingChecks(page, work->record, kChecks);
    // The voice folder box is hidden here and not by its style; it has been filled by then, and
    // its field keeps its value.
    HideDlgItems(page, kHiddenAtOpen);
}

void MiscPageOnCommand(HWND, CSettingWork* work, WPARAM wParam, HWND control)
{
    // The radios are tried first, and only a command that is none of them goes on to the boxes.
    // Clicking the cursor radio stores 2 and ends there.
    if (!ReadSettingRadio(&work->record.menuPosition, kMenuPositions, wParam))
        ReadSettingCheck(&work->record, kChecks, wParam, control);
}

constexpr SettingFormPage kForm{MiscPageInit, MiscPageOnCommand, nullptr, nullptr};

}  // namespace

// The template holds a span over kItems and not a copy, so the array has to stay at namespace
// scope.
const DialogTemplate MiscPageTemplate = SettingPageTemplate(kItems);

// The row of zeros with a null text closes the table, so new rows go above it.
const ToolTipRow MiscPageToolTips[] = {
    {IDC_MISC_MENU_BOTTOM_RIGHT, 0, "常に画面右下に表示します。"},
    {IDC_MISC_MENU_TOP_LEFT, 0, "常に画面左上に表示します。"},
    {IDC_MISC_MENU_AT_CURSOR, 0, "windows 標準です。"},
    {IDC_MISC_SAVE_PREVIEW, 0,
     "セーブデータのプレビュー画像を表示します。\nセーブ・ロード画面の表示開始・終了が遅い場合や、\n使用メモリを節約したい場合はチェックを外してください。"},
    {IDC_MISC_SAVE_COMMENT, 0, "セーブ時にコメントを入力できるようにします。"},
    {IDC_MISC_AUTO_SELECT, 0,
     "選択肢が表示されたり、別の画面に切り替わった際に\n自動的にデフォルトの選択肢やボタンを選択します。\n※ゲームパッドを使用してプレイする際に使用することを推奨"},
    {IDC_MISC_PAUSE_INACTIVE, 0, "ゲームのウインドウが非アクティブになったら動作を停止させます。※ＢＧＭや効果音は停止しません。"},
    {IDC_MISC_GAME_PAD, 0,
     "ゲームパッドを使用できるようにします。\nゲームパッドを接続している時に正常にゲームが動作しない場合は\nこのチェックマークをはずしてください。\n※再起動後に変更内容が適用されます。"},
    {IDC_MISC_BOOT_DIALOG, 0,
     "ゲーム起動時に起動設定ダイアログを表示するようにします。\n起動設定ダイアログではゲームの Direct3D に関係する詳細な設定を行えます。"},
    {0, 0, nullptr},
};

INT_PTR MiscPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSettingFormPage(kForm, page, message, wParam, lParam);
}
