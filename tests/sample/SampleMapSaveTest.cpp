#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/InitialTask.h"
#include "Common/MainLoop.h"
#include "Common/Menu/MenuBase.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/SaveControl/SaveCommentDialog.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveControl/SystemInfFields.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Lib/dx/Wave2.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/UserInput.h"
#include "fixtures/SystemSettingsFile.h"
#include "sample/SampleMap.h"
#include "support/AdventureTest.h"
#include "support/ConfigScreenDriver.h"
#include "support/MapPopupEntry.h"
#include "support/SampleFiles.h"
#include "support/SaveScreenDriver.h"
#include "support/SlotPictures.h"
#include "support/StrategyModel.h"
#include "support/TitleLayout.h"
#include "support/TitleScreen.h"

namespace {

constexpr char kCaption[] = "The night road";
constexpr char kComment[] = "by the harbour";

// The sample map under the adventure with its music: two units of the sample's characters on the Harbour and the Mill;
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
231 1
233
238
)";

// Where the pointer rests: clear of the places, the panels and the gauge band.
constexpr LONG kRestX = 700;
constexpr LONG kRestY = 300;

// A mana stock the script does not give.
constexpr int kManaMark = 4321;
constexpr int kMapBgm = 1;
// Volume steps of the music bar, one a key press.
constexpr int kQuieter = 20;
constexpr int kLouder = 5;

// How far the mixer's level may be from the volume's ratio: the music's peaks differ a little from one half
// second to the next.
constexpr double kLevelTolerance = 0.08;

// The centre of the title's load button.
const LONG kTitleLoadX = title_layout::kButtons[1].x + title_layout::kButtons[1].width / 2;
const LONG kTitleLoadY = title_layout::kButtons[1].y + title_layout::kButtons[1].height / 2;

// How far a thumbnail's quarter may be from the frame's, per channel.
constexpr double kQuarterTolerance = 12.0;

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kQuarterTolerance) << what << ", quarter " << i / 3 << ", channel " << i % 3;
}

