#pragma once
// The settings sheet's page "キー", dialog 165: which keys and game-pad
// controls trigger which command, with a key box to capture a new one.

#include "Common/SystemOption/SettingSheet.h"

class CSettingWork;
struct KeyAssignEntry;
struct KeyAssignKey;
class CKeyAssignInfo;

constexpr WORD IDD_KEY_PAGE = 165;

enum KeyPageControl : int {
    IDC_KEY_LIST = 1117,
    IDC_KEY_DESCRIPTION = 1119,
    IDC_KEY_BOX_LABEL = 1158,
    IDC_KEY_BOX = 1153,
    IDC_KEY_ASSIGN = 1120,
    IDC_KEY_ASSIGNED = 1157,
    IDC_KEY_DELETE = 1154,
};

extern const DialogTemplate KeyPageTemplate;
extern const ToolTipRow KeyPageToolTips[];

INT_PTR KeyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

bool KeyPageFillList(HWND list, CSettingWork* work);
bool KeyPageInsertRow(const KeyAssignEntry* entry, HWND list, int index);
bool KeyPageSetRow(const KeyAssignEntry* entry, HWND list, int index);
void KeyPageShowAssigned(HWND page, const KeyAssignKey& key, const CKeyAssignInfo& assignments);
void KeyPageSelectRow(HWND page, int row, const CKeyAssignInfo& assignments);
