/*
 * Drives the configuration screen frame by frame on the task controller and checks its slides,
 * focus, sounds and questions, and how edits reach the live settings and the settings file. A test
 * requests the screen, mostly through Open, sends input through Press or the driver, both of which
 * run frames through Step, and then reads the state back from ConfigScreen(). Step index 5 is the
 * screen waiting for input, so tests run up to it before they press anything. Previewed settings
 * such as volume and opacity change g_SystemInf at once, while text settings stay in the Edited()
 * copy until they are applied. All of this works on process-wide globals, which the fixture resets
 * before and after each test.
 */
#include "Common/SystemOption/ConfigMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/InitialTask.h"
#include "Common/MainWindow.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInfFields.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/SystemOption/SettingSheet.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFRadio.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/main.h"
#include "Lib/dx/Wave2.h"
#include "Platform/Dialog/Dialog.h"
#include "Lib/app/GameResult.h"
#include "Platform/Dialog/UserInput.h"
#include "fixtures/SystemSettingsFile.h"
#include "support/ConfigScreenDriver.h"
#include "support/ConfigSkinFile.h"
#include "support/DialogTaskTest.h"
#include "support/ReportRecorder.h"
#include "support/SoundSceneTest.h"
#include "support/TempFolder.h"

namespace {

using namespace uif_test;

constexpr char kSettingsName[] = "HoshizueTrialSys.bin";
constexpr DWORD kSwitchLeft = INPUT_SWITCH_LEFT;
constexpr DWORD kSwitchRight = INPUT_SWITCH_RIGHT;
constexpr DWORD kSettingsKey = INPUT_SETTINGS;
// First of three consecutive pad buttons, one for each entry of kExtras. AssignPad and Step both
// add the same index to it, so the order of kExtras decides which button stands for which action.
constexpr UINT kExtraButton = PAD_FIRST_BUTTON + 11;
constexpr DWORD kExtras[] = {kSwitchLeft, kSwitchRight, kSettingsKey};
// Ids of basic page controls. A page numbers its controls from 10, and 10 itself is the screen
// mode radio here.
constexpr WORD kOpacity = 11;
constexpr WORD kTextSpeed = 12;
constexpr WORD kPageWait = 13;
constexpr WORD kPerChar = 14;
using config_screen::kBgmSwitch;
using config_screen::kBgmVolume;
// Compared with the whole question text, line break included, so a change of wording in the screen
// has to be made here too.
const char kApplyText[] = "設定内容が変更されています。\n変更した内容を適用してコンフィグ画面を閉じますか？";
const char kDiscardText[] = "設定内容が変更されています。\n変更した内容を破棄してコンフィグ画面を閉じますか？";

// The configuration screen on the real controller, with sound on the null
// output and a save folder of its own.
class ConfigScreenTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        EndConfigMode();
        ASSERT_TRUE(ResetSystemSettings());
        g_SystemInf.SetInterfaceAnimation(true);
        g_SystemInf.SetAutoSelectDefault(false);
        // The smoothing copies the screen through the work texture the start-up makes.
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, saves.Game("").c_str()));
        WriteConfigSkin(data);
        AssignPad();
        // The null output is chosen before InitSound opens the sound, and the banks and types are
        // registered only once the manager has been initialized.
        DSoundUseNullOutput(true);
        ASSERT_TRUE(InitSound(window.handle));
        ASSERT_EQ(GlobalSoundManager.Initialize(&Controller(), true), S_OK);
        ASSERT_TRUE(RegisterSoundBanks(&GlobalSoundManager));
        ASSERT_TRUE(RegisterSoundTypes(&GlobalSoundManager));
    }
    void TearDown() override
    {
        // A driver may capture a test's locals by reference, so it is dropped here as well, for a
        // test that left early on a failed ASSERT.
        SetModalDialogDriver(nullptr);
        ReleaseScreenWorkTexture();
        GlobalSoundManager.Release();
        DialogTaskTest::TearDown();
        ShutdownSound();
        DSoundUseNullOutput(false);
        EndConfigMode();
        // Some tests set this flag and the main window without restoring them. TearDown also runs
        // after a failed ASSERT, so resetting them here keeps them out of the next test.
        g_ForcedFullScreen = false;
        g_MainWindow = nullptr;
        SetAppFolder(AppFolder::Save, "");
        ResetSystemSettings();
    }

    // The pad's buttons for the actions; the sheet's OK replaces them with the key assignments.
    void AssignPad()
    {
        g_InputPlus.ClearAssignments();
        ReadProgramInputFromPad(pad, kFastForward);
        // kSwitchLeft gets kExtraButton, kSwitchRight the button after it and kSettingsKey the one
        // after that.
        for (UINT i = 0; i < std::size(kExtras); ++i)
            g_InputPlus.AssignKeyCode(kExtras[i], 1, static_cast<BYTE>(kExtraButton + i));
    }
    // A frame whose elapsed time is 0 after a request to discard it, as the main loop's timer gives it.
    void Step(DWORD held = 0, LONG x = 790, LONG y = 590)
    {
        // Writes all three buttons each frame, so an action missing from held is released and
        // nothing carries over from the frame before.
        for (UINT i = 0; i < std::size(kExtras); ++i)
            pad.held[kExtraButton + i] = (held & kExtras[i]) ? 0x80 : 0;
        // The flag is read and cleared before the frame runs. A request made during Frame
        // therefore stays set and gives the next Step, not this one, its zero time.
        g_FrameTimer.timeStep = g_FrameTimer.discardNextStep ? 0 : kFrame;
        g_FrameTimer.discardNextStep = false;
        Frame(held, x, y);
    }
    void Steps(int count, DWORD held = 0)
    {
        for (int i = 0; i < count; ++i)
            Step(held);
    }
    // Requested and run until it takes input.
    void Open(BYTE byMouse = 0)
    {
        ASSERT_EQ(TMakeConfigInter(&byMouse), S_OK);
        ASSERT_TRUE(config.UntilStep(5));
    }
    // Until the screen and its modal root have gone.
    void UntilClosed()
    {
        // The limit of 40 frames turns a screen that never closes into failed expectations below
        // instead of an endless loop.
        for (int i = 0; i < 40 && GetRootTaskDepth() > 0; ++i)
            Step();
        EXPECT_EQ(ConfigScreen(), nullptr);
        EXPECT_EQ(GetRootTaskDepth(), 0u);
    }
    void Press(DWORD held)
    {
        // Held for one frame and released in the next, so that repeated calls count as separate
        // presses. Tests that count frames must allow for both.
        Step(held);
        Step();
    }
    std::vector<BYTE> SettingsFile() const { return saves.ReadBytes(kSettingsName); }
    // Music playing on the null output.
    AdvSound::CSndObject* PlayBgm()
    {
        // The pack has to be in the data folder before the command asks for track 1. The object is
        // then looked up by kind and the same number, and the caller checks it for null.
        WriteSoundPack(data.Host("BM0000.bin"), {{EncodeTone({44100, 2, 132300, 441.0, 0.5})}});
        EXPECT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
        return GlobalSoundManager.FindObject(AdvSound::MakeSoundId(AdvSound::SOUND_KIND_BGM, 1));
    }
    // Whether a pixel of the rectangle is near the colour.
    bool Shows(LONG x, LONG y, LONG width, LONG height, DWORD rgb) const
    {
        // Copies the back buffer once and indexes it as rows of 800 pixels. The rectangle must lie
        // within the screen, since the loops do not clip it.
        const std::vector<DWORD> pixels = device.BackBuffer();
        for (LONG row = y; row < y + height; ++row)
            for (LONG column = x; column < x + width; ++column) {
                const DWORD pixel = pixels[static_cast<size_t>(row) * 800 + column];
                // Red, green and blue must each be within 12 of the wanted value; the top byte is
                // ignored. For 0x484C54 a pixel of 0x545860 still matches, being 12 off in each
                // channel, while 0x554C54 is 13 off in red and does not.
                bool near = true;
                for (int shift : {16, 8, 0})
                    near = near && std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= 12;
                if (near)
                    return true;
            }
        return false;
    }

    RecordingWindow window;
    TempFolder saves;
    // The driver runs its frames through Step, so its clicks and key presses follow the same timer
    // and pad rules as the tests' own frames.
    const ConfigScreenDriver config{[this](DWORD held, LONG x, LONG y) { Step(held, x, y); }};
};

