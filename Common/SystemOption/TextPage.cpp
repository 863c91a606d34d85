/*
 * Runs the text page: sliders and check boxes edit the record, and a row of squares previews the
 * typing speed and the page wait. No scroll message is handled; slider values are picked up from
 * the custom-draw notifications that trackbars send as they repaint. A timer started at opening
 * moves the sample in CSettingWork on by a fixed tick, using the record's current values, and
 * rewrites the preview only when the number of squares has changed. The sample goes round through
 * pause, typing, page wait and pause until the page is destroyed and the timer stopped.
 */
#include "Common/SystemOption/TextPage.h"

#include <string>

#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/SettingControls.h"
#include "Common/SystemOption/SettingWork.h"
#include "Common/Utilitys/WinUtil.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Window/Timer.h"

namespace {

// Compared with the milliseconds counted in the phase, so a pause ends at the first tick that
// brings the count to 30 or more.
constexpr DWORD kPause = 30;
constexpr char kSquare[] = "■";
// The bytes of one square without the closing zero. The count depends on the encoding of the
// string, so it is measured here and not written as a number.
constexpr size_t kSquareBytes = sizeof kSquare - 1;

enum SamplePhase : int { kBeforeTyping = 0, kTyping = 1, kPageWait = 2, kAfterPage = 3 };

constexpr DialogItemTemplate kItems[] = {
    {WC_STATICA, "ウインドウの不透明度(&W)", 1149, 6, 10, 74, 8, kChild},
    {WC_STATICA, "透明", kStatic, 90, 11, 14, 8, kChild},
    {WC_STATICA, "不透明", kStatic, 195, 11, 24, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_TEXT_OPACITY, 105, 1, 88, 24, kBar},
    {WC_STATICA, "文字送り速度(&C)", 1150, 7, 36, 50, 8, kChild},
    {WC_STATICA, "速い", kStatic, 90, 37, 14, 8, kChild},
    {WC_STATICA, "遅い", kStatic, 195, 37, 14, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_TEXT_SPEED, 105, 27, 88, 24, kBar},
    {WC_STATICA, "改頁待ち時間 基本(&P)", 1152, 6, 61, 66, 8, kChild},
    {WC_STATICA, "短い", kStatic, 90, 61, 14, 8, kChild},
    {WC_STATICA, "長い", kStatic, 194, 61, 14, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_TEXT_PAGE_WAIT, 105, 51, 88, 24, kBar},
    {WC_STATICA, "改頁待ち時間 文字単位(&O)", 1151, 7, 86, 80, 8, kChild},
    {WC_STATICA, "短い", kStatic, 90, 86, 14, 8, kChild},
    {WC_STATICA, "長い", kStatic, 195, 86, 14, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_TEXT_PAGE_WAIT_PER_CHAR, 105, 76, 88, 24, kBar},
    {WC_STATICA, "■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■", IDC_TEXT_PREVIEW, 9, 101, 207, 9, kChild},
    {WC_BUTTONA, "フォント", kStatic, 5, 115, 96, 64, kChild | BS_GROUPBOX},
    {WC_BUTTONA, "アンチエイリアス(&A)", IDC_TEXT_ANTIALIAS, 10, 130, 73, 10, kCheck | WS_DISABLED},
    {WC_BUTTONA, "文字装飾(&S)", IDC_TEXT_DECORATION, 10, 145, 52, 10, kCheck},
    {WC_BUTTONA, "キャラクター文字色(&R)", IDC_TEXT_CHARACTER_COLOR, 10, 161, 89, 10, kCheck},
    {WC_BUTTONA, "早送り時は文字を簡易表示する(&U)", IDC_TEXT_SIMPLE_ON_FAST_FORWARD, 10, 184, 134, 10, kCheck},
    {WC_BUTTONA, "選択でスキップモードを解除(&K)", IDC_TEXT_SKIP_BY_CHOICE, 109, 121, 106, 10, kCheck},
    {WC_BUTTONA, "クリックでスキップモードを解除(&L)", IDC_TEXT_SKIP_BY_CLICK, 109, 133, 114, 10, kCheck},
    {WC_BUTTONA, "選択でオートモードを解除(&G)", IDC_TEXT_AUTO_BY_CHOICE, 109, 147, 100, 10, kCheck},
    {WC_BUTTONA, "クリックでオートモードを解除(&H)", IDC_TEXT_AUTO_BY_CLICK, 109, 159, 108, 10, kCheck},
    {WC_BUTTONA, "未読テキストもスキップする(&S)", IDC_TEXT_SKIP_UNREAD, 109, 172, 105, 10, kCheck},
    {WC_STATICA, "", kStatic, 4, 25, 219, 1, kChild | SS_ETCHEDHORZ},
    {WC_STATICA, "", kStatic, 4, 112, 219, 1, kChild | SS_ETCHEDHORZ},
};

// A trackbar of the page with its range and steps and the field it edits.
struct TextBar {
    int control;
    int min;
    int max;
    // The number of parts the range is cut into: the page wait's 0..5000 in 10 steps moves by 500,
    // the wait per character's 0..200 by 20.
    int steps;
    LONG SettingEditRecord::* field;
};
constexpr TextBar kBars[] = {
    {IDC_TEXT_OPACITY, 0, 256, 256, &SettingEditRecord::windowOpacity},
    {IDC_TEXT_PAGE_WAIT, 0, 5000, 10, &SettingEditRecord::pageWait},
    {IDC_TEXT_PAGE_WAIT_PER_CHAR, 0, 200, 10, &SettingEditRecord::pageWaitPerChar},
    {IDC_TEXT_SPEED, 0, 100, 10, &SettingEditRecord::textSpeed},
};

struct TextCheck {
    int control;
    BYTE SettingEditRecord::* field;
};
constexpr TextCheck kChecks[] = {
    {IDC_TEXT_ANTIALIAS, &SettingEditRecord::antialias},
    {IDC_TEXT_DECORATION, &SettingEditRecord::textDecoration},
    {IDC_TEXT_SKIP_BY_CHOICE, &SettingEditRecord::skipCancelledByChoice},
    {IDC_TEXT_AUTO_BY_CHOICE, &SettingEditRecord::autoCancelledByChoice},
    {IDC_TEXT_SKIP_BY_CLICK, &SettingEditRecord::skipCancelledByClick},
    {IDC_TEXT_AUTO_BY_CLICK, &SettingEditRecord::autoCancelledByClick},
    {IDC_TEXT_CHARACTER_COLOR, &SettingEditRecord::characterTextColor},
    {IDC_TEXT_SIMPLE_ON_FAST_FORWARD, &SettingEditRecord::simpleTextOnFastForward},
    {IDC_TEXT_SKIP_UNREAD, &SettingEditRecord::skipUnread},
};

void TextPageInit(HWND page, CSettingWork* work)
{
    // With no callback given, the ticks reach TextPageProc as WM_TIMER; KillTimer under WM_DESTROY
    // is the other half of this call.
    SetTimer(page, TEXT_PAGE_TIMER, TEXT_PAGE_TICK, nullptr);
    // The sliders must take their places from the record before they are first drawn, because
    // TextPageOnDraw copies the slider's value into the record.
    for (const TextBar& bar : kBars)
        InitSlider(page, bar.control, bar.min, bar.max, work->record.*bar.field, bar.steps);
    for (const TextCheck& check : kChecks)
        SetDlgCheck(page, check.control, work->record.*check.field);
    // The sample starts with no squares shown, and the template's row of squares is cleared to
    // match.
    work->speedSample = SettingSpeedSample{kBeforeTyping, SPEED_SAMPLE_LENGTH, 0, 0, 0, 0, 0};
    SetDlgItemTextA(page, IDC_TEXT_PREVIEW, "");
}

// Trackbars are read as they repaint: a change of speed or wait types the preview again.
void TextPageOnDraw(HWND page, CSettingWork* work, int control)
{
    // Controls that are not in the table match no row, so their draw notifications change nothing.
    for (const TextBar& bar : kBars) {
        if (bar.control != control)
            continue;
        const LONG value = GetDlgSliderValue(page, control, bar.min, bar.max, bar.steps);
        LONG& field = work->record.*bar.field;
        // The opacity plays no part in the preview, so it is stored without starting the typing
        // over.
        if (control == IDC_TEXT_OPACITY) {
            field = value;
        } else if (value != field) {
            // One repaint can send several notifications, and a trackbar also repaints when nobody
            // moved it. Without the test for a changed value, each of them would set the preview
            // back to its start.
            field = value;
            work->speedSample.shown = 0;
            work->speedSample.elapsed = 0;
        }
    }
}

void TextPageOnCheck(CSettingWork* work, WPARAM wParam, HWND control)
{
    for (const TextCheck& check : kChecks)
        if (check.control == LOWORD(wParam))
            ReadCheckBox(&(work->record.*check.field), wParam, control);
}

int ShownSquares(HWND page)
{
    // Room for a full row of squares and the closing zero. The returned length leaves the zero
    // out, so five squares give 5 * kSquareBytes and the division yields 5.
    char text[SPEED_SAMPLE_LENGTH * kSquareBytes + 1] = {};
    return static_cast<int>(GetDlgItemTextA(page, IDC_TEXT_PREVIEW, text, sizeof text) / kSquareBytes);
}

void TextPageOnTimer(HWND page, CSettingWork* work)
{
    SettingSpeedSample& sample = work->speedSample;
    // The three values are copied anew on every tick, so a moved slider counts from the next one.
    // The casts rely on values of 0 or more; a negative one would become a huge wait.
    sample.interval = static_cast<DWORD>(work->record.textSpeed);
    sample.baseWait = static_cast<DWORD>(work->record.pageWait);
    sample.perCharWait = static_cast<DWORD>(work->record.pageWaitPerChar);
    // Adds the nominal tick, not the time really passed, so the preview runs slower when timer
    // messages come late.
    AdvanceSpeedSample(&sample, TEXT_PAGE_TICK);
    // The control's own text serves as the memory of what is shown. Leaving early spares a repaint
    // on ticks that add no square.
    if (sample.shown == ShownSquares(page))
        return;
    std::string squares;
    for (int i = 0; i < sample.shown; ++i)
        squares += kSquare;
    SetDlgItemTextA(page, IDC_TEXT_PREVIEW, squares.c_str());
}

}  // namespace

