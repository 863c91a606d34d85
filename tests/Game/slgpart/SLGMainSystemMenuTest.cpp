/*
 * Drives a running game map through its system menu with simulated mouse input and checks which
 * step the main task takes next. The fixture opens the sample map, holds it in player control and
 * plays its music on a null output. The helpers all advance the game through Input, which runs one
 * 33 ms frame of the task controller. The tests then watch the main task's step, the settings, the
 * load requests collected in loads, and how many textures are handed over while another screen is
 * open. Choose needs the map back in player control, so tests wait for that step before they open
 * the menu again.
 */
#include "Game/slgpart/SLGMainSystemMenu.h"

#include <gtest/gtest.h>

#include <utility>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/InitialTask.h"
#include "Common/MainLoop.h"
#include "Common/MainWindow.h"
#include "Common/Menu/MenuWork.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/main.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGSurrenderRelease.h"
#include "support/ConfigSkinFile.h"
#include "support/MapPopupEntry.h"
#include "support/SampleFiles.h"
#include "support/SampleMapStart.h"
#include "support/SaveLoadSkinFiles.h"
#include "support/SaveScreenDriver.h"
#include "support/SlgMainPlayerTest.h"
#include "support/SoundSceneTest.h"

namespace {

constexpr int kMapMusic = 3;
// A point clear of the panels and the menus.
constexpr POINT kAside{790, 590};

// How many of the list's video textures are handed over.
int HandedOver(const CHoshizueTextureList& list)
{
    int count = 0;
    // An element without a device counts as not handed over. A total of 0 therefore means that no
    // texture in the list is released at the moment.
    for (DWORD i = 0; i < list.Count(); ++i)
        count += list.Element(i).device && list.Element(i).device->IsTempReleased() ? 1 : 0;
    return count;
}

// The sample map held in player control, with the game's sound on the null output playing the map's music;
// the system menu's entries chosen with the mouse.
class SLGMainSystemMenuTest : public SLGMainPlayerTest {
protected:
    // The order matters: sounds, samples and skins are written before the map opens, and the
    // notification hook goes in only once the main task exists. A failed ASSERT ends SetUp early,
    // and TearDown still runs.
    void SetUp() override
    {
        SLGMainPlayerTest::SetUp();
        g_InputPlus.AssignKeyCode(INPUT_CANCEL, 0, VK_ESCAPE);
        g_MouseActive = 1;
        StartNullSound(Controller(), window, voices);
        // Static, so the tone is encoded once and shared by the tests that run in the same
        // process.
        static const std::vector<BYTE> tone = EncodeTone({44100, 1, 4410, 330.0, 0.5});
        // Eight entries with the same tone, enough for the music numbers 3, 4 and 5 that the tests
        // play.
        WriteSoundPack(globals.data.Host("BM0000.bin"), std::vector<SoundPackEntry>(8, SoundPackEntry{tone}));
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(globals.data, files);
        WriteSaveLoadSkins(globals.data);
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        // Kept so that TearDown can put back the setting that the next line turns off.
        animation = g_SystemInf.IsInterfaceAnimationEnabled();
        g_SystemInf.SetInterfaceAnimation(false);
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, saves.Game("").c_str()));
        ASSERT_EQ(sample_map::PrepareModel(), S_OK);
        ASSERT_TRUE(control.InitRoot());
        // Set before the map opens, because the check after OpenMap expects this music to be
        // playing already.
        g_SLGCtrl.bgm = kMapMusic;
        ASSERT_TRUE(sample_map::OpenMap(screen, &mainSlot, [this] { return Step(); })) << Errors();
        ASSERT_TRUE(IsBgmPlaying(kMapMusic));
        // The handler already installed is kept and called from the new one, so what it did with
        // notifications goes on while load requests are also collected.
        const auto recorded = Work(screen)->onNotify;
        Work(screen)->onNotify = [this, recorded](CTaskInfo* task, UINT message, LPARAM parameter) {
            const auto* const request = reinterpret_cast<const TaskRequest*>(parameter);
            // A load request carries its slot number in the pointer-sized argument itself, so the
            // argument is cast to an integer and never dereferenced.
            if (message == TASK_NOTIFY_REQUEST && request->kind == SLG_REQUEST_LOAD)
                loads.push_back(static_cast<int>(reinterpret_cast<INT_PTR>(request->argument)));
            return recorded(task, message, parameter);
        };
        SetStep(TMvSlgMain_PlayerControl);
        Input(kAside);
    }
    // The map task ends first, while the sound manager and the skins still exist. The null sound
    // output stops only after the manager is released.
    void TearDown() override
    {
        // Driver can leave Escape held, since Input sets only the two mouse buttons.
        SetKeyState(VK_ESCAPE, 0, false);
        // Null if SetUp failed before the map was opened.
        if (mainSlot)
            EndTaskNow(mainSlot);
        GlobalSoundManager.Release();
        SLGMainPlayerTest::TearDown();
        StopNullSound();
        ReleaseSaveLoadSkins();
        ReleaseDialogTextures();
        g_SystemInf.SetInterfaceAnimation(animation);
        SetAppFolder(AppFolder::Save, "");
        g_MouseActive = 0;
    }

    // A right click in player control, then a click on the entry of the system menu.
    void Choose(const DWORD code)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its
        // own checks.
        ASSERT_EQ(Now(), TMvSlgMain_PlayerControl);
        Input(kAside, {VK_RBUTTON});
        Input(kAside);
        // The menu may need some frames to appear, so up to five more pass before the missing
        // entry counts as a failure.
        for (int i = 0; i < 5 && !MapPopupEntry(code); ++i)
            Input(kAside);
        const GsUIF::CItem* const entry = MapPopupEntry(code);
        ASSERT_NE(entry, nullptr) << "no entry " << code;
        // The middle of the entry: one at x 100 with width 40 is clicked at x 120.
        const POINT at{entry->ScreenX() + entry->Width() / 2, entry->ScreenY() + entry->Height() / 2};
        // Three frames make the click: the pointer arrives, the button goes down, the button comes
        // up.
        Input(at);
        Input(at, {VK_LBUTTON});
        Input(at);
        // The step after the menu is left to the caller; this only waits until the menu's own slot
        // is empty.
        for (int i = 0; i < 5 && Slot(SLG_SLOT_MENU); ++i)
            Input(kAside);
        ASSERT_EQ(Slot(SLG_SLOT_MENU), nullptr);
    }
    // The save and load screens' frames in the map's.
    SaveScreenDriver Driver()
    {
        // The lambda holds this, so the driver must not outlive the test. It turns the driver's
        // held flags into one call of Input per frame.
        return SaveScreenDriver([this](const DWORD held, const LONG x, const LONG y) {
            std::vector<BYTE> keys;
            if (held & uif_test::kLeftClick)
                keys.push_back(VK_LBUTTON);
            if (held & uif_test::kRightClick)
                keys.push_back(VK_RBUTTON);
            // Escape is set here because Input looks for mouse buttons only and would ignore it in
            // keys.
            SetKeyState(VK_ESCAPE, 0, (held & uif_test::kCancel) != 0);
            Input({x, y}, keys);
        });
    }
    // One frame of the program's input with the keys held and the pointer there.
    void Input(const POINT at, const std::vector<BYTE>& keys = {})
    {
        // Both buttons are written in each frame, so one missing from keys is released. A click
        // therefore needs a following call without the button.
        for (const BYTE key : {VK_LBUTTON, VK_RBUTTON})
            SetKeyState(key, 0, std::find(keys.begin(), keys.end(), key) != keys.end());
        SetCursorPos(at.x, at.y);
        MouseAt(at.x, at.y);
        // The map's clock moves by the same 33 ms as the usual time step below, so the two agree
        // except in a discarded step.
        g_slgPlayerClock += 33;
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        // As the main loop's timer gives it: 0 after a request to discard the step.
        g_FrameTimer.timeStep = g_FrameTimer.discardNextStep ? 0 : 33;
        // Cleared before the controller runs, so one request discards one step, and a request made
        // during this frame applies to the next.
        g_FrameTimer.discardNextStep = false;
        SampleInput(false);
        GsUIF::ItemWheelInfo wheel{};
        g_UIControl.Update(&g_InputPlus, &wheel);
        EXPECT_TRUE(Controller().Run()) << Errors();
    }
    // Frames until the main task runs the step again.
    bool FramesUntil(const TaskFunction step, const int limit = 60)
    {
        // The step is compared before a frame is run, so no frame passes if the task is there
        // already. The default limit of 60 frames is 1980 ms of map time.
        for (int i = 0; i < limit && Now() != step; ++i)
            Input(kAside);
        return Now() == step;
    }
    int MapTexturesHandedOver() const
    {
        // Needs an open map, because Main() is dereferenced without a check.
        return HandedOver(SLGCommonTextures()) + HandedOver(Main()->scene.Scene().Textures());
    }
    CWork_SlgMain* Main() const
    {
        CWork_SlgMain* work = nullptr;
        // Null without a map task or when its work can't be fetched. The tests use the result
        // directly, so they rely on SetUp having succeeded.
        return mainSlot && GetSlgMainWork(mainSlot, &work) == S_OK ? work : nullptr;
    }
    static AdvSound::CSndObject* Music()
    {
        // Looked up anew on each call, so no caller holds on to an object the manager may have
        // dropped.
        return GlobalSoundManager.FindObject(AdvSound::MakeSoundId(AdvSound::SOUND_KIND_BGM, kMapMusic));
    }

    // A slot file the load screen lists and the menu's retry finds.
    void WriteSlot(const int slot) const
    {
        CSSurface small;
        CSSurface large;
        ASSERT_EQ(MakeBlankThumbnails(&small, &large), S_OK);
        const SaveDataHeader description{};
        char name[32];
        // The number is padded to three digits: slot 5 becomes HoshizueTrial005.bin, 20 characters
        // that fit the buffer with their terminator.
        snprintf(name, sizeof name, "HoshizueTrial%03d.bin", slot);
        ASSERT_EQ(WriteLocalSaveFile(saves.Game(name).c_str(), &description, &small, &large), S_OK);
    }
    // Frames until the save or load screen is the root.
    bool UntilSaveScreen()
    {
        // SaveScreen() is checked before each frame, and ten frames are the most it waits.
        for (int i = 0; i < 10 && !SaveScreen(); ++i)
            Input(kAside);
        return SaveScreen() != nullptr;
    }
    // The map's query answered: yes by a click on its button, no by the right button.
    void AnswerQuery(const bool yes)
    {
        CTWork_QueryDialog* dialog = nullptr;
        for (int i = 0; i < 20; ++i) {
            CTaskInfo* const query = Slot(SLG_SLOT_QUERY);
            // The query's slot can be filled before its dialog work is available, so both are
            // looked up again in each round until the dialog reaches state 4.
            dialog = query ? ChildWork<CTWork_QueryDialog>(query) : nullptr;
            if (dialog && dialog->State() == 4u)
                break;
            Input(kAside);
        }
        ASSERT_TRUE(dialog && dialog->State() == 4u) << "no question";
        const GsUIF::CItem* const button = dialog->GetButton(CTWork_QueryDialog::kYes).item;
        // Yes aims 20 by 5 pixels inside the button's top left corner. No needs no target, so its
        // right click is made well away from the dialog.
        const POINT at = yes ? POINT{button->ScreenX() + 20, button->ScreenY() + 5} : kAside;
        Input(at);
        Input(at, {static_cast<BYTE>(yes ? VK_LBUTTON : VK_RBUTTON)});
        Input(at);
        // Waits for the query to leave its slot, so that the caller sees what the answer led to.
        for (int i = 0; i < 20 && Slot(SLG_SLOT_QUERY); ++i)
            Input(kAside);
    }

    RecordingWindow window;
    TempFolder voices;
    TempFolder saves;
    bool animation = false;
    // The slots of the load requests to the adventure.
    std::vector<int> loads;
};

