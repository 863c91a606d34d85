/*
 * Prepares valid input for seven task makers, takes the global controller away, and then calls
 * each maker on an empty slot. The makers sit in a table of names and callables, so one loop
 * applies the same two checks to them: the call fails and the slot stays null. Order matters: the
 * inputs are built while the controller still exists, and the strategy state opened for one maker
 * is cleared after the loop.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Menu/Menu.h"
#include "Common/Menu/MenuWork.h"
#include "Common/Menu/PopupMenu.h"
#include "Common/Tasks/InterruptBg.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/AdvWindowWork.h"
#include "Common/WindowControl/WaitIcon.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "fixtures/MapWriter.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"

namespace {

class RefusedJoinTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        // The texture is created on g_Graphics, which the device helper was bound to, so the
        // device has to exist first.
        ASSERT_EQ(picture.Create(&g_Graphics, 64, D3DFMT_A8R8G8B8), S_OK);
    }

    // Declared before the picture, so it is destroyed after it: the texture never outlives its
    // device.
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    CSTexture picture;
};

// With no controller to join, every maker answers the failure and leaves its slot empty.
TEST_F(RefusedJoinTest, EveryMakerAnswersARefusedJoin)
{
    GsMenu::CMenu menu;
    GsMenu::PopupMenuDesc popup{};
    popup.control = &control;
    popup.menu = &menu;
    CAdvTextInfoPack text;
    const UINT sizes[] = {256};
    AdvWindowSetup window{};
    window.textureCount = 1;
    window.textureSizes = sizes;
    window.textState = &text;
    const WaitIconParam icon{};
    // Belongs to no tree, so the test has to release it itself at the end.
    CTaskInfo* const strategyParent = MakeLooseTask("parent", 0, 0);
    // The strategy main screen checks its map before it makes anything.
    DataFolder data;
    MapArchive({{"map01.wed", MapDesc::WithPlaces(1)}}).Write(data.Host("WED.arc"));
    ASSERT_EQ(mcrSLGOpenActiveScene("map01.wed"), S_OK);
    CExclScreenCall screens;

    using Maker = std::function<HRESULT(CTaskInfo** slot)>;
    const struct {
        const char* name;
        Maker make;
        // Fails before its join, on a child of its own: any failure will do.
        bool earlier = false;
    } makers[] = {
        {"popup menu", [&](CTaskInfo** slot) { return TMakePopupMenu(slot, nullptr, &popup); }},
        {"interrupt background", [&](CTaskInfo** slot) { return TMakeInterruptBg(slot, nullptr, &picture); }},
        {"strategy main",
         [&](CTaskInfo** slot) {
             const SlgMainParam param{strategyParent, slot, 0};
             return TMakeSlgMain(&param);
         },
         true},
        {"adventure", [](CTaskInfo** slot) { return TMakeAdventure(slot, nullptr, 0, nullptr); }},
        {"wait icon", [&](CTaskInfo** slot) { return CreateWaitIcon(slot, nullptr, &icon); }},
        {"adventure window", [&](CTaskInfo** slot) { return CreateAdvWindow(slot, nullptr, &window); }},
        {"character screens", [&](CTaskInfo** slot) { return TMakeExclScreen(slot, &screens, nullptr, nullptr); }},
    };
    // Dropped only now, after the inputs are ready, so that a failure below comes from the makers
    // and not from the preparation.
    g_TaskController.reset();
    for (const auto& maker : makers) {
        // A fresh null for each maker, so a pointer left by one cannot be blamed on the next.
        CTaskInfo* slot = nullptr;
        const HRESULT hr = maker.make(&slot);
        if (maker.earlier)
            EXPECT_TRUE(FAILED(hr)) << maker.name;
        else
            EXPECT_EQ(hr, E_FAIL) << maker.name;
        EXPECT_EQ(slot, nullptr) << maker.name;
    }
    ReleaseTask(strategyParent, SRC_LOC);
    // The strategy objects are globals that outlive this test; without this, later tests would
    // start with map01.wed still open.
    g_SLGPlaceCtrl.FreeAll();
    g_SLGPlaceCtrl.ClearCurrentMap();
    g_SLGCtrl.Reset();
}

}  // namespace
