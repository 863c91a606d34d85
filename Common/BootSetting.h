#pragma once
// The boot record: what the boot settings dialog chooses and the device is
// made from; its device fields live at the head of the settings record.

#include "Common/DirectGraphics/DeviceCaps.h"
#include "Platform/Win32Types.h"

class CSystemInf;

struct BootSetting {
    bool FullScreenOnly;
    UINT Width;
    UINT Height;
    DWORD PixelShaderLimit;
    DWORD VertexShaderLimit;
    UINT AdapterID;
    GUID DeviceIdentifier;
    DWORD DeviceType;
    DWORD ScreenFormat;  // 0 windowed
    DWORD TextureFormat;
    DWORD TextureFilter;
    BYTE HardwareTnL;
    BYTE VSync;
    BYTE PixelShader;
    BYTE VertexShader;
    BYTE MipMap;
};

constexpr UINT BOOT_SCREEN_WIDTH = 800;
constexpr UINT BOOT_SCREEN_HEIGHT = 600;

// The 800x600 record with shader limits 1.0, the device fields from the
// settings (switches as 0 or 1) and the full-screen-only flag.
void GetBootRecordFromSettings(const CSystemInf& settings, bool fullScreenOnly, BootSetting* boot);
void StoreBootRecordInSettings(const BootSetting& boot, CSystemInf* settings);

// "BootSetting :\n  Width=..." with the names of the device type, formats and filter.
void LogBootSetting(const BootSetting& boot);

// The adapters the boot settings dialog surveys and the device is made on.
extern CDeviceInfoList g_DeviceInfoList;
