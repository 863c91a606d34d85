/*
 * Gives the settings sheet what it needs to build each of its five plain form pages: a dialog id,
 * a template, a table of tool tips and a dialog procedure. The enums name the controls that the
 * pages' code addresses. A control id is unique only within its own dialog, and several numbers
 * return on other pages with another meaning, so an id must always be used with the window of its
 * own page.
 */
#pragma once
// The settings sheet's plain form pages over the edited record: "マウス"
// (dialog 174), "画面" (206), "確認メッセージ" (172), "シミュレーション" (214)
// and "その他" (151). None previews anything while it is open.

#include "Common/SystemOption/SettingSheet.h"

constexpr WORD IDD_MOUSE_PAGE = 174;
constexpr WORD IDD_SCREEN_PAGE = 206;
constexpr WORD IDD_CONFIRM_PAGE = 172;
constexpr WORD IDD_SIMULATION_PAGE = 214;
constexpr WORD IDD_MISC_PAGE = 151;

// The shapes and pictures are not numbered in one run: shape 3 is 1283 and picture 4 is 1284. An
// index therefore cannot be added to the first id.
enum MousePageControl : int {
    IDC_MOUSE_SHAPE_0 = 1276,
    IDC_MOUSE_SHAPE_1 = 1277,
    IDC_MOUSE_SHAPE_2 = 1278,
    IDC_MOUSE_SHAPE_3 = 1283,
    IDC_MOUSE_SHAPE_4 = 1285,
    IDC_MOUSE_PICTURE_0 = 1279,
    IDC_MOUSE_PICTURE_1 = 1280,
    IDC_MOUSE_PICTURE_2 = 1281,
    IDC_MOUSE_PICTURE_3 = 1282,
    IDC_MOUSE_PICTURE_4 = 1284,
    IDC_MOUSE_WHEEL_TEXT = 1099,
    IDC_MOUSE_WHEEL_OPENS = 1056,
    IDC_MOUSE_WHEEL_CLOSES = 1053,
    IDC_MOUSE_AUTO_HIDE = 1058,
    IDC_MOUSE_HIDE_DELAY_LABEL = 1092,
    IDC_MOUSE_HIDE_DELAY = 1093,
    IDC_MOUSE_HIDE_DELAY_TEXT = 1159,
    IDC_MOUSE_WHEEL_LABEL = 1090,
    IDC_MOUSE_WHEEL = 1091,
};

// 1053 is also IDC_MOUSE_WHEEL_CLOSES on the mouse page.
enum ScreenPageControl : int {
    IDC_SCREEN_EFFECT = 1044,
    IDC_SCREEN_IMAGE_EFFECT = 1045,
    IDC_SCREEN_INTERFACE_ANIMATION = 1053,
    IDC_SCREEN_EFFECT_ANIMATION = 1094,
};

// These are the boxes and radio buttons that have a name; the page's template uses plain numbers
// for the others, such as 1146.
enum ConfirmPageControl : int {
    IDC_CONFIRM_SETTINGS_OK = 1056,
    IDC_CONFIRM_SETTINGS_CANCEL = 1057,
    IDC_CONFIRM_CHAPTER = 1061,
    IDC_CONFIRM_NOTIFY = 1062,
    IDC_CONFIRM_AUTO_OVERWRITE = 1152,
    IDC_CONFIRM_AUTO_MOVE = 1153,
};

enum SimulationPageControl : int {
    IDC_SIMULATION_SNAP = 1302,
    IDC_SIMULATION_NO_UNIT_SNAP = 1307,
    IDC_SIMULATION_NO_UNIT_POINT = 1308,
    IDC_SIMULATION_AUTO_SCROLL = 1303,
    IDC_SIMULATION_COMPASS = 1304,
    IDC_SIMULATION_COMPASS_ROTATED = 1305,
    IDC_SIMULATION_FAST_ENEMY = 1306,
};

// 1051 and 1054 also stand in the confirmation page's template, for two of its hidden boxes.
enum MiscPageControl : int {
    IDC_MISC_MENU_BOTTOM_RIGHT = 1029,
    IDC_MISC_MENU_TOP_LEFT = 1030,
    IDC_MISC_MENU_AT_CURSOR = 1031,
    IDC_MISC_BOOT_DIALOG = 1117,
    IDC_MISC_SAVE_PREVIEW = 1116,
    IDC_MISC_SAVE_COMMENT = 1123,
    IDC_MISC_PAUSE_INACTIVE = 1122,
    IDC_MISC_GAME_PAD = 1289,
    IDC_MISC_AUTO_SELECT = 1052,
    IDC_MISC_VOICE_FOLDER = 1051,
    IDC_MISC_MEMORY_SAVING = 1054,
    IDC_MISC_SHORTCUT_KEYS = 1121,
};

// The extern is needed for the definitions too: a const object is otherwise local to the file that
// defines it.
extern const DialogTemplate MousePageTemplate;
extern const DialogTemplate ScreenPageTemplate;
extern const DialogTemplate ConfirmPageTemplate;
extern const DialogTemplate SimulationPageTemplate;
extern const DialogTemplate MiscPageTemplate;

// The sizes are unknown here, so sizeof cannot count the rows. A reader has to stop at an end row,
// like the one with id 0 that closes ConfirmPageToolTips.
extern const ToolTipRow MousePageToolTips[];
extern const ToolTipRow ScreenPageToolTips[];
extern const ToolTipRow ConfirmPageToolTips[];
extern const ToolTipRow SimulationPageToolTips[];
extern const ToolTipRow MiscPageToolTips[];

INT_PTR MousePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ScreenPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ConfirmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SimulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR MiscPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
