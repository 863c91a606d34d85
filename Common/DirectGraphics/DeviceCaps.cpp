#include "Common/DirectGraphics/DeviceCaps.h"

#include "Lib/app/Report.h"

namespace {

constexpr LPCSTR kUnknown = "unknown";

struct FormatName {
    D3DFORMAT format;
    LPCSTR name;
};

constexpr FormatName kFormatNames[] = {
    {D3DFMT_R8G8B8, "24 bit (R8G8B8)"},    {D3DFMT_A8R8G8B8, "32 bit (A8R8G8B8)"},
    {D3DFMT_X8R8G8B8, "32 bit (X8R8G8B8)"}, {D3DFMT_R5G6B5, "16 bit (R5G6B5)"},
    {D3DFMT_X1R5G5B5, "16 bit (X1R5G5B5)"}, {D3DFMT_A4R4G4B4, "16 bit (A4R4G4B4)"},
};

struct TextureFilter {
    LPCSTR name;
    LPCSTR label;
    D3DTEXTUREFILTERTYPE mag;
    D3DTEXTUREFILTERTYPE min;
    DWORD maxAnisotropy;
};

constexpr TextureFilter kTextureFilters[kTextureFilterCount] = {
    {"Point", "なし", D3DTEXF_POINT, D3DTEXF_POINT, 1},
    {"Linear", "バイリニア", D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
    {"Anisotropic x2", "異方性フィルタ x2", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 2},
    {"Anisotropic x4", "異方性フィルタ x4", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 4},
    {"Anisotropic x8", "異方性フィルタ x8", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 8},
    {"Anisotropic x16", "異方性フィルタ x16", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 16},
    {"Anisotropic x32", "異方性フィルタ x32", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 32},
};

bool HasCaps(const DWORD caps, const DWORD wanted)
{
    return (caps & wanted) == wanted;
}

}  // namespace

LPCSTR GetDeviceTypeName(const D3DDEVTYPE type)
{
    switch (type) {
    case D3DDEVTYPE_HAL:
        return "HAL";
    case D3DDEVTYPE_REF:
        return "REF";
    case D3DDEVTYPE_SW:
        return "SW";
    default:
        return kUnknown;
    }
}

LPCSTR GetScreenFormatName(const D3DFORMAT format)
{
    for (const FormatName& entry : kFormatNames) {
        if (entry.format == format)
            return entry.name;
    }
    return kUnknown;
}

LPCSTR GetTextureFilterName(const UINT index)
{
    return index < kTextureFilterCount ? kTextureFilters[index].name : kUnknown;
}

LPCSTR GetTextureFilterLabel(const UINT index)
{
    return index < kTextureFilterCount ? kTextureFilters[index].label : kUnknown;
}

bool IsTextureFilterSupported(const UINT index, const DWORD filterCaps, const DWORD maxAnisotropy)
{
    switch (index) {
    case 0:
        return HasCaps(filterCaps, D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT);
    case 1:
        return HasCaps(filterCaps, D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR);
    default:
        return index < kTextureFilterCount &&
               HasCaps(filterCaps, D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC) &&
               maxAnisotropy >= kTextureFilters[index].maxAnisotropy;
    }
}

HRESULT GetTextureFilterStates(const UINT index, DWORD* const mag, DWORD* const min, DWORD* const maxAnisotropy)
{
    if (index >= kTextureFilterCount || !mag || !min || !maxAnisotropy)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    const TextureFilter& filter = kTextureFilters[index];
    *mag = filter.mag;
    *min = filter.min;
    *maxAnisotropy = filter.maxAnisotropy;
    return S_OK;
}
