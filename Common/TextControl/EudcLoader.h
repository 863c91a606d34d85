#pragma once
// The run's external-character database, loaded from the data folder at start-up.

#include "Lib/user/compiler/EudcDatabase.h"
#include "Platform/Win32Types.h"

extern CEudcDatabase g_EudcDatabase;

// The definition "%seudd" of the data folder (".def" or ".bin"); E_INVALIDARG
// for a null folder; a load error is reported and returned.
HRESULT LoadEudcDatabase(LPCSTR dataFolder);
void ReleaseEudcDatabase();
