/*
 * Checks the helpers that turn device types, formats and texture filter indices into names,
 * sampler states and a yes or no on support. Filter indices run from 0 to 6, and 7 stands for an
 * index the helpers do not know.
 */
#include "Common/DirectGraphics/DeviceCaps.h"

#include <gtest/gtest.h>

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
    // Differs from X1R5G5B5 above in its alpha bit alone, yet has no screen format name.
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
        // No row expects 99, so an output that the call leaves unwritten fails the comparisons
        // below.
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
    // A refused index leaves the output as it was.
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
    // Pairs linear magnification with anisotropic minification, the same pair that indices 2 to 6
    // set. A device that has just one of the two is refused, as two rows for index 2 show.
    constexpr DWORD anisotropic = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC;
    struct Case {
        UINT index;
        DWORD caps;
        DWORD maxAnisotropy;
        bool supported;
    };
    // Indices 0 and 1 pass with an anisotropy limit of 0, so the limit does not count for them.
    // Index 4 needs 8: a limit of 4 is refused and 8 is accepted. Index 7 is refused even with
    // every caps bit set.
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
    // std::hex stays on for the stream, so std::dec must come before the anisotropy is printed.
    for (const Case& c : cases)
        EXPECT_EQ(IsTextureFilterSupported(c.index, c.caps, c.maxAnisotropy), c.supported)
            << c.index << " caps 0x" << std::hex << c.caps << " anisotropy " << std::dec << c.maxAnisotropy;
}
