#pragma once
// The settings record as the settings file holds it: the 78 fields in file
// order, each with its width, its default and the rule a loaded value keeps.

#include "Common/SaveControl/SystemInf.h"
#include "Platform/Win32Types.h"

constexpr UINT SYSTEM_INF_FIELD_COUNT = 78;
constexpr DWORD SYSTEM_INF_BODY_SIZE = 288;

using SystemInfBody = BYTE[SYSTEM_INF_BODY_SIZE];

// Clears the whole record and writes the defaults; a null record is refused.
void SetDefaultSystemSettings(CSystemInf* record);

void EncodeSystemInfBody(const SystemInfRecord& record, SystemInfBody& body);
void DecodeSystemInfBody(const SystemInfBody& body, SystemInfRecord& record);

// Holds a loaded record to the accessors' rules, so that no value can index
// past a table: a value outside its range takes its default, one that the
// setter clamps takes the limit, and each change is reported. Answers the
// number of values changed.
UINT ApplySystemInfLoadRules(SystemInfRecord& record);
