#pragma once
// Display texts of assigned keys: "Ctrl+Shift+A", "GamePad 1 - Button 1", ...

#include <string>

#include "Common/SaveControl/KeyAssignInfo.h"
#include "Platform/Win32Types.h"

// False (and "[@xx]" in place of the name) when a name is missing; a null text
// or key is refused with a report.
bool FormatKeyAssignName(std::string* text, const KeyAssignKey* key);

// A digit or capital letter as itself, else the key table's name; 0xFFFFFFFF
// is the row for no key.
bool GetKeyName(std::string* text, DWORD virtualKey);
// The pad table's name of a control number (32 is "Button").
bool GetPadControlTableName(UINT control, std::string* text);
// Controls 32 to 63 as "Button 1" to "Button 32", others from the pad table.
bool GetPadControlName(UINT control, std::string* text);
