#pragma once
// Sound output for the main window: its start-up and shutdown.

#include "Platform/Win32Types.h"

// Counts the wave-out devices and compression drivers and opens the output
// for the window; false makes start-up fail.
bool InitSound(HWND window);
// Stops the streaming player and closes the output.
void ShutdownSound();
bool IsSoundStarted();
