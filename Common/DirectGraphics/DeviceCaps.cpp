/*
 * Surveys the display adapters of a Direct3D 9 object and answers queries about what was found.
 * CDeviceInfoList::Enumerate takes the adapters in turn: CollectScreenModes records the screen
 * formats that offer the requested size, ProbeTextureFormats adds the render-target texture
 * formats to them, and ReadDeviceCaps fills the capabilities of HAL and REF. An adapter is kept
 * only when one of these two is usable. The CDeviceInfo queries read those records by device type,
 * while the free functions turn types, formats and filter indexes into names, support checks and
 * sampler values.
 */
#include "Common/DirectGraphics/DeviceCaps.h"

#include <iterator>
#include <utility>

#include "Common/Utilitys/DebugOutput.h"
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

// The maxAnisotropy value serves twice: as the least the device must report for the filter to
// count as supported, and as the setting GetTextureFilterStates hands out.
struct TextureFilter {
    LPCSTR name;
    LPCSTR label;
    D3DTEXTUREFILTERTYPE mag;
    D3DTEXTUREFILTERTYPE min;
    DWORD maxAnisotropy;
};

// The row number is the filter index callers pass. IsTextureFilterSupported hard-codes rows 0 and
// 1 as point and linear, so a change of order here needs one there. The anisotropic rows use that
// filter for minification only and magnify linearly.
constexpr TextureFilter kTextureFilters[kTextureFilterCount] = {
    {"Point", "なし", D3DTEXF_POINT, D3DTEXF_POINT, 1},
    {"Linear", "バイリニア", D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
    {"Anisotropic x2", "異方性フィルタ x2", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 2},
    {"Anisotropic x4", "異方性フィルタ x4", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 4},
    {"Anisotropic x8", "異方性フィルタ x8", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 8},
    {"Anisotropic x16", "異方性フィルタ x16", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 16},
    {"Anisotropic x32", "異方性フィルタ x32", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 32},
};

// All the wanted bits must be set: a device that minifies linearly but cannot magnify linearly
// fails the linear test.
bool HasCaps(const DWORD caps, const DWORD wanted)
{
    return (caps & wanted) == wanted;
}

// The screen formats the survey tries, in this order.
constexpr D3DFORMAT kScreenFormats[] = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};
// The texture formats tried as render targets on a screen format, in this order.
constexpr D3DFORMAT kRenderTargetTextureFormats[] = {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8};
// FindModeList must know every type named here, or AddModeInfo returns -1 for it and
// CollectScreenModes skips it with a report.
constexpr D3DDEVTYPE kSurveyedDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};

// Higher is better; 0 never wins.
int ScreenFormatRank(const D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
        return 2;
    case D3DFMT_X1R5G5B5:
        return 1;
    // D3DFMT_UNKNOWN ends up here, so GetPreferredScreenFormat can start from it and let any
    // ranked format beat it.
    default:
        return 0;
    }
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

// The Japanese display text of the row that GetTextureFilterName names in English.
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
        // The bound comes first because it guards the table read at the end. Index 4 needs an
        // anisotropy of 8, so a device that reports 4 passes index 3 and fails index 4.
        return index < kTextureFilterCount &&
               HasCaps(filterCaps, D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC) &&
               maxAnisotropy >= kTextureFilters[index].maxAnisotropy;
    }
}

// Writes all three values or none; index 3 gives linear, anisotropic and 4. Device support is not
// looked at here, that is the job of IsTextureFilterSupported.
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

CDeviceModeInfo::CDeviceModeInfo(const D3DFORMAT screenFormat) : m_screenFormat(screenFormat) {}

D3DFORMAT CDeviceModeInfo::GetTextureFormatAt(const UINT index) const
{
    if (index >= m_textureFormats.size())
        return ReportError(SRC_LOC, D3DFMT_UNKNOWN);
    return m_textureFormats[index];
}

// Returns the index of the format whether it was there already or is appended now, so probing one
// screen format repeatedly adds no duplicates.
UINT CDeviceModeInfo::AddTextureFormat(const D3DFORMAT format)
{
    for (UINT i = 0; i < m_textureFormats.size(); ++i) {
        if (m_textureFormats[i] == format)
            return i;
    }
    m_textureFormats.push_back(format);
    return static_cast<UINT>(m_textureFormats.size() - 1);
}

