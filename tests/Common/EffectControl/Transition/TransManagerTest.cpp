/*
 * Checks the shared texture and surface that transitions capture into: their size and format, that
 * a second init keeps the same objects, and that release can be repeated.
 */
#include "Common/EffectControl/Transition/TransManager.h"

#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "TransitionTestTree.h"

namespace {

class TransManagerTest : public TransitionTreeTest {};

TEST_F(TransManagerTest, MadeOnceForTheScreenAndKeptOnASecondInit)
{
    CVTexture* const texture = g_TransManager.Texture();
    CVSurface* const surface = g_TransManager.Surface();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(texture->GetEdge(), 1024u);
    EXPECT_EQ(texture->GetFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(surface->GetWidth(), 800u);
    EXPECT_EQ(surface->GetHeight(), 600u);
    EXPECT_EQ(surface->GetFormat(), D3DFMT_X8R8G8B8);
    EXPECT_TRUE(surface->IsRenderTarget() && surface->IsLockable());
    EXPECT_EQ(g_TransManager.Device(), &g_Graphics);

    // The fixture has already made the first call, which returned S_FALSE; S_OK here stands for
    // the manager being there already.
    EXPECT_EQ(InitTransManager(), S_OK);
    EXPECT_EQ(g_TransManager.Texture(), texture);
    EXPECT_EQ(g_TransManager.Surface(), surface);

    EXPECT_EQ(g_TransManager.Init(nullptr), E_INVALIDARG);
    EXPECT_EQ(g_TransManager.GetTexture(nullptr), nullptr);
    // The two refused null calls above account for both errors.
    EXPECT_EQ(reports.Count("error"), 2u);

    ReleaseTransManager();
    EXPECT_EQ(g_TransManager.Texture(), nullptr);
    EXPECT_EQ(g_TransManager.Device(), nullptr);
    // The fixture's TearDown releases once more, so repeated release has to be harmless.
    ReleaseTransManager();
}

}  // namespace
