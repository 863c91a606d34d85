/*
 * Drives the modal settings sheet with scripted user input and checks what OK, Cancel and the two
 * resets leave in g_SystemInf, the saved file, the mixer and the running game. Run opens the sheet
 * and hands its frame window to a callback, which presses buttons and moves bars while the sheet
 * is up; the result is true when OK closed it. Message boxes take their answers in order from
 * boxes->answers, so these must be queued before Run. A few tests do without Run: they call the
 * sheet with missing data, start the separate setting run, or acquire a fake pad.
 */
#include "Common/SystemOption/SettingListProp.h"

#include <gtest/gtest.h>

#include "Common/AppStartup.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInfFields.h"
#include "Common/SystemOption/SoundPage.h"
#include "Common/SystemOption/TextPage.h"
#include "Lib/user/Mixer01.h"
#include "Platform/DInput/DInput.h"
#include "Platform/Window/ClassCursor.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/ScreenSaver.h"
#include "fixtures/SystemSettingsFile.h"
#include "support/SettingSheetTest.h"

namespace {

constexpr char kSettingsName[] = "HoshizueTrialSys.bin";
constexpr char kOkQuestion[] = "設定を確定します。\nよろしいですか？";
constexpr char kCancelQuestion[] = "設定の変更内容を破棄して設定を終了します。\nよろしいですか？";
constexpr char kPageResetQuestion[] = "現在のページの設定を初期状態に戻します。\nよろしいですか？";
constexpr char kAllResetQuestion[] = "全ての設定を初期状態に戻します。\nよろしいですか？";

using SettingListPropTest = SettingSheetTest;

// The call needs both the settings and the key assignments. With either one null it returns false
// and no dialog opens; together the two calls log two errors.
TEST_F(SettingListPropTest, SettingsWithoutKeyAssignmentsShowNothing)
{
    bool shown = false;
    SetModalDialogDriver([&](HWND, WORD) { shown = true; });
    EXPECT_FALSE(RunSettingListProp(nullptr, &g_SystemInf, nullptr, false));
    EXPECT_FALSE(RunSettingListProp(nullptr, nullptr, &g_KeyAssignInfo, false));
    EXPECT_FALSE(shown);
    EXPECT_EQ(reports.Count("error"), 2u);
}

// A remembered page of -1 falls back to the first page silently, 2 opens the text page, and 99
// falls back with a warning. The sheet ends on page 3 in each case, and that number is kept even
// though the run is cancelled.
TEST_F(SettingListPropTest, TheSheetOpensOnTheRememberedPageAndRemembersTheLastOne)
{
    struct Case {
        LONG remembered;
        const char* heading;
        bool logged;
    };
    for (const Case c : {Case{-1, "サウンド", false}, Case{2, "テキスト", false}, Case{99, "サウンド", true}}) {
        SCOPED_TRACE(c.remembered);
        const ReportRecorder log;
        g_SystemInf.SetLastSettingPage(c.remembered);
        std::string heading;
        EXPECT_FALSE(Run([&](HWND frame) {
            heading = Text(frame, IDC_SETTING_HEADING);
            ShowPage(frame, "その他");
            Press(frame, IDCANCEL);
        }));
        EXPECT_EQ(heading, c.heading);
        EXPECT_EQ(log.Count("page 99 is not in the sheet", REPORT_WARNING), c.logged ? 1u : 0u);
        EXPECT_EQ(g_SystemInf.GetLastSettingPage(), 3);
    }
}

TEST_F(SettingListPropTest, EscapeAndTheCloseBoxCancelAsTheButtonDoes)
{
    g_SystemInf.SetConfirmEnabled(10, false);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        bool closed = false;
        EXPECT_FALSE(Run([&](HWND frame) {
            // The bar runs the other way from the volume: volume = 255 - position, so position 255
            // is silence.
            EXPECT_TRUE(UserScroll(GetDlgItem(Page(frame), IDC_SOUND_BGM), 255));
            EXPECT_EQ(g_SystemInf.GetVolume(0), 0);  // heard at once
            EXPECT_TRUE(escape ? UserKey(frame, VK_ESCAPE) : UserClose(frame));
            closed = IsDialogEnded(frame) != FALSE;
        }));
        EXPECT_TRUE(closed);
        EXPECT_EQ(g_SystemInf.GetVolume(0), 153);
    }
}

