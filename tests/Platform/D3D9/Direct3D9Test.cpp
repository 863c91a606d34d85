/*
 * Exercises the IDirect3D9 side of the platform: adapter identity, display modes, format queries,
 * device caps and device creation. The fixture creates an interface before a test body and
 * releases it afterwards, so the tests share no state and can run in any order. Most checks are
 * plain queries on that interface. The last test goes further and builds real devices on a window
 * from a table of parameter sets, comparing the returned HRESULT with the one in the table.
 * Refused requests are tested beside accepted ones, because callers pick their fallbacks by the
 * error code.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/D3D9TestDevice.h"

namespace {

class Direct3D9Test : public testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so the tests can use m_direct3d
    // without checking it.
    void SetUp() override
    {
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
    }
    void TearDown() override
    {
        // TearDown still runs after SetUp has failed, when the pointer is null.
        if (m_direct3d)
            m_direct3d->Release();
    }
    IDirect3D9* m_direct3d = nullptr;
};

TEST_F(Direct3D9Test, OneAdapterWithAStableIdentity)
{
    // A version number other than D3D_SDK_VERSION must yield null, so there is nothing to release
    // here.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(m_direct3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 first{}, second{};
    ASSERT_EQ(m_direct3d->GetAdapterIdentifier(0, 0, &first), D3D_OK);
    // A second interface shows that the identifier belongs to the adapter and does not change from
    // one instance to the next.
    IDirect3D9* other = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_EQ(other->GetAdapterIdentifier(0, 0, &second), D3D_OK);
    other->Release();
    EXPECT_EQ(std::memcmp(&first.DeviceIdentifier, &second.DeviceIdentifier, sizeof(GUID)), 0);
    EXPECT_NE(first.DeviceIdentifier.Data1, 0u);
    EXPECT_GT(std::strlen(first.Description), 0u);
    EXPECT_NE(first.DriverVersion.QuadPart, 0);
    // With one adapter the only valid index is 0, so index 1 is the first one out of range.
    EXPECT_EQ(m_direct3d->GetAdapterIdentifier(1, 0, &first), D3DERR_INVALIDCALL);
}

TEST_F(Direct3D9Test, DisplayModesOfTheThreeScreenFormats)
{
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
        const UINT count = m_direct3d->GetAdapterModeCount(0, format);
        bool found = false;
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            ASSERT_EQ(m_direct3d->EnumAdapterModes(0, format, i, &mode), D3D_OK);
            EXPECT_EQ(mode.Format, format);
            // The match is accumulated over the loop because the modes may come in any order and
            // 800x600 may appear more than once.
            found |= mode.Width == 800 && mode.Height == 600;
        }
        EXPECT_TRUE(found) << "format " << format;
    }
    // A4R4G4B4 is accepted as a texture format in FormatChecks but is no screen format, so it has
    // no modes.
    EXPECT_EQ(m_direct3d->GetAdapterModeCount(0, D3DFMT_A4R4G4B4), 0u);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(m_direct3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);
}

TEST_F(Direct3D9Test, FormatChecks)
{
    for (D3DFORMAT screen : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
        EXPECT_EQ(m_direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, screen, screen, FALSE), D3D_OK);
        EXPECT_EQ(m_direct3d->CheckDeviceFormatConversion(0, D3DDEVTYPE_HAL, screen, screen), D3D_OK);
        for (D3DFORMAT texture : {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}) {
            for (D3DRESOURCETYPE type : {D3DRTYPE_TEXTURE, D3DRTYPE_SURFACE})
                EXPECT_EQ(m_direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, screen, D3DUSAGE_RENDERTARGET, type, texture),
                          D3D_OK);
        }
    }
    EXPECT_EQ(m_direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                            D3DRTYPE_SURFACE, D3DFMT_D16),
              D3D_OK);
    EXPECT_EQ(m_direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_direct3d->CheckDeviceFormat(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4, TRUE),
              D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3D9Test, CapsTheGameReads)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(m_direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES);
    EXPECT_TRUE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP);
    EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_MIPMAPLODBIAS);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP);
    const DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                          D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC;
    // Masking and comparing with the whole set demands all five bits; a plain truth test would
    // pass with just one of them.
    EXPECT_EQ(caps.TextureFilterCaps & filters, filters);
    EXPECT_GE(caps.MaxAnisotropy, 16u);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.MaxTextureHeight, 2048u);
    EXPECT_EQ(m_direct3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3D9Test, CreateDeviceTakesTheGamesParameters)
{
    RecordingWindow recording;
    const HWND window = recording.handle;
    ASSERT_NE(window, nullptr);
    struct Case {
        BOOL windowed;
        D3DFORMAT format;
        UINT width;
        UINT interval;
        // CreateDevice receives this combined with D3DCREATE_MULTITHREADED, so a row holding only
        // that flag asks for no vertex processing mode at all.
        DWORD behaviour;
        HRESULT expected;
    };
    // Full screen needs a real mode: 801 matches no width on offer, and D3DFMT_UNKNOWN is accepted
    // only for a window.
    const Case cases[] = {
        {TRUE, D3DFMT_UNKNOWN, 800, D3DPRESENT_INTERVAL_ONE, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3D_OK},
        {FALSE, D3DFMT_R5G6B5, 800, D3DPRESENT_INTERVAL_IMMEDIATE, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3D_OK},
        {FALSE, D3DFMT_X8R8G8B8, 800, D3DPRESENT_INTERVAL_ONE, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3D_OK},
        {FALSE, D3DFMT_X8R8G8B8, 801, D3DPRESENT_INTERVAL_ONE, D3DCREATE_HARDWARE_VERTEXPROCESSING,
         D3DERR_NOTAVAILABLE},
        {FALSE, D3DFMT_UNKNOWN, 800, D3DPRESENT_INTERVAL_ONE, D3DCREATE_HARDWARE_VERTEXPROCESSING,
         D3DERR_NOTAVAILABLE},
        {TRUE, D3DFMT_UNKNOWN, 800, D3DPRESENT_INTERVAL_ONE, D3DCREATE_MULTITHREADED, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        // The parameters are rebuilt for each case because CreateDevice may write to the structure
        // it is given.
        D3DPRESENT_PARAMETERS parameters = D3D9TestDevice::GameParameters(c.width, 600);
        parameters.Windowed = c.windowed;
        parameters.BackBufferFormat = c.format;
        parameters.PresentationInterval = c.interval;
        parameters.hDeviceWindow = window;
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window, c.behaviour | D3DCREATE_MULTITHREADED,
                                           &parameters, &device),
                  c.expected)
            << "windowed " << c.windowed << " format " << c.format << " width " << c.width;
        // The pointer stays null in the refused cases, which end here.
        if (device) {
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            // A count of zero shows that the device is really gone before the next case creates
            // one on the same window.
            EXPECT_EQ(device->Release(), 0u);
        }
    }
    D3DPRESENT_PARAMETERS parameters = D3D9TestDevice::GameParameters(800, 600);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_REF, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                       &device),
              D3DERR_NOTAVAILABLE);
}

}  // namespace