const DialogTemplate TextPageTemplate{nullptr, WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 227, 201, 9,
                                      "ＭＳ Ｐゴシック", kItems};

const ToolTipRow TextPageToolTips[] = {
    {IDC_TEXT_OPACITY, 1149, "ウインドウの内部の不透明度を設定します。"},
    {IDC_TEXT_SPEED, 1150, "次の文字を表示するまでの時間を設定します。"},
    {IDC_TEXT_PAGE_WAIT, 1152,
     "オートモードが有効になっている時に、改ページを行うまでの基本待ち時間を設定します。\n※改頁待ち時間 ＝ 基本 ＋ 文字数 × 文字単位"},
    {IDC_TEXT_PAGE_WAIT_PER_CHAR, 1151,
     "オートモードが有効になっている時に、改ページを行うまでの文字単位での待ち時間を設定します。\n※改頁待ち時間 ＝ 基本 ＋ 文字数 × 文字単位"},
    {IDC_TEXT_PREVIEW, 0, "文字送りと改ページの速度のプレビューです。"},
    {IDC_TEXT_SIMPLE_ON_FAST_FORWARD, 0,
     "スキップモードや早送りの際に、アンチエイリアス無し、文字装飾無しで\nテキストを表示することで早送りを高速化します。\n※アンチエイリアスと文字装飾が無効な場合は効果がありません。"},
    {IDC_TEXT_ANTIALIAS, 0, "文字にアンチエイリアスを付けて表示します。"},
    {IDC_TEXT_DECORATION, 0, "文字装飾を付けて表示します。"},
    {IDC_TEXT_CHARACTER_COLOR, 0, "主要キャラクターの文字をキャラクター別の色で表示します。"},
    {IDC_TEXT_CHARACTER_COLOR, 0, "主要キャラクターの文字をキャラクター別の色で表示します。"},
    {IDC_TEXT_SKIP_BY_CHOICE, 0, "選択肢が表示された時に、スキップモードを解除します。"},
    {IDC_TEXT_AUTO_BY_CHOICE, 0, "選択肢が表示された時に、オートモードを解除します。"},
    {IDC_TEXT_SKIP_BY_CLICK, 0, "スキップモードを skip ボタン以外をクリックしても解除できるようにします。"},
    {IDC_TEXT_AUTO_BY_CLICK, 0, "オートモードを auto ボタン以外をクリックしても解除できるようにします。"},
    {IDC_TEXT_SKIP_UNREAD, 0, "未読テキストもスキップするようにします。"},
    {0, 0, nullptr},
};

