#pragma once
// The settings pages' helpers that move values between controls and the
// edited record: check boxes, trackbars on a stepped scale, value labels.

#include "Platform/Win32Types.h"

class CSettingWork;

// The work a page dialog edits, kept as its DWL_USER; null when it has none.
CSettingWork* SettingWorkOf(HWND page);

// On BN_CLICKED the byte becomes whether the box is ticked; other codes leave it.
void ReadCheckBox(BYTE* value, WPARAM wParam, HWND control);

// The trackbar's range becomes 0..steps and its position the value's step.
void InitSlider(HWND dialog, int controlId, int min, int max, int value, int steps);
// Position = the nearest step of the value; min = max is refused.
void SetSliderValue(HWND dialog, int controlId, int min, int max, int value, int steps);
// Value = min + (max - min) × position / steps, truncated; steps <= 0 gives 0.
int GetSliderValue(HWND trackbar, int min, int max, int steps);
int GetDlgSliderValue(HWND dialog, int controlId, int min, int max, int steps);

void SetDlgItemNumber(HWND dialog, int controlId, int value);
// A 0..255 volume as a percentage with one decimal.
void SetDlgItemVolumePercent(HWND dialog, int controlId, int volume);
void SetDlgItemSeconds(HWND dialog, int controlId, int milliseconds);
