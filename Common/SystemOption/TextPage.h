#pragma once
// The settings sheet's page "テキスト", dialog 141: the message window's
// opacity, the text speed, the page waits and the text and skip switches,
// with a line of squares that plays the chosen speed and wait.

#include "Common/SystemOption/SettingSheet.h"

struct SettingSpeedSample;

constexpr WORD IDD_TEXT_PAGE = 141;
constexpr UINT_PTR TEXT_PAGE_TIMER = 100;
constexpr UINT TEXT_PAGE_TICK = 16;
constexpr int SPEED_SAMPLE_LENGTH = 30;

enum TextPageControl : int {
    IDC_TEXT_OPACITY = 1032,
    IDC_TEXT_SPEED = 1034,
    IDC_TEXT_PAGE_WAIT = 1061,
    IDC_TEXT_PAGE_WAIT_PER_CHAR = 1060,
    IDC_TEXT_PREVIEW = 1121,
    IDC_TEXT_ANTIALIAS = 1043,
    IDC_TEXT_DECORATION = 1045,
    IDC_TEXT_CHARACTER_COLOR = 1050,
    IDC_TEXT_SIMPLE_ON_FAST_FORWARD = 1051,
    IDC_TEXT_SKIP_BY_CHOICE = 1046,
    IDC_TEXT_SKIP_BY_CLICK = 1048,
    IDC_TEXT_AUTO_BY_CHOICE = 1047,
    IDC_TEXT_AUTO_BY_CLICK = 1049,
    IDC_TEXT_SKIP_UNREAD = 1095,
};

extern const DialogTemplate TextPageTemplate;
extern const ToolTipRow TextPageToolTips[];

INT_PTR TextPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Advances the preview; a phase change drops the time left over.
void AdvanceSpeedSample(SettingSpeedSample* sample, DWORD milliseconds);
