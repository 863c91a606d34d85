/*
 * Runs the settings page of check boxes for snapping, scrolling, the compass and enemy waits. One
 * table lays the boxes out and another ties each box to a byte of the edit record; kForm hands the
 * two handlers to the shared form-page runner. Opening the page copies the record into the boxes,
 * and a click copies the box back and then refreshes the two boxes that depend on another. The
 * handlers here change the record only, not the live settings.
 */
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/FormPages.h"
#include "Common/SystemOption/SettingFormPage.h"

namespace {

// The two boxes indented to x 18 are those ShowDependents ties to the box right above them; the
// others stand at x 6 and depend on nothing.
constexpr DialogItemTemplate kItems[] = {
    {WC_BUTTONA, "マウスをスナップする (&S)", IDC_SIMULATION_SNAP, 6, 6, 88, 10, kCheck},
    {WC_BUTTONA, "ユニットに対してスナップしない (&D)", IDC_SIMULATION_NO_UNIT_SNAP, 18, 18, 117, 10, kCheck},
    {WC_BUTTONA, "移動先選択時にユニットをポイントしない (&Z)", IDC_SIMULATION_NO_UNIT_POINT, 6, 30, 143, 10, kCheck},
    {WC_BUTTONA, "自動スクロールを行う (&A)", IDC_SIMULATION_AUTO_SCROLL, 6, 42, 90, 10, kCheck},
    {WC_BUTTONA, "『方位』を表示する (&M)", IDC_SIMULATION_COMPASS, 6, 59, 81, 10, kCheck},
    {WC_BUTTONA, "画面を回転させている場合のみ表示する (&N)", IDC_SIMULATION_COMPASS_ROTATED, 18, 71, 145, 10, kCheck},
    {WC_BUTTONA, "敵ユニットが待機する場合、処理を高速にする (&E)", IDC_SIMULATION_FAST_ENEMY, 6, 89, 160, 10, kCheck},
    {WC_STATICA, "", kStatic, 30, 55, 167, 1, kChild | SS_ETCHEDHORZ},
    {WC_STATICA, "", kStatic, 30, 85, 167, 1, kChild | SS_ETCHEDHORZ},
};

constexpr SettingCheckRow kChecks[] = {
    {IDC_SIMULATION_SNAP, &SettingEditRecord::mouseSnap},
    {IDC_SIMULATION_NO_UNIT_SNAP, &SettingEditRecord::unitSnapDisabled},
    {IDC_SIMULATION_NO_UNIT_POINT, &SettingEditRecord::unitPointDisabled},
    {IDC_SIMULATION_AUTO_SCROLL, &SettingEditRecord::autoScroll},
    {IDC_SIMULATION_COMPASS, &SettingEditRecord::compassShown},
    {IDC_SIMULATION_COMPASS_ROTATED, &SettingEditRecord::compassOnlyWhenRotated},
    {IDC_SIMULATION_FAST_ENEMY, &SettingEditRecord::fastEnemyWait},
};

// Each dependent box keeps its own value while its master is off.
void ShowDependents(HWND page, const SettingEditRecord& r)
{
    ShowDependentCheck(page, IDC_SIMULATION_NO_UNIT_SNAP, r.mouseSnap != 0, r.unitSnapDisabled != 0);
    ShowDependentCheck(page, IDC_SIMULATION_COMPASS_ROTATED, r.compassShown != 0, r.compassOnlyWhenRotated != 0);
}

void SimulationPageInit(HWND page, CSettingWork* work)
{
    // The table also lists the two dependent boxes, so this pass knows only their own bytes;
    // ShowDependents has to follow to bring in their masters.
    ShowSettingChecks(page, work->record, kChecks);
    ShowDependents(page, work->record);
}

void SimulationPageOnCommand(HWND page, CSettingWork* work, WPARAM wParam, HWND control)
{
    // ShowDependents reads the record, not the boxes, so the click must be stored before it runs.
    if (ReadSettingCheck(&work->record, kChecks, wParam, control))
        ShowDependents(page, work->record);
}

// The page supplies handlers for opening and for commands; the two null entries are hooks it does
// not use.
constexpr SettingFormPage kForm{SimulationPageInit, SimulationPageOnCommand, nullptr, nullptr};

}  // namespace

const DialogTemplate SimulationPageTemplate = SettingPageTemplate(kItems);

const ToolTipRow SimulationPageToolTips[] = {
    {IDC_SIMULATION_SNAP, 0, "マウスを拠点や部隊にスナップします。"},
    {IDC_SIMULATION_NO_UNIT_SNAP, 0, "ユニットへのスナップを抑制します。"},
    {IDC_SIMULATION_NO_UNIT_POINT, 0, "プレイヤーユニットの移動先を選択する際に、拠点のみをポイント出来るようにします。"},
    {IDC_SIMULATION_AUTO_SCROLL, 0, "画面端にマウスカーソルを移動させると自動的に画面をスクロールします。"},
    {IDC_SIMULATION_COMPASS, 0, "画面上にカメラの向いている『方位』を表示します。"},
    {IDC_SIMULATION_COMPASS_ROTATED, 0, "カメラを回転させている時のみ『方位』を表示するようにします。"},
    {IDC_SIMULATION_FAST_ENEMY, 0, "敵ユニットが待機する場合、一部の演出を行わずゲーム進行を妨げないようにします。"},
    {0, 0, nullptr},
};

INT_PTR SimulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSettingFormPage(kForm, page, message, wParam, lParam);
}
