#pragma once
// The settings sheet's page "キャラクター", dialog 197: for each speaker of the
// settings list, whether its text has its own colour and which, and whether
// its voice plays and at which relative volume.

#include "Common/SystemOption/SettingSheet.h"

class CSettingWork;
struct CharacterPageState;

constexpr WORD IDD_CHARACTER_PAGE = 197;

enum CharacterPageControl : int {
    IDC_CHARACTER_LIST = 1266,
    IDC_CHARACTER_OWN_COLOR = 1268,
    IDC_CHARACTER_COLOR_LABEL = 1270,
    IDC_CHARACTER_COLOR = 1267,
    IDC_CHARACTER_VOICE = 1269,
    IDC_CHARACTER_VOLUME_LABEL = 1271,
    IDC_CHARACTER_VOLUME_MIN = 1272,
    IDC_CHARACTER_VOLUME_MAX = 1273,
    IDC_CHARACTER_VOLUME = 1028,
};

extern const DialogTemplate CharacterPageTemplate;
extern const ToolTipRow CharacterPageToolTips[];

INT_PTR CharacterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

void CharacterPageSetRowTexts(int row, HWND list, const CSettingWork& work);
void CharacterPageShowColorSwitch(bool on, HWND page);
// A negative volume keeps the trackbar where it is.
void CharacterPageShowVoice(bool on, HWND page, int volume);
void CharacterPageShowSelection(HWND page, const CSettingWork& work);
