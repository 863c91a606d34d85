#pragma once
// The mission result's failures: each is logged with the operation's name and
// its HRESULT, recorded as the run's fatal error and handed back.

#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

// `format` starts with "%s - ", the operation's name its first argument.
HRESULT MissionResultFail(const SourceLocation& where, HRESULT hr, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