// ---- request ----

TEST_F(ConfigScreenTest, ASecondRequestInTheFrameIsRefusedAndTheNextFrameTakesNoTime)
{
    const UINT depth = GetRootTaskDepth();
    ASSERT_EQ(TMakeConfigInter(nullptr), S_OK);
    // The first request is still waiting for a frame to take it up, so the second is turned down.
    // The depth after the Step below grows by one, not two.
    EXPECT_EQ(TMakeConfigInter(nullptr), E_ROOT_PENDING);
    EXPECT_TRUE(g_FrameTimer.discardNextStep);
    // A copy is ticked so that g_FrameTimer keeps its discard request for the Step that follows.
    // The two ticks are 33 ms apart, yet the copy reports 0.
    FrameTimer timer = g_FrameTimer;
    timer.Tick(1000);
    timer.Tick(1033);
    EXPECT_EQ(timer.timeStep, 0u);
    Step();
    EXPECT_EQ(GetRootTaskDepth(), depth + 1);
    ASSERT_TRUE(config.UntilStep(5));
    EXPECT_FALSE(ConfigScreen()->IsMouse());
    Press(kCancel);
    UntilClosed();
}

void ExpectSkinFailure(CTaskController& controller)
{
    const ReportRecorder reports;
    ASSERT_EQ(TMakeConfigInter(nullptr), S_OK);
    bool failed = false;
    // The request itself succeeds and the failure appears only when the controller runs, so a few
    // frames are allowed and the loop stops at the first that fails.
    for (int i = 0; i < 4 && !failed; ++i)
        failed = !controller.Run();
    EXPECT_TRUE(failed);
    EXPECT_GE(reports.Count("Config.4ag"), 1u);
    EXPECT_FALSE(IsConfigModeOpen());
}

TEST_F(ConfigScreenTest, AMissingSkinFailsTheScreenNamingIt)
{
    // SetUp has already written a good skin, so it has to be removed again before the screen is
    // requested.
    std::filesystem::remove(data.Host("wnd/Config.4ag"));
    ExpectSkinFailure(Controller());
}

