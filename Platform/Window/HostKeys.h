#pragma once
// The host keyboard's keys and the Windows virtual keys a layout gives for
// them. Host keys are numbered by their USB HID usage, as SDL numbers its
// scancodes. The settings store virtual-key codes, so these must be Windows'
// own, for a Japanese 106/109-key and a US 101/104-key layout alike.

#include "Platform/Win32Types.h"

enum class KeyboardLayout { Us, Japanese };

// The layout the host keyboard is set to; the window layer asks once video is up.
KeyboardLayout HostKeyboardLayout();

struct HostKeyMapping {
    BYTE virtualKey;  // 0: the key gives none
    BYTE sidedKey;    // VK_LSHIFT, VK_RCONTROL ... for the modifiers, else 0
    bool extended;    // bit 24 of the key messages
};

// With Num Lock off the keypad gives the cursor keys, as on Windows.
HostKeyMapping MapHostKey(int hostKey, KeyboardLayout layout, bool numLock);
// The first host key giving the virtual key with Num Lock on, or 0; a sided
// modifier gives its own side, a plain one the left key.
int HostKeyOfVirtualKey(BYTE virtualKey, KeyboardLayout layout);
// The character a virtual key types, shifted or not; 0 for none.
char CharacterOfVirtualKey(BYTE virtualKey, bool shift, KeyboardLayout layout);
