#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/MainLoop.h"
#include "Common/Menu/MenuBase.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/SaveControl/SaveCommentDialog.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Lib/app/File.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/UserInput.h"
#include "fixtures/SystemSettingsFile.h"
#include "sample/SampleMap.h"
#include "support/AdventureTest.h"
#include "support/MapPopupEntry.h"
#include "support/SampleFiles.h"
#include "support/SaveScreenDriver.h"
#include "support/StrategyModel.h"

namespace {

constexpr char kCaption[] = "The night road";
constexpr char kComment[] = "by the harbour";

// The sample map under the adventure: two units of the sample's characters on the Harbour and the Mill;
// the map's opening event handed straight back.
constexpr char kNightRoad[] = R"(
*start
55 "The night road"
230 "sample01.wed" "Harbour"
184 "mira" 1
184 "sora" 2
180 1 0 0 1
180 2 0 0 2
183 1 "" "Harbour"
183 2 "" "Mill"
233
238
)";

// Where the pointer rests: clear of the places, the panels and the gauge band.
constexpr LONG kRestX = 700;
constexpr LONG kRestY = 300;

// The sample installation played from a script that opens its map, saved
// through the map's system menu with the comment typed into its dialog.
class SampleMapSaveTest : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        ASSERT_EQ(GsMenu::LoadMenuBase(), S_OK);
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        ASSERT_TRUE(SetDefaultKeyAssign(&g_KeyAssignInfo));
        g_MouseActive = 1;
        SetModalDialogDriver([](HWND dialog, WORD id) {
            if (id != IDD_SAVE_COMMENT)
                return;
            UserType(GetDlgItem(dialog, IDC_SAVE_COMMENT), kComment);
            UserClick(GetDlgItem(dialog, IDOK));
        });
    }
    void TearDown() override
    {
        SetModalDialogDriver(nullptr);
        AdventureTest::TearDown();
        GsMenu::ReleaseMenuBase();
        ReleaseDialogTextures();
        ReleaseSaveLoadSkins();
        ReleaseSaveScreenCapture();
        ClearStrategyModel();
        g_KeyAssignInfo.Clear();
        g_MouseActive = 0;
    }
    void InstallData() override
    {
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(data, files);
        InstallMain(kNightRoad);
    }

    CTaskInfo* Map() { return Adventure() ? Adventure()->StrategyTask() : nullptr; }
    TaskFunction MapStep() { return Map() ? Map()->Function() : nullptr; }
    // Frames with the pointer resting until the map hands the player control; a unit's command menu that
    // opens on its own is cancelled.
    bool UntilPlayerControl(const int limit = 600)
    {
        for (int i = 0; i < limit && MapStep() != TMvSlgMain_PlayerControl; ++i) {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            const bool menu = MapPopupEntry(SLG_MENU_STAY) != nullptr;
            Frame(menu && i % 2 == 0 ? uif_test::kCancel : 0, kRestX, kRestY);
        }
        return MapStep() == TMvSlgMain_PlayerControl;
    }
    // The cancel input in player control opens the system menu; a click on its save entry.
    void OpenSaveScreen()
    {
        Frame(uif_test::kCancel, kRestX, kRestY);
        Frame(0, kRestX, kRestY);
        for (int i = 0; i < 10 && !MapPopupEntry(SLG_MENU_SAVE); ++i)
            Frame(0, kRestX, kRestY);
        const GsUIF::CItem* const entry = MapPopupEntry(SLG_MENU_SAVE);
        ASSERT_NE(entry, nullptr) << "no save entry";
        const LONG x = entry->ScreenX() + entry->Width() / 2;
        const LONG y = entry->ScreenY() + entry->Height() / 2;
        Frame(0, x, y);
        Frame(uif_test::kLeftClick, x, y);
        Frame(0, x, y);
        for (int i = 0; i < 20 && !SaveScreen(); ++i)
            Frame(0, kRestX, kRestY);
        ASSERT_NE(SaveScreen(), nullptr);
        ASSERT_TRUE(SaveScreen()->IsSaveMode());
    }
    SaveScreenDriver Driver()
    {
        return SaveScreenDriver([this](DWORD held, LONG x, LONG y) { Frame(held, x, y); });
    }
    // The new game played into the map and saved into slot 1.
    void SaveIntoTheFirstSlot()
    {
        EXPECT_EQ(StartNewGame().back(), AdvPart::RunningState);
        EXPECT_TRUE(UntilPlayerControl()) << "the map never took the player's input";
        OpenSaveScreen();
        const SaveScreenDriver driver = Driver();
        EXPECT_TRUE(driver.Choose(0));
        EXPECT_TRUE(driver.WaitForInput());
        EXPECT_TRUE(driver.Close());
        EXPECT_TRUE(UntilPlayerControl(60)) << "the map did not come back after the save screen";
    }
    std::vector<BYTE> SettingsFile() const { return saves.ReadBytes(GetGameConstString(GCS_SETTINGS_FILE)); }
};

TEST_F(SampleMapSaveTest, ASaveFromTheMapsSystemMenuIntoTheFirstSlotVerifiesHoldsTheCaptionAndMarksTheSettings)
{
    SaveIntoTheFirstSlot();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(VerifyLocalSave(1), S_OK);

    CRWFile slot;
    ASSERT_EQ(slot.Open(saves.Game("HoshizueTrial001.bin").c_str(), true, false, false), S_OK);
    SaveDataHeader header{};
    ULONGLONG offset = 0;
    ASSERT_EQ(ReadLocalSave(slot.GetHandle(), &header, false, nullptr, nullptr, &offset), S_OK);
    EXPECT_STREQ(header.title, kCaption);

    const std::vector<BYTE> settings = SettingsFile();
    EXPECT_EQ(settings.size(), SETTINGS_FILE_DEFAULT_SIZE);
    EXPECT_EQ(GetSettingsField(settings, 44, 0), 0u) << "the cursor";
    EXPECT_EQ(GetSettingsField(settings, 45, 0), 0u) << "the last-saved slot";
}

}  // namespace
