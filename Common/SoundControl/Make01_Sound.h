#pragma once
// Sound start-up and shutdown: whether the machine plays sound at all, the
// device, the primary buffer and the silent stream that keeps the output open;
// and the sound commands the rest of the game calls, on GlobalSoundManager.

#include "Lib/dx/OV.h"

// 1 after a successful start-up; every part that plays sound tests it first.
extern BOOL SoundAvailable;
// Loops "silent.bin" for the whole run.
extern COV SilentPlayer;

// True in every case: without sound the user is told why once, and the game runs on.
bool InitSound(HWND window);
// Stops the silent stream and waits for its thread, then releases the device.
void ShutdownSound();

// Operation 0 stop (number 0 or below: the whole kind), 1 play, 2 fade or set
// the volume of an existing object; time in milliseconds, volume 0..256.
HRESULT SoundCommand(int operation, int number, DWORD param, bool loop, DWORD time, LONG volume, DWORD kind);
HRESULT BgmCommand(int operation, int number, bool loop, DWORD time, LONG volume);
HRESULT SeCommand(int operation, int number, bool loop, DWORD time, LONG volume);
HRESULT VoiceCommand(int operation, int number, DWORD speaker, bool loop, DWORD time);

// 0 none, 1 stopped, 2 playing, 3 fading; number 0 asks the whole kind (2 or 1).
int GetSoundState(int number, DWORD kind);
bool IsBgmPlaying(int number);
bool IsSePlaying(int number);
bool IsVoicePlaying(int number);
// Stops every voice but the one whose number is `keep` (0 spares none).
HRESULT StopOtherVoices(int keep, DWORD time);
