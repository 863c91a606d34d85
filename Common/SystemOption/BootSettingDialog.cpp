#include "Common/SystemOption/BootSettingDialog.h"

#include <vector>

#include "Common/GameConstString.h"
#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/Window.h"

namespace {

struct CapsRequirement {
    bool (*met)(const D3DCAPS9& caps);
    const char* text;
    bool rejects;
};

const CapsRequirement kRequirements[] = {
    {[](const D3DCAPS9& c) { return (c.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) != 0; },
     "no support : D3DPMISCCAPS_BLENDOP", true},
    {[](const D3DCAPS9& c) { return c.MaxTextureWidth >= 1024; }, "no support : MaxTextureWidth 1024", true},
    {[](const D3DCAPS9& c) { return c.MaxTextureHeight >= 1024; }, "no support : MaxTextureHeight 1024", true},
    {[](const D3DCAPS9& c) { return c.MaxTextureBlendStages >= 2; }, "no support : MaxTextureBlendStages 2", false},
    {[](const D3DCAPS9& c) { return c.MaxStreams >= 1; }, "no support : MaxStreams 1", true},
    {[](const D3DCAPS9& c) { return c.MaxStreamStride >= 128; }, "no support : MaxStreamStride 128", true},
    {[](const D3DCAPS9& c) { return c.NumSimultaneousRTs >= 1; }, "no support : NumSimultaneousRTs 1", true},
    {[](const D3DCAPS9& c) { return (c.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) != 0; },
     "no support : D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES", false},
};

// The wanted value when the choices hold it, else the first choice (and the
// choice is no longer the one from before).
DWORD Choose(const std::vector<DWORD>& choices, DWORD wanted, bool* same)
{
    for (const DWORD choice : choices)
        if (choice == wanted)
            return choice;
    *same = false;
    return choices.empty() ? 0 : choices.front();
}

// What the dialog's lists would offer for the current choices.
std::vector<DWORD> DeviceTypes(const CDeviceInfo& info)
{
    std::vector<DWORD> types;
    if (info.IsHalUsable())
        types.push_back(D3DDEVTYPE_HAL);
    if (info.IsRefUsable())
        types.push_back(D3DDEVTYPE_REF);
    return types;
}

std::vector<DWORD> ScreenModes(const CDeviceInfo& info, D3DDEVTYPE type, bool fullScreenOnly)
{
    std::vector<DWORD> modes;
    if (!fullScreenOnly)
        modes.push_back(0);
    for (UINT i = 0; i < info.GetModeInfoCount(type); ++i)
        modes.push_back(info.GetModeInfo(type, i)->GetScreenFormat());
    return modes;
}

std::vector<DWORD> TextureFormats(const CDeviceInfo& info, D3DDEVTYPE type, DWORD screenFormat)
{
    std::vector<DWORD> formats;
    const D3DFORMAT format = screenFormat ? static_cast<D3DFORMAT>(screenFormat) : info.GetDesktopFormat();
    const INT mode = info.FindModeInfo(type, format);
    if (mode < 0)
        return formats;
    const CDeviceModeInfo* const modeInfo = info.GetModeInfo(type, static_cast<UINT>(mode));
    for (UINT i = 0; i < modeInfo->GetTextureFormatCount(); ++i)
        formats.push_back(modeInfo->GetTextureFormatAt(i));
    return formats;
}

std::vector<DWORD> TextureFilters(const CDeviceInfo& info, D3DDEVTYPE type)
{
    std::vector<DWORD> filters;
    for (UINT i = 0; i < kTextureFilterCount; ++i)
        if (type == D3DDEVTYPE_HAL ? info.IsHalFilterSupported(i) : info.IsRefFilterSupported(i))
            filters.push_back(i);
    return filters;
}

bool CheckSelection(IDirect3D9* direct3d, const BootSetting& boot)
{
    if (boot.TextureFormat == 0)
        return false;
    D3DFORMAT adapterFormat = static_cast<D3DFORMAT>(boot.ScreenFormat);
    if (boot.ScreenFormat == 0) {
        D3DDISPLAYMODE mode{};
        if (FAILED(direct3d->GetAdapterDisplayMode(boot.AdapterID, &mode)))
            return ReportError(SRC_LOC, false);
        adapterFormat = mode.Format;
    }
    return direct3d->CheckDeviceType(boot.AdapterID, static_cast<D3DDEVTYPE>(boot.DeviceType), adapterFormat,
                                     static_cast<D3DFORMAT>(boot.ScreenFormat), boot.ScreenFormat == 0) == D3D_OK;
}

// The centre of the window's normal rectangle, halves rounded up.
void WindowCentre(HWND window, int* centre)
{
    WINDOWPLACEMENT placement{};
    placement.length = WINDOWPLACEMENT_SIZE;
    GetWindowPlacement(window, &placement);
    const RECT& r = placement.rcNormalPosition;
    centre[0] = r.left + (r.right - r.left + 1) / 2;
    centre[1] = r.top + (r.bottom - r.top + 1) / 2;
}

}  // namespace

