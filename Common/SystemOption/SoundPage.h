#pragma once
// The settings sheet's page "サウンド", dialog 138: the five volumes, the play
// switches, the BGM fade under voices and the voice switches. Volumes and the
// BGM and sound-effect switches are heard at once.

#include "Common/SystemOption/SettingSheet.h"

constexpr WORD IDD_SOUND_PAGE = 138;

enum SoundPageControl : int {
    IDC_SOUND_BGM = 1026,
    IDC_SOUND_SE = 1027,
    IDC_SOUND_VOICE = 1028,
    IDC_SOUND_SYSTEM = 1029,
    IDC_SOUND_AFTER_FADE = 1030,
    IDC_SOUND_FADE_TIME = 1031,
    IDC_SOUND_BGM_LABEL = 1164,
    IDC_SOUND_AFTER_FADE_LABEL = 1163,
    IDC_SOUND_SE_LABEL = 1165,
    IDC_SOUND_VOICE_LABEL = 1166,
    IDC_SOUND_SYSTEM_LABEL = 1167,
    IDC_SOUND_FADE_TIME_LABEL = 1170,
    IDC_SOUND_BGM_PLAY = 1059,
    IDC_SOUND_SE_PLAY = 1060,
    IDC_SOUND_VOICE_PLAY = 1061,
    IDC_SOUND_SYSTEM_PLAY = 1063,
    IDC_SOUND_FADE_ON_VOICE = 1160,
    IDC_SOUND_HOLD_VOICE = 1161,
    IDC_SOUND_STOP_VOICE = 1273,
    IDC_SOUND_CG_VOICE = 1051,
    IDC_SOUND_BEEP = 1053,
};

extern const DialogTemplate SoundPageTemplate;
extern const ToolTipRow SoundPageToolTips[];

INT_PTR SoundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The after-fade volume, the fade time and the hold switch, together.
void SoundPageEnableFade(HWND page, bool on);
// Every volume and play control, for a game without a sound device.
void SoundPageDisableAll(HWND page);
