#pragma once
// The keyboard state as the key and mouse-button messages left it, and
// synthesised key input.

#include "Platform/Win32Types.h"

// 256 bytes by virtual key: bit 7 while down, bit 0 the toggle of the lock
// keys. The mouse buttons are keys 1, 2, 4, 5 and 6.
BOOL GetKeyboardState(BYTE* state);

constexpr DWORD INPUT_KEYBOARD = 1;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
struct KEYBDINPUT {
    WORD wVk;
    WORD wScan;
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};
struct INPUT {
    DWORD type;
    KEYBDINPUT ki;
};
// The record's size as the game's 32-bit build passes it.
constexpr int INPUT_SIZE = 28;

// Each key input goes to the focus window as if typed; answers how many were taken.
UINT SendInput(UINT count, INPUT* inputs, int size);

// Starts or stops the host's text input, through which an input method
// composes; answers the previous setting.
BOOL WINNLSEnableIME(HWND window, BOOL enable);
