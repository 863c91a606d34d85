/*
 * Runs the strategy map under the adventure and checks that a save made from the map's own save
 * screen brings the map back. The script opens the map and then sits in a long wait, so the map
 * rests in its message wait while the test works on it. The test plants a menu result, lets the
 * map open the save screen, saves, spoils one global value and asks the adventure to restart from
 * the slot. The map must be in its message wait before the save begins, because that is the step
 * it is told to return to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGMainSystemMenu.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/ThreadWorker.h"
#include "support/AdventureTest.h"
#include "support/SaveLoadSkinFiles.h"
#include "support/SaveScreenDriver.h"
#include "support/SlgMapInstallation.h"

namespace {

using namespace AdvPart;

constexpr int kSlot = 3;

// The map waits for the script, which waits in its turn.
constexpr char kStrategyMain[] = R"(
*start
230 "map01.wed" "P0"
102 30000 0
)";

// The strategy part under the adventure, saved from the map's save screen.
class SLGMainSaveTest : public AdventureTest {
protected:
    void TearDown() override
    {
        // The base is torn down first; the skins and the unit control are global and are emptied
        // after it, so that nothing of them reaches the next test.
        AdventureTest::TearDown();
        ReleaseSaveLoadSkins();
        g_SLGUnitCtrl.Clear();
    }
    void InstallData() override
    {
        AdventureTest::InstallData();
        InstallMain(kStrategyMain);
        slg_main_test::InstallStrategyMap(data, MapSceneFile(MapDesc::WithPlaces(2).Link(0, 1)));
        WriteSaveLoadSkins(data);
    }
    CTaskInfo* Map() { return Adventure() ? Adventure()->StrategyTask() : nullptr; }
    CWork_SlgMain* MapWork()
    {
        // Null when no map runs or its work cannot be fetched, so a test can assert on the pointer
        // directly.
        CWork_SlgMain* work = nullptr;
        return Map() && GetSlgMainWork(Map(), &work) == S_OK ? work : nullptr;
    }
    // Frames until the adventure runs again with the map open; the states it went through.
    std::vector<TaskFunction> UntilRunning(int limit = 200)
    {
        std::vector<TaskFunction> states;
        for (int i = 0; i < limit; ++i) {
            // A state that lasts several frames is entered once; if the limit runs out, the last
            // entry shows where the adventure stuck.
            if (const TaskFunction state = State(); state && (states.empty() || states.back() != state))
                states.push_back(state);
            // At least one frame always runs: right after a request the adventure is still in
            // RunningState, and the loop would otherwise end before the request had any effect.
            if (State() == RunningState && i > 0)
                break;
            Frame();
        }
        return states;
    }
    // Frames until the map waits for the script's event to end, the pictures loaded before each.
    bool UntilMessageWait(int limit = 400)
    {
        for (int i = 0; i < limit && !(Map() && Map()->Function() == TMvSlgMain_MessageWait); ++i) {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            Frame();
        }
        return Map() && Map()->Function() == TMvSlgMain_MessageWait;
    }
};

TEST_F(SLGMainSaveTest, ASaveMadeFromTheMapLoadsBackIntoTheMap)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    ASSERT_EQ(Adventure()->RequestSlgStart(), S_OK);
    ASSERT_EQ(UntilRunning().back(), RunningState);
    ASSERT_TRUE(UntilMessageWait());
    // The 7 marks the state that goes into the file. It is set to 0 before the restart, so a 7 at
    // the end can only have come from the slot.
    g_SLGCtrl.defeatCount = 7;

    // The save entry of the system menu, with the map's waiting step to come back to.
    MapWork()->SetDeferredSteps(TMvSlgMain_MessageWait, nullptr);
    // The menu itself is not opened: its result is written into the work and the step that
    // evaluates it is set by hand.
    MapWork()->menuResult = static_cast<int>(SLG_MENU_SAVE);
    Map()->SetMoveFunc(TMvSlgMain_SystemMenuResult, nullptr);
    for (int i = 0; i < 10 && !SaveScreen(); ++i)
        Frame();
    ASSERT_NE(SaveScreen(), nullptr);
    ASSERT_TRUE(SaveScreen()->IsSaveMode());
    const SaveScreenDriver driver([this](DWORD held, LONG x, LONG y) { Frame(held, x, y); });
    // The driver counts slots from 0, the file name and the restart from 1: slot 3 is index 2 here
    // and HoshizueTrial003.bin on disk.
    ASSERT_TRUE(driver.Choose(kSlot - 1));
    // Cancel is down on even frames and up on odd ones, which gives the screen up to 30 separate
    // presses instead of one long one.
    for (int i = 0; i < 60 && SaveScreen(); ++i)
        Frame(i % 2 == 0 ? uif_test::kCancel : 0, 790, 590);
    ASSERT_EQ(SaveScreen(), nullptr);
    ASSERT_TRUE(UntilMessageWait(10));
    EXPECT_EQ(MapWork()->systemScreenOpen, 0);
    ASSERT_TRUE(std::filesystem::exists(saves.Host("HoshizueTrial003.bin")));

    g_SLGCtrl.defeatCount = 0;
    // The slot number itself travels in the pointer-sized argument; it points to nothing.
    TaskRequest restart{AdventureTask(), ADV_PART_RESTART, reinterpret_cast<void*>(UINT_PTR{kSlot})};
    AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&restart));
    Frame();
    ASSERT_EQ(UntilRunning().back(), RunningState);
    EXPECT_TRUE(Adventure()->IsStrategyActive());
    EXPECT_NE(MapWork(), nullptr);
    EXPECT_EQ(g_SLGCtrl.defeatCount, 7) << "the map's state of the save";
}

}  // namespace
