#pragma once
// The last stage of start-up: the device from the boot record, then the
// worker, the task controller, input, sound and the window timer.

#include "Common/BootSetting.h"
#include "Lib/dx/joystick.h"

class CGraphics;

constexpr UINT GAME_PAD_SLOT_COUNT = 16;

extern CDI g_DI;
extern CJoyStick g_JoySticks[GAME_PAD_SLOT_COUNT];
// Set at start-up from the settings' game-pad switch; pads are read only while it is.
extern bool g_GamePadsInUse;

// The graphics object's callbacks around a device reset.
bool OnDeviceLost(CGraphics* graphics, LPVOID userData);
bool OnDeviceReset(CGraphics* graphics, LPVOID userData);

HRESULT BootDevice(HINSTANCE instance, IDirect3D9* direct3d, const BootSetting& boot);
