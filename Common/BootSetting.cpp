/*
 * Converts between the boot fields kept in the settings and the boot record, and writes a record
 * to the log. Reading starts from a cleared record, sets the fixed size and shader limits and then
 * copies the stored fields; storing goes the other way and keeps only those copied fields. The
 * global adapter list is defined here too, but these functions do not touch it.
 */
#include "Common/BootSetting.h"

#include "Common/SaveControl/SystemInf.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/Report.h"

CDeviceInfoList g_DeviceInfoList;

void GetBootRecordFromSettings(const CSystemInf& settings, bool fullScreenOnly, BootSetting* boot)
{
    const SystemBootSetting& stored = settings.GetBootSetting();
    *boot = BootSetting{};
    // The caller supplies this flag, and StoreBootRecordInSettings does not save it. AdapterID is
    // not assigned here and stays 0 from the clearing above.
    boot->FullScreenOnly = fullScreenOnly;
    boot->Width = BOOT_SCREEN_WIDTH;
    boot->Height = BOOT_SCREEN_HEIGHT;
    boot->PixelShaderLimit = D3DPS_VERSION(1, 0);
    boot->VertexShaderLimit = D3DVS_VERSION(1, 0);
    boot->DeviceIdentifier = stored.deviceIdentifier;
    boot->DeviceType = stored.deviceType;
    boot->ScreenFormat = stored.screenFormat;
    boot->TextureFormat = stored.textureFormat;
    boot->TextureFilter = stored.textureFilter;
    // Comparing with 0 turns a nonzero stored switch into 1, so a stored 4 arrives in the record
    // as 1.
    boot->HardwareTnL = stored.hardwareVertexProcessing != 0;
    boot->VSync = stored.verticalSync != 0;
    boot->PixelShader = stored.pixelShader != 0;
    boot->VertexShader = stored.vertexShader != 0;
    boot->MipMap = stored.mipMap != 0;
}

void StoreBootRecordInSettings(const BootSetting& boot, CSystemInf* settings)
{
    // The values are matched to the members of SystemBootSetting by position, so this list must
    // keep that type's declaration order.
    const SystemBootSetting stored{boot.DeviceIdentifier, boot.DeviceType,  boot.ScreenFormat,
                                   boot.TextureFormat,    boot.TextureFilter, boot.HardwareTnL,
                                   boot.VSync,            boot.PixelShader, boot.VertexShader,
                                   boot.MipMap};
    settings->SetBootSetting(&stored);
}

void LogBootSetting(const BootSetting& boot)
{
    const GUID& id = boot.DeviceIdentifier;
    // Arguments pair with the format by position. The limits print in hexadecimal, so version 1.0
    // shows as ffff0100 for pixel and fffe0100 for vertex shaders.
    ReportMessage(SRC_LOC, REPORT_INFO,
                  "BootSetting :\n  Width=%u\n  Height=%u\n  PixelShaderLimit=%x\n  VertexShaderLimit=%x\n"
                  "  AdapterID=%x\n"
                  "  DeviceIdentifier={%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\n"
                  "  DeviceType=%u - %s\n  ScreenFormat=%u - %s\n  TextureFormat=%u - %s\n"
                  "  TextureFilter=%u - %s\n  HardwareTnL=%s\n  VSync=%s\n  PixelShader=%s\n"
                  "  VertexShader=%s\n  MipMap=%s\n",
                  boot.Width, boot.Height, boot.PixelShaderLimit, boot.VertexShaderLimit, boot.AdapterID,
                  id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4],
                  id.Data4[5], id.Data4[6], id.Data4[7], boot.DeviceType,
                  GetDeviceTypeName(static_cast<D3DDEVTYPE>(boot.DeviceType)), boot.ScreenFormat,
                  GetScreenFormatName(static_cast<D3DFORMAT>(boot.ScreenFormat)), boot.TextureFormat,
                  GetScreenFormatName(static_cast<D3DFORMAT>(boot.TextureFormat)), boot.TextureFilter,
                  GetTextureFilterName(boot.TextureFilter), EnableDisableText(boot.HardwareTnL),
                  EnableDisableText(boot.VSync), EnableDisableText(boot.PixelShader),
                  EnableDisableText(boot.VertexShader), EnableDisableText(boot.MipMap));
}
