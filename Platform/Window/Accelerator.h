#pragma once
// Keyboard accelerators. The program's accelerator tables are resources that
// its code registers under their resource ids before loading them.

#include <span>

#include "Platform/Window/Message.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

void RegisterAcceleratorResource(WORD id, std::span<const ACCEL> entries);
// Fails with ERROR_RESOURCE_NAME_NOT_FOUND for an id nothing registered.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
// A key-down message whose virtual key and Shift, Ctrl and Alt match an entry
// sends WM_COMMAND (command in the low word, 1 in the high word) to the window.
int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message);
