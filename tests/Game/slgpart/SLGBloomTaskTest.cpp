/*
 * Runs the bloom pass as a task in the tree and compares the frame with and without it. A painter
 * task puts a white square on the frame before the pass, so there is something bright to spread.
 * Each test takes a plain frame first, then makes the bloom task and renders again. The shared
 * bloom textures are created after the base set-up and released after the base teardown.
 */
#include "Game/slgpart/SLGBloomTest.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/DirectGraphics/Texture.h"
#include "Game/slgpart/BloomTexture.h"
#include "support/MapEffectTest.h"

namespace {

class SLGBloomTaskTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        ASSERT_EQ(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture), S_OK);
        // A white square in the middle of the frame, drawn before the pass.
        CTaskInfo* const painter = MakeTask("painter", 20, 20, parent);
        Work(painter)->onDraw = [](CTaskInfo*) {
            const D3DRECT square{350, 250, 450, 350};
            g_Graphics.GetDevice()->Clear(1, &square, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
            return TaskContinue;
        };
    }
    void TearDown() override
    {
        MapEffectTest::TearDown();
        ReleaseBloomTextures();
    }
    std::vector<DWORD> Frame1()
    {
        Frame();
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(Device(), pixels), S_OK);
        return pixels;
    }
    DWORD BlurredCentre() const
    {
        IDirect3DSurface9* level = nullptr;
        EXPECT_EQ(g_BloomWorkTexture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
        std::vector<DWORD> texels;
        EXPECT_EQ(D3D9ReadSurface(level, texels), S_OK);
        level->Release();
        // Row 128, column 128 of a surface 256 texels wide. The alpha byte is masked off because
        // ClearBlurred fills with 0xFF000000, which would otherwise not compare equal to zero.
        return texels[128 * 256 + 128] & 0xFFFFFF;
    }
    void ClearBlurred() const
    {
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(g_BloomWorkTexture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
        Device()->ColorFill(level, nullptr, 0xFF000000);
        level->Release();
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(SLGBloomTaskTest, WithAlphasZeroTheFrameStaysAndTheBlurredCopyIsRefreshed)
{
    const std::vector<DWORD> plain = Frame1();
    // Black texels beforehand make sure that a lit centre later comes from the pass of the new
    // task and not from older contents.
    ClearBlurred();
    ASSERT_EQ(TMakeBloomTest(parent, &slot, SLG_BLOOM_PRIORITY, SLG_BLOOM_DEFAULT_PASSES, 0, 0), S_OK);
    EXPECT_EQ(slot->DrPrio(), SLG_BLOOM_PRIORITY + 10);
    EXPECT_EQ(Frame1(), plain);
    EXPECT_NE(BlurredCentre(), 0u);
    EXPECT_TRUE(NoFatalError());
}

TEST_F(SLGBloomTaskTest, ADeviceResetTakesTheTargetAgainAndThePassDraws)
{
    const std::vector<DWORD> plain = Frame1();
    ASSERT_EQ(TMakeBloomTest(parent, &slot, SLG_BLOOM_PRIORITY, 2, 255, 0), S_OK);
    auto* const work = static_cast<CWork_BloomTest*>(slot->Work());
    ASSERT_NE(work->defaultTarget, nullptr);
    // Direct3D 9 refuses a reset while default-pool resources are still held, so the task has to
    // drop its target on the loss and fetch it again on the reset.
    EXPECT_TRUE(slot->OnDeviceLost());
    EXPECT_EQ(work->defaultTarget, nullptr);
    EXPECT_TRUE(slot->OnDeviceReset());
    EXPECT_NE(work->defaultTarget, nullptr);
    EXPECT_NE(Frame1(), plain);
    EXPECT_TRUE(NoFatalError());
}

TEST_F(SLGBloomTaskTest, WithoutTheTexturesNothingIsDrawn)
{
    const std::vector<DWORD> plain = Frame1();
    // TearDown calls this release a second time, so it has to accept textures that are already
    // gone.
    ReleaseBloomTextures();
    ASSERT_EQ(TMakeBloomTest(parent, &slot, SLG_BLOOM_PRIORITY, 4, 255, 255), S_OK);
    EXPECT_EQ(Frame1(), plain);
    EXPECT_TRUE(NoFatalError());
    EXPECT_EQ(TMakeBloomTest(nullptr, &slot, SLG_BLOOM_PRIORITY, 4, 0, 0), E_INVALIDARG);
}

}  // namespace
