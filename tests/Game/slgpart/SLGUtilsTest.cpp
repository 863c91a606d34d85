/*
 * Checks three helpers of the map code: the default filter set-up, the argument handling of the
 * bloom pass, and the rule that turns an input level into a strength. The first two run on a small
 * test device and are judged by the device's state, the returned codes and the recorded reports.
 * The third needs no device and is checked from a table of levels and held flags.
 */
#include "Game/slgpart/SLGUtils.h"

#include <gtest/gtest.h>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/main.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Lib/app/Report.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

class SLGUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadId(GetCurrentThreadId());
        ASSERT_EQ(device.Create(), D3D_OK);
    }
    // The device is a member and outlives TearDown, so the state block is given up while its
    // device still exists.
    void TearDown() override { ReleaseSceneStateBlock(); }

    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64, .textureFilter = 1}, &g_Graphics};
    ReportRecorder reports;
};

TEST_F(SLGUtilsTest, TheDefaultFilterMipmapsBothStagesAndAttachesTheScene)
{
    IDirect3DDevice9* const d3d = device.Device();
    for (DWORD stage = 0; stage < 2; ++stage) {
        // Both stages and the lighting start at values other than the expected ones, so a call
        // that did nothing would fail the test.
        d3d->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        d3d->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    d3d->SetRenderState(D3DRS_LIGHTING, TRUE);
    CRenderScene scene;
    ASSERT_EQ(SLGSetDefaultFilter(&scene), S_OK);
    for (DWORD stage = 0; stage < 2; ++stage) {
        DWORD mip = 0;
        DWORD magnify = 0;
        d3d->GetSamplerState(stage, D3DSAMP_MIPFILTER, &mip);
        d3d->GetSamplerState(stage, D3DSAMP_MAGFILTER, &magnify);
        EXPECT_EQ(mip, DWORD{D3DTEXF_LINEAR}) << stage;
        EXPECT_EQ(magnify, DWORD{D3DTEXF_LINEAR}) << stage;
    }
    EXPECT_EQ(scene.Camera().device, d3d);
    DWORD lighting = TRUE;
    d3d->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD{FALSE});
    // The scene is optional; without one the call still succeeds.
    EXPECT_EQ(SLGSetDefaultFilter(nullptr), S_OK);
}

TEST_F(SLGUtilsTest, TheBloomPassWantsItsDeviceAndTextures)
{
    CVTexture source;
    CVTexture work;
    EXPECT_EQ(SLGDrawBloom(nullptr, &source, &work, 4, 255, 0), E_INVALIDARG);
    EXPECT_EQ(SLGDrawBloom(device.Device(), nullptr, &work, 4, 255, 0), E_INVALIDARG);
    EXPECT_EQ(SLGDrawBloom(device.Device(), &source, nullptr, 4, 255, 0), E_INVALIDARG);
    EXPECT_EQ(reports.Count("E_INVALIDARG."), 3u);
    // Unmade textures cannot take the frame.
    EXPECT_EQ(SLGDrawBloom(device.Device(), &source, &work, 4, 255, 0), E_FAIL);
    EXPECT_EQ(reports.Count("CopyBackBuffer() Error."), 1u);
}

}  // namespace

namespace {

TEST(SLGInputStrengthTest, AFirmPressCountsAndSetsTheFlagAWeakOneClearsItNoneKeepsIt)
{
    constexpr DWORD kMask = 0x30;
    const struct {
        // Level 0 leaves the flags alone and answers 1 if any bit of the mask is held, so 0x10
        // alone is enough. Levels 1 to 31 answer 0 and clear the mask's bits, turning 0x31 into
        // 0x01. From 32 on the strength is level / 255 and the whole mask is set, turning 0x01
        // into 0x31. Bits outside the mask are kept throughout.
        BYTE level;
        DWORD heldBefore;
        float strength;
        DWORD heldAfter;
    } cases[] = {{0, 0x10, 1.0f, 0x10},   {0, 0x01, 0.0f, 0x01},        {1, 0x31, 0.0f, 0x01},
                 {31, 0x30, 0.0f, 0x00},  {32, 0x01, 32 / 255.0f, 0x31}, {255, 0, 1.0f, 0x30}};
    for (const auto& c : cases) {
        DWORD held = c.heldBefore;
        EXPECT_FLOAT_EQ(SLGInputStrengthOfLevel(c.level, &held, kMask), c.strength) << int{c.level};
        EXPECT_EQ(held, c.heldAfter) << int{c.level};
    }
}

}  // namespace
