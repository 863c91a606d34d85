/*
 * Lays out and runs the sound page: volume bars, play switches and the options for fading the BGM
 * under voices. Opening the page fills the controls from the edit record; after that, clicks and
 * slider moves arrive through SoundPageProc and go into the record at once. Volumes and the BGM
 * and sound-effect switches also go into g_SystemInf and on to GlobalSoundManager, so they are
 * heard while the sheet is still open; the other options change the record alone. Without a sound
 * device the volume, play and fade controls are disabled, unless the sheet edits settings only.
 */
#include "Common/SystemOption/SoundPage.h"

#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/Utility_Sound.h"
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/SettingControls.h"
#include "Common/SystemOption/SettingWork.h"
#include "Common/Utilitys/WinUtil.h"
#include "Platform/Dialog/Controls.h"

namespace {

constexpr DWORD kVolumeBar = kChild | WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS;
constexpr DWORD kLabel = kChild | SS_CENTER;
// A vertical trackbar has its lowest position at the top, so volumes are turned over: position =
// 255 - volume. Volume 200 is set as position 55, and reading position 55 gives 200 back.
constexpr LONG kVolumeTop = 255;
constexpr int kFadeTimeMin = 500;
constexpr int kFadeTimeMax = 5000;
// The range of 4500 in 45 steps makes 100 per step. InitSlider and GetSliderValue must get the
// same limits and step count, or the time read back would not match the one set.
constexpr int kFadeTimeSteps = 45;

// The order of the rows matters to the keyboard: the mnemonic of a static label passes the focus
// to the next control that can take it, so each slider's label stands right before its slider.
constexpr DialogItemTemplate kItems[] = {
    {WC_STATICA, "ＢＧＭ(&B)", 1049, 6, 6, 30, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_SOUND_BGM, 12, 18, 24, 72, kVolumeBar | TBS_BOTH},
    {WC_STATICA, "フェード後(&D)", 1050, 41, 6, 42, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_SOUND_AFTER_FADE, 48, 18, 24, 72, kVolumeBar},
    {WC_STATICA, "効果音(&S)", 1052, 90, 6, 30, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_SOUND_SE, 96, 18, 24, 72, kVolumeBar},
    {WC_STATICA, "音声(&V)", 1055, 138, 6, 24, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_SOUND_VOICE, 144, 18, 24, 72, kVolumeBar},
    {WC_STATICA, "システム(&E)", 1062, 186, 6, 35, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_SOUND_SYSTEM, 192, 18, 24, 72, kVolumeBar},
    {WC_STATICA, "255", IDC_SOUND_BGM_LABEL, 12, 96, 24, 12, kLabel},
    {WC_STATICA, "255", IDC_SOUND_AFTER_FADE_LABEL, 48, 96, 24, 12, kLabel},
    {WC_STATICA, "255", IDC_SOUND_SE_LABEL, 96, 96, 24, 12, kLabel},
    {WC_STATICA, "255", IDC_SOUND_VOICE_LABEL, 144, 96, 24, 12, kLabel},
    {WC_STATICA, "255", IDC_SOUND_SYSTEM_LABEL, 192, 96, 24, 12, kLabel},
    {WC_BUTTONA, "再生(&1)", IDC_SOUND_BGM_PLAY, 6, 114, 38, 10, kCheck},
    {WC_BUTTONA, "再生(&2)", IDC_SOUND_SE_PLAY, 90, 114, 38, 10, kCheck},
    {WC_BUTTONA, "再生(&3)", IDC_SOUND_VOICE_PLAY, 138, 114, 38, 10, kCheck},
    {WC_BUTTONA, "再生(&4)", IDC_SOUND_SYSTEM_PLAY, 186, 114, 36, 10, kCheck},
    {WC_BUTTONA, "音声再生時に BGM をフェード(&F)", IDC_SOUND_FADE_ON_VOICE, 6, 136, 112, 10, kCheck},
    {WC_STATICA, "フェード時間(&T) :", 1068, 18, 148, 48, 12, kChild},
    {TRACKBAR_CLASSA, "", IDC_SOUND_FADE_TIME, 66, 148, 48, 12, kChild | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
    {WC_STATICA, "5.0 秒", IDC_SOUND_FADE_TIME_LABEL, 114, 148, 24, 12, kChild},
    {WC_BUTTONA, "フェードが終わるまで音声を再生しない(&G)", IDC_SOUND_HOLD_VOICE, 17, 163, 137, 10, kCheck},
    {WC_BUTTONA, "ページ送りの時に音声を停止(&A)", IDC_SOUND_STOP_VOICE, 6, 176, 110, 10, kCheck},
    {WC_BUTTONA, "ＣＧ鑑賞で音声を自動再生(&C)", IDC_SOUND_CG_VOICE, 6, 188, 102, 10, WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTONA, "一部の音声にピー音を入れる(&P)", IDC_SOUND_BEEP, 118, 188, 110, 10,
     WS_CHILD | WS_DISABLED | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_STATICA, "", kStatic, 84, 4, 1, 120, kChild | SS_ETCHEDVERT},
    {WC_STATICA, "", kStatic, 132, 4, 1, 120, kChild | SS_ETCHEDVERT},
    {WC_STATICA, "", kStatic, 180, 4, 1, 120, kChild | SS_ETCHEDVERT},
    {WC_STATICA, "", kStatic, 4, 130, 219, 1, kChild | SS_ETCHEDHORZ},
};

// A volume trackbar, its sound type and the label under it.
struct VolumeBar {
    int control;
    // Index into the record's volumes and the type passed to SetVolume. It is not the row number:
    // the after-fade bar is the second row but has type 4.
    UINT type;
    int label;
};
constexpr VolumeBar kVolumeBars[] = {
    {IDC_SOUND_BGM, 0, IDC_SOUND_BGM_LABEL},
    {IDC_SOUND_AFTER_FADE, SETTING_VOLUME_AFTER_FADE, IDC_SOUND_AFTER_FADE_LABEL},
    {IDC_SOUND_SE, 1, IDC_SOUND_SE_LABEL},
    {IDC_SOUND_VOICE, 2, IDC_SOUND_VOICE_LABEL},
    {IDC_SOUND_SYSTEM, 3, IDC_SOUND_SYSTEM_LABEL},
};

// The fade-on-voice box is not in this group, because it switches the group: disabled along with
// it, it could not be ticked again.
constexpr int kFadeGroup[] = {1050, IDC_SOUND_AFTER_FADE, IDC_SOUND_AFTER_FADE_LABEL, 1068,
                              IDC_SOUND_FADE_TIME, IDC_SOUND_FADE_TIME_LABEL, IDC_SOUND_HOLD_VOICE};
// The boxes for stopping the voice, the CG voice and the beep are in neither list, so
// SoundPageDisableAll leaves them as they are.
constexpr int kVolumeAndPlayControls[] = {
    1049, 1052, 1055, IDC_SOUND_BGM, IDC_SOUND_SE, IDC_SOUND_VOICE, IDC_SOUND_BGM_LABEL, IDC_SOUND_SE_LABEL,
    IDC_SOUND_VOICE_LABEL, IDC_SOUND_BGM_PLAY, IDC_SOUND_SE_PLAY, IDC_SOUND_VOICE_PLAY, 1062, IDC_SOUND_SYSTEM,
    IDC_SOUND_SYSTEM_LABEL, IDC_SOUND_SYSTEM_PLAY, IDC_SOUND_FADE_ON_VOICE,
};

// Null for a control that is not a volume bar, such as the fade-time slider. The result points
// into the constant table, so there is nothing to free.
const VolumeBar* FindVolumeBar(int control)
{
    for (const VolumeBar& bar : kVolumeBars)
        if (bar.control == control)
            return &bar;
    return nullptr;
}

void ShowVolume(HWND page, const VolumeBar& bar, int volume)
{
    // The after-fade volume is a share of the BGM volume before the fade, so its label shows a
    // percentage; the other labels show the plain number.
    if (bar.type == SETTING_VOLUME_AFTER_FADE)
        SetDlgItemVolumePercent(page, bar.label, volume);
    else
        SetDlgItemNumber(page, bar.label, volume);
}

void SoundPageInit(HWND page, const CSettingWork& work)
{
    const SettingEditRecord& r = work.record;
    SetDlgCheck(page, IDC_SOUND_FADE_ON_VOICE, r.bgmFadeOnVoice);
    SoundPageEnableFade(page, r.bgmFadeOnVoice);
    SetDlgCheck(page, IDC_SOUND_HOLD_VOICE, r.voiceHeldUntilFadeEnds);
    InitSlider(page, IDC_SOUND_FADE_TIME, kFadeTimeMin, kFadeTimeMax, r.bgmFadeTime, kFadeTimeSteps);
    SetDlgItemSeconds(page, IDC_SOUND_FADE_TIME_LABEL, r.bgmFadeTime);
    SetDlgCheck(page, IDC_SOUND_BEEP, r.beepOnSomeVoices);
    // In settings-only mode the bars work even without a sound device. SoundPageDisableAll must
    // come after the SoundPageEnableFade call above, which would otherwise enable the fade group
    // again when the record has the fade on.
    if (SoundAvailable || work.settingsOnly) {
        for (const VolumeBar& bar : kVolumeBars) {
            InitVolumeTrackbar(GetDlgItem(page, bar.control));
            SendDlgItemMessageA(page, bar.control, TBM_SETPOS, TRUE, kVolumeTop - r.volumes[bar.type]);
        }
    } else {
        SoundPageDisableAll(page);
    }
    // Runs in both cases, so a page without sound still shows the stored volumes in place of the
    // template's 255.
    for (const VolumeBar& bar : kVolumeBars)
        ShowVolume(page, bar, r.volumes[bar.type]);
    SetDlgCheck(page, IDC_SOUND_BGM_PLAY, r.play[0]);
    SetDlgCheck(page, IDC_SOUND_SE_PLAY, r.play[1]);
    SetDlgCheck(page, IDC_SOUND_VOICE_PLAY, r.play[2]);
    SetDlgCheck(page, IDC_SOUND_SYSTEM_PLAY, r.play[3]);
    SetDlgCheck(page, IDC_SOUND_CG_VOICE, r.cgVoiceAutoPlay);
    SetDlgCheck(page, IDC_SOUND_STOP_VOICE, r.stopVoiceOnPageAdvance);
    ShowWindow(GetDlgItem(page, IDC_SOUND_CG_VOICE), SW_HIDE);
}

void SoundPageOnCheck(HWND page, CSettingWork* work, WPARAM wParam, HWND control)
{
    SettingEditRecord& r = work->record;
    switch (LOWORD(wParam)) {
    case IDC_SOUND_BGM_PLAY:
        ReadCheckBox(&r.play[0], wParam, control);
        // The live switch is set before the restart, so the sound manager restarts its objects
        // with the new choice already in force. The sound-effect switch keeps the same order.
        g_SystemInf.SetBgmEnabled(r.play[0]);
        GlobalSoundManager.RestartPlayingObjects();
        break;
    case IDC_SOUND_SE_PLAY:
        ReadCheckBox(&r.play[1], wParam, control);
        g_SystemInf.SetSeEnabled(r.play[1]);
        GlobalSoundManager.RestartPlayingObjects();
        break;
    case IDC_SOUND_VOICE_PLAY:
        // The voice and system switches change the record alone; no live setting is touched and
        // nothing is restarted.
        ReadCheckBox(&r.play[2], wParam, control);
        break;
    case IDC_SOUND_SYSTEM_PLAY:
        ReadCheckBox(&r.play[3], wParam, control);
        break;
    case IDC_SOUND_FADE_ON_VOICE:
        ReadCheckBox(&r.bgmFadeOnVoice, wParam, control);
        // Takes the byte ReadCheckBox has just updated, so the two calls cannot change places.
        SoundPageEnableFade(page, r.bgmFadeOnVoice);
        break;
    case IDC_SOUND_HOLD_VOICE:
        ReadCheckBox(&r.voiceHeldUntilFadeEnds, wParam, control);
        break;
    case IDC_SOUND_STOP_VOICE:
        ReadCheckBox(&r.stopVoiceOnPageAdvance, wParam, control);
        break;
    case IDC_SOUND_CG_VOICE:
        ReadCheckBox(&r.cgVoiceAutoPlay, wParam, control);
        break;
    case IDC_SOUND_BEEP:
        ReadCheckBox(&r.beepOnSomeVoices, wParam, control);
        break;
    default:
        break;
    }
}

// The volume bars take the thumb's moves; its release changes nothing.
bool MovesVolume(WORD code)
{
    // TB_THUMBPOSITION and TB_ENDTRACK, which come when the thumb, key or button is let go, fall
    // to the default: the move before them has already delivered the position.
    switch (code) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
    case TB_THUMBTRACK:
    case TB_TOP:
    case TB_BOTTOM:
        return true;
    default:
        return false;
    }
}

void SoundPageOnSlider(HWND page, CSettingWork* work, WPARAM wParam, HWND trackbar)
{
    const int control = GetDlgCtrlID(trackbar);
    SettingEditRecord& r = work->record;
    // Handled before the code filter below, so every scroll code updates the time, a release
    // included. The value goes to the record and its label, not to sounds already playing.
    if (control == IDC_SOUND_FADE_TIME) {
        r.bgmFadeTime = GetSliderValue(trackbar, kFadeTimeMin, kFadeTimeMax, kFadeTimeSteps);
        SetDlgItemSeconds(page, IDC_SOUND_FADE_TIME_LABEL, r.bgmFadeTime);
        return;
    }
    const VolumeBar* const bar = FindVolumeBar(control);
    if (bar == nullptr || !MovesVolume(LOWORD(wParam)))
        return;
    // The position is asked of the trackbar because wParam carries it only for the thumb codes,
    // not for key and page moves.
    const LONG volume = kVolumeTop - static_cast<LONG>(SendMessageA(trackbar, TBM_GETPOS, 0, 0));
    r.volumes[bar->type] = volume;
    // The live volume has to be set first, since ApplyVolumeToAll is given no volume of its own.
    g_SystemInf.SetVolume(bar->type, volume);
    GlobalSoundManager.ApplyVolumeToAll();
    ShowVolume(page, *bar, volume);
}

}  // namespace

