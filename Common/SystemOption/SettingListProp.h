#pragma once
// The settings property sheet.

#include "Platform/Win32Types.h"

class CKeyAssignInfo;
class CSystemInf;

// Runs the sheet on copies of the settings and the key map and applies them
// on OK; answers whether they were applied.
bool RunSettingListProp(HWND owner, CSystemInf* settings, CKeyAssignInfo* keyMap, bool apply, bool settingsOnly);
