#pragma once
// The settings property sheet "環境設定": runs it on the settings, applies
// them to the running program on OK and undoes the live previews on Cancel.

#include "Platform/Win32Types.h"

class CKeyAssignInfo;
class CSystemInf;
class IDirectInputDevice8A;

// The settings to edit and the key assignments come together or not at all
// (both null: the live ones). In settings-only mode the mixer is left alone
// and the sound page works without a sound device. True when OK applied them.
bool RunSettingListProp(HWND parent, CSystemInf* settings, CKeyAssignInfo* keyAssign, bool settingsOnly);

// Copies what is given over the live settings and key assignments and makes
// the program follow: key map, cursor, keep-awake, the tasks, the file.
bool ApplySystemSettings(const CSystemInf* settings, const CKeyAssignInfo* keyAssign);
// Copies the settings over the live ones and re-applies the sound volumes.
bool RestoreSystemSettings(const CSystemInf* settings);

// Acquires the pad again, trying a bounded number of times while it answers
// DIERR_INPUTLOST; false (logged) when it never came back.
bool AcquireGamePad(IDirectInputDevice8A* device);
