#pragma once
// The boot settings dialog, 205: the device, its type, the screen mode, the
// texture format and filter and the switches, chosen before the device is made.

#include "Common/BootSetting.h"
#include "Platform/D3D9/D3D9.h"

constexpr WORD IDD_BOOT_SETTING = 205;

enum BootSettingControl : int {
    IDC_BOOT_DEVICE_LABEL = 1073,
    IDC_BOOT_DEVICE = 1286,
    IDC_BOOT_DEVICE_TYPE = 1294,
    IDC_BOOT_SCREEN_MODE = 1287,
    IDC_BOOT_COLOR_DEPTH = 1288,
    IDC_BOOT_FILTER = 1295,
    IDC_BOOT_HARDWARE_TNL = 1188,
    IDC_BOOT_MIPMAP = 1191,
    IDC_BOOT_PIXEL_SHADER = 1189,
    IDC_BOOT_VSYNC = 1291,
    IDC_BOOT_VERTEX_SHADER = 1190,
    IDC_BOOT_HIDE_NEXT_TIME = 1292,
    IDC_BOOT_SETTINGS = 1289,
    IDC_BOOT_MULTI_MONITOR = 1305,
};

// The acceptance test of a device type's caps handed to the device survey.
bool CheckMinimumCaps(const D3DCAPS9& caps, void* userData);

// Runs the dialog over the boot record; when the settings do not want it,
// it confirms the stored choice without being shown, unless that choice can
// no longer be made. The device list is surveyed into `list` (a local one
// when null); the centre of the dialog goes to `centre` (two ints) when
// given. True when the game is to start.
bool ShowBootSettingDialog(HINSTANCE instance, HWND parent, IDirect3D9* direct3d, BootSetting* boot,
                           CDeviceInfoList* list, int* centre);
INT_PTR BootSettingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