// Null, without a report, for a type other than HAL and REF; the Supports queries turn that into
// false.
const CDeviceInfo::DeviceTypeCaps* CDeviceInfo::FindCaps(const D3DDEVTYPE type) const
{
    switch (type) {
    case D3DDEVTYPE_HAL:
        return &m_hal;
    case D3DDEVTYPE_REF:
        return &m_ref;
    default:
        return nullptr;
    }
}

// Stays quiet about an unknown type so that FindModeInfo can answer "not found"; GetModeList is
// the variant that reports.
const CDeviceModeList* CDeviceInfo::FindModeList(const D3DDEVTYPE type) const
{
    switch (type) {
    case D3DDEVTYPE_HAL:
        return &m_halModes;
    case D3DDEVTYPE_REF:
        return &m_refModes;
    default:
        return nullptr;
    }
}

CDeviceModeList* CDeviceInfo::FindModeList(const D3DDEVTYPE type)
{
    // Shares the const lookup; the cast only gives back the write access this non-const method
    // already has.
    return const_cast<CDeviceModeList*>(std::as_const(*this).FindModeList(type));
}

bool CDeviceInfo::IsHalFilterSupported(const UINT index) const
{
    return IsTextureFilterSupported(index, m_hal.textureFilterCaps, m_hal.maxAnisotropy);
}

bool CDeviceInfo::IsRefFilterSupported(const UINT index) const
{
    return IsTextureFilterSupported(index, m_ref.textureFilterCaps, m_ref.maxAnisotropy);
}

// True means the version met the requiredPixelShader given to Enumerate, not merely that the
// device has pixel shaders.
bool CDeviceInfo::SupportsPixelShader(const D3DDEVTYPE type) const
{
    const DeviceTypeCaps* const caps = FindCaps(type);
    return caps && caps->pixelShader;
}

bool CDeviceInfo::SupportsVertexShader(const D3DDEVTYPE type) const
{
    const DeviceTypeCaps* const caps = FindCaps(type);
    return caps && caps->vertexShader;
}

bool CDeviceInfo::SupportsMipMap(const D3DDEVTYPE type) const
{
    const DeviceTypeCaps* const caps = FindCaps(type);
    return caps && caps->mipMap;
}

const CDeviceModeList* CDeviceInfo::GetModeList(const D3DDEVTYPE type) const
{
    const CDeviceModeList* const list = FindModeList(type);
    if (!list)
        ReportError(SRC_LOC);
    return list;
}

// Counts distinct screen formats, not display modes, since AddModeInfo keeps one entry a format.
UINT CDeviceInfo::GetModeInfoCount(const D3DDEVTYPE type) const
{
    const CDeviceModeList* const list = GetModeList(type);
    return list ? static_cast<UINT>(list->size()) : 0;
}

const CDeviceModeInfo* CDeviceInfo::GetModeInfo(const D3DDEVTYPE type, const UINT index) const
{
    const CDeviceModeList* const list = GetModeList(type);
    if (!list)
        return nullptr;
    if (index >= list->size())
        return ReportError(SRC_LOC, nullptr);
    // Points at the list's own element, so changes made through the non-const overload land in the
    // record.
    return &(*list)[index];
}

CDeviceModeInfo* CDeviceInfo::GetModeInfo(const D3DDEVTYPE type, const UINT index)
{
    return const_cast<CDeviceModeInfo*>(std::as_const(*this).GetModeInfo(type, index));
}

INT CDeviceInfo::FindModeInfo(const D3DDEVTYPE type, const D3DFORMAT screenFormat) const
{
    const CDeviceModeList* const list = FindModeList(type);
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].GetScreenFormat() == screenFormat)
                return static_cast<INT>(i);
        }
    }
    return -1;
}

// Finds or appends: a format offered at several refresh rates still gets a single entry, and its
// index is returned each time.
INT CDeviceInfo::AddModeInfo(const D3DDEVTYPE type, const D3DFORMAT screenFormat)
{
    CDeviceModeList* const list = FindModeList(type);
    if (!list)
        return ReportError(SRC_LOC, -1);
    const INT found = FindModeInfo(type, screenFormat);
    if (found >= 0)
        return found;
    list->emplace_back(screenFormat);
    return static_cast<INT>(list->size() - 1);
}

