/*
 * Drives the adventure's system menu in a running game: tray keys, popup items and mouse clicks
 * lead to the save, load, configuration, back log, title and auto-save sequences. A probe command
 * takes the place of the script's waiting command and polls the menu in each step, and its
 * counters show whether the script was held or went on. A sequence is started with a key or with
 * Choose, Follow runs the frames and collects the adventure's states, and ExpectResumed checks
 * that the same command polls again. The probe's counters are global, so SetUp clears them before
 * each test.
 */
#include "Game/AdvPart/AdvSystemMenu.h"

#include <gtest/gtest.h>

#include <functional>

#include "Common/InitialTask.h"
#include "Common/MainWindow.h"
#include "Common/Menu/MenuBase.h"
#include "Common/Menu/MenuWork.h"
#include "Common/SystemOption/ConfigMode.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/WindowControl/QueryDialogInter.h"
#include "Game/TitlePart/TitlePart.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/LogPicture.h"
#include "support/AdventureScriptTest.h"
#include "support/ConfigSkinFile.h"
#include "support/ReportRecorder.h"
#include "support/SaveLoadSkinFiles.h"
#include "support/SaveScreenDriver.h"

namespace {

using namespace AdvPart;
using namespace tray_test;
using States = std::vector<TaskFunction>;

// The waiting command: it polls the system menu every frame and goes on waiting.
struct ProbeLog {
    // Counted before the poll, so it grows even when the poll holds the command.
    int steps = 0;
    // Counts the steps that the poll let pass. When steps grows and this does not, the menu or the
    // auto mode has claimed the step.
    int goneOn = 0;
};
ProbeLog g_probe;

// Returns the poll's result when the poll claims the step, and S_OK otherwise. It names itself as
// the handler to run again once the menu's sequence is over.
HRESULT ProbeWait(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    ++g_probe.steps;
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return hr;
    // If a poll claimed the step without storing a result, this value would make it show as a
    // failure and not as a success.
    HRESULT polled = E_UNEXPECTED;
    if (set.adventure->PollSystemMenu(&polled, work, false, ProbeWait, nullptr))
        return polled;
    ++g_probe.goneOn;
    return S_OK;
}

class AdvSystemMenuTest : public AdventureScriptTest {
protected:
    // Gets the skins and textures of the dialogs and screens ready before the game starts, then
    // puts the probe in the place of the script's own handlers.
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        ASSERT_EQ(GsMenu::LoadMenuBase(), S_OK);
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        const UINT sizes[] = {512};
        ASSERT_EQ(pages.Create(&g_Graphics, 1, sizes), S_OK);
        g_probe = {};
        // Query 5 is the question before an auto-save is loaded, query 7 the one before the return
        // to the title. Tests that want no dialog switch theirs off.
        for (const UINT query : {5u, 7u})
            g_SystemInf.SetConfirmEnabled(query, true);
        ASSERT_EQ(StartNewGame().back(), RunningState);
        task = AdventureTask();
        // Kept for comparison: while a screen or dialog covers the game, Root() is another task
        // than this one.
        partRoot = Root();
        // The handlers belong to the scenario task that StartNewGame has made, so they can be
        // replaced only now. The frame after this runs the probe for the first time.
        ASSERT_EQ(SetScenarioHandlers(Adventure()->ScenarioTask(), ProbeWait, nullptr), S_OK);
        Frame();
    }
    // The main window pointer is cleared before the base class ends the game. The page and dialog
    // textures are released after it, because the game's tasks may use them until then.
    void TearDown() override
    {
        ReleaseSaveLoadSkins();
        ReleaseScreenWorkTexture();
        g_ForcedFullScreen = false;
        g_MainWindow = nullptr;
        AdventureScriptTest::TearDown();
        pages.Release();
        ReleaseDialogTextures();
        GsMenu::ReleaseMenuBase();
    }
    void InstallData() override
    {
        AdventureTest::InstallData();
        data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
        data.WriteBytes("wnd/Log.4ag", WriteLogPicture());
        WriteSaveLoadSkins(data);
        WriteConfigSkin(data);
        StorePicture("Dest.4ag", MakeTestPng(6, 8, 256, 256, 7));
        data.WriteBytes("wnd/MenuBase.png", EncodePng(MakeTestPng(2, 8, 256, 256, 5)));
    }

