#pragma once
// Sound start-up and shutdown: whether the machine plays sound at all, the
// device, the primary buffer and the silent stream that keeps the output open.

#include "Lib/dx/OV.h"

// 1 after a successful start-up; every part that plays sound tests it first.
extern BOOL SoundAvailable;
// Loops "silent.bin" for the whole run.
extern COV SilentPlayer;

// True in every case: without sound the user is told why once, and the game runs on.
bool InitSound(HWND window);
// Stops the silent stream and waits for its thread, then releases the device.
void ShutdownSound();
