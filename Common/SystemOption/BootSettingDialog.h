#pragma once
// The boot settings dialog: the device, its type, the screen mode, the texture
// format and filter and the switches, chosen before the device is made.

#include "Common/BootSetting.h"
#include "Platform/D3D9/D3D9.h"

// The acceptance test of a device type's caps handed to the device survey.
bool CheckMinimumCaps(const D3DCAPS9& caps, void* userData);

// Surveys the adapters into the list (a local one when null) and confirms the
// boot record: the stored choice where it still exists, else the first usable
// one. True to go on; false when cancelled or nothing can be made. The centre
// of the main window goes to `centre` (two ints) when given.
bool ShowBootSettingDialog(HINSTANCE instance, HWND parent, IDirect3D9* direct3d, BootSetting* boot,
                           CDeviceInfoList* list, int* centre);
