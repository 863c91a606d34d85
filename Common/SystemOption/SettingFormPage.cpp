/*
 * Holds what the settings pages have in common: a dialog procedure that looks up the page's work
 * and hands messages to optional handlers, and loops over row tables that move values between
 * controls and byte fields. The readers write straight into the caller's data as the user clicks,
 * with no separate collecting step.
 */
#include "Common/SystemOption/SettingFormPage.h"

#include "Common/SystemOption/SettingControls.h"
#include "Common/Utilitys/WinUtil.h"
#include "Platform/Dialog/Dialog.h"

INT_PTR RunSettingFormPage(const SettingFormPage& form, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSettingWork* const work = SettingWorkOf(page);
    // Windows sends some messages, WM_SETFONT among them, before WM_INITDIALOG. The work must be
    // in DWLP_USER by the time WM_INITDIALOG gets here, or init is skipped.
    if (work == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        if (form.init != nullptr)
            form.init(page, work);
        return TRUE;
    case WM_COMMAND:
        if (form.command == nullptr)
            return FALSE;
        form.command(page, work, wParam, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_HSCROLL:
    // A trackbar sends these to its parent with its own window handle in lParam.
    case WM_VSCROLL:
        if (form.scroll == nullptr)
            return FALSE;
        form.scroll(page, work, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        if (form.drawItem == nullptr || lParam == 0)
            return FALSE;
        form.drawItem(page, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

void ShowSettingChecks(HWND page, const SettingEditRecord& record, std::span<const SettingCheckRow> rows)
{
    for (const SettingCheckRow& row : rows)
        SetDlgCheck(page, row.control, record.*row.field != 0);
}

bool ReadSettingCheck(SettingEditRecord* record, std::span<const SettingCheckRow> rows, WPARAM wParam, HWND control)
{
    for (const SettingCheckRow& row : rows)
        if (row.control == LOWORD(wParam)) {
            // The row's member pointer picks the byte in the record. A code other than a click
            // leaves the byte alone, yet the answer is still true because the command belongs to a
            // row.
            ReadCheckBox(&(record->*row.field), wParam, control);
            return true;
        }
    return false;
}

void ShowSettingRadio(HWND page, BYTE value, std::span<const SettingRadioRow> rows)
{
    for (const SettingRadioRow& row : rows)
        SetDlgCheck(page, row.control, row.value == value);
}

bool ReadSettingRadio(BYTE* value, std::span<const SettingRadioRow> rows, WPARAM wParam)
{
    // Unlike ReadSettingCheck, this answers false for other codes, so true means that a value was
    // stored.
    if (HIWORD(wParam) != BN_CLICKED)
        return false;
    for (const SettingRadioRow& row : rows)
        if (row.control == LOWORD(wParam)) {
            *value = row.value;
            return true;
        }
    return false;
}

void EnableDlgItems(HWND page, std::span<const int> controls, bool enabled)
{
    for (const int control : controls)
        EnableWindow(GetDlgItem(page, control), enabled);
}

void HideDlgItems(HWND page, std::span<const int> controls)
{
    for (const int control : controls)
        ShowWindow(GetDlgItem(page, control), SW_HIDE);
}

void ShowDependentCheck(HWND page, int control, bool masterOn, bool value)
{
    // The value is only read here, so the caller's setting is kept while the master is off.
    SetDlgCheck(page, control, masterOn && value);
    EnableWindow(GetDlgItem(page, control), masterOn);
}
