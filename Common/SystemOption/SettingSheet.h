#pragma once
// The settings sheet's frame, dialog 170: the page tree, the heading, the page
// area, the two reset buttons, OK and Cancel. The pages are the rows of a page
// table; the owner's callbacks decide what the buttons do.

#include "Lib/app/DlgFont.h"
#include "Lib/app/ListPropSheet.h"
#include "Platform/Dialog/Dialog.h"

constexpr WORD IDD_SETTING_SHEET = 170;
constexpr WORD IDD_SETTING_EMPTY_PAGE = 171;
constexpr int IDC_SETTING_TREE = 1142;
constexpr int IDC_SETTING_HEADING = 1144;
constexpr int IDC_SETTING_PAGE_AREA = 1143;
constexpr int IDC_SETTING_RESET_ALL = 1118;
constexpr int IDC_SETTING_RESET_PAGE = 1119;
constexpr int SETTING_RESET_ALL_PAGES = -1;

// A table ends at the first row whose text is null; both controls get the text.
struct ToolTipRow {
    int firstControl;
    int secondControl;  // 0: none
    LPCSTR text;
};

constexpr int SETTING_PAGE_RESETTABLE = 1;

// A table ends with a row whose page id is -1.
struct SettingPageRow {
    int pageId;  // also the page's group bit: 1 << id
    int parentId;
    LPCSTR title;
    WORD templateId;
    DLGPROC procedure;
    int reserved;
    int resettable;
    const ToolTipRow* toolTips;
};

struct SettingPageShown {
    int pageId;
    HWND pageWindow;
    const ListPropPage* sheetPage;
    const SettingPageRow* row;
    size_t rowSize;
};

using SettingSheetCallback = bool (*)(HWND frame, LPARAM argument, LPARAM user);

struct SettingSheetDescriptor {
    DWORD flags;
    int firstPage;  // -1: the first item of the tree; at closing, the page shown
    const SettingPageRow* pages;
    size_t rowSize;
    SettingSheetCallback init;
    SettingSheetCallback destroy;
    SettingSheetCallback ok;
    SettingSheetCallback cancel;
    SettingSheetCallback reset;  // argument -1 or the shown page id
    SettingSheetCallback pageShown;  // argument a SettingPageShown
    SettingSheetCallback pageLeave;
    LPARAM user;
};

struct SettingSheetDialog {
    HWND window = nullptr;
    CListPropSheet sheet;
    SettingSheetDescriptor* descriptor = nullptr;
    CDlgFont headingFont;
};

// Runs dialog 170 modally; *ok tells whether it ended with OK. False when the
// dialog could not be run.
bool ShowSettingSheetDialog(HWND parent, SettingSheetDialog* dialog, SettingSheetDescriptor* descriptor, bool* ok);
INT_PTR SettingSheetDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