// The sample installation played from a script that opens its map: saved
// through the map's system menu with the comment typed into its dialog,
// loaded from the title of a second start, and set from the configuration
// screen the menu opens.
class SampleMapSaveTest : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        // The settings of a first start, so that the save asks for its comment.
        SetDefaultSystemSettings(&g_SystemInf);
        LoadSampleVariables();
        // The configuration screen's smoothing copies the screen through the work texture the start-up makes.
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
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
        ReleaseScreenWorkTexture();
        GsMenu::ReleaseMenuBase();
        ReleaseDialogTextures();
        ReleaseSaveLoadSkins();
        ReleaseSaveScreenCapture();
        ClearStrategyModel();
        ReleaseGlobalVariables();
        g_KeyAssignInfo.Clear();
        g_MouseActive = 0;
    }
    // The save screen's capture reads the frame through the controller's graphics object, as in the game.
    CGraphics* ControllerGraphics() override { return &g_Graphics; }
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
    // The cancel input in player control opens the system menu; a click on an entry of it.
    void ChooseFromTheSystemMenu(const DWORD code)
    {
        Frame(uif_test::kCancel, kRestX, kRestY);
        Frame(0, kRestX, kRestY);
        for (int i = 0; i < 10 && !MapPopupEntry(code); ++i)
            Frame(0, kRestX, kRestY);
        const GsUIF::CItem* const entry = MapPopupEntry(code);
        ASSERT_NE(entry, nullptr) << "no entry " << code;
        const LONG x = entry->ScreenX() + entry->Width() / 2;
        const LONG y = entry->ScreenY() + entry->Height() / 2;
        Frame(0, x, y);
        Frame(uif_test::kLeftClick, x, y);
        Frame(0, x, y);
    }
    void OpenSaveScreen()
    {
        beforeMenu = QuarterMeans(LockedPixels(device.BackBuffer().data(), 800 * 4, 800, 600), 800, 600);
        ChooseFromTheSystemMenu(SLG_MENU_SAVE);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < 20 && !SaveScreen(); ++i)
            Frame(0, kRestX, kRestY);
        ASSERT_NE(SaveScreen(), nullptr);
        ASSERT_TRUE(SaveScreen()->IsSaveMode());
    }
    void OpenConfigurationScreen()
    {
        ChooseFromTheSystemMenu(SLG_MENU_CONFIG);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(config.UntilStep(5)) << "the configuration screen never took input";
    }
    // The configuration screen's question answered yes, then frames until the map has the input again.
    void CloseConfigurationScreen()
    {
        ASSERT_NE(config.Question(), nullptr);
        config.Answer(true);
        EXPECT_TRUE(UntilPlayerControl(60)) << "the map did not come back after the configuration screen";
        EXPECT_EQ(ConfigScreen(), nullptr);
        // An applied screen puts the key assignment on the input.
        AssignPadActions();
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
        // So that the loaded game is told from a new one.
        g_SLGCtrl.AddMana(kManaMark);
        savedMana = ManaStock();
        OpenSaveScreen();
        const SaveScreenDriver driver = Driver();
        EXPECT_TRUE(driver.Choose(0));
        EXPECT_TRUE(driver.WaitForInput());
        EXPECT_TRUE(driver.Close());
        EXPECT_TRUE(UntilPlayerControl(60)) << "the map did not come back after the save screen";
    }
    // The game ended as the program ends it, with the settings and the global save written, and started again
    // from them: new globals, the settings read back, the title on the root task.
    void EndAndStartAgain()
    {
        ReleaseTaskWork(Root());
        for (int i = 0; i < 3; ++i)
            g_TaskController->Run();
        g_AdvObjectManager.DeleteAllObjects();
        GlobalSoundManager.DeleteAllObjects();
        ClearStrategyModel();
        const std::string folder = saves.Game("");
        ASSERT_EQ(SaveSystemSettings(folder.c_str()), S_OK);
        ASSERT_EQ(SaveGlobalSave(folder.c_str()), S_OK);

        g_SystemInf = CSystemInf{};
        g_KeyAssignInfo.Clear();
        g_StartSlot = 0;
        LoadSampleVariables();
        ASSERT_EQ(LoadSystemSettings(folder.c_str()), S_OK);
        ASSERT_EQ(LoadGlobalSave(folder.c_str()), S_OK);
        Root()->SetMoveFunc(TMakeTitlePart, nullptr);
    }
    // The scenario variables the installation defines, as the program's start-up reads them.
    static void LoadSampleVariables()
    {
        CPartialFile definitions;
        ASSERT_EQ(OpenArchiveContent(&definitions, GetGameConstString(GCS_SCENARIO_ARCHIVE),
                                     GetGameConstString(GCS_VARIABLE_DEFINITIONS), nullptr),
                  S_OK);
        ASSERT_EQ(LoadVariableDefinitions(&definitions), S_OK);
    }
    CTWork_TitleTrial* Title() { return TitleScreenOn(Controller().BaseRoot()); }
    // Frames until the title's buttons wait, then a click on its load button.
    void OpenTheTitlesLoadScreen()
    {
        for (int i = 0; i < 200 && !(Title() && Title()->StepIndex() == 7); ++i)
            Frame(0, kRestX, kRestY);
        ASSERT_NE(Title(), nullptr) << "no title";
        ASSERT_EQ(Title()->StepIndex(), 7u) << "the title's buttons never waited";
        Frame(0, kTitleLoadX, kTitleLoadY);
        Frame(uif_test::kLeftClick, kTitleLoadX, kTitleLoadY);
        Frame(0, kTitleLoadX, kTitleLoadY);
        for (int i = 0; i < 10 && !SaveScreen(); ++i)
            Frame(0, kRestX, kRestY);
        ASSERT_NE(SaveScreen(), nullptr);
        ASSERT_FALSE(SaveScreen()->IsSaveMode());
    }
    std::vector<BYTE> SettingsFile() const { return saves.ReadBytes(GetGameConstString(GCS_SETTINGS_FILE)); }

    // The mixer's level: the median of the loudest samples of five half seconds of its output, so that a
    // sound effect in one of them does not count.
    static int MixerLevel()
    {
        std::vector<int> loudest;
        DSoundTakeCapture();
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(DSoundAdvance(22050));
            int peak = 0;
            for (const SHORT sample : DSoundTakeCapture())
                peak = std::max(peak, std::abs(static_cast<int>(sample)));
            loudest.push_back(peak);
        }
        std::sort(loudest.begin(), loudest.end());
        return loudest[2];
    }
    static int ManaStock()
    {
        int pool = 0;
        int stock = 0;
        int rate = 0;
        g_SLGCtrl.GetMana(&pool, &stock, &rate);
        return stock;
    }

    const ConfigScreenDriver config{[this](DWORD held, LONG x, LONG y) { Frame(held, x, y); }};
    int savedMana = 0;
    std::vector<double> beforeMenu;  // the frame's quarters before the system menu opened
};

TEST_F(SampleMapSaveTest, ASaveFromTheMapsSystemMenuIntoTheFirstSlotHoldsTheCaptionCommentAndFrameAndMarksTheSettings)
{
    SaveIntoTheFirstSlot();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(VerifyLocalSave(1), S_OK);

    const SlotPictures slot = ReadSlotPictures(&g_Graphics, saves.Game("HoshizueTrial001.bin").c_str());
    ASSERT_EQ(slot.read, S_OK);
    EXPECT_STREQ(slot.header.title, kCaption);
    EXPECT_STREQ(slot.header.comment, kComment);
    ExpectNear(slot.large, beforeMenu, "the large thumbnail");
    ExpectNear(slot.small, beforeMenu, "the small thumbnail");

    const std::vector<BYTE> settings = SettingsFile();
    EXPECT_EQ(settings.size(), SETTINGS_FILE_DEFAULT_SIZE);
    EXPECT_EQ(GetSettingsField(settings, 44, 0), 0u) << "the cursor";
    EXPECT_EQ(GetSettingsField(settings, 45, 0), 0u) << "the last-saved slot";
}