// Switch 9 guards OK and switch 10 guards Cancel. Configuration mode silences the question for OK
// only; Cancel still asks there.
TEST_F(SettingListPropTest, OkAndCancelAskByTheirConfirmationSwitches)
{
    struct Case {
        const char* name;
        UINT type;
        bool on;
        bool configMode;
        int button;
        const char* question;  // null: closes at once
    };
    const Case cases[] = {
        {"ok asks", 9, true, false, IDOK, kOkQuestion},
        {"ok off", 9, false, false, IDOK, nullptr},
        {"ok in configuration mode", 9, true, true, IDOK, nullptr},
        {"cancel asks", 10, true, false, IDCANCEL, kCancelQuestion},
        {"cancel asks in configuration mode", 10, true, true, IDCANCEL, kCancelQuestion},
        {"cancel off", 10, false, false, IDCANCEL, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ResetSystemSettings());
        g_SystemInf.SetConfirmEnabled(c.type, c.on);
        if (c.configMode)
            BeginConfigMode();
        boxes->boxes.clear();
        // The first press is answered No and must leave the sheet open; the second is answered Yes
        // and closes it. Where no question is due, the first press closes the sheet and both
        // answers stay unused.
        boxes->answers = {IDNO, IDYES};
        bool keptByNo = false;
        const bool result = Run([&](HWND frame) {
            Press(frame, c.button);
            keptByNo = IsDialogEnded(frame) == FALSE;
            if (keptByNo)
                Press(frame, c.button);
            EXPECT_TRUE(IsDialogEnded(frame));
        });
        // Closed before the checks, so that a failing ASSERT below can't leave configuration mode
        // open for later tests.
        EndConfigMode();
        EXPECT_EQ(result, c.button == IDOK);
        EXPECT_EQ(keptByNo, c.question != nullptr);
        ASSERT_EQ(boxes->boxes.size(), c.question != nullptr ? 2u : 0u);
        if (c.question != nullptr) {
            EXPECT_EQ(boxes->boxes[0].text, c.question);
            EXPECT_EQ(boxes->boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        }
    }
}

// The page reset must return the text bars to their defaults, while the sound edit, made on a page
// no longer shown, survives and is stored by OK.
TEST_F(SettingListPropTest, ResettingTheTextPageLeavesTheSoundEdits)
{
    g_SystemInf.SetConfirmEnabled(9, false);
    boxes->answers = {IDYES};
    EXPECT_TRUE(Run([&](HWND frame) {
        EXPECT_TRUE(UserScroll(GetDlgItem(Page(frame), IDC_SOUND_BGM), 55));
        HWND text = ShowPage(frame, "テキスト");
        for (const int bar : {IDC_TEXT_OPACITY, IDC_TEXT_SPEED, IDC_TEXT_PAGE_WAIT, IDC_TEXT_PAGE_WAIT_PER_CHAR})
            EXPECT_TRUE(UserScroll(GetDlgItem(text, bar), 3));
        Press(frame, IDC_SETTING_RESET_PAGE);
        text = Page(frame);
        EXPECT_EQ(SendDlgItemMessageA(text, IDC_TEXT_OPACITY, TBM_GETPOS, 0, 0), 200);
        EXPECT_EQ(SendDlgItemMessageA(text, IDC_TEXT_SPEED, TBM_GETPOS, 0, 0), 2);
        Press(frame, IDOK);
    }));
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].text, kPageResetQuestion);
    EXPECT_EQ(g_SystemInf.GetWindowOpacity(), 200u);
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 20u);
    EXPECT_EQ(g_SystemInf.GetPageWait(), 2000u);
    EXPECT_EQ(g_SystemInf.GetPageWaitPerChar(), 80u);
    // 255 - 55 = 200, from the bar position set before the page reset.
    EXPECT_EQ(g_SystemInf.GetVolume(0), 200);
}

