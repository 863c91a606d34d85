#pragma once
// The calling thread's answer to CommDlgExtendedError, set by each common dialog.

#include "Platform/Win32Types.h"

void SetCommDlgExtendedError(DWORD error);