TEST_F(ConfigScreenTest, ASkinThatCannotBeDecodedFailsTheScreenNamingIt)
{
    // Replaces the good skin with nine bytes, so the file can be opened and the failure has to
    // come from reading its contents.
    data.WriteBytes("wnd/Config.4ag", std::vector<BYTE>{'G', 'a', 'f', '0', '0', '4', 1, 2, 3});
    ExpectSkinFailure(Controller());
}

// ---- opening, slides and closing ----

TEST_F(ConfigScreenTest, TheOpeningFadesAndSlidesInOverTwoHundredMilliseconds)
{
    // Requested by hand, because Open would run past the opening to step 5.
    ASSERT_EQ(TMakeConfigInter(nullptr), S_OK);
    ASSERT_TRUE(config.UntilStep(2));
    EXPECT_EQ(ConfigScreen()->Alpha(), 0u);
    struct Sample {
        UINT alpha;
        LONG top;
        LONG bottom;
    };
    std::vector<Sample> seen;
    // Samples are taken after each frame, so the last one comes from the frame that leaves step 2.
    // The frames stand at 0, 33, 66, 99, 132, 165, 198 and 231 ms, which makes eight.
    while (ConfigScreen()->StepIndex() == 2) {
        Step();
        seen.push_back({ConfigScreen()->Alpha(), ConfigScreen()->TopBarOffset(), ConfigScreen()->BottomOffset()});
    }
    // 0 ms (the frame after the set-up), then 33 ms a frame up to the end.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].alpha, 0u);
    // Integer arithmetic: 33 * 255 / 200 is 42, and the top bar stands at 330 / 200 - 10 = -9. The
    // last frame is past 200 ms, so its values must be held at 255 and 0 rather than overshoot.
    EXPECT_EQ(seen[1].alpha, 33u * 255 / 200);
    EXPECT_EQ(seen[1].top, 33 * 10 / 200 - 10);
    EXPECT_EQ(seen.back().alpha, 255u);
    EXPECT_EQ(seen.back().top, 0);
    EXPECT_EQ(seen.back().bottom, 0);
    EXPECT_EQ(ConfigScreen()->Page()->X(), 0);
    // Drawn: the top bar of the sheet at the top of the screen, the help line's panel.
    Step();
    EXPECT_TRUE(Shows(100, 10, 600, 40, 0x203C70) || Shows(100, 10, 600, 40, 0x101C38));
}

TEST_F(ConfigScreenTest, TheOpeningEndsInItsFirstFrameWhenSkipped)
{
    struct Case {
        const char* name;
        bool animation;
        DWORD held;
    };
    for (const Case& c : {Case{"animation off", false, 0}, Case{"fast forward", true, kFastForward},
                          Case{"any input", true, kDown}}) {
        SCOPED_TRACE(c.name);
        g_SystemInf.SetInterfaceAnimation(c.animation);
        ASSERT_EQ(TMakeConfigInter(nullptr), S_OK);
        // Stops before step 2 has run a frame, so the input given to the next Step meets the very
        // first frame of the opening.
        ASSERT_TRUE(config.UntilStep(2));
        Step(c.held);
        EXPECT_EQ(ConfigScreen()->StepIndex(), 3u);
        EXPECT_EQ(ConfigScreen()->Alpha(), 255u);
        EXPECT_EQ(ConfigScreen()->TopBarOffset(), 0);
        // Turned on again so that the next case starts from the fixture's setting and only its own
        // condition can cut the opening short.
        g_SystemInf.SetInterfaceAnimation(true);
        ASSERT_TRUE(config.UntilStep(5));
        Press(kCancel);
        UntilClosed();
    }
}

TEST_F(ConfigScreenTest, PagesSlideOutAndInAndTheScreenFadesOut)
{
    Open();
    // Records the step and the page's x after each frame until the wanted step is reached, with a
    // limit of 40 frames in case it never is.
    const auto follow = [this](UINT last) {
        std::vector<std::pair<UINT, LONG>> steps;
        for (int i = 0; i < 40 && ConfigScreen()->StepIndex() != last; ++i) {
            Step();
            steps.push_back({ConfigScreen()->StepIndex(), ConfigScreen()->Page()->X()});
        }
        return steps;
    };
    Press(kSwitchRight);
    // The index already names the target page while the old page is still sliding out.
    EXPECT_EQ(ConfigScreen()->PageIndex(), 1u);
    const auto right = follow(5);
    // Out in 100 ms (to x -20), the page switched and drawn once at x 20, in over 100 ms from 0 ms.
    int leaving = 0;
    int entering = 0;
    // Counts frames of the slide out (7) and the slide in (9). Press ran two frames before the
    // recording started, so the slide out shows fewer frames than its 100 ms would suggest.
    for (const auto& [step, x] : right) {
        leaving += step == 7;
        entering += step == 9;
    }
    // Seen after the frame that switched the page and after those of 0, 33, 66 and 99 ms.
    EXPECT_EQ(leaving, 3);
    EXPECT_EQ(entering, 5);
    EXPECT_EQ(ConfigScreen()->Page()->X(), 0);
    EXPECT_EQ(ConfigScreen()->Page()->Alpha(), 255u);
    // The way back: tab 0 clicked, step 12 towards the right, 14 in from the left.
    config.Click(CONFIG_TAB_BASIC);
    const auto left = follow(5);
    bool fromLeft = false;
    for (const auto& [step, x] : left)
        fromLeft = fromLeft || (step == 14 && x < 0);
    EXPECT_TRUE(fromLeft);
    EXPECT_EQ(ConfigScreen()->PageIndex(), 0u);
    // Closing: 200 ms.
    Press(kCancel);
    int closing = 0;
    // ConfigScreen() turns null once the screen has gone, so it is tested before each use.
    for (int i = 0; i < 20 && ConfigScreen(); ++i) {
        closing += ConfigScreen()->StepIndex() == 18;
        Step();
    }
    UntilClosed();
    // 200 ms at 33 ms a frame is a little over six frames. The range leaves room at both ends,
    // since Press runs two frames before the counting starts.
    EXPECT_GE(closing, 6);
    EXPECT_LE(closing, 8);
}

