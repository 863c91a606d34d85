#pragma once
// The game's entry point, called by the host's main with the Windows arguments.

#include "Platform/Win32Types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
