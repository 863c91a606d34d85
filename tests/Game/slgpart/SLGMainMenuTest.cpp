/*
 * Checks the popup menus of the map: which item codes each maker lists, which items are disabled
 * or ticked, where the menu is anchored, and what a cancel reports to the parent. A test prepares
 * units, places or global switches, calls a maker that fills slot, pumps frames through Open and
 * reads the items back from the running menu. The parent's notify handler records the requests, so
 * their order can be compared afterwards. Menus share one slot, so a menu is killed and given
 * frames to leave before the next one is made.
 */
#include "Game/slgpart/SLGMainMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/Menu/MenuBase.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/main.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/PictureStreams.h"
#include "support/GameDataGlobals.h"
#include "support/MapMenuInputTest.h"
#include "support/PlaneDecoding.h"
#include "support/TempFolder.h"

namespace {

using Codes = std::vector<DWORD>;

class SLGMainMenuTest : public MapMenuInputTest {
protected:
    // The base comes first because it supplies the parent used below. The picture has to be on
    // disk before LoadMenuBase is called.
    void SetUp() override
    {
        MapMenuInputTest::SetUp();
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        std::filesystem::create_directories(globals.data.Host("wnd"));
        globals.data.WriteBytes("wnd/MenuBase.png", EncodePng(MakeTestPng(2, 8, 256, 256, 5)));
        ASSERT_EQ(GsMenu::LoadMenuBase(), S_OK);
        // Requests are stored by value, so a test can look at them after the notification has
        // returned. The return value matters for a cancel: 0 lets the menu close, and a nonzero
        // cancelAnswer keeps it open.
        Work(parent)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            if (message != TASK_NOTIFY_REQUEST)
                return 0;
            const auto& request = *reinterpret_cast<const TaskRequest*>(parameter);
            requests.push_back(request);
            // The popup task is gone before the result is told.
            if (request.kind == SLG_REQUEST_MENU_RESULT)
                popupAtResult = Menu().popupTask;
            return request.kind == SLG_REQUEST_MENU_CANCEL ? cancelAnswer : 0;
        };
    }
    // The tutorial list and the full-screen flag are globals that outlive a test, so they are put
    // back here for the next one.
    void TearDown() override
    {
        MapMenuInputTest::TearDown();
        GsMenu::ReleaseMenuBase();
        g_ThreadWorker.Stop();
        g_SLGTutorialList.Clear();
        g_ForcedFullScreen = false;
    }
    // Valid only while slot holds a menu task.
    CWork_MainMenu& Menu() const { return *dynamic_cast<CWork_MainMenu*>(slot->Work()); }
    // Admitted, built with its popup opened, and the popup running.
    void Open()
    {
        ASSERT_NE(slot, nullptr);
        FrameWith(0);
        FrameWith(0);
        ASSERT_NE(Menu().popupTask, nullptr);
        FrameWith(0);
    }
    // Codes come in display order. A separator appears as 0, so the expected lists also pin where
    // the separators stand.
    Codes CodesOf() const
    {
        Codes codes;
        for (UINT i = 0; i < Menu().menu.Count(); ++i) {
            GsMenu::MenuItemInfo item{};
            EXPECT_EQ(Menu().menu.GetItem(i, &item), S_OK);
            codes.push_back(item.code);
        }
        return codes;
    }
    // Returns the flags of the first item with this code, so it suits unique codes but not 0,
    // which separators share. A missing code fails the test instead of passing as "no flags set".
    DWORD FlagsOf(DWORD code) const
    {
        for (UINT i = 0; i < Menu().menu.Count(); ++i) {
            GsMenu::MenuItemInfo item{};
            EXPECT_EQ(Menu().menu.GetItem(i, &item), S_OK);
            if (item.code == code)
                return item.flags;
        }
        ADD_FAILURE() << "no item " << code;
        return 0;
    }
    // A player unit drawn with its top-left at (x, y) on a place of its own.
    CSLGUnit& UnitAt(int x, int y)
    {
        unit.SetScreenState(1, x, y);
        // Unit and place must point at each other: the menu starts from the unit, while opponents
        // are found through the place.
        unit.place = &place;
        place.playerUnits[0] = &unit;
        return unit;
    }