TEST_F(SLGMainSystemMenuTest, TheMusicEntryTwiceLeavesTheSettingAsItWasAndTheMusicFollowsEachSwitch)
{
    const bool before = g_SystemInf.IsBgmEnabled();
    ASSERT_NE(Music(), nullptr);
    ASSERT_TRUE(Music()->Player().IsPlaying());
    Choose(SLG_MENU_BGM);
    EXPECT_NE(g_SystemInf.IsBgmEnabled(), before);
    EXPECT_FALSE(Music()->Player().IsPlaying()) << "silenced at once";
    // Choose asserts player control on entry, so the second switch has to wait for the map to
    // return to it.
    ASSERT_TRUE(FramesUntil(TMvSlgMain_PlayerControl));
    Choose(SLG_MENU_BGM);
    EXPECT_EQ(g_SystemInf.IsBgmEnabled(), before);
    EXPECT_TRUE(Music()->Player().IsPlaying()) << "playing again";
    EXPECT_TRUE(FramesUntil(TMvSlgMain_PlayerControl)) << Errors();
}

TEST_F(SLGMainSystemMenuTest, EachCodeGoesToItsStepAndTheRestBackToTheStepThatOpenedTheMenu)
{
    // The cases below flip settings in the global object, so the whole of it is copied and put
    // back at the end. The checks in between are EXPECTs, which let the test reach that restore
    // even when one fails.
    const CSystemInf opening = g_SystemInf;
    g_MainWindow = window.handle;
    window.Pump();
    // Drops messages queued earlier, so the count after the loop covers the loop alone.
    window.Take(WM_APP_SWITCH_SCREEN_MODE);
    struct Case {
        DWORD code;
        TaskFunction next;
        // Null for entries that change no on/off setting checked here; the comparison is then
        // skipped.
        bool (CSystemInf::*setting)() const;
    };
    // The last two rows, 0 and 99, match no entry's step and are expected to go back to the
    // opening step like the switches do.
    const Case cases[] = {
        {SLG_MENU_SAVE, TMvSlgMain_SaveStart, nullptr},
        {SLG_MENU_LOAD, TMvSlgMain_LoadStart, nullptr},
        {SLG_MENU_CONFIG, TMvSlgMain_ConfigStart, nullptr},
        {SLG_MENU_TITLE_REQUEST, TMvSlgMain_EndGame, nullptr},
        {SLG_MENU_RETRY, TMvSlgMain_RetryQuery, nullptr},
        {SLG_MENU_TUTORIALS, TMvSlgMain_TutorialStart, nullptr},
        {SLG_MENU_SE, TMvSlgMain_TimeProgress, &CSystemInf::IsSeEnabled},
        {SLG_MENU_VOICE, TMvSlgMain_TimeProgress, &CSystemInf::IsVoiceEnabled},
        {SLG_MENU_SYSTEM_SE, TMvSlgMain_TimeProgress, &CSystemInf::IsSystemSeEnabled},
        {SLG_MENU_SCREEN_MODE, TMvSlgMain_TimeProgress, nullptr},
        {0, TMvSlgMain_TimeProgress, nullptr},
        {99, TMvSlgMain_TimeProgress, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const bool before = c.setting && (g_SystemInf.*c.setting)();
        // Two different steps are stored so that the checks can tell them apart: the first must be
        // both the return step and the one kept, the second must be dropped.
        Main()->SetDeferredSteps(TMvSlgMain_TimeProgress, TMvSlgMain_PlayerControl);
        // The result is written straight into the work, so the step is tested without opening a
        // menu.
        Main()->menuResult = static_cast<int>(c.code);
        SetStep(TMvSlgMain_SystemMenuResult);
        RunStep();
        EXPECT_EQ(Now(), c.next);
        EXPECT_EQ(Main()->deferredSteps[0], TMvSlgMain_TimeProgress) << "kept as the only one";
        EXPECT_EQ(Main()->deferredSteps[1], nullptr);
        if (c.setting) {
            EXPECT_NE((g_SystemInf.*c.setting)(), before);
        }
    }
    window.Pump();
    // Exactly one message, although the loop ran twelve cases: only the screen mode entry may post
    // it.
    EXPECT_EQ(window.Take(WM_APP_SWITCH_SCREEN_MODE).size(), 1u);

    // The end asks the adventure for the title once and waits.
    requests.clear();
    SetStep(TMvSlgMain_EndGame);
    RunStep();
    EXPECT_EQ(requests, std::vector<DWORD>{SLG_REQUEST_TITLE});
    EXPECT_EQ(Now(), TMvSlgMain_Wait);
    EXPECT_EQ(Main()->deferredSteps[0], nullptr);
    g_MainWindow = nullptr;
    g_SystemInf = opening;
}

TEST_F(SLGMainSystemMenuTest, TheLoadScreenLeftWithoutASlotReturnsToTheOpeningStepWithEveryTextureBack)
{
    const int textures = static_cast<int>(SLGCommonTextures().Count());
    // With an empty list the later "at least this many" check would pass without proving anything.
    ASSERT_GT(textures, 0);
    Choose(SLG_MENU_LOAD);
    ASSERT_TRUE(UntilSaveScreen());
    EXPECT_FALSE(SaveScreen()->IsSaveMode());
    EXPECT_EQ(Main()->systemScreenOpen, 1);
    const int handedOver = MapTexturesHandedOver();
    EXPECT_GE(handedOver, textures) << "the common list and the scene";
    ASSERT_TRUE(Driver().Close());
    ASSERT_TRUE(FramesUntil(TMvSlgMain_PlayerControl)) << Errors();
    EXPECT_EQ(MapTexturesHandedOver(), 0) << "of " << handedOver;
    EXPECT_EQ(Main()->systemScreenOpen, 0);
    EXPECT_TRUE(mainSlot->IsVisible());
    EXPECT_TRUE(loads.empty());
}

TEST_F(SLGMainSystemMenuTest, ASlotChosenOnTheLoadScreenSendsOneLoadRequest)
{
    WriteSlot(5);
    Choose(SLG_MENU_LOAD);
    ASSERT_TRUE(UntilSaveScreen());
    // The driver counts from 0 and the files from 1: choosing 4 must request slot 5, the one
    // written above.
    ASSERT_TRUE(Driver().Choose(4));
    for (int i = 0; i < 40 && SaveScreen(); ++i)
        Input(kAside);
    // Ten further frames give a second request the chance to show up before the list is compared.
    for (int i = 0; i < 10; ++i)
        Input(kAside);
    EXPECT_EQ(loads, std::vector<int>{5});
    EXPECT_EQ(Now(), TMvSlgMain_Wait) << "until the adventure loads the slot";
    EXPECT_EQ(MapTexturesHandedOver(), 0);
}

TEST_F(SLGMainSystemMenuTest, NoToTheRetryQueryReturnsToPlayerControlAndYesLoadsTheWorkingSlot)
{
    // Written before the menu is used, since the retry looks for this file.
    WriteSlot(static_cast<int>(SLG_RETRY_SLOT));
    Choose(SLG_MENU_RETRY);
    AnswerQuery(false);
    EXPECT_TRUE(FramesUntil(TMvSlgMain_PlayerControl, 5)) << Errors();
    EXPECT_TRUE(loads.empty());

    // loads is still empty here, so the single request checked below can come only from the answer
    // yes.
    Choose(SLG_MENU_RETRY);
    AnswerQuery(true);
    for (int i = 0; i < 5; ++i)
        Input(kAside);
    EXPECT_EQ(loads, std::vector<int>{static_cast<int>(SLG_RETRY_SLOT)});
    EXPECT_EQ(Now(), TMvSlgMain_Wait);
}

TEST_F(SLGMainSystemMenuTest, TheFirstMapFrameAfterALongStayInTheSaveScreenTakesNoTime)
{
    Choose(SLG_MENU_SAVE);
    ASSERT_TRUE(UntilSaveScreen());
    EXPECT_TRUE(SaveScreen()->IsSaveMode());
    EXPECT_TRUE(SaveScreen()->IsOpenedByMouse());
    // 100 frames are 3300 ms of map time, which would show up in the first map frame if the stay
    // were counted.
    for (int i = 0; i < 100; ++i)
        Input(kAside);
    ASSERT_TRUE(Driver().Close());
    ASSERT_TRUE(FramesUntil(TMvSlgMain_PlayerControl)) << Errors();
    // The first frame after the return must measure 0 ms and the one after it the normal 33, so
    // only a single step is discarded.
    Input(kAside);
    EXPECT_EQ(SLGFrameElapsedMs(), 0);
    Input(kAside);
    EXPECT_EQ(SLGFrameElapsedMs(), 33);
}

TEST_F(SLGMainSystemMenuTest, ChangingToTheMusicThatPlaysStopsNothingAndAnotherNumberStopsTheRest)
{
    // Starts a second music beside the map's, so that the test can see whether a change touches
    // sounds other than the current one.
    ASSERT_EQ(BgmCommand(1, 5, true, 0, 256), S_OK);
    ASSERT_EQ(SLGChangeBGM(kMapMusic), S_OK);
    for (const int music : {kMapMusic, 5})
        EXPECT_EQ(GetSoundState(music, AdvSound::SOUND_KIND_BGM), 2) << music;

    // A new number fades out both 3 and 5, not just the one the map was playing.
    ASSERT_EQ(SLGChangeBGM(4), S_OK);
    EXPECT_EQ(g_SLGCtrl.bgm, 4);
    EXPECT_EQ(GetSoundState(4, AdvSound::SOUND_KIND_BGM), 2);
    for (const int music : {kMapMusic, 5})
        EXPECT_EQ(GetSoundState(music, AdvSound::SOUND_KIND_BGM), 3) << "fading out " << music;

    // Number 0 starts nothing: it only fades out what plays and is stored as the current music.
    ASSERT_EQ(SLGChangeBGM(0), S_OK);
    EXPECT_EQ(g_SLGCtrl.bgm, 0);
    EXPECT_EQ(GetSoundState(4, AdvSound::SOUND_KIND_BGM), 3);
}

TEST_F(SLGMainSystemMenuTest, ACharacterScreenTakesTheTexturesAtItsFirstSignalAndGivesThemBackAtItsSecond)
{
    const int textures = static_cast<int>(SLGCommonTextures().Count());
    CTaskInfo* const gauge = Slot(SLG_SLOT_IT_GAUGE);
    // The gauge has to be visible at first, or its hiding and return below would prove nothing.
    ASSERT_TRUE(gauge && gauge->IsVisible());
    // Stores the step to go on with after the restore; it comes back as the follow-up in the last
    // check.
    Main()->SetScreenReturn(TMvSlgMain_AfterUnitScreen, 0);
    SetStep(TMvSlgMain_ScreenRelease);
    Input(kAside);
    EXPECT_GE(MapTexturesHandedOver(), textures) << "at once";
    EXPECT_TRUE(Main()->released);
    EXPECT_FALSE(mainSlot->IsVisible());
    EXPECT_FALSE(gauge->IsVisible());
    EXPECT_EQ(Now(), TMvSlgMain_Wait);
    EXPECT_EQ(mainSlot->FollowUp(), TMvSlgMain_ScreenRestore);

    // The test sets the follow-up step itself, standing in for the second signal that would end
    // the wait.
    SetStep(TMvSlgMain_ScreenRestore);
    Input(kAside);
    EXPECT_EQ(MapTexturesHandedOver(), 0);
    EXPECT_FALSE(Main()->released);
    EXPECT_TRUE(mainSlot->IsVisible());
    EXPECT_TRUE(gauge->IsVisible()) << "the children it hid";
    EXPECT_EQ(Now(), TMvSlgMain_Wait);
    EXPECT_EQ(mainSlot->FollowUp(), TMvSlgMain_AfterUnitScreen);
}

TEST_F(SLGMainSystemMenuTest, TheCompassFollowsTheSettingsTheConfigurationScreenLeaves)
{
    WriteConfigSkin(globals.data);
    ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
    const CSystemInf opening = g_SystemInf;
    const struct {
        bool shown;
        bool onlyWhenRotated;
        bool exists;
        // The rows run on one map in this order. The second expects the compass task to exist but
        // stay hidden, as the map isn't rotated, and the third expects the task left by the second
        // to be gone.
        bool visible;
    } cases[] = {{true, false, true, true}, {true, true, true, false}, {false, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << c.onlyWhenRotated);
        Choose(SLG_MENU_CONFIG);
        CTWork_ConfigMode* config = nullptr;
        // The root is fetched anew in each frame because the configuration screen takes the map's
        // place there. Input goes to the screen only from step 5 on.
        for (int i = 0; i < 60 && !(config && config->StepIndex() == 5); ++i) {
            Input(kAside);
            CTaskInfo* const root = g_TaskController->Root();
            config = root ? ChildWork<CTWork_ConfigMode>(root) : nullptr;
        }
        ASSERT_TRUE(config && config->StepIndex() == 5) << "the screen takes input";
        EXPECT_EQ(Main()->systemScreenOpen, 1);
        // What the screen's detailed sheet chose, taken by its apply.
        config->Edited().SetCompassShown(c.shown);
        // Written into the screen's edited settings, not the global ones, so the compass can
        // change only if the click on apply carries them over.
        config->Edited().SetCompassOnlyWhenRotated(c.onlyWhenRotated);
        const GsUIF::CItem* const apply = std::as_const(*config).ScreenControl(CONFIG_BUTTON_APPLY)->item;
        const POINT at{apply->ScreenX() + apply->Width() / 2, apply->ScreenY() + apply->Height() / 2};
        Input(at);
        Input(at, {VK_LBUTTON});
        Input(at);
        // Applying may raise a question. Frames pass until its dialog can be answered, then yes is
        // clicked once; without a question the loop doesn't run.
        for (int i = 0; i < 20 && config->QuestionTask(); ++i) {
            CTWork_QueryDialog* const dialog = ChildWork<CTWork_QueryDialog>(config->QuestionTask());
            if (!dialog || dialog->State() != 4u) {
                Input(kAside);
                continue;
            }
            const GsUIF::CItem* const yes = dialog->GetButton(CTWork_QueryDialog::kYes).item;
            const POINT on{yes->ScreenX() + 20, yes->ScreenY() + 5};
            Input(on);
            Input(on, {VK_LBUTTON});
            Input(on);
            break;
        }
        ASSERT_TRUE(FramesUntil(TMvSlgMain_PlayerControl, 80)) << Errors();
        EXPECT_EQ(Main()->systemScreenOpen, 0);
        // One more map frame runs before the compass is looked at, so the map has had a player
        // control frame with the new settings.
        Input(kAside);
        CTaskInfo* const compass = Slot(SLG_SLOT_AZIMUTH);
        EXPECT_EQ(compass != nullptr, c.exists);
        if (compass) {
            EXPECT_EQ(compass->IsVisible(), c.visible);
        }
        EXPECT_EQ(MapTexturesHandedOver(), 0);
    }
    g_SystemInf = opening;
    ReleaseScreenWorkTexture();
}

}  // namespace