bool CheckMinimumCaps(const D3DCAPS9& caps, void*)
{
    bool usable = true;
    for (const CapsRequirement& requirement : kRequirements) {
        if (requirement.met(caps))
            continue;
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", requirement.text);
        usable = usable && !requirement.rejects;
    }
    return usable;
}

// The dialog's own window belongs to the options screens; until they exist
// its opening runs without one and confirms the choice as when it is not wanted.
bool ShowBootSettingDialog(HINSTANCE instance, HWND parent, IDirect3D9* direct3d, BootSetting* boot,
                           CDeviceInfoList* list, int* centre)
{
    if (!instance || !parent || !direct3d || !boot)
        return ReportError(SRC_LOC, false);
    CDeviceInfoList localList;
    CDeviceInfoList& devices = list ? *list : localList;
    const HRESULT hr = devices.Enumerate(direct3d, boot->Width, boot->Height, boot->PixelShaderLimit,
                                         boot->VertexShaderLimit, CheckMinimumCaps, nullptr);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    if (devices.GetCount() == 0) {
        ReportError(SRC_LOC);
        MessageBoxA(nullptr, "利用可能な３Ｄデバイスが無いためゲームを起動することができません。\nアプリケーションを終了します。",
                    GetGameConstString(GCS_GAME_TITLE), MB_ICONWARNING | MB_SETFOREGROUND);
        return false;
    }

    BootSetting chosen = *boot;
    bool same = false;
    UINT position = 0;
    if (const CDeviceInfo* const previous = devices.FindByDeviceIdentifier(boot->DeviceIdentifier)) {
        for (UINT i = 0; i < devices.GetCount(); ++i)
            if (devices.GetAt(i) == previous)
                position = i;
        same = true;
    }
    const CDeviceInfo& info = *devices.GetAt(position);
    chosen.AdapterID = static_cast<UINT>(info.GetAdapter());
    chosen.DeviceType = Choose(DeviceTypes(info), boot->DeviceType, &same);
    const D3DDEVTYPE type = static_cast<D3DDEVTYPE>(chosen.DeviceType);
    chosen.ScreenFormat = Choose(ScreenModes(info, type, boot->FullScreenOnly), boot->ScreenFormat, &same);
    chosen.TextureFormat = Choose(TextureFormats(info, type, chosen.ScreenFormat), boot->TextureFormat, &same);
    chosen.TextureFilter = Choose(TextureFilters(info, type), boot->TextureFilter, &same);
    chosen.HardwareTnL = boot->HardwareTnL && type == D3DDEVTYPE_HAL && info.HasHardwareTnL();
    chosen.PixelShader = boot->PixelShader && info.SupportsPixelShader(type);
    chosen.VertexShader = boot->VertexShader && info.SupportsVertexShader(type);
    chosen.MipMap = boot->MipMap && info.SupportsMipMap(type);
    ReportMessage(SRC_LOC, REPORT_INFO, same ? "前回と同じ設定を選択しました。\n" : "新しい設定を選択しました。\n");

    if (!CheckSelection(direct3d, chosen)) {
        MessageBoxA(parent, "指定されたモードで起動することはできません。", nullptr, MB_ICONWARNING);
        g_SystemInf.SetBootDialogEnabled(true);
        return false;
    }
    chosen.DeviceIdentifier = info.GetAdapterIdentifier()->DeviceIdentifier;
    *boot = chosen;
    if (centre)
        WindowCentre(parent, centre);
    return true;
}
