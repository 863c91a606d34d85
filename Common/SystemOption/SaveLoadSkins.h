#pragma once
// The skins "Save.4ag" and "Load.4ag" of the save/load screen, read from
// "wnd.arc" once per process: each holds the screen's one sprite sheet.

#include "Platform/Win32Types.h"

class CSTextureArray;

// Answers true when the load should stop.
using SkinCancelTest = bool (*)(void* flag);

// Once; a cancelled load is reported as a cancel (0x800704C7).
HRESULT LoadSaveLoadSkins(SkinCancelTest cancelTest, void* flag);
void ReleaseSaveLoadSkins();
// The pictures of the save screen or of the load screen; empty until loaded.
const CSTextureArray& GetSaveLoadSkin(bool save);
