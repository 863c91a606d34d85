#pragma once
// The scripts' way to the message window's text state and to the adventure's
// sound objects.

class CAdvTextInfoPack;

// The text state of the scene's current window; only window 0 has one, any
// other window is reported and gives null.
CAdvTextInfoPack* GetCurrentAdvText();
// 0 or -1 (every window) resets window 0's text state; any other window is reported.
void ClearAdvText(int window);
void DeleteAllSoundObjects();
