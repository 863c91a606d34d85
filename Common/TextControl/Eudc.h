#pragma once
// External characters: codes of the CP932 user-defined area that the run's
// external-character database maps to a character of one of the game's private
// fonts.

#include "Lib/user/compiler/EudcDatabase.h"
#include "Platform/Win32Types.h"

extern CEudcDatabase g_EudcDatabase;

// Face ids of the private fonts: the kind in the top byte, the font id below.
constexpr DWORD EUDC_FACE_SINGLE_BYTE = 0x1000000;
constexpr DWORD EUDC_FACE_DOUBLE_BYTE = 0x2000000;

// Lead byte 0xF0..0xF8, trail byte 0x40..0x7E or 0x80..0xFC.
bool IsEudcCode(UINT code);
// The definition "%seudd" of the data folder (".def" or ".bin"); E_INVALIDARG
// for a null folder; a load error is reported and returned.
HRESULT LoadEudcDefinitions(LPCSTR dataFolder);
void ReleaseEudc();
// For a character of the database: its code in the private font and that
// font's face id. False, leaving both alone, for any other character.
bool MapEudcChar(UINT* code, DWORD* faceId);
