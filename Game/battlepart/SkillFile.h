#pragma once
// The skill editor's ".sk" files: one skill record in its save form, chosen
// through the common file dialogs.

#include "Platform/Win32Types.h"

class CSkillInfo;

// Writes a new file beside the old one and puts it in the old one's place
// only once it is whole, so a failed save keeps what was there.
HRESULT WriteSkillFile(LPCSTR path, CSkillInfo& skill);
// Takes the file's skill only when the whole file reads and its CRC checks;
// otherwise the failure is logged and the skill stays as it was.
HRESULT ReadSkillFile(LPCSTR path, CSkillInfo& skill);

// Ask for a file, then write or read it; S_FALSE when the person cancels.
HRESULT SaveSkillFile(HWND owner, CSkillInfo& skill);
HRESULT LoadSkillFile(HWND owner, CSkillInfo& skill);
