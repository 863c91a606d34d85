/*
 * Edits the effect and animation switches of the record through check boxes tied to its bytes by
 * kChecks. The effect animation box depends on the screen effect box, so its enabled state is set
 * when the page opens and again whenever that box is commanded. It starts invisible, and the frame
 * rate controls are hidden on opening.
 */
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/FormPages.h"
#include "Common/SystemOption/SettingFormPage.h"

namespace {

constexpr int kFrameRateGroup = 1304;

// The radio ids are plain numbers that other pages may use too, as the key page does with 1117; an
// id has to be unique only within its own dialog.
constexpr DialogItemTemplate kItems[] = {
    {WC_BUTTONA, "画面エフェクトを使用する(&E)", IDC_SCREEN_EFFECT, 11, 6, 98, 10, kCheck},
    {WC_BUTTONA, "画像エフェクトを使用する(&I)", IDC_SCREEN_IMAGE_EFFECT, 11, 19, 95, 10, kCheck},
    {WC_BUTTONA, "ゲームインターフェースのアニメーションを行う(&G)", IDC_SCREEN_INTERFACE_ANIMATION, 11, 37, 158, 10, kCheck},
    {WC_BUTTONA, "効果アニメーションを使用(&A)", IDC_SCREEN_EFFECT_ANIMATION, 124, 179, 99, 10, kCheck & ~WS_VISIBLE},
    {WC_BUTTONA, "フレームレート制限", kFrameRateGroup, 8, 128, 110, 64, kChild | BS_GROUPBOX},
    {WC_BUTTONA, "15 fps(&4)", 1117, 14, 141, 50, 10, kRadio | WS_GROUP},
    {WC_BUTTONA, "30 fps(&5)", 1118, 14, 153, 50, 10, kRadio},
    {WC_BUTTONA, "60 fps(&6)", 1119, 14, 165, 50, 10, kRadio},
    {WC_BUTTONA, "制限無し(&7)", 1120, 14, 177, 50, 10, kRadio},
};

// The effect animation row stays although its box is invisible: the box is still loaded from the
// record.
constexpr SettingCheckRow kChecks[] = {
    {IDC_SCREEN_EFFECT, &SettingEditRecord::screenEffect},
    {IDC_SCREEN_IMAGE_EFFECT, &SettingEditRecord::imageEffect},
    {IDC_SCREEN_EFFECT_ANIMATION, &SettingEditRecord::effectAnimation},
    {IDC_SCREEN_INTERFACE_ANIMATION, &SettingEditRecord::interfaceAnimation},
};
// No setting stands behind the frame rate controls.
constexpr int kFrameRateControls[] = {1117, 1118, 1119, 1120, kFrameRateGroup};

void ScreenPageInit(HWND page, CSettingWork* work)
{
    ShowSettingChecks(page, work->record, kChecks);
    // Only enables or disables the box; it does not make it visible, since the template leaves out
    // WS_VISIBLE.
    EnableWindow(GetDlgItem(page, IDC_SCREEN_EFFECT_ANIMATION), work->record.screenEffect != 0);
    HideDlgItems(page, kFrameRateControls);
}

void ScreenPageOnCommand(HWND page, CSettingWork* work, WPARAM wParam, HWND control)
{
    // ReadSettingCheck has to come first: it stores the click for whichever box it was, and the
    // second test then reads the updated screenEffect. With the operands swapped, clicks on the
    // other boxes would not be stored.
    if (ReadSettingCheck(&work->record, kChecks, wParam, control) && LOWORD(wParam) == IDC_SCREEN_EFFECT)
        EnableWindow(GetDlgItem(page, IDC_SCREEN_EFFECT_ANIMATION), work->record.screenEffect != 0);
}

// The two null entries are scroll and drawItem; the page has no trackbar and no owner-drawn
// control.
constexpr SettingFormPage kForm{ScreenPageInit, ScreenPageOnCommand, nullptr, nullptr};

}  // namespace

const DialogTemplate ScreenPageTemplate = SettingPageTemplate(kItems);

const ToolTipRow ScreenPageToolTips[] = {
    {IDC_SCREEN_EFFECT, 0,
     "トランジションやフラッシュ等の画面エフェクトを使用するかどうかを設定します。\n※一部対応していないものがあります。"},
    {IDC_SCREEN_IMAGE_EFFECT, 0, "ボカシ等の画像エフェクトを使用するかどうかを設定します。\n※一部対応していないものがあります。"},
    {IDC_SCREEN_INTERFACE_ANIMATION, 0, "ゲームのインターフェースをアニメーションさせます。"},
    {0, 0, nullptr},
};

INT_PTR ScreenPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSettingFormPage(kForm, page, message, wParam, lParam);
}
