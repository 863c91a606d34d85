#pragma once
// The settings file "HoshizueTrialSys.bin" in the save folder: the header and
// "SYSM" block, the settings record and the key assignments.

#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Platform/Win32Types.h"

// Defaults for the live record and key map; answers the key map's result.
bool ResetSystemSettings();

// The live record and key map from and to the settings file of the save folder
// (a path with its trailing backslash). A load that fails changes neither.
HRESULT LoadSystemSettings(LPCSTR saveFolder);
// Refused with 0x80040202 while the configuration mode is open.
HRESULT SaveSystemSettings(LPCSTR saveFolder);

// The byte count, when asked for, is what the file body took. The file is
// written through a temporary one (Common/SaveControl/SaveFileReplace).
HRESULT WriteSystemSettingsFile(LPCSTR path, const CSystemInf* record, const CKeyAssignInfo* keyMap,
                                DWORD* byteCount = nullptr);
HRESULT ReadSystemSettingsFile(LPCSTR path, CSystemInf* record, CKeyAssignInfo* keyMap, DWORD* byteCount = nullptr);

// The file body at the handle's position; the count is taken from that position.
HRESULT WriteSystemSettings(HANDLE file, const CSystemInf* record, const CKeyAssignInfo* keyMap, DWORD* byteCount);
// Reads into copies and replaces the record and the key map only when the whole
// body checked; loaded values are held to the accessors' rules.
HRESULT ReadSystemSettings(HANDLE file, CSystemInf* record, CKeyAssignInfo* keyMap, DWORD* byteCount);
// The record body and the key block, after the header; fills the objects as it reads.
HRESULT ReadSystemInfRecord(CSystemInf* record, HANDLE file, CKeyAssignInfo* keyMap);
