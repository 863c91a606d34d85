#pragma once
// The skill editor's clipboard line: the skill's fields as one row of
// tab-ended columns, in the column groups of the skill sheets.

#include <string>

#include "Game/battlepart/SkillEditItems.h"

constexpr size_t SKILL_CLIPBOARD_BUFFER = 1024;

// At most the buffer's size less its terminator, cut after the last whole column.
std::string FormatSkillClipboardLine(const SkillEditItems& items);
// Places the line on the clipboard as CF_TEXT; false when it could not.
bool CopySkillToClipboard(HWND owner, const SkillEditItems& items);
