#pragma once
// The reader's skip mode, set and cleared by the scenario engine and the text
// commands; while it runs, frames follow each other as fast as they can.

#include "Platform/Win32Types.h"

extern BYTE g_SkipMode;
