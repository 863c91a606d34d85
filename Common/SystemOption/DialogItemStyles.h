#pragma once
// The control styles the settings dialogs build their item tables from.

#include "Platform/Dialog/Controls.h"
#include "Platform/Window/Window.h"

// The id of a label nothing addresses.
inline constexpr int kStatic = -1;
inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
inline constexpr DWORD kRadio = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;
inline constexpr DWORD kBar = kChild | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS;