TEST_F(SampleMapSaveTest, AfterASecondStartTheTitleLoadsTheSlotAndTheMapComesBackWithItsUnits)
{
    SaveIntoTheFirstSlot();
    ASSERT_FALSE(HasFatalFailure());
    EndAndStartAgain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(g_SLGUnitCtrl.GetPlayerUnit(1), nullptr) << "the model was torn down";
    EXPECT_TRUE(g_SystemInf.IsSaveCommentEnabled()) << "the settings read back";

    OpenTheTitlesLoadScreen();
    ASSERT_FALSE(HasFatalFailure());
    const SaveScreenDriver driver = Driver();
    ASSERT_TRUE(driver.WaitForInput());
    const CSaveDataInfo& entry = SaveScreen()->Entry(0);
    EXPECT_TRUE(entry.hasData);
    EXPECT_FALSE(entry.damaged);
    EXPECT_NE(entry.description.find(kCaption), std::string::npos) << entry.description;
    EXPECT_NE(entry.description.find(kComment), std::string::npos) << entry.description;
    CSTexture& small = const_cast<CSTexture&>(entry.small);
    const RECT smallRect{0, 0, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT};
    ExpectNear(QuarterMeans(TexturePixels(small, smallRect), SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT),
               beforeMenu, "the row's thumbnail");

    ASSERT_TRUE(driver.Choose(0));
    for (int i = 0; i < 60 && State() != AdvPart::RunningState; ++i)
        Frame(0, kRestX, kRestY);
    EXPECT_EQ(g_StartSlot, 1u);
    ASSERT_EQ(State(), AdvPart::RunningState) << "the slot's adventure never ran";
    EXPECT_TRUE(UntilPlayerControl()) << "the map never came back";
    const CSLGUnit* const first = g_SLGUnitCtrl.GetPlayerUnit(1);
    const CSLGUnit* const second = g_SLGUnitCtrl.GetPlayerUnit(2);
    ASSERT_TRUE(first && first->place && second && second->place);
    EXPECT_STREQ(first->place->GetName(), "Harbour");
    EXPECT_STREQ(second->place->GetName(), "Mill");
    EXPECT_EQ(ManaStock(), savedMana) << "the slot's strategy state";
}

TEST_F(SampleMapSaveTest, TheMapsConfigurationScreenAppliesTheMusicBarToTheFileAndTheMusicAndDiscardLeavesBoth)
{
    EXPECT_EQ(StartNewGame().back(), AdvPart::RunningState);
    ASSERT_TRUE(UntilPlayerControl()) << "the map never took the player's input";
    const AdvSound::CSndObject* const bgm =
        GlobalSoundManager.FindObject(AdvSound::MakeSoundId(AdvSound::SOUND_KIND_BGM, kMapBgm));
    ASSERT_NE(bgm, nullptr) << "the map's music";
    // The file an earlier run left.
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    const int opening = g_SystemInf.GetVolume(0);
    const int applied = opening - kQuieter;
    const int openingLevel = MixerLevel();
    ASSERT_GT(openingLevel, 0) << "the map's music is not heard";

    OpenConfigurationScreen();
    ASSERT_FALSE(HasFatalFailure());
    config.Focus(config_screen::kBgmVolume);
    config.Keys(uif_test::kLeft, kQuieter);
    EXPECT_EQ(g_SystemInf.GetVolume(0), applied);
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(applied)) << "heard while the bar moves";
    config.Click(CONFIG_BUTTON_APPLY);
    CloseConfigurationScreen();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<BYTE> written = SettingsFile();
    EXPECT_EQ(written.size(), SETTINGS_FILE_DEFAULT_SIZE);
    EXPECT_EQ(GetSettingsField(written, 24, 0), static_cast<DWORD>(applied));
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(applied));
    // The mixer scales the music by the volume's attenuation (hundredths of a decibel).
    const double expectedRatio = std::pow(10.0, (VolumeToDecibels(applied) - VolumeToDecibels(opening)) / 2000.0);
    EXPECT_NEAR(static_cast<double>(MixerLevel()) / openingLevel, expectedRatio, kLevelTolerance);

    OpenConfigurationScreen();
    ASSERT_FALSE(HasFatalFailure());
    config.Focus(config_screen::kBgmVolume);
    config.Keys(uif_test::kRight, kLouder);
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(applied + kLouder));
    Frame(uif_test::kCancel, ConfigScreenDriver::kRestX, ConfigScreenDriver::kRestY);
    Frame(0, ConfigScreenDriver::kRestX, ConfigScreenDriver::kRestY);
    CloseConfigurationScreen();
    EXPECT_EQ(SettingsFile(), written);
    EXPECT_EQ(g_SystemInf.GetVolume(0), applied);
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(applied));
}

}  // namespace
