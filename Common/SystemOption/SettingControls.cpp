/*
 * Converts between what dialog controls show and the numbers and bytes of the settings. Trackbars
 * count in steps from 0, so writing scales a value to its nearest step and reading scales the
 * position back; both directions need the same min, max and steps to agree.
 */
#include "Common/SystemOption/SettingControls.h"

#include <cmath>
#include <cstdio>

#include "Lib/app/Report.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"

namespace {

// 100 / 255.
constexpr float kVolumePercent = 0.39215687f;
constexpr double kSecondsPerMillisecond = 0.001;

}  // namespace

CSettingWork* SettingWorkOf(HWND page)
{
    return reinterpret_cast<CSettingWork*>(GetWindowLongPtrA(page, DWLP_USER));
}

void ReadCheckBox(BYTE* value, WPARAM wParam, HWND control)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return;
    *value = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void InitSlider(HWND dialog, int controlId, int min, int max, int value, int steps)
{
    // Neither range message redraws the trackbar; the position set last does.
    SendDlgItemMessageA(dialog, controlId, TBM_SETRANGEMAX, FALSE, steps);
    SendDlgItemMessageA(dialog, controlId, TBM_SETRANGEMIN, FALSE, 0);
    SetSliderValue(dialog, controlId, min, max, value, steps);
}

void SetSliderValue(HWND dialog, int controlId, int min, int max, int value, int steps)
{
    if (min == max) {
        ReportError(SRC_LOC);
        return;
    }
    // Working in double keeps the fraction for rounding: 128 in 0..255 with 100 steps gives
    // 50.196, and the floor of 50.696 is step 50.
    const double step = static_cast<double>(value - min) * steps / (max - min);
    SendDlgItemMessageA(dialog, controlId, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::floor(step + 0.5)));
}

int GetSliderValue(HWND trackbar, int min, int max, int steps)
{
    if (steps <= 0)
        return ReportError(SRC_LOC, 0);
    const int position = static_cast<int>(SendMessageA(trackbar, TBM_GETPOS, 0, 0));
    // Multiplying before dividing keeps precision: position 50 of 100 over 0..255 gives 12750 /
    // 100 = 127, where dividing first would give 100.
    return min + (max - min) * position / steps;
}

int GetDlgSliderValue(HWND dialog, int controlId, int min, int max, int steps)
{
    return GetSliderValue(GetDlgItem(dialog, controlId), min, max, steps);
}

void SetDlgItemNumber(HWND dialog, int controlId, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(dialog, controlId, text);
}

void SetDlgItemVolumePercent(HWND dialog, int controlId, int volume)
{
    char text[16];
    // Volume 255 shows as 100.0% and 128 as 50.2%.
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(static_cast<float>(volume) * kVolumePercent));
    SetDlgItemTextA(dialog, controlId, text);
}

void SetDlgItemSeconds(HWND dialog, int controlId, int milliseconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f 秒", milliseconds * kSecondsPerMillisecond);
    SetDlgItemTextA(dialog, controlId, text);
}