INT_PTR TextPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSettingWork* const work = SettingWorkOf(page);
    if (work == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        TextPageInit(page, work);
        return TRUE;
    case WM_NOTIFY: {
        const auto* const header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == NM_CUSTOMDRAW)
            TextPageOnDraw(page, work, static_cast<int>(header->idFrom));
        // FALSE leaves the notification to the default handling, so the trackbar still draws
        // itself.
        return FALSE;
    }
    case WM_COMMAND:
        TextPageOnCheck(work, wParam, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == TEXT_PAGE_TIMER)
            TextPageOnTimer(page, work);
        return TRUE;
    case WM_DESTROY:
        KillTimer(page, TEXT_PAGE_TIMER);
        return TRUE;
    default:
        return FALSE;
    }
}

// Moves the sample on by the given time. Each phase counts from zero in elapsed, and a call
// changes phase at most once: time left over at a change is dropped, not carried into the next
// phase.
void AdvanceSpeedSample(SettingSpeedSample* sample, DWORD milliseconds)
{
    if (sample == nullptr) {
        ReportError(SRC_LOC);
        return;
    }
    DWORD t = sample->elapsed + milliseconds;
    switch (sample->phase) {
    case kBeforeTyping:
        if (t >= kPause) {
            sample->phase = kTyping;
            t = 0;
        }
        break;
    case kTyping:
        // One tick may type several squares, and the remainder is kept for the next. With an
        // interval of 40 and t at 100, two squares appear and 20 stays. An interval of 0 keeps the
        // condition true, so the whole row appears in one call; the length check ends the loop.
        while (t >= sample->interval) {
            if (++sample->shown >= sample->length) {
                sample->phase = kPageWait;
                t = 0;
                // Leaves the loop before the subtraction below, which would take the interval from
                // a t of 0 and wrap the unsigned value round to a huge one.
                break;
            }
            t -= sample->interval;
        }
        break;
    case kPageWait:
        // The same sum the tooltips give: base plus characters times the wait per character. With
        // 10 squares, 20 per character and a base of 500, the page stays for 700 ms.
        if (t >= sample->perCharWait * static_cast<DWORD>(sample->length) + sample->baseWait) {
            sample->phase = kAfterPage;
            t = 0;
        }
        break;
    // Serves kAfterPage, and would also bring an unknown phase back to the start of the cycle
    // after the pause.
    default:
        if (t >= kPause) {
            sample->shown = 0;
            sample->phase = kBeforeTyping;
            t = 0;
        }
        break;
    }
    sample->elapsed = t;
}
