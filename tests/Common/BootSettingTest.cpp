/*
 * Tests the conversion between the boot record kept in the settings and the BootSetting form, in
 * both directions, and then its log text. One record passes through all the steps in order, so the
 * later expectations depend on the values set and changed earlier.
 */
#include <gtest/gtest.h>

#include "Common/BootSetting.h"
#include "Common/SaveControl/SystemInf.h"
#include "support/LoggedFolderTest.h"

namespace {

class BootSettingTest : public LoggedFolderTest {};

TEST_F(BootSettingTest, RecordComesFromTheSettingsHeadAndGoesBack)
{
    CSystemInf settings;
    SystemBootSetting stored{};
    stored.deviceIdentifier = GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    stored.deviceType = D3DDEVTYPE_HAL;
    stored.screenFormat = D3DFMT_X8R8G8B8;
    stored.textureFormat = D3DFMT_A8R8G8B8;
    stored.textureFilter = 1;
    stored.hardwareVertexProcessing = 5;  // any non-zero switch reads as 1
    stored.mipMap = 1;
    ASSERT_TRUE(settings.SetBootSetting(&stored));

    BootSetting boot{};
    GetBootRecordFromSettings(settings, true, &boot);
    EXPECT_TRUE(boot.FullScreenOnly);
    EXPECT_EQ(boot.Width, 800u);
    EXPECT_EQ(boot.Height, 600u);
    EXPECT_EQ(boot.PixelShaderLimit, 0xFFFF0100u);
    EXPECT_EQ(boot.VertexShaderLimit, 0xFFFE0100u);
    EXPECT_EQ(boot.DeviceIdentifier, stored.deviceIdentifier);
    EXPECT_EQ(boot.ScreenFormat, static_cast<DWORD>(D3DFMT_X8R8G8B8));
    EXPECT_EQ(boot.HardwareTnL, 1);
    EXPECT_EQ(boot.VSync, 0);
    EXPECT_EQ(boot.MipMap, 1);

    // Just these two fields change; the others must reach the fresh settings as they were read.
    boot.ScreenFormat = 0;
    boot.VSync = 1;
    CSystemInf back;
    StoreBootRecordInSettings(boot, &back);
    EXPECT_EQ(back.GetBootSetting().screenFormat, 0u);
    EXPECT_EQ(back.GetBootSetting().verticalSync, 1);
    // The 5 stored at the start became 1 on the way out, so 1 is what goes back.
    EXPECT_EQ(back.GetBootSetting().hardwareVertexProcessing, 1);
    EXPECT_EQ(back.GetBootSetting().deviceIdentifier, stored.deviceIdentifier);

    const size_t before = LogCount();
    LogBootSetting(boot);
    // The eight single bytes of the GUID print as two digits each, the first two set apart:
    // 0102-030405060708.
    EXPECT_TRUE(LoggedSince(before, "DeviceIdentifier={12345678-9ABC-DEF0-0102-030405060708}\n"
                                    "  DeviceType=1 - HAL\n  ScreenFormat=0 - "));
    EXPECT_TRUE(LoggedSince(before, "  HardwareTnL=enable\n  VSync=enable\n  PixelShader=disable\n"));
}

}  // namespace
