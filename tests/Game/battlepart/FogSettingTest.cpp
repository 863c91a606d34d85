/*
 * Checks EnableFog on a D3D9 test device, once as vertex fog and once as table fog, by switching
 * fog on from one record, reading the render states back, switching it off again and reading the
 * affected states once more.
 */
#include "Game/battlepart/FogSetting.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/D3D9TestDevice.h"

namespace {

DWORD State(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    // Stays in place if GetRenderState fails, so the comparison then fails with a value that is
    // easy to recognise.
    DWORD value = 0xDEADBEEF;
    device->GetRenderState(state, &value);
    return value;
}

// Direct3D keeps float render states as DWORDs holding the raw bits of the float, so 100 has to be
// compared as its bit pattern, not as the integer 100.
DWORD Bits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST(FogSettingTest, OnSetsTheRecordAndTheModeOfItsKindOffResetsThatKind)
{
    D3D9TestDevice device;
    ASSERT_EQ(device.Result(), D3D_OK);
    FogRecord fog{device.Get(), 1, 0xFF102030, D3DFOG_LINEAR, 100, 900, 0.5f};
    for (const DWORD vertexFog : {1u, 0u}) {
        ASSERT_EQ(EnableFog(fog, TRUE, vertexFog), S_OK);
        EXPECT_EQ(fog.vertexFog, vertexFog);
        EXPECT_EQ(State(device.Get(), D3DRS_FOGENABLE), 1u);
        EXPECT_EQ(State(device.Get(), D3DRS_FOGCOLOR), 0xFF102030u);
        EXPECT_EQ(State(device.Get(), D3DRS_FOGSTART), Bits(100));
        EXPECT_EQ(State(device.Get(), D3DRS_FOGEND), Bits(900));
        EXPECT_EQ(State(device.Get(), D3DRS_FOGDENSITY), Bits(0.5f));
        const D3DRENDERSTATETYPE mode = vertexFog ? D3DRS_FOGVERTEXMODE : D3DRS_FOGTABLEMODE;
        EXPECT_EQ(State(device.Get(), mode), static_cast<DWORD>(D3DFOG_LINEAR));
        // The last argument is 1 in both passes, yet the second pass expects the table mode to be
        // reset: switching off goes by the kind kept in the record.
        ASSERT_EQ(EnableFog(fog, FALSE, 1), S_OK);
        EXPECT_EQ(State(device.Get(), D3DRS_FOGENABLE), 0u);
        EXPECT_EQ(State(device.Get(), mode), static_cast<DWORD>(D3DFOG_NONE));
    }
    FogRecord none;
    EXPECT_EQ(EnableFog(none, TRUE, 1), E_FAIL);
}

}  // namespace
