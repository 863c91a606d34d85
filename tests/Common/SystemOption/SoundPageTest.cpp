/*
 * Checks the sound page inside the running sheet, by what reaches the settings and by what is
 * heard. Music plays on a null output whose samples are captured, so a moved bar or a clicked
 * switch can be measured as loudness while the sheet is still open. PlayBgm must run before Heard
 * is of use, and each Heard call takes the samples captured since the last one. The fixture turns
 * off the questions for OK and Cancel and opens the sheet on the sound page.
 */
#include "Common/SystemOption/SoundPage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/SoundControl/SoundManager.h"
#include "Lib/dx/Wave2.h"
#include "support/SettingSheetTest.h"

namespace {

using namespace AdvSound;

// Root mean square of the samples, used as loudness. An empty capture counts as silence instead of
// dividing by zero.
double Rms(const std::vector<SHORT>& samples)
{
    double sum = 0;
    for (const SHORT s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class SoundPageTest : public SettingSheetTest {
protected:
    void SetUp() override
    {
        SettingSheetTest::SetUp();
        g_SystemInf.SetConfirmEnabled(10, false);
        g_SystemInf.SetConfirmEnabled(9, false);
        g_SystemInf.SetLastSettingPage(1);
    }
    // Music playing on the null output, with a tenth of a second already heard.
    CSndObject* PlayBgm()
    {
        WriteSoundPack(data.Host("BM0000.bin"), {{EncodeTone({44100, 2, 132300, 441.0, 0.5})}});
        EXPECT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
        EXPECT_TRUE(DSoundAdvance(4410));
        // Throws away what was captured so far, so the first Heard measures only what follows.
        DSoundTakeCapture();
        return GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1));
    }
    static double Heard()
    {
        EXPECT_TRUE(DSoundAdvance(2205));
        return Rms(DSoundTakeCapture());
    }
    // TBM_SETPOS moves the thumb without notifying the parent, so the WM_VSCROLL that a real drag
    // would cause is sent by hand, with the code and position in wParam and the bar's handle in
    // lParam.
    static void Drag(HWND page, int bar, int position, WORD code = TB_THUMBTRACK)
    {
        SendDlgItemMessageA(page, bar, TBM_SETPOS, TRUE, position);
        SendMessageA(page, WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(GetDlgItem(page, bar)));
    }
};

TEST_F(SoundPageTest, TheBgmBarIsHeardWhileItIsDragged)
{
    g_SystemInf.SetVolume(0, 100);
    CSndObject* const bgm = PlayBgm();
    ASSERT_NE(bgm, nullptr);
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        // The bar is upside down to the volume: 255 - 100 = 155. Position 0 is therefore the
        // loudest.
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_SOUND_BGM, TBM_GETPOS, 0, 0), 155);
        Drag(page, IDC_SOUND_BGM, 0);
        EXPECT_EQ(g_SystemInf.GetVolume(0), 255);
        EXPECT_EQ(Text(page, IDC_SOUND_BGM_LABEL), "255");
        EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(255));
        const double loud = Heard();
        EXPECT_GT(loud, 1000);
        Drag(page, IDC_SOUND_BGM, 255, TB_THUMBPOSITION);  // the release changes nothing
        EXPECT_EQ(g_SystemInf.GetVolume(0), 255);
        EXPECT_TRUE(UserScroll(GetDlgItem(page, IDC_SOUND_BGM), 255));
        EXPECT_EQ(g_SystemInf.GetVolume(0), 0);
        EXPECT_EQ(Text(page, IDC_SOUND_BGM_LABEL), "0");
        EXPECT_LT(Heard(), loud / 100);
        Press(frame, IDCANCEL);
    }));
    // Cancel must undo both the stored volume and the attenuation of the music still playing.
    EXPECT_EQ(g_SystemInf.GetVolume(0), 100);
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(100));
}

TEST_F(SoundPageTest, LabelsAndTheFadeTimeReadAsTheirUnits)
{
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        // The default volume 153 out of 255 is 60.0%.
        EXPECT_EQ(Text(page, IDC_SOUND_AFTER_FADE_LABEL), "60.0%");
        EXPECT_EQ(Text(page, IDC_SOUND_FADE_TIME_LABEL), "1.0 秒");
        // The fade time is 500 ms plus 100 ms a step, so position 5 gives 1000 ms, 0 gives 0.5 s
        // and 45 gives 5.0 s.
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_SOUND_FADE_TIME, TBM_GETPOS, 0, 0), 5);
        const struct {
            int position;
            const char* label;
        } steps[] = {{0, "0.5 秒"}, {5, "1.0 秒"}, {45, "5.0 秒"}};
        for (const auto& s : steps) {
            EXPECT_TRUE(UserScroll(GetDlgItem(page, IDC_SOUND_FADE_TIME), s.position));
            EXPECT_EQ(Text(page, IDC_SOUND_FADE_TIME_LABEL), s.label);
        }
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_SOUND_CG_VOICE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_SOUND_BEEP)));
        Press(frame, IDOK);
    }));
    EXPECT_EQ(g_SystemInf.GetBgmFadeTime(), 5000);
}

