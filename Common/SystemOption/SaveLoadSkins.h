#pragma once
// The skins "Save.4ag" and "Load.4ag" of the save/load screen.

#include "Platform/Win32Types.h"

// Answers true when the load should stop.
using SkinCancelTest = bool (*)(void* flag);

// Once; a cancelled load is reported as a cancel (0x800704C7).
HRESULT LoadSaveLoadSkins(SkinCancelTest cancelTest, void* flag);
void ReleaseSaveLoadSkins();