    GameDataGlobals globals;
    CSLGUnit unit;
    CSLGUnit opponent;
    CSLGPlace place;
    // Filled by the maker and back to null once the killed task has left, which is how tests know
    // that the menu is gone.
    CTaskInfo* slot = nullptr;
    // Starts as a non-null marker, so a null found later proves that the result request arrived
    // and saw no popup.
    CTaskInfo* popupAtResult = reinterpret_cast<CTaskInfo*>(1);
    int cancelAnswer = 0;
};

TEST_F(SLGMainMenuTest, TheSystemMenuFollowsTheTutorialsTheRetrySlotTheDesktopAndTheSoundSwitches)
{
    // First round: forced full screen, no tutorial and no retry save, so the three items that
    // depend on them must be disabled.
    g_ForcedFullScreen = true;
    g_SystemInf.SetBgmEnabled(true);
    g_SystemInf.SetSeEnabled(false);
    g_SystemInf.SetVoiceEnabled(true);
    g_SystemInf.SetSystemSeEnabled(false);
    ASSERT_EQ(TMakeSlgMainMenu(parent, &slot), S_OK);
    Open();
    EXPECT_EQ(CodesOf(), (Codes{31, 0, 1, 2, 0, 4, 5, 6, 7, 0, 8, 9, 10, 0, 30, 13}));
    for (const DWORD code : {SLG_MENU_TUTORIALS, SLG_MENU_RETRY, SLG_MENU_SCREEN_MODE})
        EXPECT_TRUE(FlagsOf(code) & GsMenu::MENU_DISABLED) << code;
    EXPECT_FALSE(FlagsOf(SLG_MENU_SAVE) & GsMenu::MENU_DISABLED);
    // The ticks repeat the on, off, on, off pattern given to the four sound switches above.
    const std::pair<DWORD, bool> ticks[] = {{4, true}, {5, false}, {6, true}, {7, false}};
    for (const auto& [code, on] : ticks) {
        EXPECT_TRUE(FlagsOf(code) & GsMenu::MENU_CHECKABLE) << code;
        EXPECT_EQ((FlagsOf(code) & GsMenu::MENU_CHECKED) != 0, on) << code;
    }
    // The common list is not loaded: the items carry no picture.
    GsMenu::MenuItemInfo item{};
    // Index 2 is the item with code 1, the first after the title and its separator.
    ASSERT_EQ(Menu().menu.GetItem(2, &item), S_OK);
    EXPECT_EQ(item.label.texture, nullptr);
    EXPECT_EQ(item.label.source[GsMenu::MENU_STATE_NORMAL].x, 111);
    EXPECT_EQ(item.label.source[GsMenu::MENU_STATE_DISABLED].y, 0);
    EXPECT_EQ(item.label.size.x, 111);

    ASSERT_EQ(TCtrlChild_SlgMainMenu_Kill(slot), S_OK);
    FrameWith(0);
    EXPECT_EQ(slot, nullptr);

    // Second round: each of the three conditions is reversed, so the same items must now be
    // enabled.
    g_ForcedFullScreen = false;
    ASSERT_EQ(g_SLGTutorialList.Add("a", "b", "c"), S_OK);
    TempFolder saves;
    ASSERT_TRUE(SetAppFolder(AppFolder::Save, saves.Game("").c_str()));
    CSSurface small;
    CSSurface large;
    ASSERT_EQ(MakeBlankThumbnails(&small, &large), S_OK);
    const SaveDataHeader description{};
    // A complete save is written under the name of the working slot, because the retry item
    // depends on the content of the file and not just on its presence.
    ASSERT_EQ(WriteLocalSaveFile(saves.Game("HoshizueTrial054.bin").c_str(), &description, &small, &large), S_OK);
    ASSERT_EQ(TMakeSlgMainMenu(parent, &slot), S_OK);
    Open();
    EXPECT_FALSE(FlagsOf(SLG_MENU_TUTORIALS) & GsMenu::MENU_DISABLED);
    EXPECT_FALSE(FlagsOf(SLG_MENU_SCREEN_MODE) & GsMenu::MENU_DISABLED);
    EXPECT_FALSE(FlagsOf(SLG_MENU_RETRY) & GsMenu::MENU_DISABLED);
    ASSERT_EQ(TCtrlChild_SlgMainMenu_Kill(slot), S_OK);
    FrameWith(0);

    // A damaged working slot is not offered.
    {
        // Opening for both reading and writing keeps the existing content. XOR with 0xFF changes
        // the byte whatever its value, for example 0x00 to 0xFF, and the seek between get and put
        // is required when a file stream turns from reading to writing. The block closes the file
        // before the menu is made.
        std::fstream file(saves.Host("HoshizueTrial054.bin"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(40);
        const int byte = file.get();
        file.seekp(40);
        file.put(static_cast<char>(byte ^ 0xFF));
    }
    ASSERT_EQ(TMakeSlgMainMenu(parent, &slot), S_OK);
    Open();
    EXPECT_TRUE(FlagsOf(SLG_MENU_RETRY) & GsMenu::MENU_DISABLED);
}

TEST_F(SLGMainMenuTest, AUnitFacingAnOpponentKeepsOnlyTheTitleTheStayAndTheCharacterScreen)
{
    UnitAt(500, 100);
    ASSERT_EQ(TMakeSlgMainMenu_UnitCommand(parent, &slot, &unit, 0), S_OK);
    Open();
    // No free neighbour: no moves; no opponent: the plain stay.
    EXPECT_EQ(CodesOf(), (Codes{31, 0, 18, 0, 23, 24}));
    ASSERT_EQ(TCtrlChild_SlgMainMenu_Kill(slot), S_OK);
    FrameWith(0);

    // With an opponent on the same place, codes 18 and 23 give way to 14.
    opponent.flags = SLG_UNIT_ENEMY;
    place.enemyUnits[0] = &opponent;
    ASSERT_EQ(TMakeSlgMainMenu_UnitCommand(parent, &slot, &unit, 0), S_OK);
    Open();
    EXPECT_EQ(CodesOf(), (Codes{31, 0, 14, 0, 24}));
    ASSERT_EQ(TCtrlChild_SlgMainMenu_Kill(slot), S_OK);
    FrameWith(0);

    // The show variant lists no stay at all, even though the opponent is still there.
    ASSERT_EQ(TMakeSlgMainMenu_UnitShowCommand(parent, &slot, &unit, 0), S_OK);
    Open();
    EXPECT_EQ(CodesOf(), (Codes{31, 0, 24}));
}

TEST_F(SLGMainMenuTest, TheAnchorKeepsClearOfAnOpenWindowOrStaysRightOfTheMiddle)
{
    // A player icon is 23 by 33.
    const struct {
        // With avoid set, the expected x equals (screenX + 12) / 2: 512 / 2 = 256 and 312 / 2 =
        // 156. Without it, x is the icon's right edge plus 2, but at least 400: 500 + 23 + 2 = 525
        // stands, while 225 + 25 = 250 is raised to 400.
        int screenX;
        DWORD avoid;
        int x;
    } cases[] = {{500, 1, 256}, {300, 1, 156}, {250 - 25, 0, 400}, {500, 0, 525}};
    for (const auto& c : cases) {
        UnitAt(c.screenX, 100);
        ASSERT_EQ(TMakeSlgMainMenu_UnitCommand(parent, &slot, &unit, c.avoid), S_OK);
        EXPECT_EQ(Menu().x, c.x) << c.screenX << " " << c.avoid;
        // The menu hangs below the icon: 100 + 33 + 2 = 135.
        EXPECT_EQ(Menu().y, 135);
        ASSERT_EQ(TCtrlChild_SlgMainMenu_Kill(slot), S_OK);
        // This menu is killed before its first frame, so it gets two frames to leave instead of
        // one.
        FrameWith(0);
        FrameWith(0);
        ASSERT_EQ(slot, nullptr);
    }
    // A place anchors its menu 10 to the right and 10 below its screen position.
    place.screen.x = 100;
    place.screen.y = 50;
    ASSERT_EQ(TMakeSlgMainMenu_PlaceShowCommand(parent, &slot, &place), S_OK);
    EXPECT_EQ(Menu().x, 110);
    EXPECT_EQ(Menu().y, 60);
    EXPECT_EQ(TMakeSlgMainMenu(nullptr, &slot), E_INVALIDARG);
}

TEST_F(SLGMainMenuTest, ThePlaceMenuOffersTheRemovalOnlyForAFinishedBuildingOfThePlayer)
{
    // Builds three-digit names: 7 gives building_007.bin and 12 gives building_012.bin. Each table
    // holds a single default row.
    for (UINT n = 1; n <= BUILDING_TABLE_COUNT; ++n)
        globals.AddInfo000((n < 10 ? "building_00" : "building_0") + std::to_string(n) + ".bin",
                           TableOf(std::vector<BuildingRow>{{}}));
    ASSERT_EQ(LoadBuildingTables(), S_OK);
    const struct {
        int owner;
        SLGBuildingSlot building;
        // Goes into extraWords[0]. A nonzero value leaves the removal item listed but disabled,
        // while a different owner or an empty building slot removes it together with its
        // separator.
        int node;
        Codes codes;
        bool enabled;
    } cases[] = {
        {47, {1, 1, 0}, 0, {31, 0, 25}, true},
        {47, {1, 1, 0}, 3, {31, 0, 25}, false},
        {46, {1, 1, 0}, 0, {31}, false},
        {47, {}, 0, {31}, false},
    };
    for (const auto& c : cases) {
        place.owner = c.owner;
        place.buildings[0] = c.building;
        place.extraWords[0] = c.node;
        ASSERT_EQ(TMakeSlgMainMenu_PlaceShowCommand(parent, &slot, &place), S_OK);
        Open();
        EXPECT_EQ(CodesOf(), c.codes) << c.owner << " " << c.node;
        // Three codes mean that the removal item is present. Asking for its flags otherwise would
        // itself fail the test.
        if (c.codes.size() == 3) {
            EXPECT_EQ((FlagsOf(SLG_MENU_REMOVE_BUILDING) & GsMenu::MENU_DISABLED) == 0, c.enabled);
        }
        ASSERT_EQ(TCtrlChild_SlgMainMenu_Kill(slot), S_OK);
        FrameWith(0);
        ASSERT_EQ(slot, nullptr);
    }
}

TEST_F(SLGMainMenuTest, ACancelInAUnitMenuAsksTheParentAndTheResultFollowsThePopupsRelease)
{
    UnitAt(500, 100);
    ASSERT_EQ(TMakeSlgMainMenu_UnitShowCommand(parent, &slot, &unit, 0), S_OK);
    Open();
    // The first cancel is refused by the parent, so the popup must survive it.
    cancelAnswer = 1;
    FrameWith(uif_test::kCancel);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, SLG_REQUEST_MENU_CANCEL);
    EXPECT_NE(Menu().popupTask, nullptr);

    cancelAnswer = 0;
    // An idle frame separates the two presses of the cancel key.
    FrameWith(0);
    FrameWith(uif_test::kCancel);
    for (int i = 0; i < 4 && slot; ++i)
        FrameWith(0);
    std::vector<DWORD> kinds;
    for (const TaskRequest& request : requests)
        kinds.push_back(request.kind);
    // The refused and the accepted cancel come first, then the result, and the release of the work
    // is last.
    EXPECT_EQ(kinds, (std::vector<DWORD>{SLG_REQUEST_MENU_CANCEL, SLG_REQUEST_MENU_CANCEL, SLG_REQUEST_MENU_RESULT,
                                         SLG_REQUEST_WORK_RELEASED}));
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].argument, nullptr);
    EXPECT_EQ(popupAtResult, nullptr);
    EXPECT_EQ(slot, nullptr);
}

TEST(SLGMainMenuItems, RemovalByCodeSkipsSeparatorsAndMissingCodes)
{
    CWork_MainMenu work;
    const MapMenuItemRow rows[] = {{31, false}, {0, false}, {24, false}};
    ASSERT_EQ(SetItemParam(&work, 3, rows), S_OK);
    // 0 is the code of separators, so asking for it must remove nothing and still succeed.
    EXPECT_EQ(RemoveMenuItemByCode(0, &work.menu), S_OK);
    EXPECT_EQ(RemoveMenuItemByCode(25, &work.menu), S_OK);
    EXPECT_EQ(work.menu.Count(), 3u);
    EXPECT_EQ(RemoveMenuItemByCode(24, &work.menu), S_OK);
    EXPECT_EQ(work.menu.Count(), 2u);
    GsMenu::MenuItemInfo separator{};
    // Removing code 24 leaves the separator at index 1 as the last item; it is not trimmed here.
    ASSERT_EQ(work.menu.GetItem(1, &separator), S_OK);
    EXPECT_EQ(separator.flags, GsMenu::MENU_SEPARATOR);
}

}  // namespace