    // Gives null when the tray's work cannot be had, so a caller that needs the tray has to make
    // sure that it is there.
    CTWork_SystemTray* Tray()
    {
        CTWork_SystemTray* work = nullptr;
        return GetTaskWorkAs(Adventure()->TrayTask(), &work) == S_OK ? work : nullptr;
    }
    // The states the adventure passes until it is back in Running (or idle);
    // a screen or dialog over it is closed with the cancel input.
    States Follow(int limit = 300)
    {
        // The state is read before each frame, so the limit counts frames and the state reached by
        // the last one is not in the list. With states of one frame each, Follow(2) lists two and
        // leaves the task in the third.
        States states;
        for (int i = 0; i < limit; ++i) {
            const TaskFunction state = task->Function();
            // Running at the start does not end the loop, since the sequence may not have begun
            // yet. Called when nothing is pending, the loop therefore uses up all its frames and
            // returns an empty list.
            if ((state == RunningState && !states.empty()) || state == IdleTaskFunction)
                break;
            // A state that lasts several frames is listed once, but one that is left and entered
            // again is listed again.
            if (state != RunningState && state != GotoNextMoveFunc && (states.empty() || states.back() != state))
                states.push_back(state);
            NoteSaveScreen();
            // Cancel is down on even frames and up on odd ones, so that each is a new press and
            // not one long hold. It is sent only while another task than the adventure part is the
            // root, so it cannot reach the adventure's own states.
            Frame(Root() != partRoot && i % 2 == 0 ? uif_test::kCancel : 0);
        }
        return states;
    }
    // A save/load or configuration screen that has just come up: what it is, how it
    // was opened, and whether the save screen has the capture its thumbnails are made from.
    void NoteSaveScreen()
    {
        const CTWork_SaveLoadInter* const screen = SaveScreen();
        // Only the change from no screen to a screen is noted, so one that stays up for many
        // frames gives one entry.
        if (screen && !onSaveScreen) {
            std::string seen = screen->IsSaveMode() ? "save" : "load";
            if (screen->IsOpenedByMouse())
                seen += " by mouse";
            // The thumbnails are tried on the spot, because the capture is given up when the save
            // screen closes.
            if (screen->IsSaveMode() && FAILED(MakeSaveThumbnails()))
                seen += " without a capture";
            opened.push_back(seen);
        }
        onSaveScreen = screen != nullptr;
        const CTWork_ConfigMode* const config = ChildWork<CTWork_ConfigMode>(Root());
        if (config && !onConfigScreen)
            opened.push_back(config->IsMouse() ? "config by mouse" : "config");
        onConfigScreen = config != nullptr;
    }
    // Opens the adventure menu by its key and chooses the command.
    void Choose(DWORD command)
    {
        Press(kMenu);
        CTaskInfo* const popup = Adventure()->PopupTask();
        ASSERT_TRUE(IsTaskActive(popup));
        EXPECT_TRUE(Adventure()->ScenarioTask()->IsPaused());
        GsMenu::CTWork_PopupMenu* work = nullptr;
        ASSERT_EQ(GetTaskWorkAs(popup, &work), S_OK);
        // Ends the popup as if the item had been chosen, without depending on where it is drawn. A
        // command of 0 closes the menu with no choice.
        work->Finish(command);
    }
    // After a sequence: the waiting command's own step polls again.
    void ExpectResumed(int stepsBefore)
    {
        Frame();
        Frame();
        EXPECT_EQ(task->Function(), RunningState);
        // The handler has to be the probe still: a sequence that moved the script on would have
        // left another one here. The step count then shows that it is really run and not only in
        // place.
        EXPECT_EQ(Scenario()->CurrentHandler(), ProbeWait);
        EXPECT_FALSE(Adventure()->ScenarioTask()->IsPaused());
        EXPECT_GT(g_probe.steps, stepsBefore);
    }
    // The result points into the list, so the list has to outlive it. A temporary list will do
    // only when the pointer is used within the same full expression. Null means that no item has
    // the code.
    static const GsMenu::MenuItemInfo* Item(const std::vector<GsMenu::MenuItemInfo>& items, DWORD code)
    {
        for (const GsMenu::MenuItemInfo& item : items)
            if (item.code == code)
                return &item;
        return nullptr;
    }
    static std::vector<GsMenu::MenuItemInfo> Items(const GsMenu::CMenu& menu)
    {
        std::vector<GsMenu::MenuItemInfo> items(menu.Count());
        for (UINT i = 0; i < menu.Count(); ++i)
            EXPECT_EQ(menu.GetItem(i, &items[i]), S_OK);
        return items;
    }

    // The adventure's task. It has to be read again after another game is started, since the old
    // one has ended by then.
    CTaskInfo* task = nullptr;
    CTaskInfo* partRoot = nullptr;
    CTextFieldCharTextureBuffer pages;
    // What NoteSaveScreen saw since the last clear, in the order of opening.
    std::vector<std::string> opened;
    // Whether a screen was up at the last look, which is how a newly opened one is recognised.
    bool onSaveScreen = false;
    bool onConfigScreen = false;
};