TEST_F(ConfigScreenTest, SwitchKeysOnlyLeadToTheOtherPage)
{
    Open();
    // The switch keys stop at the first and last page, unlike the left and right keys, which go
    // round. A refused switch starts no slide, so the step stays 5.
    Press(kSwitchLeft);
    EXPECT_EQ(ConfigScreen()->StepIndex(), 5u);
    EXPECT_EQ(ConfigScreen()->PageIndex(), 0u);
    Press(kSwitchRight);
    ASSERT_TRUE(config.UntilStep(5));
    EXPECT_EQ(ConfigScreen()->PageIndex(), 1u);
    Press(kSwitchRight);
    EXPECT_EQ(ConfigScreen()->StepIndex(), 5u);
    EXPECT_EQ(ConfigScreen()->PageIndex(), 1u);
}

// ---- focus, help and navigation ----

TEST_F(ConfigScreenTest, TheFocusFrameAndTheHelpLineFollowTheFocus)
{
    Open();
    config.Focus(kTextSpeed);
    Step();
    const GsUIF::CItem* const bar = config.Item(kTextSpeed);
    const CPolyWindow& frame = ConfigScreen()->FocusFrame();
    // The frame lies two pixels outside the item on each side: an item at x 100 with width 50 gets
    // a frame at 98 with width 54.
    EXPECT_EQ(frame.GetPosition().x, bar->ScreenX() - 2);
    EXPECT_EQ(frame.GetPosition().y, bar->ScreenY() - 2);
    EXPECT_EQ(frame.GetSize().cx, bar->Width() + 4);
    EXPECT_EQ(frame.GetSize().cy, bar->Height() + 4);
    EXPECT_EQ(frame.GetAlpha(), 255);
    EXPECT_STREQ(ConfigScreen()->HelpText(), "文字送り速度を設定します。");
    config.Focus(CONFIG_BUTTON_APPLY);
    EXPECT_STREQ(ConfigScreen()->HelpText(), "設定を適用してコンフィグ画面を閉じます。");
    // With no focus the help text must be a null pointer, not an empty string, and the frame is
    // hidden through its alpha.
    Controller().UIControl()->SetFocus(nullptr, false);
    EXPECT_EQ(ConfigScreen()->HelpText(), nullptr);
    EXPECT_EQ(frame.GetAlpha(), 0);
}

TEST_F(ConfigScreenTest, LeftAndRightWalkTheTabsAndButtonsAsARing)
{
    Open();
    const std::vector<UINT> ring = {CONFIG_TAB_BASIC,   CONFIG_TAB_VOICE,    CONFIG_BUTTON_DETAIL,
                                    CONFIG_BUTTON_RESET, CONFIG_BUTTON_APPLY, CONFIG_BUTTON_DISCARD};
    for (const DWORD key : {kRight, kLeft}) {
        config.Focus(CONFIG_TAB_BASIC);
        std::vector<UINT> walked;
        // As many presses as the ring has entries, so the last one must bring the focus back to
        // the first tab.
        for (size_t i = 0; i < ring.size(); ++i) {
            Press(key);
            walked.push_back(Controller().UIControl()->FocusedItem()->Id());
        }
        std::vector<UINT> expected;
        // With six entries the right key expects indices 1, 2, 3, 4, 5, 0 and the left key 5, 4,
        // 3, 2, 1, 0. Adding the size before subtracting keeps the unsigned index from wrapping.
        for (size_t i = 1; i <= ring.size(); ++i)
            expected.push_back(key == kRight ? ring[i % ring.size()] : ring[(ring.size() - i) % ring.size()]);
        EXPECT_EQ(walked, expected);
    }
    // Up from the tabs and buttons reaches the page's last control, down its first.
    config.Focus(CONFIG_BUTTON_RESET);
    Press(kDown);
    EXPECT_EQ(Controller().UIControl()->FocusedItem()->Id(), 10u);
    config.Focus(CONFIG_TAB_VOICE);
    Press(kUp);
    EXPECT_EQ(Controller().UIControl()->FocusedItem()->Id(), 22u);
    // Down from the page's last control, 22, leaves the page for the first tab.
    Press(kDown);
    EXPECT_EQ(Controller().UIControl()->FocusedItem()->Id(), CONFIG_TAB_BASIC);
}

