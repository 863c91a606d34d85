/*
 * Checks the data side of the settings sheet: the edit record, the page sliders and the typing
 * sample. Settings are copied group by group from a CSystemInf into a SettingEditRecord and back
 * by StoreSettingGroups, while the confirmation bits take their own route through StoreConfirmBits
 * and work.settings. The slider test turns values into bar positions and back in a bare dialog,
 * and the sample tests advance the phases tick by tick. StoreConfirmBits also writes to
 * g_SystemInf, so the tests that call it reset that global before they end.
 */
#include "Common/SystemOption/SettingWork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Common/SaveControl/SystemInfFields.h"
#include "Common/SystemOption/SettingControls.h"
#include "Common/SystemOption/TextPage.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"

namespace {

// Defaults with every field a page edits turned away from its default.
CSystemInf ChangedSettings()
{
    CSystemInf s;
    SetDefaultSystemSettings(&s);
    // A different volume for each type, 10, 17, 24, 31 and so on, so that two types swapped in a
    // copy can't pass for equal.
    for (UINT type = 0; type < SOUND_TYPE_COUNT; ++type)
        s.SetVolume(type, 10 + static_cast<LONG>(type) * 7);
    s.SetBgmEnabled(false);
    s.SetVoiceEnabled(false);
    s.SetBgmFadeOnVoice(false);
    s.SetVoiceWaitsForFade(true);
    s.SetBgmFadeTime(3700);
    s.SetBleepEnabled(false);
    s.SetGalleryVoiceAutoPlay(false);
    s.SetVoiceKeptOnPageAdvance(1);
    s.SetWindowOpacity(17);
    s.SetTextSpeed(60);
    s.SetPageWait(4500);
    s.SetPageWaitPerChar(120);
    s.SetTextDecorationEnabled(false);
    s.SetCharacterTextColorEnabled(false);
    s.SetSimpleTextOnFastForward(true);
    s.SetSkipCancelledByChoice(false);
    s.SetAutoCancelledByClick(false);
    s.SetSkipUnreadEnabled(true);
    s.SetMenuPosition(2);
    s.SetBootDialogEnabled(true);
    s.SetVoiceFolderChoice(true);
    s.SetMiscChoice(3);
    s.SetSavePreviewEnabled(false);
    s.SetSaveCommentEnabled(false);
    s.SetMenuShortcutKeysShown(true);
    s.SetAutoSelectDefault(true);
    s.SetPauseWhenInactive(false);
    s.SetGamePadEnabled(false);
    s.SetConfirmEnabled(3, false);
    s.SetConfirmEnabled(10, false);
    s.SetChapterAutoOverwrite(true);
    s.SetWheelSensitivity(4);
    s.SetWheelOpensHistory(false);
    s.SetWheelAdvancesText(false);
    s.SetCursorAutoHide(true);
    s.SetCursorHideDelay(7000);
    s.SetCursorShape(3);
    s.SetFaceDisplayFlags(5);
    s.SetFaceEffectFlags(1, false);
    s.SetCharacterColorOwn(4, false);
    s.SetCharacterColor(4, 0x123456);
    s.SetCharacterVoiceEnabled(7, false);
    s.SetCharacterVolume(8, 99);
    s.SetImageEffectEnabled(false);
    s.SetAnimationEnabled(2, false);
    s.SetInterfaceAnimation(false);
    s.SetMouseSnapEnabled(false);
    s.SetUnitPointDisabled(true);
    s.SetCompassShown(false);
    s.SetFastEnemyWait(1);
    return s;
}

// Compares the whole record byte by byte, so a field that has no check of its own still fails the
// test when it differs.
bool SameRecord(const CSystemInf& a, const CSystemInf& b)
{
    return std::memcmp(&a.GetRecord(), &b.GetRecord(), sizeof(SystemInfRecord)) == 0;
}

// Loads all groups from changed settings and stores them over defaults. A changed field left out
// of either direction keeps its default in target and makes the records differ.
TEST(SettingEditRecordTest, EveryGroupLoadedAndStoredGivesBackTheSettings)
{
    const CSystemInf source = ChangedSettings();
    CSettingWork work;
    CSystemInf target;
    SetDefaultSystemSettings(&target);
    work.settings = &target;
    LoadSettingGroups(&work.record, source, SETTING_GROUP_ALL, true);
    StoreSettingGroups(work.record, &target);
    StoreConfirmBits(work);
    EXPECT_TRUE(SameRecord(source, target));
    SetDefaultSystemSettings(&g_SystemInf);
}

TEST(SettingEditRecordTest, GroupsLoadOnlyTheirOwnFields)
{
    const CSystemInf changed = ChangedSettings();
    CSystemInf defaults;
    SetDefaultSystemSettings(&defaults);
    struct Case {
        DWORD group;
        bool (*loaded)(const SettingEditRecord&);
    };
    // Each predicate is true for the changed settings and false for the defaults. For example,
    // face display flags 5 are binary 101, so entry 1 loads as 0, and misc choice 3 arrives as
    // storyChoiceMode.
    const Case cases[] = {
        {SETTING_GROUP_SOUND, [](const SettingEditRecord& r) { return r.bgmFadeTime == 3700; }},
        {SETTING_GROUP_TEXT, [](const SettingEditRecord& r) { return r.textSpeed == 60; }},
        {SETTING_GROUP_MISC, [](const SettingEditRecord& r) { return r.storyChoiceMode == 3; }},
        {SETTING_GROUP_CONFIRM, [](const SettingEditRecord& r) { return ((r.confirmBits >> 3) & 1) == 0; }},
        {SETTING_GROUP_MOUSE, [](const SettingEditRecord& r) { return r.cursorShape == 3; }},
        {SETTING_GROUP_FACE, [](const SettingEditRecord& r) { return r.faceDisplay[1] == 0; }},
        {SETTING_GROUP_CHARACTER, [](const SettingEditRecord& r) { return r.characters[8].volume == 99; }},
        {SETTING_GROUP_SCREEN, [](const SettingEditRecord& r) { return r.imageEffect == 0; }},
        {SETTING_GROUP_SIMULATION, [](const SettingEditRecord& r) { return r.mouseSnap == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        SettingEditRecord record{};
        // Defaults fill the record first, so that the single group loaded on top is the only
        // source of changed values.
        LoadSettingGroups(&record, defaults, SETTING_GROUP_ALL, false);
        LoadSettingGroups(&record, changed, c.group, false);
        EXPECT_TRUE(c.loaded(record));
        for (const Case& other : cases) {
            if (other.group != c.group) {
                EXPECT_FALSE(other.loaded(record)) << other.group;
            }
        }
    }
}

TEST(SettingEditRecordTest, TheRecordKeepsTheSettingsQuirks)
{
    CSystemInf s = ChangedSettings();
    s.SetCursorAutoHide(false);
    s.SetScreenEffectEnabled(false);
    s.SetAnimationEnabled(2, true);
    s.SetAntialiasSwitch(0);
    s.SetMemorySaving(true);
    SettingEditRecord r{};
    LoadSettingGroups(&r, s, SETTING_GROUP_ALL, true);
    EXPECT_EQ(r.stopVoiceOnPageAdvance, 0);  // kept 1
    EXPECT_EQ(r.wheelSensitivity, 7);        // 11 - 4
    EXPECT_EQ(r.antialias, 1);               // the level always reads 6
    EXPECT_EQ(r.memorySaving, 0);
    EXPECT_EQ(r.cursorHideDelay, 7000u);  // read while hiding is off
    EXPECT_EQ(r.effectAnimation, 1);      // read while the screen effects are off
    EXPECT_EQ(r.openingVolumes[3], 31);
    EXPECT_EQ(r.openingPlay[0], 0);

    CSystemInf out;
    SetDefaultSystemSettings(&out);
    r.antialias = 1;
    // This and the next two values lie past what the settings accept: 256 becomes 255, 20000
    // becomes 5000, and wheel 11 turns into 11 - 11 = 0, which is raised to 1.
    r.windowOpacity = 256;
    r.bgmFadeTime = 20000;
    r.wheelSensitivity = 11;
    StoreSettingGroups(r, &out);
    EXPECT_EQ(out.GetRecord().antialias, 6);
    EXPECT_EQ(out.GetRecord().memorySaving, 0);
    EXPECT_EQ(out.GetWindowOpacity(), 255u);
    EXPECT_EQ(out.GetBgmFadeTime(), 5000);
    EXPECT_EQ(out.GetWheelSensitivity(), 1u);  // 11 - 11 held to 1..10
    EXPECT_EQ(out.IsVoiceKeptOnPageAdvance(), 1);
}

TEST(SettingEditRecordTest, ConfirmBitsFollowTheTableAndReachTheLiveSheetQuestions)
{
    CSystemInf edited;
    SetDefaultSystemSettings(&edited);
    SetDefaultSystemSettings(&g_SystemInf);
    CSettingWork work;
    work.settings = &edited;
    LoadSettingGroups(&work.record, edited, SETTING_GROUP_CONFIRM, false);
    EXPECT_EQ(work.record.confirmBits, 0x67FFu);  // rebuilt from the table: types 11 and 12 have no box
    // 0x67FF is bits 0 to 10, 13 and 14. Clearing 9, 10 and 13 tries both kinds: two that the live
    // sheet asks by, and one that must change the edited copy alone.
    work.record.confirmBits &= ~((1u << 9) | (1u << 10) | (1u << 13));
    StoreConfirmBits(work);
    EXPECT_FALSE(edited.IsConfirmEnabled(13));
    EXPECT_FALSE(edited.IsConfirmEnabled(9));
    EXPECT_FALSE(g_SystemInf.IsConfirmEnabled(9));
    EXPECT_FALSE(g_SystemInf.IsConfirmEnabled(10));
    EXPECT_TRUE(g_SystemInf.IsConfirmEnabled(13));  // only 9 and 10 go live
    SetDefaultSystemSettings(&g_SystemInf);
}

constexpr WORD kSliderTemplate = 9301;
constexpr int kSlider = 1001;
constexpr DialogItemTemplate kSliderItems[] = {
    {TRACKBAR_CLASSA, "", kSlider, 4, 4, 88, 24, WS_CHILD | WS_VISIBLE},
};
constexpr DialogTemplate kSliderDialog{nullptr, WS_POPUP | DS_SETFONT, 0, 0, 0, 100, 40, 9, "MS UI Gothic", kSliderItems};

TEST(SettingControlsTest, EveryPagesSliderGivesBackItsValueWithinOneStep)
{
    RegisterDialogTemplate(kSliderTemplate, &kSliderDialog);
    const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSliderTemplate), nullptr,
                                           [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dialog, nullptr);
    struct Scale {
        int min;
        int max;
        int steps;
    };
    const Scale scales[] = {{500, 5000, 45}, {0, 256, 256}, {0, 5000, 10}, {0, 200, 10}, {0, 100, 10}};
    for (const Scale& s : scales) {
        // The value of one bar step: 500 to 5000 in 45 steps is 100 each. A value between two
        // steps may come back off by up to that much.
        const int step = (s.max - s.min) / s.steps;
        for (int value = s.min; value <= s.max; value += 7) {
            InitSlider(dialog, kSlider, s.min, s.max, value, s.steps);
            const int back = GetDlgSliderValue(dialog, kSlider, s.min, s.max, s.steps);
            EXPECT_LE(std::abs(back - value), step) << s.min << ".." << s.max << " value " << value;
        }
        // Going up by 7 from the minimum reaches none of these maxima, so the top end is tried
        // apart. It must land on the last position and come back exactly.
        InitSlider(dialog, kSlider, s.min, s.max, s.max, s.steps);
        EXPECT_EQ(SendDlgItemMessageA(dialog, kSlider, TBM_GETPOS, 0, 0), s.steps);
        EXPECT_EQ(GetDlgSliderValue(dialog, kSlider, s.min, s.max, s.steps), s.max);
    }
    // A bar of zero steps has no step size to divide by; the call must still return, here with 0.
    EXPECT_EQ(GetDlgSliderValue(dialog, kSlider, 0, 10, 0), 0);
    DestroyWindow(dialog);
}

// Ticks of 16 ms until the sample's phase becomes `phase`.
int TicksUntil(SettingSpeedSample* sample, int phase)
{
    // The cap ends the loop if the phase never comes; the result is then 100000, which fails the
    // callers' checks. A sample already in the phase gives 0.
    int ticks = 0;
    while (sample->phase != phase && ticks < 100000) {
        AdvanceSpeedSample(sample, TEXT_PAGE_TICK);
        ++ticks;
    }
    return ticks;
}

TEST(SpeedSampleTest, TheDefaultsTypeHoldAndPauseInSixteenMillisecondTicks)
{
    SettingSpeedSample sample{0, SPEED_SAMPLE_LENGTH, 20, 2000, 80, 0, 0};
    EXPECT_EQ(TicksUntil(&sample, 1), 2);  // the 30 ms pause
    const int typing = TicksUntil(&sample, 2);
    // The sample has 30 squares at 20 ms each, so typing takes 600 ms. That falls between 37 and
    // 38 ticks of 16 ms, hence the tolerance of one tick.
    EXPECT_NEAR(typing * 16, 600, 16);
    EXPECT_EQ(sample.shown, 30);
    // The hold is 2000 ms plus 80 ms for each of the 30 squares: 4400 ms, or exactly 275 ticks.
    EXPECT_EQ(TicksUntil(&sample, 3), 4400 / 16);
    EXPECT_EQ(TicksUntil(&sample, 0), 2);
    EXPECT_EQ(sample.shown, 0);
    EXPECT_EQ(TicksUntil(&sample, 1), 2);  // the empty line, then again
}

// At speed 0 there is no time per square to count by; one tick must show all 30 and go on to the
// hold.
TEST(SpeedSampleTest, SpeedZeroTypesEverySquareInOneTick)
{
    SettingSpeedSample sample{1, SPEED_SAMPLE_LENGTH, 0, 2000, 80, 0, 0};
    AdvanceSpeedSample(&sample, TEXT_PAGE_TICK);
    EXPECT_EQ(sample.shown, 30);
    EXPECT_EQ(sample.phase, 2);
    AdvanceSpeedSample(nullptr, TEXT_PAGE_TICK);
}

}  // namespace