D3DFORMAT CDeviceInfo::GetPreferredScreenFormat(const D3DDEVTYPE type) const
{
    const CDeviceModeList* const list = GetModeList(type);
    if (!list)
        return D3DFMT_UNKNOWN;
    // Formats X1R5G5B5 and X8R8G8B8 rank 1 and 3, so the latter wins whatever their order. An
    // empty list leaves D3DFMT_UNKNOWN.
    D3DFORMAT best = D3DFMT_UNKNOWN;
    for (const CDeviceModeInfo& mode : *list) {
        if (ScreenFormatRank(mode.GetScreenFormat()) > ScreenFormatRank(best))
            best = mode.GetScreenFormat();
    }
    return best;
}

HRESULT CDeviceInfoList::Enumerate(IDirect3D9* const direct3d, const UINT width, const UINT height,
                                   const DWORD requiredPixelShader, const DWORD requiredVertexShader,
                                   const DeviceCapsCheck capsCheck, void* const userData)
{
    // Emptied before the argument check, so a call with a null direct3d also drops the results of
    // an earlier survey.
    m_infos.clear();
    if (!direct3d)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    const UINT adapterCount = direct3d->GetAdapterCount();
    for (UINT adapter = 0; adapter < adapterCount; ++adapter) {
        const Survey survey{direct3d, adapter, width, height, requiredPixelShader, requiredVertexShader,
                            capsCheck, userData};
        CDeviceInfo info;
        D3DADAPTER_IDENTIFIER9 identifier{};
        if (FAILED(direct3d->GetAdapterIdentifier(adapter, 0, &identifier))) {
            ReportError(SRC_LOC);
            continue;
        }
        // A failure here is only reported and the adapter stays in the survey, whereas one without
        // an identifier is dropped above.
        D3DDISPLAYMODE desktop{};
        if (FAILED(direct3d->GetAdapterDisplayMode(adapter, &desktop)))
            ReportError(SRC_LOC);
        info.m_desktopFormat = desktop.Format;
        CollectScreenModes(survey, info);
        info.m_adapter = static_cast<INT>(adapter);
        info.m_identifier = identifier;
        ReadDeviceCaps(survey, D3DDEVTYPE_HAL, info.m_hal, &info.m_halHardwareTnL);
        ReadDeviceCaps(survey, D3DDEVTYPE_REF, info.m_ref, nullptr);
        // The screen modes have no say in this: an adapter without a matching mode is kept with
        // empty mode lists if its caps pass.
        if (info.m_hal.usable || info.m_ref.usable)
            m_infos.push_back(std::move(info));
    }
    // Success means the survey ran to its end; the list may still be empty.
    return S_OK;
}

void CDeviceInfoList::CollectScreenModes(const Survey& survey, CDeviceInfo& info)
{
    IDirect3D9* const direct3d = survey.direct3d;
    for (UINT position = 0; position < std::size(kScreenFormats); ++position) {
        const D3DFORMAT format = kScreenFormats[position];
        const LPCSTR formatName = GetScreenFormatName(format);
        const UINT modeCount = direct3d->GetAdapterModeCount(survey.adapter, format);
        // The same size can come up several times, once for each refresh rate, and every pass
        // repeats the steps below.
        for (UINT i = 0; i < modeCount; ++i) {
            D3DDISPLAYMODE mode{};
            if (FAILED(direct3d->EnumAdapterModes(survey.adapter, format, i, &mode)))
                continue;
            DebugPrintf(SRC_LOC, "adapter=%u, fomrt=%u(%s), width=%u, height=%u, hz=%u\n", survey.adapter, position,
                        formatName, mode.Width, mode.Height, mode.RefreshRate);
            if (mode.Width != survey.width || mode.Height != survey.height)
                continue;
            // The HAL answer decides for both device types: a mode that fails is added to neither
            // list.
            if (FAILED(direct3d->CheckDeviceFormatConversion(survey.adapter, D3DDEVTYPE_HAL, mode.Format,
                                                             mode.Format))) {
                ReportMessage(SRC_LOC, REPORT_INFO, "adapter=%u, fomrt=%u(%s) : StretchRect not available.\n",
                              survey.adapter, position, formatName);
                continue;
            }
            DebugPrintf(SRC_LOC, "adapter=%u, fomrt=%u(%s)\n", survey.adapter, position, formatName);
            for (const D3DDEVTYPE type : kSurveyedDeviceTypes) {
                // The entry is made before its texture formats are probed, so a screen format
                // stays listed even when none of them passes.
                const INT entry = info.AddModeInfo(type, mode.Format);
                CDeviceModeInfo* const modeInfo = entry >= 0 ? info.GetModeInfo(type, static_cast<UINT>(entry)) : nullptr;
                if (!modeInfo) {
                    ReportError(SRC_LOC);
                    continue;
                }
                ProbeTextureFormats(survey, type, *modeInfo);
            }
        }
    }
}

