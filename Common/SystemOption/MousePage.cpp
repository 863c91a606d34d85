/*
 * Edits the mouse settings: cursor shape, wheel behaviour, wheel sensitivity and the delay before
 * the cursor hides. Opening the page loads the record into the controls; after that each click or
 * slider move writes straight back to the record, so there is no gathering step at the end. The
 * auto-hide box also governs whether the delay controls are usable. The cursor pictures are
 * owner-drawn from g_CursorTable, and a picture's place in kPictures is its index in that table.
 */
#include <iterator>

#include "Common/CursorTable.h"
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/FormPages.h"
#include "Common/SystemOption/SettingControls.h"
#include "Common/SystemOption/SettingFormPage.h"
#include "Common/Utilitys/Utility.h"
#include "Common/Utilitys/WinUtil.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/GdiObjects.h"
#include "Platform/Gdi/Icon.h"

namespace {

// SS_OWNERDRAW makes each static ask its parent to paint it through WM_DRAWITEM, which ends in
// MousePageDrawItem.
constexpr DWORD kPicture = kChild | SS_OWNERDRAW;
constexpr int kWheelMin = 1;
constexpr int kWheelMax = 10;
// Milliseconds. With kSteps the delay slider moves in whole seconds: (10000 - 1000) / 9 = 1000.
constexpr int kDelayMin = 1000;
constexpr int kDelayMax = 10000;
// Shared by both sliders. The wheel range 1 to 10 also divides evenly, one unit a step; a range
// that 9 does not divide would give truncated values.
constexpr int kSteps = 9;
// In pixels, unlike the dialog units of the picture controls in kItems.
constexpr int kCursorFrame = 32;

constexpr DialogItemTemplate kItems[] = {
    {WC_BUTTONA, "マウスカーソル形状", kStatic, 1, 4, 155, 50, kChild | BS_GROUPBOX},
    {WC_STATICA, "", IDC_MOUSE_PICTURE_0, 7, 17, 24, 23, kPicture},
    {WC_STATICA, "", IDC_MOUSE_PICTURE_1, 36, 17, 24, 23, kPicture},
    {WC_STATICA, "", IDC_MOUSE_PICTURE_2, 65, 17, 24, 23, kPicture},
    {WC_STATICA, "", IDC_MOUSE_PICTURE_3, 94, 17, 24, 23, kPicture},
    {WC_STATICA, "", IDC_MOUSE_PICTURE_4, 123, 17, 24, 23, kPicture},
    {WC_BUTTONA, "(&1)", IDC_MOUSE_SHAPE_0, 6, 41, 24, 10, kRadio | WS_GROUP},
    {WC_BUTTONA, "(&2)", IDC_MOUSE_SHAPE_1, 35, 41, 24, 10, kRadio},
    {WC_BUTTONA, "(&3)", IDC_MOUSE_SHAPE_2, 64, 41, 24, 10, kRadio},
    {WC_BUTTONA, "(&4)", IDC_MOUSE_SHAPE_3, 93, 41, 24, 10, kRadio},
    {WC_BUTTONA, "(&5)", IDC_MOUSE_SHAPE_4, 122, 41, 24, 10, kRadio},
    {WC_BUTTONA, "マウスホイールでテキストを進める(&B)", IDC_MOUSE_WHEEL_TEXT, 6, 60, 125, 10, kCheck | WS_GROUP},
    {WC_BUTTONA, "マウスホイールで履歴を開く(&O)", IDC_MOUSE_WHEEL_OPENS, 6, 72, 106, 10, kCheck},
    {WC_BUTTONA, "マウスホイールで履歴を閉じる(&D)", IDC_MOUSE_WHEEL_CLOSES, 6, 84, 113, 10, kCheck},
    {WC_BUTTONA, "マウスカーソルを自動的に隠す(&A)", IDC_MOUSE_AUTO_HIDE, 6, 96, 115, 10, kCheck},
    {WC_STATICA, "隠すまでの待ち時間(&T)", IDC_MOUSE_HIDE_DELAY_LABEL, 6, 118, 69, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_MOUSE_HIDE_DELAY, 106, 108, 87, 21, kBar},
    {WC_STATICA, "5.0 秒", IDC_MOUSE_HIDE_DELAY_TEXT, 194, 115, 30, 12, kChild},
    {WC_STATICA, "マウスホイール感度(&W)", IDC_MOUSE_WHEEL_LABEL, 6, 148, 69, 8, kChild},
    {WC_STATICA, "最小", 1054, 90, 148, 14, 8, kChild},
    {WC_STATICA, "最大", 1055, 194, 148, 14, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_MOUSE_WHEEL, 106, 138, 86, 21, kBar},
};

constexpr SettingCheckRow kChecks[] = {
    {IDC_MOUSE_WHEEL_TEXT, &SettingEditRecord::wheelAdvancesText},
    {IDC_MOUSE_WHEEL_OPENS, &SettingEditRecord::wheelOpensHistory},
    {IDC_MOUSE_WHEEL_CLOSES, &SettingEditRecord::wheelClosesHistory},
    {IDC_MOUSE_AUTO_HIDE, &SettingEditRecord::cursorAutoHide},
};
constexpr SettingRadioRow kShapes[] = {
    {IDC_MOUSE_SHAPE_0, 0}, {IDC_MOUSE_SHAPE_1, 1}, {IDC_MOUSE_SHAPE_2, 2}, {IDC_MOUSE_SHAPE_3, 3}, {IDC_MOUSE_SHAPE_4, 4},
};
// The order matters: the index found here selects the cursor in g_CursorTable, and it matches the
// values in kShapes, so a picture and the radio below it stand for the same shape.
constexpr int kPictures[] = {IDC_MOUSE_PICTURE_0, IDC_MOUSE_PICTURE_1, IDC_MOUSE_PICTURE_2, IDC_MOUSE_PICTURE_3,
                             IDC_MOUSE_PICTURE_4};
// Keeps the index MousePageDrawItem takes from kPictures inside the cursor table when a picture is
// added.
static_assert(std::size(kPictures) <= CURSOR_TABLE_SIZE);
// The label, slider and value text are enabled and disabled together.
constexpr int kDelayGroup[] = {IDC_MOUSE_HIDE_DELAY_LABEL, IDC_MOUSE_HIDE_DELAY, IDC_MOUSE_HIDE_DELAY_TEXT};

void MousePageInit(HWND page, CSettingWork* work)
{
    const SettingEditRecord& r = work->record;
    // The slider goes to the nearest step but the record is not rounded: a stored delay of 2500 ms
    // lies between two steps, and it stays 2500 until the user moves the slider.
    InitSlider(page, IDC_MOUSE_WHEEL, kWheelMin, kWheelMax, r.wheelSensitivity, kSteps);
    InitSlider(page, IDC_MOUSE_HIDE_DELAY, kDelayMin, kDelayMax, static_cast<int>(r.cursorHideDelay), kSteps);
    // Replaces the template's placeholder text with the stored delay, not with the value of the
    // slider's step.
    SetDlgItemSeconds(page, IDC_MOUSE_HIDE_DELAY_TEXT, static_cast<int>(r.cursorHideDelay));
    ShowSettingChecks(page, r, kChecks);
    EnableDlgItems(page, kDelayGroup, r.cursorAutoHide != 0);
    ShowSettingRadio(page, r.cursorShape, kShapes);
}

void MousePageOnCommand(HWND page, CSettingWork* work, WPARAM wParam, HWND control)
{
    SettingEditRecord& r = work->record;
    // True means the command belongs to one of the boxes, so the radios need not be asked. By then
    // a click has already updated the record, which is why cursorAutoHide can be read for the new
    // state of the delay controls.
    if (ReadSettingCheck(&r, kChecks, wParam, control)) {
        if (LOWORD(wParam) == IDC_MOUSE_AUTO_HIDE)
            EnableDlgItems(page, kDelayGroup, r.cursorAutoHide != 0);
        return;
    }
    ReadSettingRadio(&r.cursorShape, kShapes, wParam);
}

void MousePageOnScroll(HWND page, CSettingWork* work, HWND trackbar)
{
    SettingEditRecord& r = work->record;
    // Both sliders arrive at this one handler, so the control id of the trackbar tells which
    // setting moved.
    switch (GetDlgCtrlID(trackbar)) {
    case IDC_MOUSE_WHEEL:
        r.wheelSensitivity = GetSliderValue(trackbar, kWheelMin, kWheelMax, kSteps);
        break;
    case IDC_MOUSE_HIDE_DELAY:
        // Position 3 gives 1000 + 9000 × 3 / 9 = 4000 ms. The text beside the slider is written
        // from the same value, so the two agree after each move.
        r.cursorHideDelay = static_cast<DWORD>(GetSliderValue(trackbar, kDelayMin, kDelayMax, kSteps));
        SetDlgItemSeconds(page, IDC_MOUSE_HIDE_DELAY_TEXT, static_cast<int>(r.cursorHideDelay));
        break;
    default:
        break;
    }
}

// Each picture shows its cursor in a frame of the cursor's size.
void MousePageDrawItem(HWND, const DRAWITEMSTRUCT& item)
{
    // Turns the control id into a table index: the third picture gives 2. An id that is not in the
    // list leaves shape at the array's size, and the test below returns before it can index the
    // cursor table.
    UINT shape = 0;
    while (shape < std::size(kPictures) && kPictures[shape] != static_cast<int>(item.CtlID))
        ++shape;
    if (shape >= std::size(kPictures))
        return;
    // The frame starts at the item's top left corner and is always 32 by 32, whatever size the
    // dialog font gives the control.
    const int x = item.rcItem.left;
    const int y = item.rcItem.top;
    const RECT frame{x, y, x + kCursorFrame, y + kCursorFrame};
    const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // The device context is only lent for this message, so its old pen has to go back; it also has
    // to be deselected before DeleteObject, which fails on a pen still in use.
    const HGDIOBJ previous = SelectObject(item.hDC, pen);
    DrawRectOutline(&frame, item.hDC);
    SelectObject(item.hDC, previous);
    DeleteObject(pen);
    // An empty table entry falls back to the system arrow. That is a shared cursor, so nothing is
    // destroyed after drawing.
    HCURSOR cursor = g_CursorTable[shape];
    if (cursor == nullptr)
        cursor = LoadCursorA(nullptr, IDC_ARROW);
    DrawIcon(item.hDC, x, y, cursor);
}

constexpr SettingFormPage kForm{MousePageInit, MousePageOnCommand, MousePageOnScroll, MousePageDrawItem};

}  // namespace

