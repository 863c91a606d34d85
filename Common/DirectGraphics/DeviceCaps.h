#pragma once
// The survey of what each display adapter offers before a device exists: device
// types, screen formats of the logical screen size, render-target texture formats,
// texture filters and shader versions; and the names under which they are shown and logged.

#include <vector>

#include "Platform/D3D9/D3D9.h"

// "HAL", "REF", "SW", else "unknown".
LPCSTR GetDeviceTypeName(D3DDEVTYPE type);
// The display name of a screen or texture format ("32 bit (X8R8G8B8)"), else "unknown".
LPCSTR GetScreenFormatName(D3DFORMAT format);

// Texture filters by the index the boot record stores: 0 point, 1 linear, 2 to 6
// anisotropic x2 to x32.
constexpr UINT kTextureFilterCount = 7;
// The name the log shows, else "unknown".
LPCSTR GetTextureFilterName(UINT index);
// The label the settings dialogs show, else "unknown".
LPCSTR GetTextureFilterLabel(UINT index);
// Whether a device with these TextureFilterCaps and MaxAnisotropy can use the filter.
bool IsTextureFilterSupported(UINT index, DWORD filterCaps, DWORD maxAnisotropy);
// The MAGFILTER, MINFILTER and MAXANISOTROPY sampler values of the filter;
// E_INVALIDARG for an unknown index or a missing output.
HRESULT GetTextureFilterStates(UINT index, DWORD* mag, DWORD* min, DWORD* maxAnisotropy);

// One screen format a device type can use at the surveyed size, and the texture
// formats that serve as render targets on it, in the order found.
class CDeviceModeInfo {
public:
    explicit CDeviceModeInfo(D3DFORMAT screenFormat);
    CDeviceModeInfo(const CDeviceModeInfo&) = default;
    CDeviceModeInfo& operator=(const CDeviceModeInfo&) = default;
    virtual ~CDeviceModeInfo() = default;

    D3DFORMAT GetScreenFormat() const { return m_screenFormat; }
    UINT GetTextureFormatCount() const { return static_cast<UINT>(m_textureFormats.size()); }
    // 0 (reported) past the end.
    D3DFORMAT GetTextureFormatAt(UINT index) const;
    // The position of the format, appended when it is not listed yet.
    UINT AddTextureFormat(D3DFORMAT format);

private:
    D3DFORMAT m_screenFormat;
    std::vector<D3DFORMAT> m_textureFormats;
};

using CDeviceModeList = std::vector<CDeviceModeInfo>;

// What one adapter offers for the device types HAL and REF. Operations taking a
// device type accept only those two; any other answers the neutral value.
class CDeviceInfo {
public:
    CDeviceInfo() = default;
    CDeviceInfo(const CDeviceInfo&) = default;
    CDeviceInfo& operator=(const CDeviceInfo&) = default;
    virtual ~CDeviceInfo() = default;

    // -1 in a record no survey filled.
    INT GetAdapter() const { return m_adapter; }
    const D3DADAPTER_IDENTIFIER9* GetAdapterIdentifier() const { return &m_identifier; }
    // The format of the adapter's display mode when it was surveyed.
    D3DFORMAT GetDesktopFormat() const { return m_desktopFormat; }
    bool IsHalUsable() const { return m_hal.usable; }
    bool HasHardwareTnL() const { return m_halHardwareTnL; }
    bool IsRefUsable() const { return m_ref.usable; }

    bool IsHalFilterSupported(UINT index) const;
    bool IsRefFilterSupported(UINT index) const;
    bool SupportsPixelShader(D3DDEVTYPE type) const;
    bool SupportsVertexShader(D3DDEVTYPE type) const;
    bool SupportsMipMap(D3DDEVTYPE type) const;

    // Null, 0 and null (reported) for another type; GetModeInfo also past the end.
    const CDeviceModeList* GetModeList(D3DDEVTYPE type) const;
    UINT GetModeInfoCount(D3DDEVTYPE type) const;
    const CDeviceModeInfo* GetModeInfo(D3DDEVTYPE type, UINT index) const;
    CDeviceModeInfo* GetModeInfo(D3DDEVTYPE type, UINT index);
    // -1 when the format is not listed.
    INT FindModeInfo(D3DDEVTYPE type, D3DFORMAT screenFormat) const;
    // The position of the format's entry, appended with no texture formats when
    // it is not listed yet; -1 (reported) for another type.
    INT AddModeInfo(D3DDEVTYPE type, D3DFORMAT screenFormat);
    // The best listed screen format: X8R8G8B8, then R5G6B5, then X1R5G5B5; 0 when
    // none is listed, and 0 (reported) for another type.
    D3DFORMAT GetPreferredScreenFormat(D3DDEVTYPE type) const;

private:
    friend class CDeviceInfoList;

    // What the caps of one device type said.
    struct DeviceTypeCaps {
        bool usable = false;
        DWORD textureFilterCaps = 0;
        DWORD maxAnisotropy = 0;
        bool pixelShader = false;
        bool vertexShader = false;
        bool mipMap = false;
    };

    const DeviceTypeCaps* FindCaps(D3DDEVTYPE type) const;
    const CDeviceModeList* FindModeList(D3DDEVTYPE type) const;
    CDeviceModeList* FindModeList(D3DDEVTYPE type);

    CDeviceModeList m_halModes;
    CDeviceModeList m_refModes;
    INT m_adapter = -1;
    D3DADAPTER_IDENTIFIER9 m_identifier{};
    D3DFORMAT m_desktopFormat = D3DFMT_UNKNOWN;
    DeviceTypeCaps m_hal;
    DeviceTypeCaps m_ref;
    bool m_halHardwareTnL = false;
};

// Answers whether a device type with these caps may be used.
using DeviceCapsCheck = bool (*)(const D3DCAPS9& caps, void* userData);

// The adapters of a Direct3D object on which at least one device type passed the
// capability check, in adapter order.
class CDeviceInfoList {
public:
    CDeviceInfoList() = default;
    CDeviceInfoList(const CDeviceInfoList&) = delete;
    CDeviceInfoList& operator=(const CDeviceInfoList&) = delete;
    virtual ~CDeviceInfoList() = default;

    // Refills the list with the modes of the given size. The shader versions are
    // those a device type must reach; a null check accepts every device type whose
    // caps can be read. E_INVALIDARG without a Direct3D object.
    HRESULT Enumerate(IDirect3D9* direct3d, UINT width, UINT height, DWORD requiredPixelShader,
                      DWORD requiredVertexShader, DeviceCapsCheck capsCheck, void* userData);

    UINT GetCount() const { return static_cast<UINT>(m_infos.size()); }
    // Null (reported) past the end.
    const CDeviceInfo* GetAt(UINT index) const;
    const CDeviceInfo* FindByAdapter(INT adapter) const;
    const CDeviceInfo* FindByDeviceIdentifier(const GUID& deviceIdentifier) const;

private:
    struct Survey {
        IDirect3D9* direct3d;
        UINT adapter;
        UINT width;
        UINT height;
        DWORD requiredPixelShader;
        DWORD requiredVertexShader;
        DeviceCapsCheck capsCheck;
        void* userData;
    };

    static void CollectScreenModes(const Survey& survey, CDeviceInfo& info);
    static void ProbeTextureFormats(const Survey& survey, D3DDEVTYPE type, CDeviceModeInfo& mode);
    static void ReadDeviceCaps(const Survey& survey, D3DDEVTYPE type, CDeviceInfo::DeviceTypeCaps& caps,
                               bool* hardwareTnL);

    std::vector<CDeviceInfo> m_infos;
};