void CDeviceInfoList::ProbeTextureFormats(const Survey& survey, const D3DDEVTYPE type, CDeviceModeInfo& mode)
{
    const D3DFORMAT screenFormat = mode.GetScreenFormat();
    for (const D3DFORMAT format : kRenderTargetTextureFormats) {
        const bool texture = SUCCEEDED(survey.direct3d->CheckDeviceFormat(
            survey.adapter, type, screenFormat, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format));
        // A format counts only if it can be a render target both as a texture and as a surface;
        // the second query is skipped when the first fails.
        if (texture && SUCCEEDED(survey.direct3d->CheckDeviceFormat(survey.adapter, type, screenFormat,
                                                                    D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, format)))
            mode.AddTextureFormat(format);
    }
}

void CDeviceInfoList::ReadDeviceCaps(const Survey& survey, const D3DDEVTYPE type, CDeviceInfo::DeviceTypeCaps& caps,
                                     bool* const hardwareTnL)
{
    D3DCAPS9 deviceCaps{};
    // Only D3D_OK itself goes on; otherwise caps and the hardwareTnL flag keep the values they
    // came with.
    if (survey.direct3d->GetDeviceCaps(survey.adapter, type, &deviceCaps) != D3D_OK)
        return;
    // Without a callback, any device that returns its caps is usable. The shader requirements
    // below only set flags and never make a device unusable.
    caps.usable = !survey.capsCheck || survey.capsCheck(deviceCaps, survey.userData);
    caps.textureFilterCaps = deviceCaps.TextureFilterCaps;
    caps.maxAnisotropy = deviceCaps.MaxAnisotropy;
    // Direct3D 9 packs the major version above the minor one, so plain integer order is version
    // order: 3.0 (0xFFFF0300) meets a requirement of 2.0 (0xFFFF0200).
    caps.pixelShader = deviceCaps.PixelShaderVersion >= survey.requiredPixelShader;
    caps.vertexShader = deviceCaps.VertexShaderVersion >= survey.requiredVertexShader;
    caps.mipMap = (deviceCaps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) != 0;
    // Enumerate asks for this flag for HAL and passes null for REF.
    if (hardwareTnL)
        *hardwareTnL = (deviceCaps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
}

// The index is a place in the list, not an adapter number: if adapter 0 was dropped, adapter 1
// sits at index 0. The pointer is good only until the next Enumerate, which clears the list.
const CDeviceInfo* CDeviceInfoList::GetAt(const UINT index) const
{
    if (index >= m_infos.size())
        return ReportError(SRC_LOC, nullptr);
    return &m_infos[index];
}

// Looks up by Direct3D adapter number, which stays right when adapters were dropped; null, without
// a report, if there is none.
const CDeviceInfo* CDeviceInfoList::FindByAdapter(const INT adapter) const
{
    for (const CDeviceInfo& info : m_infos) {
        if (info.GetAdapter() == adapter)
            return &info;
    }
    return nullptr;
}

// The first match in adapter order wins; null, without a report, if no kept adapter has this
// identifier.
const CDeviceInfo* CDeviceInfoList::FindByDeviceIdentifier(const GUID& deviceIdentifier) const
{
    for (const CDeviceInfo& info : m_infos) {
        if (info.GetAdapterIdentifier()->DeviceIdentifier == deviceIdentifier)
            return &info;
    }
    return nullptr;
}