// Keeps a span over kItems, which therefore has to live as long as the template.
const DialogTemplate MousePageTemplate = SettingPageTemplate(kItems);

// The second id pairs a control with the picture, label or slider that belongs to it, and is 0
// where the row stands alone. The zero row closes the table.
const ToolTipRow MousePageToolTips[] = {
    {IDC_MOUSE_WHEEL_TEXT, 0, "マウスホイールを下回転（手前に回転）させることでテキストを進められるようにします。"},
    {IDC_MOUSE_WHEEL, IDC_MOUSE_WHEEL_LABEL, "マウスホイールの１目盛りを感知するまでに回転させる量を設定します。"},
    {IDC_MOUSE_WHEEL_OPENS, 0, "テキスト表示中にマウスホイールを上（奥）に回転させることで履歴を開くようにします。"},
    {IDC_MOUSE_WHEEL_CLOSES, 0,
     "履歴表示中、スクロールバーが下端にあるときに\n更にマウスホイールを下（手前）に回転させることで履歴を閉じられるようにします。"},
    {IDC_MOUSE_HIDE_DELAY_LABEL, IDC_MOUSE_HIDE_DELAY, "マウスカーソルを隠すまでの待ち時間を設定します。"},
    {IDC_MOUSE_HIDE_DELAY_TEXT, 0, "マウスカーソルを隠すまでの時間です。"},
    {IDC_MOUSE_AUTO_HIDE, 0, "一定時間マウスを動かさなかった際にマウスカーソルを自動的に隠すようにします。"},
    {IDC_MOUSE_SHAPE_0, IDC_MOUSE_PICTURE_0, "OS で設定した標準のカーソルを使用します。"},
    {IDC_MOUSE_SHAPE_1, IDC_MOUSE_PICTURE_1, "モノクロカーソルを使用します。"},
    {IDC_MOUSE_SHAPE_2, IDC_MOUSE_PICTURE_2, "カラーカーソルを使用します。"},
    {IDC_MOUSE_SHAPE_3, IDC_MOUSE_PICTURE_3, "カラーカーソルを使用します。"},
    {IDC_MOUSE_SHAPE_4, IDC_MOUSE_PICTURE_4, "カラーカーソルを使用します。"},
    {0, 0, nullptr},
};

INT_PTR MousePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSettingFormPage(kForm, page, message, wParam, lParam);
}