TEST_F(ConfigScreenTest, WithAutoSelectTheKeysGetTheFocusBackAndTheQuestionsTheDefault)
{
    g_SystemInf.SetAutoSelectDefault(true);
    Open();
    config.Focus(kPageWait);
    Press(kSwitchRight);
    ASSERT_TRUE(config.UntilStep(5));
    ASSERT_NE(Controller().UIControl()->FocusedItem(), nullptr);
    // The focused bar belonged to the page that left. With auto-select the focus moves to the new
    // page's first control instead of being lost.
    EXPECT_EQ(Controller().UIControl()->FocusedItem()->Id(), 10u);
    // Deciding on control 10 changes the edited settings; without a change Cancel would close the
    // screen with no question to look at.
    Press(kDecide);
    Press(kCancel);
    CTWork_QueryDialogEs* const query = config.Question();
    ASSERT_NE(query, nullptr);
    DWORD options = 0;
    EXPECT_EQ(config.QuestionText(query, &options), kDiscardText);
    // Only this bit is tested, so the other option bits are free to change.
    EXPECT_EQ(options & 32u, 32u);
}

// ---- basic page ----

TEST_F(ConfigScreenTest, BarsMoveByTheirStepsAndOnlyTheEditedCopyTakesTextSettings)
{
    Open();
    // A copy taken after opening, to show that editing the text settings leaves the live ones
    // alone.
    const CSystemInf live = g_SystemInf;
    struct Case {
        WORD id;
        int presses;
        LONG expected;
    };
    // The starting values are the defaults: text speed goes from 20 in steps of 10 to 40, page
    // wait from 2000 in steps of 500 to 2500, and opacity from 200 by 1 to 201. The opacity case
    // must stay last, because the presses after the loop rely on its focus.
    for (const Case& c : {Case{kTextSpeed, 2, 40}, Case{kPageWait, 1, 2500}, Case{kPerChar, 3, 140},
                          Case{kOpacity, 1, 201}}) {
        SCOPED_TRACE(c.id);
        config.Focus(c.id);
        config.Keys(kRight, c.presses);
        EXPECT_EQ(GetControlScrollValue(ConfigScreen()->Page()->Control(c.id)), c.expected);
    }
    EXPECT_EQ(ConfigScreen()->Edited().GetTextSpeed(), 40u);
    EXPECT_EQ(ConfigScreen()->Edited().GetPageWait(), 2500u);
    EXPECT_EQ(ConfigScreen()->Edited().GetPageWaitPerChar(), 140u);
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), live.GetTextSpeed());
    EXPECT_EQ(g_SystemInf.GetPageWait(), live.GetPageWait());
    // The opacity goes live at once and the panel follows it.
    EXPECT_EQ(g_SystemInf.GetWindowOpacity(), 201u);
    EXPECT_EQ(ConfigScreen()->OpacityPreview(), 201u);
    for (int i = 0; i < 8; ++i)
        Press(kRight);
    EXPECT_EQ(ConfigScreen()->OpacityPreview(), 209u);
    // The panel takes over the preview value in the next frame: 209 * 255 / 256 is 208 in integer
    // arithmetic.
    Step();
    EXPECT_EQ(ConfigScreen()->Panel().GetAlpha(), 209 * 255 / 256);
    // The bar's end shows 256, the settings keep 255.
    ASSERT_EQ(SetControlScrollPos(ConfigScreen()->Page()->Control(kOpacity), 256), S_OK);
    // Moves the bar and calls the handler directly. The preview keeps 256, but the edited settings
    // are held to 255, so the two differ only at this end.
    ConfigScreen()->Page()->OnScroll(kOpacity, 256);
    EXPECT_EQ(ConfigScreen()->OpacityPreview(), 256u);
    EXPECT_EQ(ConfigScreen()->Edited().GetWindowOpacity(), 255u);
}

TEST_F(ConfigScreenTest, AVolumeIsHeardAtOnceAndDiscardBringsTheOpeningVolumesBack)
{
    // Set before opening, as this is the value that discarding has to bring back.
    g_SystemInf.SetVolume(0, 153);
    AdvSound::CSndObject* const bgm = PlayBgm();
    ASSERT_NE(bgm, nullptr);
    Open();
    config.Focus(kBgmVolume);
    config.Keys(kRight, 2);
    EXPECT_EQ(g_SystemInf.GetVolume(0), 155);
    EXPECT_EQ(ConfigScreen()->Edited().GetVolume(0), 155);
    // Checks the sound that is already playing, not just the stored number.
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(155));
    // The play switch goes live too.
    config.Click(kBgmSwitch);
    EXPECT_FALSE(g_SystemInf.IsBgmEnabled());
    EXPECT_FALSE(ConfigScreen()->Edited().IsBgmEnabled());
    Press(kCancel);
    ASSERT_NE(config.Question(), nullptr);
    config.Answer(true);
    UntilClosed();
    EXPECT_EQ(g_SystemInf.GetVolume(0), 153);
    EXPECT_TRUE(g_SystemInf.IsBgmEnabled());
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(153));
}