TEST_F(SoundPageTest, OnlyTheBgmAndEffectSwitchesAreHeardAtOnce)
{
    PlayBgm();
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        EXPECT_GT(Heard(), 1000);
        EXPECT_TRUE(UserClick(GetDlgItem(page, IDC_SOUND_BGM_PLAY)));
        EXPECT_FALSE(g_SystemInf.IsBgmEnabled());
        EXPECT_LT(Heard(), 10);
        EXPECT_TRUE(UserClick(GetDlgItem(page, IDC_SOUND_VOICE_PLAY)));
        EXPECT_TRUE(UserClick(GetDlgItem(page, IDC_SOUND_SYSTEM_PLAY)));
        // The voice and system switches are held back until OK, so the settings still read as on
        // here, unlike the music switch, which has already cut the sound.
        EXPECT_TRUE(g_SystemInf.IsVoiceEnabled());
        EXPECT_TRUE(g_SystemInf.IsSystemSeEnabled());
        Press(frame, IDOK);
    }));
    EXPECT_FALSE(g_SystemInf.IsVoiceEnabled());
    EXPECT_FALSE(g_SystemInf.IsSystemSeEnabled());
}

TEST_F(SoundPageTest, TheFadeSwitchDisablesItsGroupAndKeepsTheirValues)
{
    // Not the default, so the tick seen below on the disabled box can only come from this setting.
    g_SystemInf.SetVoiceWaitsForFade(true);
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        EXPECT_TRUE(UserClick(GetDlgItem(page, IDC_SOUND_FADE_ON_VOICE)));
        for (const int control : {IDC_SOUND_AFTER_FADE, IDC_SOUND_FADE_TIME, IDC_SOUND_HOLD_VOICE})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, control))) << control;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_SOUND_BGM)));
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_SOUND_HOLD_VOICE), static_cast<UINT>(BST_CHECKED));
        Press(frame, IDOK);
    }));
    EXPECT_FALSE(g_SystemInf.IsBgmFadeOnVoice());
    EXPECT_TRUE(g_SystemInf.IsVoiceWaitsForFade());
    EXPECT_EQ(g_SystemInf.GetVolume(4), 153);
    EXPECT_EQ(g_SystemInf.GetBgmFadeTime(), 1000);
}

TEST_F(SoundPageTest, WithoutASoundDeviceTheControlsAreDisabledAndTheMixerLeftAlone)
{
    SoundAvailable = 0;  // as a game whose sound start-up found no device
    g_SystemInf.SetVolume(2, 77);
    struct Case {
        bool settingsOnly;
        const char* log;
        bool enabled;
    };
    // Both cases run without a device. In a normal run the controls are disabled and a warning is
    // logged; in the settings-only run they stay usable, and an info line says that the mixer is
    // not used.
    const Case cases[] = {
        {false, "ミキサデバイスは存在しません( g_bWave = 0 )\n", false},
        {true, "設定のみの起動なので、ミキサは使用しません。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsOnly);
        const ReportRecorder log;
        EXPECT_FALSE(Run(
            [&](HWND frame) {
                const HWND page = Page(frame);
                for (const int control : {IDC_SOUND_BGM, IDC_SOUND_SE, IDC_SOUND_VOICE, IDC_SOUND_SYSTEM,
                                          IDC_SOUND_AFTER_FADE, IDC_SOUND_BGM_PLAY, IDC_SOUND_SYSTEM_PLAY})
                    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, control)) != FALSE, c.enabled) << control;
                EXPECT_EQ(Text(page, IDC_SOUND_VOICE_LABEL), "77");
                EXPECT_EQ(Text(page, IDC_SOUND_AFTER_FADE_LABEL), "60.0%");
                Press(frame, IDCANCEL);
            },
            c.settingsOnly));
        EXPECT_EQ(log.Count(c.log, c.settingsOnly ? REPORT_INFO : REPORT_WARNING), 1u);
    }
    SoundAvailable = 1;
}

TEST_F(SoundPageTest, APageMessageWithoutItsWorkChangesNothing)
{
    // No sheet runs here, so the test registers the template itself and creates the page with a
    // creation parameter of 0, which leaves it without work data.
    RegisterDialogTemplate(IDD_SOUND_PAGE, &SoundPageTemplate);
    const HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_SOUND_PAGE), window.handle, SoundPageProc, 0);
    ASSERT_NE(page, nullptr);
    // Position 0 would mean volume 255 if the message were acted on; the default 153 must stay.
    EXPECT_EQ(SendMessageA(page, WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, 0),
                           reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_SOUND_BGM))),
              0);
    EXPECT_EQ(g_SystemInf.GetVolume(0), 153);
    DestroyWindow(page);
}

}  // namespace
