#pragma once
// Start-up of the program, in three stages, and the command-line settings mode.

#include "Platform/D3D9/D3D9.h"

// The Direct3D object of the run, made by start-up and released at shutdown.
extern IDirect3D9* g_Direct3D;
extern HINSTANCE g_Instance;

// False when the loop is not to run: a refused prompt or a cancelled boot
// dialog (quiet), the settings mode, or a recorded fatal error (shown here).
bool InitApplication(HINSTANCE instance, LPCSTR commandLine, int showMode);

// The log beside the executable, the boot lines and the folders.
bool InitLogAndPaths();
// 0x800704C7 when the user refused a prompt.
HRESULT InitSettingsAndWindow(HINSTANCE instance, int showMode);
// Only the settings sheet, on the settings file.
bool RunSettingMode();