TEST_F(SettingListPropTest, ResetAllThenCancelLeavesTheFileAndTheMixerAsTheyWere)
{
    // Gives each sound type its own value, 40, 41, 42 and so on, so a volume put back in the wrong
    // slot shows up as a differing byte.
    for (UINT type = 0; type < SOUND_TYPE_COUNT; ++type)
        g_SystemInf.SetVolume(type, 40 + static_cast<LONG>(type));
    g_SystemInf.SetBgmEnabled(false);
    g_SystemInf.SetTextSpeed(70);
    g_SystemInf.SetConfirmEnabled(10, false);
    // The callback ends on the sound page, which is page 1. The last page is remembered even on
    // Cancel, so another number here would make the two files differ.
    g_SystemInf.SetLastSettingPage(1);
    {
        CMixerHandy waveOut;
        ASSERT_TRUE(waveOut.Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0));
        ASSERT_TRUE(waveOut.SetVolume(40000));
    }
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    const std::vector<BYTE> before = saves.ReadBytes(kSettingsName);

    // The reset switches confirmation 10 back on, so Cancel asks again.
    boxes->answers = {IDYES, IDYES};
    EXPECT_FALSE(Run([&](HWND frame) {
        ShowPage(frame, "テキスト");
        Press(frame, IDC_SETTING_RESET_ALL);
        EXPECT_EQ(SendDlgItemMessageA(Page(frame), IDC_TEXT_SPEED, TBM_GETPOS, 0, 0), 2);
        const HWND sound = ShowPage(frame, "サウンド");
        EXPECT_EQ(Text(sound, IDC_SOUND_BGM_LABEL), "153");
        EXPECT_TRUE(IsDlgButtonChecked(sound, IDC_SOUND_BGM_PLAY));
        EXPECT_EQ(g_SystemInf.GetVolume(0), 153);  // the reset is heard
        Press(frame, IDCANCEL);
    }));
    ASSERT_EQ(boxes->boxes.size(), 2u);
    EXPECT_EQ(boxes->boxes[0].text, kAllResetQuestion);
    EXPECT_EQ(boxes->boxes[1].text, kCancelQuestion);
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    const std::vector<BYTE> after = saves.ReadBytes(kSettingsName);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "at offset " << i;
    CMixerHandy waveOut;
    DWORD volume = 0;
    ASSERT_TRUE(waveOut.Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0));
    ASSERT_TRUE(waveOut.GetVolume(&volume));
    EXPECT_EQ(volume, 40000u);
    // The level outlives the object that set it, so it is raised to 65535 for the tests that
    // follow.
    waveOut.SetVolume(65535);
}

