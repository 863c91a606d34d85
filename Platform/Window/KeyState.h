#pragma once
// The keyboard state behind GetKeyboardState, kept by the window layer as it
// turns host events and synthesised input into messages.

#include "Platform/Win32Types.h"

// A modifier's side key is set with its plain key, which is down while either side is.
void SetKeyState(BYTE virtualKey, BYTE sidedKey, bool down);
bool IsKeyDown(BYTE virtualKey);
bool IsKeyToggled(BYTE virtualKey);
void SetKeyToggled(BYTE virtualKey, bool toggled);
// The MK_ flags of the mouse messages: buttons, Shift and Ctrl held.
WPARAM MouseKeyFlags();
