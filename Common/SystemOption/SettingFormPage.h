#pragma once
// What the settings sheet's plain form pages share: a page procedure that
// finds the edited work and hands the page's messages to its handlers, and
// tables that tie check boxes and radio buttons to fields of the record.

#include <span>

#include "Common/SystemOption/SettingWork.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"

// A child page of the sheet: 227x201 dialog units in "ＭＳ Ｐゴシック" 9 pt.
constexpr DialogTemplate SettingPageTemplate(std::span<const DialogItemTemplate> items)
{
    return DialogTemplate{nullptr, WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 227, 201, 9, "ＭＳ Ｐゴシック", items};
}

struct SettingCheckRow {
    int control;
    BYTE SettingEditRecord::* field;
};

struct SettingRadioRow {
    int control;
    BYTE value;
};

// A page's handlers; a missing one leaves its messages unhandled.
struct SettingFormPage {
    void (*init)(HWND page, CSettingWork* work);
    void (*command)(HWND page, CSettingWork* work, WPARAM wParam, HWND control);
    void (*scroll)(HWND page, CSettingWork* work, HWND trackbar);
    void (*drawItem)(HWND page, const DRAWITEMSTRUCT& item);
};

// The dialog procedure of a form page: messages of a page without its work answer 0.
INT_PTR RunSettingFormPage(const SettingFormPage& form, HWND page, UINT message, WPARAM wParam, LPARAM lParam);

void ShowSettingChecks(HWND page, const SettingEditRecord& record, std::span<const SettingCheckRow> rows);
// The box of the command stores its field; false when it is none of the rows.
bool ReadSettingCheck(SettingEditRecord* record, std::span<const SettingCheckRow> rows, WPARAM wParam, HWND control);
// Ticks the radio of the value; another value ticks none.
void ShowSettingRadio(HWND page, BYTE value, std::span<const SettingRadioRow> rows);
// A clicked radio of the rows stores its value; false when it is none of them.
bool ReadSettingRadio(BYTE* value, std::span<const SettingRadioRow> rows, WPARAM wParam);

void EnableDlgItems(HWND page, std::span<const int> controls, bool enabled);
void HideDlgItems(HWND page, std::span<const int> controls);
// A box usable only while its master is on: its own value then, unticked and disabled otherwise.
void ShowDependentCheck(HWND page, int control, bool masterOn, bool value);
