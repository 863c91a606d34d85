#pragma once
// The texts of the strategy map's information line: the table of formats and
// the two formatters that fill in a character's, a place's or a building's name.

#include "Platform/Win32Types.h"

class CSLGCharacter;
class CSLGPlace;

constexpr int SLG_INFO_MESSAGES = 12;
constexpr int SLG_INFO_BUILDING_DONE = 8;
constexpr int SLG_INFO_BUILDING_REMOVED = 9;

// Null past the table.
LPCSTR SLGInfoMessageFormat(int index);
// The index's text with the character's name; E_INVALIDARG without a buffer, a character or such an index.
HRESULT SLGFormatCharaMessage(LPSTR buffer, size_t size, int index, const CSLGCharacter* character);
// With the place's name, or for the building messages its first slot's building name and level (E_INVALIDARG
// without a building there).
HRESULT SLGMakeInfomationStr(LPSTR buffer, size_t size, int index, const CSLGPlace* place);
