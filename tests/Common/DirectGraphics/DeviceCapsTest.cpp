#include "Common/DirectGraphics/DeviceCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/FakeDirect3D9.h"
#include "support/ReportRecorder.h"

TEST(DeviceCapsNames, NameDeviceTypesFormatsAndFilters)
{
    EXPECT_STREQ(GetDeviceTypeName(D3DDEVTYPE_HAL), "HAL");
    EXPECT_STREQ(GetDeviceTypeName(D3DDEVTYPE_REF), "REF");
    EXPECT_STREQ(GetDeviceTypeName(D3DDEVTYPE_SW), "SW");
    EXPECT_STREQ(GetDeviceTypeName(static_cast<D3DDEVTYPE>(0)), "unknown");

    EXPECT_STREQ(GetScreenFormatName(D3DFMT_R8G8B8), "24 bit (R8G8B8)");
    EXPECT_STREQ(GetScreenFormatName(D3DFMT_A8R8G8B8), "32 bit (A8R8G8B8)");
    EXPECT_STREQ(GetScreenFormatName(D3DFMT_X8R8G8B8), "32 bit (X8R8G8B8)");
    EXPECT_STREQ(GetScreenFormatName(D3DFMT_R5G6B5), "16 bit (R5G6B5)");
    EXPECT_STREQ(GetScreenFormatName(D3DFMT_X1R5G5B5), "16 bit (X1R5G5B5)");
    EXPECT_STREQ(GetScreenFormatName(D3DFMT_A4R4G4B4), "16 bit (A4R4G4B4)");
    EXPECT_STREQ(GetScreenFormatName(D3DFMT_A1R5G5B5), "unknown");

    EXPECT_STREQ(GetTextureFilterName(0), "Point");
    EXPECT_STREQ(GetTextureFilterName(2), "Anisotropic x2");
    EXPECT_STREQ(GetTextureFilterName(6), "Anisotropic x32");
    EXPECT_STREQ(GetTextureFilterName(7), "unknown");
    EXPECT_STREQ(GetTextureFilterLabel(1), "バイリニア");
    EXPECT_STREQ(GetTextureFilterLabel(5), "異方性フィルタ x16");
    EXPECT_STREQ(GetTextureFilterLabel(7), "unknown");
}