TEST_F(ConfigScreenTest, OnADesktopBelowSixteenBitsTheScreenModeIsDisabled)
{
    // Must be set before Open, since the radio's state is fixed when the page is built.
    g_ForcedFullScreen = true;
    Open();
    const ConfigControl* const mode = ConfigScreen()->Page()->Control(10);
    EXPECT_EQ(mode->state, CONFIG_DISABLED);
    // The disabled radio, 10, no longer counts as the first item, so Down from the tabs also lands
    // on 11.
    EXPECT_EQ(ConfigScreen()->Page()->GetFirstItem(), kOpacity);
    config.Focus(CONFIG_TAB_BASIC);
    Press(kDown);
    EXPECT_EQ(Controller().UIControl()->FocusedItem()->Id(), kOpacity);
    // Both options from the disabled row of the sheet.
    Step();
    const GsUIF::CItem* const item = mode->item;
    EXPECT_TRUE(Shows(item->ScreenX() + 20, item->ScreenY() + 10, 60, 10, 0x484C54));
    EXPECT_TRUE(Shows(item->ScreenX() + 200, item->ScreenY() + 10, 80, 10, 0x484C54));
}

TEST_F(ConfigScreenTest, TheScreenModeSwitchIsAskedForOnlyForTheOtherMode)
{
    // Points the main window at the recording window, so the mode switch message ends up where the
    // test can count it.
    g_MainWindow = window.handle;
    g_SystemInf.SetWindowed(false);
    Open();
    // After a reset the radio shows the default window mode while the game runs full screen.
    config.Click(CONFIG_BUTTON_RESET);
    ASSERT_NE(config.Question(), nullptr);
    config.Answer(true);
    ASSERT_TRUE(config.UntilStep(5));
    const GsUIF::CItem* const mode = config.Item(10);
    EXPECT_EQ(GsUIF::GetRadioSelection(mode), 0);
    // Full screen (the live mode) asks for nothing; the window does.
    for (const LONG x : {mode->ScreenX() + 250, mode->ScreenX() + 50}) {
        window.messages.clear();
        const LONG y = mode->ScreenY() + 16;
        Step(0, x, y);
        Step(kLeftClick, x, y);
        Step(0, x, y);
        // Lets the window take its waiting messages before they are counted; the list was cleared
        // at the start of the pass, so only this click's messages remain.
        window.Pump();
        int switches = 0;
        for (const RecordingWindow::Message& message : window.messages)
            switches += message.message == WM_APP_SWITCH_SCREEN_MODE;
        EXPECT_EQ(switches, x < mode->ScreenX() + 100 ? 1 : 0) << x;
    }
}

// ---- voice page ----

TEST_F(ConfigScreenTest, TheVoicePageListsTheCastAndShowsStrangersWithWorkingSwitches)
{
    // The table of known characters lives in the global variables, so they must exist before
    // SetCharacterKnown and are released at the end of the test.
    ASSERT_EQ(CreateGlobalVariables(GLOBAL_SCENARIO_VARIABLE_COUNT), S_OK);
    ASSERT_TRUE(SetCharacterKnown(4));
    Open();
    Press(kSwitchRight);
    ASSERT_TRUE(config.UntilStep(5));
    CConfigModePgae* const page = ConfigScreen()->Page();
    // Rows 4 to 17 and 0, 1 are listed; eleven are shown, a switch and a bar each.
    EXPECT_EQ(page->ControlCount(), 22u);
    EXPECT_EQ(page->GetFirstItem(), 10u);
    EXPECT_EQ(page->GetLastItem(), 31u);
    Step();
    // Row 4 is met: its own icon; row 5 is not: the stranger's grey one.
    EXPECT_TRUE(Shows(112, 69 + 8, 16, 16, 0x000000 | (0x30 + 12 * 4) << 16 | 0x8000 | (0xF0 - 40)));
    // The second row lies 38 pixels below the first. The first row's colour works out as 0x6080C8,
    // too far from this grey in green and blue for the tolerance of 12 to mix them up.
    EXPECT_TRUE(Shows(112, 69 + 38 + 8, 16, 16, 0x606060));
    // The stranger's switch turns the voice off in the edited copy only.
    config.Click(12);
    EXPECT_FALSE(ConfigScreen()->Edited().IsCharacterVoiceEnabled(5));
    EXPECT_TRUE(g_SystemInf.IsCharacterVoiceEnabled(5));
    config.Focus(13);
    config.Keys(kLeft, 3);
    EXPECT_EQ(ConfigScreen()->Edited().GetCharacterVolume(5), 252);
    EXPECT_EQ(g_SystemInf.GetCharacterVolume(5), 255);
    // An id that is not one of the page's changes nothing.
    const ReportRecorder reports;
    page->OnScroll(900, 7);
    // 11 does exist, but it is the volume bar of character 4, not a switch to decide on. Each of
    // the two calls must report one error and leave the settings as they were.
    page->OnDecide(11);
    EXPECT_EQ(reports.Count("error"), 2u);
    EXPECT_EQ(ConfigScreen()->Edited().GetCharacterVolume(4), 255);
    config.Click(CONFIG_BUTTON_APPLY);
    ASSERT_NE(config.Question(), nullptr);
    config.Answer(true);
    UntilClosed();
    EXPECT_FALSE(g_SystemInf.IsCharacterVoiceEnabled(5));
    EXPECT_EQ(g_SystemInf.GetCharacterVolume(5), 252);
    ReleaseGlobalVariables();
}

