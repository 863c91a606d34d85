#pragma once
// The wait screen: one global task shown while something slow is prepared.

#include "Platform/Win32Types.h"

class CTaskInfo;

// The global wait-screen task, null until it is made.
extern CTaskInfo* g_WaitScreenTask;

// Makes the task at top level, hidden; S_OK when it already exists.
HRESULT CreateWaitScreen();
// Only mode 0 is known (E_INVALIDARG otherwise).
HRESULT ShowWaitScreen(UINT mode);

// True while the task exists, is active and is visible (until the end of its fade-out).
bool IsWaitScreenShown();