TEST(DeviceCapsFilters, SamplerStatesOfEachIndex)
{
    struct Case {
        UINT index;
        DWORD mag, min, maxAnisotropy;
    };
    const Case cases[] = {
        {0, D3DTEXF_POINT, D3DTEXF_POINT, 1},        {1, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
        {2, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 2}, {3, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 4},
        {4, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 8}, {5, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 16},
        {6, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 32},
    };
    for (const Case& c : cases) {
        DWORD mag = 99, min = 99, anisotropy = 99;
        ASSERT_EQ(GetTextureFilterStates(c.index, &mag, &min, &anisotropy), S_OK) << c.index;
        EXPECT_EQ(mag, c.mag) << c.index;
        EXPECT_EQ(min, c.min) << c.index;
        EXPECT_EQ(anisotropy, c.maxAnisotropy) << c.index;
    }
}

TEST(DeviceCapsFilters, StatesRefuseAnUnknownIndexOrAMissingOutput)
{
    const ReportRecorder reports;
    DWORD mag = 99, min = 99, anisotropy = 99;
    EXPECT_EQ(GetTextureFilterStates(7, &mag, &min, &anisotropy), E_INVALIDARG);
    EXPECT_EQ(mag, 99u);
    EXPECT_EQ(GetTextureFilterStates(0, nullptr, &min, &anisotropy), E_INVALIDARG);
    EXPECT_EQ(GetTextureFilterStates(0, &mag, nullptr, &anisotropy), E_INVALIDARG);
    EXPECT_EQ(GetTextureFilterStates(0, &mag, &min, nullptr), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 4u);
}

TEST(DeviceCapsFilters, SupportFollowsFilterCapsAndAnisotropy)
{
    constexpr DWORD point = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;
    constexpr DWORD linear = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;
    constexpr DWORD anisotropic = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC;
    struct Case {
        UINT index;
        DWORD caps;
        DWORD maxAnisotropy;
        bool supported;
    };
    const Case cases[] = {
        {0, point, 0, true},
        {0, D3DPTFILTERCAPS_MINFPOINT, 16, false},
        {0, linear, 16, false},
        {1, linear, 0, true},
        {1, D3DPTFILTERCAPS_MAGFLINEAR | point, 16, false},
        {2, anisotropic, 2, true},
        {2, anisotropic, 1, false},
        {2, D3DPTFILTERCAPS_MINFANISOTROPIC | point, 16, false},
        {2, D3DPTFILTERCAPS_MAGFLINEAR | linear, 16, false},
        {4, anisotropic, 4, false},
        {4, anisotropic, 8, true},
        {6, anisotropic, 16, false},
        {6, anisotropic, 32, true},
        {7, ~0u, ~0u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextureFilterSupported(c.index, c.caps, c.maxAnisotropy), c.supported)
            << c.index << " caps 0x" << std::hex << c.caps << " anisotropy " << std::dec << c.maxAnisotropy;
}

namespace {

constexpr D3DDEVTYPE kOtherType = D3DDEVTYPE_SW;

std::vector<D3DFORMAT> ScreenFormats(const CDeviceInfo& info, D3DDEVTYPE type)
{
    std::vector<D3DFORMAT> formats;
    for (const CDeviceModeInfo& mode : *info.GetModeList(type))
        formats.push_back(mode.GetScreenFormat());
    return formats;
}

std::vector<D3DFORMAT> TextureFormats(const CDeviceModeInfo& mode)
{
    std::vector<D3DFORMAT> formats;
    for (UINT i = 0; i < mode.GetTextureFormatCount(); ++i)
        formats.push_back(mode.GetTextureFormatAt(i));
    return formats;
}

D3DCAPS9 Caps(D3DDEVTYPE type)
{
    D3DCAPS9 caps{};
    caps.DeviceType = type;
    return caps;
}

GUID Guid(DWORD data1)
{
    return GUID{data1, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// An adapter with the modes of the given formats at 640x480 and 800x600, each
// convertible, and caps that read for HAL.
FakeAdapter Adapter(DWORD guid, std::vector<D3DFORMAT> formats)
{
    FakeAdapter adapter;
    std::strcpy(adapter.identifier.Description, "adapter");
    adapter.identifier.DeviceIdentifier = Guid(guid);
    for (const D3DFORMAT format : formats) {
        adapter.modes.push_back({640, 480, 60, format});
        adapter.modes.push_back({800, 600, 60, format});
    }
    adapter.convertible = formats;
    adapter.caps[D3DDEVTYPE_HAL] = Caps(D3DDEVTYPE_HAL);
    return adapter;
}

}  // namespace

TEST(DeviceModeInfo, ListsEachTextureFormatOnceInOrder)
{
    const ReportRecorder reports;
    CDeviceModeInfo mode(D3DFMT_R5G6B5);
    EXPECT_EQ(mode.GetScreenFormat(), D3DFMT_R5G6B5);
    EXPECT_EQ(mode.AddTextureFormat(D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(mode.AddTextureFormat(D3DFMT_A4R4G4B4), 1u);
    EXPECT_EQ(mode.AddTextureFormat(D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(TextureFormats(mode), (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}));
    EXPECT_EQ(reports.Count("error"), 0u);
    EXPECT_EQ(mode.GetTextureFormatAt(2), D3DFMT_UNKNOWN);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST(DeviceInfo, ModeListsPerDeviceTypeAndTheirCopy)
{
    const ReportRecorder reports;
    CDeviceInfo info;
    EXPECT_EQ(info.GetAdapter(), -1);
    EXPECT_EQ(info.AddModeInfo(D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5), 0);
    EXPECT_EQ(info.AddModeInfo(D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8), 1);
    EXPECT_EQ(info.AddModeInfo(D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5), 0);
    EXPECT_EQ(info.AddModeInfo(D3DDEVTYPE_REF, D3DFMT_R5G6B5), 0);
    EXPECT_EQ(info.GetModeInfoCount(D3DDEVTYPE_HAL), 2u);
    EXPECT_EQ(info.GetModeInfoCount(D3DDEVTYPE_REF), 1u);
    EXPECT_EQ(info.FindModeInfo(D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8), 1);
    EXPECT_EQ(info.FindModeInfo(D3DDEVTYPE_REF, D3DFMT_X8R8G8B8), -1);
    ASSERT_NE(info.GetModeInfo(D3DDEVTYPE_HAL, 1), nullptr);
    EXPECT_EQ(info.GetModeInfo(D3DDEVTYPE_HAL, 1)->GetTextureFormatCount(), 0u);
    info.GetModeInfo(D3DDEVTYPE_HAL, 1)->AddTextureFormat(D3DFMT_A8R8G8B8);
    EXPECT_EQ(reports.Count("error"), 0u);

    CDeviceInfo copy = info;
    copy.AddModeInfo(D3DDEVTYPE_HAL, D3DFMT_R5G6B5);
    copy.GetModeInfo(D3DDEVTYPE_HAL, 1)->AddTextureFormat(D3DFMT_A4R4G4B4);
    EXPECT_EQ(info.GetModeInfoCount(D3DDEVTYPE_HAL), 2u);
    EXPECT_EQ(TextureFormats(*info.GetModeInfo(D3DDEVTYPE_HAL, 1)), (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8}));
    EXPECT_EQ(TextureFormats(*copy.GetModeInfo(D3DDEVTYPE_HAL, 1)),
              (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}));

    EXPECT_EQ(info.GetModeInfo(D3DDEVTYPE_REF, 1), nullptr);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST(DeviceInfo, AnotherDeviceTypeAnswersNeutralValues)
{
    const ReportRecorder reports;
    CDeviceInfo info;
    info.AddModeInfo(D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
    EXPECT_EQ(info.GetModeList(kOtherType), nullptr);
    EXPECT_EQ(info.GetModeInfoCount(kOtherType), 0u);
    EXPECT_EQ(info.GetModeInfo(kOtherType, 0), nullptr);
    EXPECT_EQ(info.AddModeInfo(kOtherType, D3DFMT_X8R8G8B8), -1);
    EXPECT_EQ(info.GetPreferredScreenFormat(kOtherType), D3DFMT_UNKNOWN);
    EXPECT_EQ(reports.Count("error"), 5u);
    EXPECT_EQ(info.FindModeInfo(kOtherType, D3DFMT_X8R8G8B8), -1);
    EXPECT_FALSE(info.SupportsPixelShader(kOtherType));
    EXPECT_FALSE(info.SupportsVertexShader(kOtherType));
    EXPECT_FALSE(info.SupportsMipMap(kOtherType));
}

TEST(DeviceInfo, PreferredScreenFormatByRank)
{
    struct Case {
        std::vector<D3DFORMAT> listed;
        D3DFORMAT preferred;
    };
    const Case cases[] = {
        {{}, D3DFMT_UNKNOWN},
        {{D3DFMT_X1R5G5B5}, D3DFMT_X1R5G5B5},
        {{D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}, D3DFMT_R5G6B5},
        {{D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}, D3DFMT_X8R8G8B8},
        {{D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}, D3DFMT_X8R8G8B8},
        {{D3DFMT_A8R8G8B8}, D3DFMT_UNKNOWN},
        {{D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5}, D3DFMT_X1R5G5B5},
    };
    for (const Case& c : cases) {
        CDeviceInfo info;
        for (const D3DFORMAT format : c.listed)
            info.AddModeInfo(D3DDEVTYPE_REF, format);
        EXPECT_EQ(info.GetPreferredScreenFormat(D3DDEVTYPE_REF), c.preferred) << c.listed.size();
        EXPECT_EQ(info.GetPreferredScreenFormat(D3DDEVTYPE_HAL), D3DFMT_UNKNOWN);
    }
}

TEST(DeviceInfoList, SurveysScreenFormatsTextureFormatsAndCaps)
{
    FakeDirect3D9 direct3d;
    FakeAdapter adapter = Adapter(7, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5});
    // More refresh rates of the size give no further entries.
    adapter.modes.push_back({800, 600, 75, D3DFMT_R5G6B5});
    adapter.modes.push_back({800, 600, 85, D3DFMT_R5G6B5});
    adapter.desktop.Format = D3DFMT_R5G6B5;
    D3DCAPS9& hal = adapter.caps[D3DDEVTYPE_HAL];
    hal.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    hal.TextureCaps = D3DPTEXTURECAPS_MIPMAP;
    hal.TextureFilterCaps = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC;
    hal.MaxAnisotropy = 4;
    hal.PixelShaderVersion = D3DPS_VERSION(2, 0);
    hal.VertexShaderVersion = D3DVS_VERSION(1, 1);
    D3DCAPS9& ref = adapter.caps[D3DDEVTYPE_REF] = Caps(D3DDEVTYPE_REF);
    ref.TextureFilterCaps = D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MINFPOINT;
    ref.PixelShaderVersion = D3DPS_VERSION(3, 0);
    ref.VertexShaderVersion = D3DVS_VERSION(3, 0);
    // HAL renders into both texture formats on 32-bit screens only, REF into A8R8G8B8
    // textures but not surfaces; no other usage counts.
    adapter.formatCheck = [](D3DDEVTYPE type, D3DFORMAT screen, DWORD usage, D3DRESOURCETYPE resource,
                             D3DFORMAT format) {
        if (usage != D3DUSAGE_RENDERTARGET)
            return false;
        if (type == D3DDEVTYPE_HAL)
            return screen == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
        return format == D3DFMT_A8R8G8B8 && resource == D3DRTYPE_TEXTURE;
    };
    direct3d.adapters.push_back(adapter);

    const ReportRecorder reports;
    CDeviceInfoList list;
    ASSERT_EQ(list.Enumerate(&direct3d, 800, 600, D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), nullptr, nullptr), S_OK);
    ASSERT_EQ(list.GetCount(), 1u);
    const CDeviceInfo& info = *list.GetAt(0);
    EXPECT_EQ(info.GetAdapter(), 0);
    EXPECT_STREQ(info.GetAdapterIdentifier()->Description, "adapter");
    EXPECT_EQ(info.GetDesktopFormat(), D3DFMT_R5G6B5);

    const std::vector<D3DFORMAT> surveyOrder{D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};
    EXPECT_EQ(ScreenFormats(info, D3DDEVTYPE_HAL), surveyOrder);
    EXPECT_EQ(ScreenFormats(info, D3DDEVTYPE_REF), surveyOrder);
    EXPECT_EQ(TextureFormats(*info.GetModeInfo(D3DDEVTYPE_HAL, 0)), (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8}));
    EXPECT_EQ(TextureFormats(*info.GetModeInfo(D3DDEVTYPE_HAL, 2)),
              (std::vector<D3DFORMAT>{D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8}));
    EXPECT_EQ(info.GetModeInfo(D3DDEVTYPE_REF, 2)->GetTextureFormatCount(), 0u);
    EXPECT_EQ(info.GetPreferredScreenFormat(D3DDEVTYPE_HAL), D3DFMT_X8R8G8B8);

    EXPECT_TRUE(info.IsHalUsable());
    EXPECT_TRUE(info.IsRefUsable());
    EXPECT_TRUE(info.HasHardwareTnL());
    EXPECT_TRUE(info.IsHalFilterSupported(3));
    EXPECT_FALSE(info.IsHalFilterSupported(4));
    EXPECT_FALSE(info.IsHalFilterSupported(0));
    EXPECT_TRUE(info.IsRefFilterSupported(0));
    EXPECT_FALSE(info.IsRefFilterSupported(1));
    EXPECT_TRUE(info.SupportsPixelShader(D3DDEVTYPE_HAL));
    EXPECT_FALSE(info.SupportsVertexShader(D3DDEVTYPE_HAL));
    EXPECT_TRUE(info.SupportsPixelShader(D3DDEVTYPE_REF));
    EXPECT_TRUE(info.SupportsVertexShader(D3DDEVTYPE_REF));
    EXPECT_TRUE(info.SupportsMipMap(D3DDEVTYPE_HAL));
    EXPECT_FALSE(info.SupportsMipMap(D3DDEVTYPE_REF));
    EXPECT_TRUE(reports.All().empty());
}

TEST(DeviceInfoList, ScreenModesThatOfferTheSizeOrConvert)
{
    FakeDirect3D9 direct3d;
    // Only the 32-bit modes have the size; no render-target textures at all.
    FakeAdapter only32 = Adapter(1, {D3DFMT_X8R8G8B8});
    only32.modes.push_back({640, 480, 60, D3DFMT_R5G6B5});
    only32.convertible.push_back(D3DFMT_R5G6B5);
    direct3d.adapters.push_back(only32);
    // No mode survives the format-conversion test.
    FakeAdapter noConversion = Adapter(2, {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8});
    noConversion.convertible.clear();
    direct3d.adapters.push_back(noConversion);

    const ReportRecorder reports;
    CDeviceInfoList list;
    ASSERT_EQ(list.Enumerate(&direct3d, 800, 600, 0, 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(list.GetCount(), 2u);
    const CDeviceInfo& first = *list.GetAt(0);
    for (const D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
        EXPECT_EQ(ScreenFormats(first, type), (std::vector<D3DFORMAT>{D3DFMT_X8R8G8B8}));
        EXPECT_EQ(first.GetModeInfo(type, 0)->GetTextureFormatCount(), 0u);
        EXPECT_EQ(first.GetPreferredScreenFormat(type), D3DFMT_X8R8G8B8);
    }
    // Unreadable REF caps: not usable.
    EXPECT_TRUE(first.IsHalUsable());
    EXPECT_FALSE(first.IsRefUsable());
    EXPECT_FALSE(first.HasHardwareTnL());

    const CDeviceInfo& second = *list.GetAt(1);
    EXPECT_EQ(second.GetAdapter(), 1);
    EXPECT_EQ(second.GetModeInfoCount(D3DDEVTYPE_HAL), 0u);
    EXPECT_EQ(second.GetModeInfoCount(D3DDEVTYPE_REF), 0u);
    EXPECT_TRUE(second.IsHalUsable());
    EXPECT_EQ(second.GetPreferredScreenFormat(D3DDEVTYPE_HAL), D3DFMT_UNKNOWN);
    EXPECT_EQ(reports.Count("adapter=1, fomrt=1(16 bit (R5G6B5)) : StretchRect not available.\n", REPORT_INFO),
              1u);
    EXPECT_EQ(reports.Count("adapter=1, fomrt=2(32 bit (X8R8G8B8)) : StretchRect not available.\n", REPORT_INFO),
              1u);
    EXPECT_EQ(reports.Count("error"), 0u);
}

TEST(DeviceInfoList, CapabilityCheckDecidesEachDeviceType)
{
    FakeDirect3D9 direct3d;
    for (DWORD guid = 1; guid <= 3; ++guid) {
        FakeAdapter adapter = Adapter(guid, {D3DFMT_X8R8G8B8});
        adapter.caps[D3DDEVTYPE_REF] = Caps(D3DDEVTYPE_REF);
        adapter.caps[D3DDEVTYPE_HAL].MaxTextureWidth = 1024 * guid;
        adapter.caps[D3DDEVTYPE_REF].MaxTextureWidth = 1024 * guid;
        direct3d.adapters.push_back(adapter);
    }
    // Adapter 0: only REF passes; adapter 1: neither; adapter 2: both.
    struct Check {
        std::vector<D3DCAPS9> seen;
        static bool Call(const D3DCAPS9& caps, void* userData)
        {
            auto& check = *static_cast<Check*>(userData);
            check.seen.push_back(caps);
            return caps.MaxTextureWidth == 3072 || (caps.MaxTextureWidth == 1024 && caps.DeviceType == D3DDEVTYPE_REF);
        }
    } check;

    CDeviceInfoList list;
    ASSERT_EQ(list.Enumerate(&direct3d, 800, 600, 0, 0, &Check::Call, &check), S_OK);
    ASSERT_EQ(check.seen.size(), 6u);
    EXPECT_EQ(check.seen[0].DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(check.seen[1].DeviceType, D3DDEVTYPE_REF);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_FALSE(list.GetAt(0)->IsHalUsable());
    EXPECT_TRUE(list.GetAt(0)->IsRefUsable());
    EXPECT_EQ(list.GetAt(1)->GetAdapter(), 2);
    EXPECT_TRUE(list.GetAt(1)->IsHalUsable());
    EXPECT_TRUE(list.GetAt(1)->IsRefUsable());

    EXPECT_EQ(list.FindByAdapter(0), list.GetAt(0));
    EXPECT_EQ(list.FindByAdapter(1), nullptr);
    EXPECT_EQ(list.FindByAdapter(2), list.GetAt(1));
    EXPECT_EQ(list.FindByDeviceIdentifier(Guid(3)), list.GetAt(1));
    EXPECT_EQ(list.FindByDeviceIdentifier(Guid(2)), nullptr);
    GUID nearly = Guid(3);
    nearly.Data4[7] ^= 1;
    EXPECT_EQ(list.FindByDeviceIdentifier(nearly), nullptr);

    const ReportRecorder reports;
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST(DeviceInfoList, LeavesOutAdaptersItCannotReadAndRefillsFromEmpty)
{
    FakeDirect3D9 direct3d;
    direct3d.adapters.push_back(Adapter(1, {D3DFMT_X8R8G8B8}));
    direct3d.adapters.push_back(Adapter(2, {D3DFMT_X8R8G8B8}));
    direct3d.adapters[0].identifierFails = true;
    FakeAdapter noCaps = Adapter(3, {D3DFMT_X8R8G8B8});
    noCaps.caps.clear();
    direct3d.adapters.push_back(noCaps);

    const ReportRecorder reports;
    CDeviceInfoList list;
    ASSERT_EQ(list.Enumerate(&direct3d, 800, 600, 0, 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0)->GetAdapter(), 1);
    EXPECT_EQ(reports.Count("error"), 1u);

    direct3d.adapters.resize(1);
    ASSERT_EQ(list.Enumerate(&direct3d, 800, 600, 0, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.Enumerate(nullptr, 800, 600, 0, 0, nullptr, nullptr), E_INVALIDARG);
}

TEST(DeviceInfoList, SurveysThePlatformDirect3D)
{
    IDirect3D9* const direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    CDeviceInfoList list;
    EXPECT_EQ(list.Enumerate(direct3d, 800, 600, 0, 0, nullptr, nullptr), S_OK);
    direct3d->Release();

    const CDeviceInfo* const info = list.FindByAdapter(0);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsHalUsable());
    const INT entry = info->FindModeInfo(D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
    ASSERT_GE(entry, 0);
    const std::vector<D3DFORMAT> textures = TextureFormats(*info->GetModeInfo(D3DDEVTYPE_HAL, static_cast<UINT>(entry)));
    EXPECT_NE(std::find(textures.begin(), textures.end(), D3DFMT_A8R8G8B8), textures.end());
    EXPECT_EQ(info->GetPreferredScreenFormat(D3DDEVTYPE_HAL), D3DFMT_X8R8G8B8);
    EXPECT_TRUE(info->IsHalFilterSupported(1));
    EXPECT_EQ(list.FindByDeviceIdentifier(info->GetAdapterIdentifier()->DeviceIdentifier), info);
}