// ---- apply, discard, reset and the detailed sheet ----

TEST_F(ConfigScreenTest, WithoutAChangeApplyAndDiscardCloseWithoutAsking)
{
    for (const UINT button : {CONFIG_BUTTON_APPLY, CONFIG_BUTTON_DISCARD}) {
        SCOPED_TRACE(button);
        Open();
        config.Click(button);
        // The click may already have closed the screen, so the question is looked up only while
        // the screen exists.
        EXPECT_EQ(ConfigScreen() ? ConfigScreen()->QuestionTask() : nullptr, nullptr);
        UntilClosed();
        EXPECT_FALSE(IsConfigModeOpen());
    }
}

TEST_F(ConfigScreenTest, ApplyAsksAndWritesTheSettingsFile)
{
    // Writes a file with the old settings first, so the 50 found at the end can only come from
    // applying.
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    Open();
    EXPECT_TRUE(IsConfigModeOpen());
    config.Focus(kTextSpeed);
    config.Keys(kRight, 3);
    config.Click(CONFIG_BUTTON_APPLY);
    CTWork_QueryDialogEs* const query = config.Question();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(config.QuestionText(query), kApplyText);
    config.Answer(true);
    UntilClosed();
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 50u);
    EXPECT_FALSE(IsConfigModeOpen());
    const std::vector<BYTE> file = SettingsFile();
    EXPECT_EQ(file.size(), SETTINGS_FILE_DEFAULT_SIZE);
    EXPECT_EQ(GetSettingsField(file, 34, 0), 50u);
}

TEST_F(ConfigScreenTest, DiscardAsksAndLeavesTheSettingsFile)
{
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    const std::vector<BYTE> before = SettingsFile();
    const CSystemInf opening = g_SystemInf;
    Open();
    config.Focus(kOpacity);
    config.Keys(kLeft, 5);
    // No keeps the screen; cancel, right click and the settings key all ask.
    for (const DWORD leave : {kCancel, kRightClick, kSettingsKey}) {
        Press(leave);
        CTWork_QueryDialogEs* const query = config.Question();
        ASSERT_NE(query, nullptr) << leave;
        EXPECT_EQ(config.QuestionText(query), kDiscardText);
        config.Answer(leave == kSettingsKey);
    }
    UntilClosed();
    EXPECT_EQ(g_SystemInf.GetWindowOpacity(), opening.GetWindowOpacity());
    // Compares the whole file byte for byte, not just the opacity.
    EXPECT_EQ(SettingsFile(), before);
}

TEST_F(ConfigScreenTest, ResetIsAlwaysAskedAndEitherApplyOrDiscardFollowsWithoutAsking)
{
    // Values other than the defaults, so a reset can be told apart from the opening state.
    g_SystemInf.SetTextSpeed(70);
    g_SystemInf.SetVolume(1, 40);
    const CSystemInf opening = g_SystemInf;
    CSystemInf defaults;
    SetDefaultSystemSettings(&defaults);
    for (const UINT closing : {CONFIG_BUTTON_APPLY, CONFIG_BUTTON_DISCARD}) {
        SCOPED_TRACE(closing);
        // Applying in the first pass leaves the defaults live, so the second pass needs the
        // opening settings put back.
        g_SystemInf = opening;
        Open();
        config.Click(CONFIG_BUTTON_RESET);
        CTWork_QueryDialogEs* const query = config.Question();
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(config.QuestionText(query), "設定を初期状態に戻します。よろしいですか？");
        config.Answer(true);
        ASSERT_TRUE(config.UntilStep(5));
        // The previews are live at once; the text speed waits.
        EXPECT_EQ(g_SystemInf.GetVolume(1), defaults.GetVolume(1));
        EXPECT_EQ(g_SystemInf.GetTextSpeed(), 70u);
        EXPECT_EQ(GetControlScrollValue(ConfigScreen()->Page()->Control(kTextSpeed)), LONG(defaults.GetTextSpeed()));
        config.Click(closing);
        EXPECT_EQ(ConfigScreen() ? ConfigScreen()->QuestionTask() : nullptr, nullptr);
        UntilClosed();
        // Applying keeps the defaults, discarding returns to the settings from before the reset,
        // including the volume that had already gone live.
        const CSystemInf& expected = closing == CONFIG_BUTTON_APPLY ? defaults : opening;
        EXPECT_EQ(g_SystemInf.GetTextSpeed(), expected.GetTextSpeed());
        EXPECT_EQ(g_SystemInf.GetVolume(1), expected.GetVolume(1));
    }
}

