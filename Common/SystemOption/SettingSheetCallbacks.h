#pragma once
// What the settings sheet's buttons do to the edited record: opening, OK,
// Cancel, the resets, the tooltips of a shown page and closing. Each takes
// the frame window, its argument and the CSettingWork as the user value;
// false keeps the sheet open.

#include "Platform/Win32Types.h"

bool SettingSheetInit(HWND frame, LPARAM argument, LPARAM user);
bool SettingSheetDestroy(HWND frame, LPARAM argument, LPARAM user);
bool SettingSheetOK(HWND frame, LPARAM argument, LPARAM user);
bool SettingSheetCancel(HWND frame, LPARAM argument, LPARAM user);
// Argument -1 for every page, else the shown page id.
bool SettingSheetReset(HWND frame, LPARAM argument, LPARAM user);
// Argument a SettingPageShown.
bool SettingSheetPageShown(HWND frame, LPARAM argument, LPARAM user);
bool SettingSheetPageLeave(HWND frame, LPARAM argument, LPARAM user);