TEST_F(AdvSystemMenuTest, EachTrayCommandRunsItsSequenceAndTheWaitingStepRunsAgain)
{
    struct Case {
        const char* name;
        DWORD keys;
        States states;
        const char* screen;
    };
    // Load has one more state after its resume, because it still has to find out whether a slot
    // was chosen. The back log is not among the screens that NoteSaveScreen looks for, so it
    // leaves no entry.
    const Case cases[] = {
        {"settings", kSettingsKey, {PrepareConfigState, OpenConfigState, ResumeAfterConfigState}, "config"},
        {"save", kSaveKey, {PrepareSaveState, CaptureForSaveState, OpenSaveState, ResumeAfterSaveState}, "save"},
        {"load", kLoadKey, {PrepareLoadState, OpenLoadState, ResumeAfterLoadState, LoadResultState}, "load"},
        {"history", kHistoryKey, {PrepareBackLogState, OpenBackLogState, ResumeAfterBackLogState}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // Nothing draws a texture the covering screen has released.
        const ReportRecorder reports;
        // One frame with the key is enough to leave Running.
        Frame(c.keys);
        EXPECT_NE(task->Function(), RunningState);
        EXPECT_TRUE(IsTaskActive(Adventure()->TrayTask()));
        // Read after the frame with the key, so the poll that began the sequence is not taken for
        // the resumed one.
        const int steps = g_probe.steps;
        EXPECT_EQ(Follow(), c.states);
        EXPECT_EQ(reports.Count("E_WRONG_THREAD"), 0u);
        EXPECT_EQ(opened, c.screen ? std::vector<std::string>{c.screen} : std::vector<std::string>{});
        ExpectResumed(steps);
        EXPECT_FALSE(Adventure()->AreTexturesSuspended());
        // The save screen gave its capture up when it closed.
        EXPECT_EQ(MakeSaveThumbnails(), E_OBJECT_MISSING);
    }

    // The second code of a pair: the same command by the mouse.
    const GsUIF::CItem* const settings = Tray()->Button(5);
    opened.clear();
    // The pointer is moved onto the button in one frame and clicks in a later one, 5 pixels inside
    // the button's corner.
    Frame(0, settings->ScreenX() + 5, settings->ScreenY() + 5);
    Press(uif_test::kLeftClick, settings->ScreenX() + 5, settings->ScreenY() + 5);
    Follow();
    EXPECT_EQ(opened, (std::vector<std::string>{"config by mouse"}));
}

TEST_F(AdvSystemMenuTest, WithTheTrayHiddenMenuKeysDoNothing)
{
    HideTask(Adventure()->TrayTask());
    for (const DWORD keys : {kSaveKey, kLoadKey, kSettingsKey, kMenu}) {
        const int goneOn = g_probe.goneOn;
        Press(keys);
        EXPECT_EQ(task->Function(), RunningState) << keys;
        EXPECT_EQ(Adventure()->PopupTask(), nullptr);
        // Press takes two frames, key down and key up, and the command has to go on in both.
        EXPECT_EQ(g_probe.goneOn, goneOn + 2);
    }
}

TEST_F(AdvSystemMenuTest, InAutoModeTheWaitIsHeldWhileTheCountdownRunsUnlessTheTextIsFastForwarded)
{
    AutoModeFlag = 1;
    SystemTraySetAutoWait(Adventure()->TrayTask(), 200);
    int goneOn = g_probe.goneOn;
    // The probe runs in this frame, but the poll claims its step, so goneOn stands still.
    Frame();
    EXPECT_EQ(g_probe.goneOn, goneOn) << "held";
    Frame(kFastForward);
    EXPECT_EQ(g_probe.goneOn, goneOn + 1);
    // Ten frames of 33 ms make 330 ms, more than the whole wait of 200, whatever the two frames
    // before have used up.
    for (int i = 0; i < 10; ++i)
        Frame();
    goneOn = g_probe.goneOn;
    Frame();
    EXPECT_EQ(g_probe.goneOn, goneOn + 1) << "the countdown has ended";
}

TEST_F(AdvSystemMenuTest, ALoadScreenClosedWithoutASlotResumesTheScriptAndTheChoices)
{
    const DestChoiceRecord records[] = {{"a", DEST_SELECTABLE}, {"b", DEST_SELECTABLE}};
    LONG picked = -1;
    ASSERT_EQ(CreateDest(&Adventure()->Effects().choice, task, 15, 0xFE000005, 2, records, &pages, &picked,
                         Adventure()->TrayTask()),
              S_OK);
    CTWork_Dest* choice = nullptr;
    ASSERT_EQ(GetDestWork(Adventure()->Effects().choice, &choice), S_OK);
    // Enabled here so that the load screen has something to switch off and on again.
    choice->SetEnabled(true);
    const int steps = g_probe.steps;
    Frame(kLoadKey);
    // The screen comes up some frames after the key, so it is looked for in ten frames at most.
    for (int i = 0; i < 10 && !SaveScreen(); ++i)
        Frame();
    ASSERT_NE(SaveScreen(), nullptr);
    // Sampled while the screen is open, since Follow closes it and the choices are enabled again
    // afterwards.
    const bool enabledWhileOpen = (choice->Flags() & CTWork_Dest::FLAG_ENABLED) != 0;
    Follow();
    ExpectResumed(steps);
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_NE(choice->Flags() & CTWork_Dest::FLAG_ENABLED, 0u);
    EXPECT_EQ(g_StartSlot, 0u);
}

TEST_F(AdvSystemMenuTest, HiddenWindowsComeBackOnEachOfTheirInputs)
{
    // The message window has to be visible first, or its return could not be told from its
    // absence.
    ASSERT_EQ(Adventure()->ShowWindow(false), S_OK);
    Frame();
    // The key that hides the windows is in the list as well, so it works as a switch in both
    // directions.
    for (const DWORD input : {uif_test::kLeftClick, uif_test::kRightClick, uif_test::kDecide, uif_test::kCancel,
                              kHideWindowKey}) {
        SCOPED_TRACE(input);
        const int steps = g_probe.steps;
        Press(kHideWindowKey);
        ASSERT_EQ(task->Function(), WaitWindowsHiddenState);
        EXPECT_TRUE(Adventure()->AreWindowsHidden());
        for (CTaskInfo* const hidden :
             {Adventure()->GetCurrentWindowTask(), Adventure()->TrayTask(), Adventure()->WaitIconTask()})
            EXPECT_FALSE(hidden->IsVisible());
        // An input that is not in the list leaves the windows hidden, which shows that the wait
        // does not end on just any key.
        Frame(uif_test::kDown);
        EXPECT_EQ(task->Function(), WaitWindowsHiddenState) << "another input";
        // One frame is enough: the windows are visible again before the script resumes in the next
        // state.
        Frame(input);
        EXPECT_EQ(task->Function(), ResumeAfterMenuState);
        EXPECT_FALSE(Adventure()->AreWindowsHidden());
        EXPECT_TRUE(Adventure()->GetCurrentWindowTask()->IsVisible());
        EXPECT_TRUE(Adventure()->TrayTask()->IsVisible());
        Frame();
        ExpectResumed(steps);
    }
}

TEST_F(AdvSystemMenuTest, BackToTheTitleFadesOutAndAsksTheEntryTaskForTheTitle)
{
    // Without the question the menu's way still passes AskTitleState and TitleAnswerState, but no
    // dialog comes up between them.
    g_SystemInf.SetConfirmEnabled(7, false);
    struct Case {
        const char* name;
        bool animation;
        bool byScript;
        int fadeFrames;
    };
    for (const Case c : {Case{"menu", true, false, 11}, Case{"menu without animation", false, false, 2},
                         Case{"script", true, true, 11}}) {
        SCOPED_TRACE(c.name);
        g_SystemInf.SetInterfaceAnimation(c.animation);
        States expected = {LeaveForTitleState, FadeOutToTitleState};
        if (c.byScript) {
            ASSERT_EQ(Adventure()->RequestEnd(), S_OK);
            EXPECT_TRUE(Adventure()->IsSwitchPending());
        } else {
            Choose(ADV_MENU_TITLE);
            expected.insert(expected.begin(), {MenuCommandState, AskTitleState, TitleAnswerState});
        }
        // The limit equals the number of states, each lasting one frame, so Follow stops with the
        // adventure just arrived in WaitTitleFadeOutState. The frames of the fade can then be
        // counted from its first one.
        EXPECT_EQ(Follow(static_cast<int>(expected.size())), expected);
        EXPECT_FALSE(g_UIControl.RootItem()->IsVisible());
        // With animation, 300 / 33 rounds up to 10 frames and one more sees the end, 11 in all.
        // Without it, 1 ms takes one frame and one more, 2 in all.
        int frames = 0;
        for (; frames < 30 && task->Function() == WaitTitleFadeOutState; ++frames)
            Frame();
        // The fade's frames (300 ms at 33 ms a frame, or 1 ms) and the one that sees it ended.
        EXPECT_EQ(frames, c.fadeFrames);
        EXPECT_EQ(task->Function(), IdleTaskFunction);
        EXPECT_EQ(Adventure()->TrayTask(), nullptr);
        EXPECT_EQ(Adventure()->Effects().fade, nullptr);
        // The entry task takes two steps, one in each frame: it leaves the adventure part first
        // and makes the title after that.
        EXPECT_EQ(Root()->Function(), LeaveAdvPart);
        Frame();
        EXPECT_EQ(Root()->Function(), TMakeTitlePart);
        // A new adventure for the next case.
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        ASSERT_EQ(StartNewGame().back(), RunningState);
        // The old pointer belongs to the adventure that has ended, and the new game's scenario
        // task needs the probe again.
        task = AdventureTask();
        ASSERT_EQ(SetScenarioHandlers(Adventure()->ScenarioTask(), ProbeWait, nullptr), S_OK);
        Frame();
    }
}

TEST_F(AdvSystemMenuTest, TheMenuFollowsTheSettingsTheWindowModeAndTheAutoSaves)
{
    GsMenu::CMenu menu;
    g_SystemInf.SetBgmEnabled(false);
    g_SystemInf.SetSeEnabled(true);
    g_SystemInf.SetVoiceEnabled(false);
    g_SystemInf.SetSystemSeEnabled(true);
    // Forced full screen leaves no mode to switch to, so the screen mode item has to be disabled.
    // The second half of the test checks the opposite.
    g_ForcedFullScreen = true;
    ResetAutoSaveState();
    ASSERT_EQ(BuildAdventureMenu(&menu, Adventure()->MenuTexture()), S_OK);
    const std::vector<GsMenu::MenuItemInfo> items = Items(menu);
    ASSERT_EQ(items.size(), 17u);
    for (const UINT separator : {2u, 4u, 9u, 11u, 15u})
        EXPECT_EQ(items[separator].flags, GsMenu::MENU_SEPARATOR) << separator;
    const std::pair<DWORD, bool> checks[] = {
        {ADV_MENU_BGM, false}, {ADV_MENU_SE, true}, {ADV_MENU_VOICE, false}, {ADV_MENU_SYSTEM_SE, true}};
    // The sound items are checkable whatever the setting, and only the mark follows it: BGM
    // switched off gives the checkable flag alone.
    for (const auto& [code, on] : checks)
        EXPECT_EQ(Item(items, code)->flags, GsMenu::MENU_CHECKABLE | (on ? GsMenu::MENU_CHECKED : 0)) << code;
    EXPECT_EQ(Item(items, ADV_MENU_SCREEN_MODE)->flags, GsMenu::MENU_DISABLED);
    // The hide item's picture is the row below the back log's.
    const GsMenu::MenuPiece& hide = Item(items, ADV_MENU_HIDE_WINDOWS)->label;
    EXPECT_EQ(hide.texture, Adventure()->MenuTexture());
    // The picture has a column of 111 pixels for each look: disabled at 0, normal at 111, pressed
    // at 222. The item's row gives y, the same for all three.
    EXPECT_EQ(hide.source[GsMenu::MENU_STATE_NORMAL].x, 111);
    EXPECT_EQ(hide.source[GsMenu::MENU_STATE_NORMAL].y, 192);
    EXPECT_EQ(hide.source[GsMenu::MENU_STATE_PRESSED].x, 222);
    EXPECT_EQ(hide.source[GsMenu::MENU_STATE_DISABLED].x, 0);
    EXPECT_EQ(hide.size.x, 111);
    EXPECT_EQ(hide.offset.x, 17);
    ASSERT_NE(items[ADV_MENU_AUTO_SAVE_INDEX].submenu, nullptr);
    EXPECT_EQ(items[ADV_MENU_AUTO_SAVE_INDEX].submenu->Count(), 0u) << "no auto-save";

    g_ForcedFullScreen = false;
    struct Save {
        UINT situation;
        std::vector<LONG> cells;  // of the rows, newest first
    };
    std::vector<LONG> expected;
    // The saves pile up over the rounds, and a choice's picture goes by its rank and not by the
    // save itself. After the third save the newer choice has the cell at 224, the older one has
    // moved on to 240, and the start position stays last at 208.
    for (const Save& save : {Save{AUTO_SAVE_SITUATION_START, {208}}, Save{AUTO_SAVE_SITUATION_CHOICE, {224, 208}},
                             Save{AUTO_SAVE_SITUATION_CHOICE, {224, 240, 208}}}) {
        ASSERT_EQ(RequestAutoSave(save.situation), S_OK);
        ASSERT_EQ(BuildAdventureMenu(&menu, Adventure()->MenuTexture()), S_OK);
        EXPECT_EQ(Item(Items(menu), ADV_MENU_SCREEN_MODE)->flags, 0u);
        const std::vector<GsMenu::MenuItemInfo> rows = Items(*Items(menu)[ADV_MENU_AUTO_SAVE_INDEX].submenu);
        std::vector<LONG> cells;
        for (const GsMenu::MenuItemInfo& row : rows) {
            EXPECT_EQ(row.flags, 0u) << "enabled";
            EXPECT_EQ(row.label.source[GsMenu::MENU_STATE_NORMAL].x, 111);
            cells.push_back(row.label.source[GsMenu::MENU_STATE_NORMAL].y);
        }
        EXPECT_EQ(cells, save.cells);
        EXPECT_EQ(rows.front().code, ADV_MENU_AUTO_SAVE_FIRST);
    }
}

TEST_F(AdvSystemMenuTest, SoundItemsSwitchTheirSettingAndTheScreenModeItemAsksTheMainWindow)
{
    struct Case {
        DWORD command;
        // A pointer to the setting's getter, so that one loop can read the four settings by the
        // same steps.
        bool (CSystemInf::*get)() const;
    };
    for (const Case c : {Case{ADV_MENU_BGM, &CSystemInf::IsBgmEnabled}, Case{ADV_MENU_SE, &CSystemInf::IsSeEnabled},
                         Case{ADV_MENU_VOICE, &CSystemInf::IsVoiceEnabled},
                         Case{ADV_MENU_SYSTEM_SE, &CSystemInf::IsSystemSeEnabled}}) {
        SCOPED_TRACE(c.command);
        const bool before = (g_SystemInf.*c.get)();
        const int steps = g_probe.steps;
        Choose(c.command);
        EXPECT_EQ(Follow(), (States{MenuCommandState}));
        // Compared with the value before the command, so the test does not depend on the default
        // settings.
        EXPECT_NE((g_SystemInf.*c.get)(), before);
        ExpectResumed(steps);
    }

    g_MainWindow = recording.handle;
    recording.Pump();
    // Messages that were already waiting are taken out first, so the single one counted below
    // comes from the menu item.
    recording.Take(WM_APP_SWITCH_SCREEN_MODE);
    Choose(ADV_MENU_SCREEN_MODE);
    Follow();
    recording.Pump();
    EXPECT_EQ(recording.Take(WM_APP_SWITCH_SCREEN_MODE).size(), 1u);

    // Closed without a command.
    const int steps = g_probe.steps;
    Choose(0);
    EXPECT_EQ(Follow(), (States{MenuCommandState}));
    ExpectResumed(steps);
}

TEST_F(AdvSystemMenuTest, MenuItemsRunTheTrayCommandsSequences)
{
    struct Case {
        DWORD command;
        TaskFunction first;
    };
    for (const Case c : {Case{ADV_MENU_SAVE, PrepareSaveState}, Case{ADV_MENU_LOAD, PrepareLoadState},
                         Case{ADV_MENU_CONFIG, PrepareConfigState}, Case{ADV_MENU_HIDE_WINDOWS, HideWindowsState},
                         Case{ADV_MENU_BACK_LOG, OpenBackLogState}}) {
        SCOPED_TRACE(c.command);
        const int steps = g_probe.steps;
        Choose(c.command);
        // Hidden windows wait for an input, and Follow sends none while the adventure part is the
        // root. Three frames are enough to see the states, and the decide input below then ends
        // the wait.
        const States states = Follow(c.command == ADV_MENU_HIDE_WINDOWS ? 3 : 300);
        ASSERT_GE(states.size(), 2u);
        // The first entry is MenuCommandState, so the sequence itself begins at the second. The
        // back log goes straight to OpenBackLogState here, while its tray key passes
        // PrepareBackLogState before it.
        EXPECT_EQ(states[1], c.first);
        if (c.command == ADV_MENU_HIDE_WINDOWS)
            Press(uif_test::kDecide);
        Follow();
        ExpectResumed(steps);
    }
}

TEST_F(AdvSystemMenuTest, TheAutoSaveAndTitleQuestionsNameTheSituationAndRank)
{
    ResetAutoSaveState();
    ASSERT_EQ(RequestAutoSave(AUTO_SAVE_SITUATION_START), S_OK);
    struct Case {
        const char* name;
        DWORD command;
        UINT choiceSaves;  // made before
        const char* question;
        TaskFunction ask;
    };
    // The order of the cases matters. The start position is in the first row only until choices
    // are saved. After two choice saves the second row is the older choice, so its question speaks
    // of two choices back.
    const Case cases[] = {
        {"start", ADV_MENU_AUTO_SAVE_FIRST, 0, "開始位置に戻ります。よろしいですか？", AskAutoSaveState},
        {"second choice", ADV_MENU_AUTO_SAVE_FIRST + 1, 2, "２つ前の選択に戻ります。よろしいですか？",
         AskAutoSaveState},
        {"title", ADV_MENU_TITLE, 0, "タイトルへ戻ります。よろしいですか？", AskTitleState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (UINT i = 0; i < c.choiceSaves; ++i)
            ASSERT_EQ(RequestAutoSave(AUTO_SAVE_SITUATION_CHOICE), S_OK);
        const int steps = g_probe.steps;
        Choose(c.command);
        // Two frames stop just before the dialog, because a longer Follow would cancel it. The
        // next frame brings it up as the root's work, where its texts can be read.
        EXPECT_EQ(Follow(2), (States{MenuCommandState, c.ask}));
        Frame();
        auto* const query = dynamic_cast<CTaskWork_QueryDialogInter*>(Root()->Work());
        ASSERT_NE(query, nullptr);
        QueryDialogParams params{};
        ASSERT_EQ(query->Request().MakeParams(&params), S_OK);
        EXPECT_STREQ(params.question, c.question);
        EXPECT_STREQ(params.yesCaption, "はい");
        EXPECT_STREQ(params.noCaption, "キャンセル");
        EXPECT_EQ(params.options, QUERY_CANCEL_ANSWERS_NO | QUERY_SILENT);
        // Cancelled: the script goes on.
        Follow();
        ExpectResumed(steps);
        EXPECT_EQ(g_StartSlot, 0u);
    }
}

TEST_F(AdvSystemMenuTest, AnAutoSaveConfirmedOrNotAskedRestartsTheGameFromItsSlot)
{
    g_SystemInf.SetConfirmEnabled(5, false);
    // No auto-save is requested here: the new game started in SetUp has left one, and it is in the
    // first row.
    Choose(ADV_MENU_AUTO_SAVE_FIRST);
    // With the question off the answer follows at once. The slot is then verified, and from there
    // the way is the one of a finished load screen, ending in the fade to black.
    EXPECT_EQ(Follow(), (States{MenuCommandState, AskAutoSaveState, AutoSaveAnswerState, VerifyAutoSaveState,
                                ResumeAfterLoadState, LoadResultState, WaitLoadFadeOutState}));
    EXPECT_EQ(task->Function(), IdleTaskFunction);
    EXPECT_EQ(g_StartSlot, LOCAL_SAVE_FIRST_AUTO_SLOT);
    EXPECT_EQ(Root()->Function(), LeaveAdvPart);
    EXPECT_TRUE(IsTaskActive(Adventure()->Effects().fade)) << "the screen stays black";
}

TEST_F(AdvSystemMenuTest, AnAutoSaveThatIsNotThereResumesTheScriptAsACancelledLoad)
{
    g_SystemInf.SetConfirmEnabled(5, false);
    // With a single auto-save in existence, the last slot chosen below is certain to be empty.
    ASSERT_EQ(GetAutoSaveCount(), 1u);
    const size_t errors = reports.Count("error");
    const int steps = g_probe.steps;
    Choose(ADV_MENU_AUTO_SAVE_LAST);
    // The way is the same as for an existing auto-save up to LoadResultState. There the failed
    // check leads back to the script and not into the fade-out.
    EXPECT_EQ(Follow(), (States{MenuCommandState, AskAutoSaveState, AutoSaveAnswerState, VerifyAutoSaveState,
                                ResumeAfterLoadState, LoadResultState}));
    EXPECT_GT(reports.Count("error"), errors);
    ExpectResumed(steps);
    EXPECT_EQ(g_StartSlot, 0u);
    EXPECT_EQ(Root(), partRoot);
}

TEST_F(AdvSystemMenuTest, TheTrayTogglesTheModesAndTheCursorCrossesBetweenTrayAndChoices)
{
    g_SystemInf.SetPageWait(500);
    Frame(kAutoKey);
    EXPECT_EQ(AutoModeFlag, 1);
    EXPECT_TRUE(SystemTrayIsAutoWaiting(Adventure()->TrayTask()));
    EXPECT_EQ(SystemSoundRequest, 1) << "the decide sound";
    // The frames without input release the key, so that the next one counts as a new press.
    Frame();
    // The two modes exclude each other: switching skip on ends auto, and switching auto on ends
    // skip. The auto key pressed while auto is on ends it and its countdown.
    Frame(kSkipKey);
    EXPECT_EQ(SkipModeFlag, 1);
    EXPECT_EQ(AutoModeFlag, 0);
    Frame();
    Frame(kAutoKey);
    EXPECT_EQ(AutoModeFlag, 1);
    EXPECT_EQ(SkipModeFlag, 0);
    Frame();
    Frame(kAutoKey);
    EXPECT_EQ(AutoModeFlag, 0);
    EXPECT_FALSE(SystemTrayIsAutoWaiting(Adventure()->TrayTask()));
    EXPECT_EQ(task->Function(), RunningState);

    const DestChoiceRecord records[] = {{"a", DEST_SELECTABLE}};
    LONG picked = -1;
    ASSERT_EQ(CreateDest(&Adventure()->Effects().choice, task, 15, 0xFE000005, 1, records, &pages, &picked,
                         Adventure()->TrayTask()),
              S_OK);
    // The choices ask the adventure where the cursor should go when it leaves them, and the answer
    // comes back in the request's item.
    DestNavigationRequest toTray{Adventure()->Effects().choice, 0x10, 0, nullptr};
    EXPECT_EQ(AdventureNotify(task, TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&toTray)), 0);
    EXPECT_EQ(toTray.item, SystemTrayFindUsableButton(Adventure()->TrayTask(), true));
    EXPECT_NE(toTray.item, nullptr);
    // The notification returns 0 here as well as above, so whether there is a target can be read
    // only from item.
    SystemTrayRequest stay{Adventure()->TrayTask(), TRAY_NAVIGATION, 0, nullptr};
    EXPECT_EQ(AdventureNotify(task, TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&stay)), 0);
    EXPECT_EQ(stay.item, nullptr) << "no direction";
}

