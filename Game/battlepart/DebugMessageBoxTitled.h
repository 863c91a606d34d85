#pragma once
// The report box of the battle's content checks: the text goes to the log
// under the window title, and the answer is always IDOK.

#include "Lib/app/Report.h"

int DebugMessageBoxTitled(const SourceLocation& where, UINT style, LPCSTR format, ...)
    __attribute__((format(printf, 3, 4)));