TEST_F(ConfigScreenTest, AfterTheDetailedSheetsOkDiscardReturnsToWhatTheSheetConfirmed)
{
    g_SystemInf.SetConfirmEnabled(9, false);
    g_SystemInf.SetWindowed(true);
    Open();
    config.Focus(kPageWait);
    config.Keys(kRight, 2);
    // The game went full screen meanwhile: the sheet must not write the window mode back.
    g_SystemInf.SetWindowed(false);
    bool sheetRan = false;
    // Ignores dialogs other than the sheet. While the sheet is up the configuration mode must
    // count as closed; it is open again once the sheet has returned.
    SetModalDialogDriver([&](HWND frame, WORD templateId) {
        if (templateId != IDD_SETTING_SHEET)
            return;
        sheetRan = true;
        EXPECT_FALSE(IsConfigModeOpen());
        EXPECT_TRUE(UserClick(GetDlgItem(frame, IDOK)));
    });
    config.Click(CONFIG_BUTTON_DETAIL);
    ASSERT_TRUE(config.UntilStep(5));
    SetModalDialogDriver(nullptr);
    AssignPad();
    EXPECT_TRUE(sheetRan);
    EXPECT_TRUE(IsConfigModeOpen());
    // The two presses took the wait from 2000 to 3000, and the sheet's OK made that value live
    // although Apply was never pressed.
    EXPECT_EQ(g_SystemInf.GetPageWait(), 3000u);
    EXPECT_FALSE(g_SystemInf.IsWindowed());
    EXPECT_FALSE(GetSettingsField(SettingsFile(), 14, 0));
    config.Focus(kPageWait);
    // Goes on to 3500. Discarding must then return to the 3000 confirmed in the sheet, not to the
    // 2000 the screen opened with.
    config.Keys(kRight, 1);
    Press(kCancel);
    ASSERT_NE(config.Question(), nullptr);
    config.Answer(true);
    UntilClosed();
    EXPECT_EQ(g_SystemInf.GetPageWait(), 3000u);
}

TEST_F(ConfigScreenTest, AShutdownWhileOpenLeavesTheSettingsOfItsOpening)
{
    g_SystemInf.SetVolume(0, 100);
    Open();
    config.Focus(kBgmVolume);
    config.Keys(kRight, 4);
    EXPECT_EQ(g_SystemInf.GetVolume(0), 104);
    // The shutdown is sent straight to the tasks and no frame runs afterwards, so the volume must
    // be back by the time the call returns.
    ASSERT_EQ(Controller().Broadcast(TASK_NOTIFY_SHUTDOWN, 0), S_OK);
    EXPECT_FALSE(IsConfigModeOpen());
    EXPECT_EQ(g_SystemInf.GetVolume(0), 100);
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    // Saving after the shutdown has to write 100, not the previewed 104.
    EXPECT_EQ(GetSettingsField(SettingsFile(), 24, 0), 100u);
}

// ---- page controls ----

TEST_F(ConfigScreenTest, TheCursorSoundPlaysOnlyOnEnteringAScrollBarPart)
{
    Open();
    const GsUIF::CItem* const bar = config.Item(kTextSpeed);
    const LONG y = bar->ScreenY() + 10;
    std::vector<int> sounds;
    // The pointer only hovers, with no button held. The first three positions lie on the bar's
    // left end, the last on its right end.
    for (const LONG x : {bar->ScreenX() + 5, bar->ScreenX() + 10, bar->ScreenX() + 20, bar->ScreenX() + 300}) {
        Step(0, x, y);
        // Read after each frame: 0 is the cursor sound and -1 means no sound was asked for.
        sounds.push_back(SystemSoundRequest);
    }
    // The left end (focus and part: the cursor sound), the same part twice, then the right end.
    EXPECT_EQ(sounds[0], 0);
    EXPECT_EQ(sounds[1], -1);
    EXPECT_EQ(sounds[2], -1);
    EXPECT_EQ(sounds[3], 0);
}

// A page of the test's own rows.
class RowsPage : public CConfigModePgae {
public:
    // Keeps the pointer without copying the rows, so the array must outlive the page.
    RowsPage(const ConfigControlDesc* rows, UINT count) : m_rows(rows), m_count(count) {}
    HRESULT CreateItems(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen) override
    {
        // The page is attached to its control, root and screen before its controls are created.
        Attach(control, root, screen);
        return CreateControls(m_rows, m_count);
    }

private:
    const ConfigControlDesc* m_rows;
    UINT m_count;
};

TEST_F(ConfigScreenTest, ARadioOfMoreThanThreeOptionsIsRefused)
{
    Open();
    ConfigRadioOption options[4]{};
    for (SHORT i = 0; i < 4; ++i)
        options[i] = ConfigRadioOption{SHORT(30 * i), 0, 20, 20, {}};
    // Three options are the most a radio takes. All four lie in the array, so only the count in
    // the form decides between success and refusal.
    for (const WORD count : {WORD{3}, WORD{4}}) {
        const ConfigRadioForm form{count, options};
        const ConfigControlDesc row{0, 0, 200, 20, CONFIG_RADIO, nullptr, nullptr, &form, "radio"};
        // Declared after the row and the form it points to, so it is destroyed before them at the
        // end of each pass.
        RowsPage page(&row, 1);
        const ReportRecorder reports;
        EXPECT_EQ(page.CreateItems(Controller().UIControl(), Controller().UIControl()->RootItem(), ConfigScreen()),
                  count == 3 ? S_OK : E_INVALIDARG);
        // Even when refused, the row still has its item under id 10, but that item has no radio
        // options.
        EXPECT_EQ(GsUIF::GetRadioOptionCount(page.Control(10)->item), count == 3 ? 3u : 0u);
    }
}

}  // namespace
