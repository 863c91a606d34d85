/*
 * Checks the cache that stands between the game and the Direct3D 9 device and passes on only
 * states that change. The cache is global: AttachStateCache binds it to a device and reads that
 * device's current states, and it stays bound until ReleaseSceneStateBlock. Each test attaches to
 * the fixture's device, sets states through the cache and compares the recorded device calls with
 * what should have got through.
 */
#include "Game/sazamiutility/D3DStateCache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/D3D9TestDevice.h"

namespace {

class D3DStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Result(), D3D_OK);
        ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    }
    // The cache outlives a test, so it is released here; otherwise the next attach would keep this
    // device's states instead of reading those of the new one.
    void TearDown() override { ReleaseSceneStateBlock(); }

    // Taking the calls also empties the record, so each check sees only what happened since the
    // last one.
    std::vector<D3D9Call> Calls() { return D3D9TakeRecordedCalls(device.Get()); }

    D3D9TestDevice device;
    D3DCAPS9 caps{};
};

TEST_F(D3DStateCacheTest, OnlyChangedValuesReachTheDevice)
{
    EXPECT_EQ(AttachStateCache(nullptr, device.Get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(AttachStateCache(&caps, nullptr), D3DERR_INVALIDCALL);
    // Set directly on the device before the attach, so the 40 found in the cache must have been
    // read from it.
    ASSERT_EQ(device->SetRenderState(D3DRS_ALPHAREF, 40), D3D_OK);
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    EXPECT_EQ(GetCachedRenderState(D3DRS_ALPHAREF), 40u);

    D3D9RecordCalls(device.Get(), true);
    EXPECT_EQ(SetCachedRenderState(D3DRS_ALPHAREF, 40), D3D_OK);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(SetCachedRenderState(D3DRS_ALPHAREF, 41), D3D_OK);
    const std::vector<D3D9Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, static_cast<DWORD>(D3DRS_ALPHAREF));
    EXPECT_EQ(calls[0].value, 41u);

    // Outside the cached range nothing is set.
    for (const DWORD state : {6u, 210u}) {
        EXPECT_EQ(SetCachedRenderState(static_cast<D3DRENDERSTATETYPE>(state), 1), D3DERR_INVALIDCALL);
        EXPECT_EQ(GetCachedRenderState(static_cast<D3DRENDERSTATETYPE>(state)), 0xFFFFFFFFu);
    }
    // 33 is one past the last texture stage state, and stage 8 is one past stages 0 to 7.
    EXPECT_EQ(SetCachedTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(33), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(SetCachedTexture(8, nullptr), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Calls().empty());
    D3D9RecordCalls(device.Get(), false);
}

TEST_F(D3DStateCacheTest, StagesPastTheDevicesCountsAreRefused)
{
    // Lowered before the attach, which takes the limits from these caps. With a count of 4, stage
    // 3 is the last one accepted and stage 4 the first refused.
    caps.MaxTextureBlendStages = 4;
    caps.MaxSimultaneousTextures = 4;
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    D3D9RecordCalls(device.Get(), true);
    EXPECT_EQ(SetCachedTextureStageState(4, D3DTSS_COLOROP, D3DTOP_ADD), D3DERR_INVALIDCALL);
    EXPECT_EQ(SetCachedTexture(4, nullptr), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(SetCachedTextureStageState(3, D3DTSS_COLOROP, D3DTOP_ADD), D3D_OK);
    EXPECT_EQ(Calls().size(), 1u);
    D3D9RecordCalls(device.Get(), false);
}

TEST_F(D3DStateCacheTest, ANewAttachAfterTheBlockIsReleasedReadsTheDeviceAgain)
{
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    // States set past the cache leave it stale, also across another attach.
    ASSERT_EQ(device->SetRenderState(D3DRS_FOGCOLOR, 0xFF112233), D3D_OK);
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    // The second attach found the block still in place and read nothing, so the cache does not
    // know the colour set past it.
    EXPECT_NE(GetCachedRenderState(D3DRS_FOGCOLOR), 0xFF112233u);
    ReleaseSceneStateBlock();
    // There is nothing to capture from until a new attach has bound the device again.
    EXPECT_EQ(CaptureSceneStateBlock(), E_FAIL);
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGCOLOR), 0xFF112233u);
    EXPECT_EQ(CaptureSceneStateBlock(), D3D_OK);
}

TEST_F(D3DStateCacheTest, NullStandsForTheDefaultMaterial)
{
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    D3DMATERIAL9 red{};
    red.Diffuse = {1, 0, 0, 1};
    ASSERT_EQ(SetCachedMaterial(&red), D3D_OK);
    D3D9RecordCalls(device.Get(), true);
    // The first null replaces red by the default and reaches the device; the second changes
    // nothing. That makes one recorded call for two sets.
    EXPECT_EQ(SetCachedMaterial(nullptr), D3D_OK);
    EXPECT_EQ(SetCachedMaterial(nullptr), D3D_OK);
    const std::vector<D3D9Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].material.Diffuse.g, 1);
    EXPECT_FLOAT_EQ(calls[0].material.Ambient.r, 0);
    EXPECT_FLOAT_EQ(calls[0].material.Power, 1);
    D3D9RecordCalls(device.Get(), false);
}

TEST_F(D3DStateCacheTest, ResettingTheStagesModulatesStageZeroAndTurnsStageOneOff)
{
    ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    // Stage 1 is off by default in Direct3D 9, so it is switched on first; otherwise the last
    // check would hold even without the reset.
    SetCachedTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    ResetTextureStages();
    DWORD value = 0;
    // Read from the device and not from the cache, to show that the reset got through.
    ASSERT_EQ(device->GetTextureStageState(0, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    ASSERT_EQ(device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    ASSERT_EQ(device->GetTextureStageState(1, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
}

}  // namespace