TEST_F(SettingListPropTest, OkAppliesTheSettingsToTheRunningGame)
{
    // The cursor table is global, so its entries are kept and put back at the end. The entry at
    // index 3 becomes the hand, which the window class must have after OK.
    const HCURSOR saved[CURSOR_TABLE_SIZE] = {g_CursorTable[0], g_CursorTable[1], g_CursorTable[2], g_CursorTable[3],
                                              g_CursorTable[4]};
    const LPCSTR shapes[CURSOR_TABLE_SIZE] = {IDC_ARROW, IDC_WAIT, IDC_APPSTARTING, IDC_HAND, IDC_ARROW};
    for (UINT i = 0; i < CURSOR_TABLE_SIZE; ++i)
        g_CursorTable[i] = LoadCursorA(nullptr, shapes[i]);
    int notices = 0;
    CTaskInfo* const probe = MakeTask("probe", 10, 10);
    Work(probe)->onNotify = [&](CTaskInfo*, UINT message, LPARAM) {
        notices += message == TASK_NOTIFY_SETTINGS_CHANGED;
        return 0;
    };
    struct Case {
        UINT storedWheel;
        bool configMode;
        int notches;  // of a 1200 delta
    };
    // Stored sensitivities 0 and 11 lie just outside 1 to 10 and end up in the file as 1 and 10. A
    // delta of 1200 then gives 10 notches at sensitivity 1 and a single notch at 10.
    for (const Case c : {Case{0, false, 10}, Case{11, true, 1}}) {
        SCOPED_TRACE(c.storedWheel);
        notices = 0;
        SystemInfRecord record = g_SystemInf.GetRecord();
        record.wheelSensitivity = static_cast<BYTE>(c.storedWheel);
        record.cursorShape = 3;
        record.displayKeptOn = 1;
        record.memorySaving = 1;
        record.lastSettingPage = -1;
        g_SystemInf.SetRecord(record);
        g_SystemInf.SetConfirmEnabled(9, false);
        if (c.configMode)
            BeginConfigMode();
        bool antialiasTickedAndDisabled = false;
        EXPECT_TRUE(Run([&](HWND frame) {
            EXPECT_TRUE(UserScroll(GetDlgItem(Page(frame), IDC_SOUND_SE), 5));
            const HWND text = ShowPage(frame, "テキスト");
            antialiasTickedAndDisabled = IsDlgButtonChecked(text, IDC_TEXT_ANTIALIAS) == BST_CHECKED &&
                                         !IsWindowEnabled(GetDlgItem(text, IDC_TEXT_ANTIALIAS)) &&
                                         !UserClick(GetDlgItem(text, IDC_TEXT_ANTIALIAS));
            Press(frame, IDOK);
        }));
        EXPECT_EQ(IsConfigModeOpen(), c.configMode);
        EndConfigMode();
        EXPECT_TRUE(antialiasTickedAndDisabled);
        EXPECT_EQ(GetClassLongPtrA(window.handle, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(g_CursorTable[3]));
        // SetThreadExecutionState returns the previous state, so this one call both reads the
        // display request left by OK and clears it for the next case.
        EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
        EXPECT_EQ(notices, 1);
        EndWheelFrame(100000);
        OnMouseWheel(MAKEWPARAM(0, 1200));
        EXPECT_EQ(GetWheelNotches(), c.notches);
        EndWheelFrame(100000);

        const std::vector<BYTE> file = saves.ReadBytes(kSettingsName);
        EXPECT_EQ(file.size(), SETTINGS_FILE_DEFAULT_SIZE);
        EXPECT_EQ(GetSettingsField(file, 24, 1), 250u);  // the sound-effect volume
        EXPECT_EQ(GetSettingsField(file, 13, 0), 3u);    // the cursor shape
        EXPECT_EQ(GetSettingsField(file, 61, 0), 0u);    // memory saving
        EXPECT_EQ(GetSettingsField(file, 51, 0), c.notches == 10 ? 1u : 10u);
    }
    // The step is global and the second case leaves a coarser one, so it is set back to 120 here.
    SetWheelStep(120);
    for (UINT i = 0; i < CURSOR_TABLE_SIZE; ++i)
        g_CursorTable[i] = saved[i];
}

TEST_F(SettingListPropTest, TheSettingRunSavesWhatOkConfirmed)
{
    // Switch 9 ends up off only in the file, because the reset below turns it on again in memory.
    // A single OK press can close the sheet without a question only if the setting run loads that
    // file first.
    g_SystemInf.SetConfirmEnabled(9, false);
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    ASSERT_TRUE(ResetSystemSettings());
    bool settingsOnlyLogged = false;
    SetModalDialogDriver([&](HWND frame, WORD) {
        settingsOnlyLogged = reports.Count("設定のみの起動なので、ミキサは使用しません。", REPORT_INFO) == 1;
        EXPECT_TRUE(UserScroll(GetDlgItem(Page(frame), IDC_SOUND_VOICE), 55));
        Press(frame, IDOK);
    });
    EXPECT_TRUE(RunSettingMode());
    EXPECT_TRUE(settingsOnlyLogged);
    const std::vector<BYTE> file = saves.ReadBytes(kSettingsName);
    EXPECT_EQ(GetSettingsField(file, 24, 2), 200u);
    EXPECT_EQ(GetSettingsField(file, 20, 0) & (1u << 9), 0u);
}

// A pad that answers DIERR_INPUTLOST to its first `lost` Acquire calls.
class LosingPad : public IDirectInputDevice8A {
public:
    explicit LosingPad(int lost) : m_lost(lost) {}
    // Nothing is freed here: the pads live on the test's stack.
    ULONG Release() override { return 0; }
    HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
    HRESULT SetProperty(REFGUID, const DIPROPHEADER*) override { return DI_OK; }
    // The count goes up before the comparison, so with m_lost at 2 the first two calls fail and
    // the third succeeds. Successful calls are counted too, which lets the test read the total
    // number of tries.
    HRESULT Acquire() override { return ++acquires <= m_lost ? DIERR_INPUTLOST : DI_OK; }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT Poll() override { return DI_OK; }
    HRESULT GetDeviceState(DWORD, LPVOID) override { return DI_OK; }
    HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA*, DWORD*, DWORD) override { return DI_OK; }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA*) override { return DIERR_UNSUPPORTED; }
    int acquires = 0;

private:
    int m_lost;
};

// A pad lost twice is acquired on try 3 without a warning. With 1000 losses only the limit of ten
// can end the loop, and the pad is reported once.
TEST_F(SettingListPropTest, APadThatKeepsLosingItsInputIsGivenUpAfterTenTries)
{
    LosingPad comesBack(2);
    EXPECT_TRUE(AcquireGamePad(&comesBack));
    EXPECT_EQ(comesBack.acquires, 3);
    LosingPad lost(1000);
    EXPECT_FALSE(AcquireGamePad(&lost));
    EXPECT_EQ(lost.acquires, 10);
    EXPECT_EQ(reports.Count("acquire given up after 10 tries", REPORT_WARNING), 1u);
}

}  // namespace
