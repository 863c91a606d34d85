#pragma once
// The settings file and the global save at start-up: read when present, made
// anew when missing, and re-initialised after a Yes/No question when damaged.

#include "Platform/Win32Types.h"

// 0x800704C7 when the user refused to re-initialise a damaged file; *created
// tells whether the defaults were made (a failed write of them is only reported).
HRESULT PrepareSystemSettings(LPCSTR saveFolder, bool* created);
HRESULT PrepareGlobalSave(LPCSTR saveFolder, bool* created);