const DialogTemplate SoundPageTemplate{nullptr, WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 227, 201, 9,
                                       "ＭＳ Ｐゴシック", kItems};

const ToolTipRow SoundPageToolTips[] = {
    {IDC_SOUND_BGM, 1049, "ＢＧＭの音量を設定します。"},
    {IDC_SOUND_AFTER_FADE, 1050, "音声再生時のＢＧＭフェード後の音量を、フェード前の音量に対する割合で設定します。"},
    {IDC_SOUND_SE, 1052, "効果音の音量を設定します。"},
    {IDC_SOUND_VOICE, 1055, "音声の音量を設定します。"},
    {IDC_SOUND_SYSTEM, 1062, "操作や通知等のシステム関係の効果音の音量を設定します。"},
    {IDC_SOUND_BGM_PLAY, 0, "ＢＧＭを再生します。"},
    {IDC_SOUND_SE_PLAY, 0, "効果音を再生します。"},
    {IDC_SOUND_VOICE_PLAY, 0, "音声を再生します。"},
    {IDC_SOUND_SYSTEM_PLAY, 0, "システム関係の効果音を再生します。"},
    {IDC_SOUND_FADE_ON_VOICE, 0, "音声再生時にＢＧＭの音量をフェードするようにします。"},
    {1068, IDC_SOUND_FADE_TIME, "フェードにかける時間を設定します。"},
    {IDC_SOUND_HOLD_VOICE, 0, "フェードが終了するまで音声を再生しないようにします。"},
    {IDC_SOUND_STOP_VOICE, 0, "ページ送りの時に再生中の音声を停止します。"},
    {IDC_SOUND_CG_VOICE, 0, "ＣＧ鑑賞でキャラクターのモノローグを自動的に再生するかどうかを設定します。"},
    {IDC_SOUND_BEEP, 0, "一部の音声にピー音を付けます。"},
    {0, 0, nullptr},
};

INT_PTR SoundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSettingWork* const work = SettingWorkOf(page);
    // With no edit record to work on, every message is left to the default dialog handling.
    if (work == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        SoundPageInit(page, *work);
        return TRUE;
    case WM_COMMAND:
        SoundPageOnCheck(page, work, wParam, reinterpret_cast<HWND>(lParam));
        return TRUE;
    // The upright volume bars send WM_VSCROLL and the level fade-time bar WM_HSCROLL. Both carry
    // the trackbar's window in lParam, and the handler tells them apart by control id.
    case WM_HSCROLL:
    case WM_VSCROLL:
        SoundPageOnSlider(page, work, wParam, reinterpret_cast<HWND>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

void SoundPageEnableFade(HWND page, bool on)
{
    for (const int control : kFadeGroup)
        EnableWindow(GetDlgItem(page, control), on);
}

void SoundPageDisableAll(HWND page)
{
    for (const int control : kVolumeAndPlayControls)
        EnableWindow(GetDlgItem(page, control), FALSE);
    // The table above lacks the after-fade volume, the fade time and the hold box, so the fade
    // group is switched off separately.
    SoundPageEnableFade(page, false);
}