TEST_F(AdvSystemMenuTest, RefusedPolls)
{
    CTWork_Scenario* const scenario = Scenario();
    HRESULT result = S_OK;
    // The poll refuses a second handler: it claims the step, stores the error and leaves one
    // report.
    EXPECT_TRUE(Adventure()->PollSystemMenu(&result, scenario, false, ProbeWait, ProbeWait));
    EXPECT_EQ(result, E_INVALIDARG);
    EXPECT_EQ(reports.Count("fnMenuAfter2 を使用する項目はまだ実装してません"), 1u);
    // A marker value: it shows that a poll refused for a null argument does not write to the
    // result. Such a poll returns true all the same, which keeps the calling command from going
    // on.
    result = S_FALSE;
    EXPECT_TRUE(Adventure()->PollSystemMenu(&result, nullptr, false, ProbeWait, nullptr));
    EXPECT_TRUE(Adventure()->PollSystemMenu(nullptr, scenario, false, ProbeWait, nullptr));
    EXPECT_EQ(result, S_FALSE) << "untouched";
}

using AdventureMenuPictureTest = AdventureTest;

TEST_F(AdventureMenuPictureTest, AMissingOrDamagedMenuPictureEndsTheGameWithTheDataErrorNamingTheFile)
{
    std::vector<BYTE> damaged = EncodePng(SolidTestPng(333, 320, 90, 60, 30));
    // Sixteen bytes from the middle on are changed, while the signature at the start stays as it
    // is. The picture is therefore found and opened, and fails only when it is decoded.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i)
        damaged[i] ^= 0x5A;
    struct Case {
        const char* name;
        bool present;
        const char* exitEntry;
    };
    for (const Case c : {Case{"missing", false, "error=3, type=3, code=0x80070002"},
                         Case{"damaged", true, "error=3, type=3, code=0x8007049c"}}) {
        SCOPED_TRACE(c.name);
        if (c.present)
            data.WriteBytes("wnd/MenuItemAdv.png", damaged);
        else
            std::filesystem::remove(data.Host("wnd/MenuItemAdv.png"));
        // The file name is reported in both cases, so the count is taken before each run and has
        // to grow by one. The exit codes differ between the cases, so those can be counted as a
        // total.
        const size_t named = reports.Count("error : MenuItemAdv.png");
        Root()->SetMoveFunc(Initial_Restart, nullptr);
        bool failed = false;
        // Runs the task controller directly, because the false that Run returns is the failure
        // waited for. The clock and the frame's time step have to be moved on by hand here, and
        // 120 frames are the limit if no failure comes.
        for (int i = 0; i < 120 && !failed; ++i) {
            uif_test::g_clock += step;
            g_FrameTimer.timeStep = step;
            failed = !g_TaskController->Run();
        }
        EXPECT_TRUE(failed);
        // The state still names the step that failed, so the picture was refused right at the
        // start and before the game ran.
        EXPECT_EQ(State(), PrepareFrontState);
        EXPECT_EQ(reports.Count(std::string("ExitErrorReprot entry : ") + c.exitEntry), 1u);
        EXPECT_EQ(reports.Count("error : MenuItemAdv.png"), named + 1);
        ReleaseTaskWork(Root());
        ShowExitError(nullptr);
    }
}

}  // namespace
