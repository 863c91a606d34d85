#pragma once
// The wait screen: one global task shown while something slow is prepared.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// The global wait-screen task, null until it is made.
extern CTaskInfo* g_WaitScreenTask;

// The wait screen's work. Its picture, fade and timing come with the screen
// effects; this least form only marks the time the screen is up.
class CTaskWork_WaitScreen : public ITaskWork {
public:
    // Shows the task.
    void Start(CTaskInfo* task);
};

// Makes the task under the parent (null: top level) into the slot, active and
// hidden. Only reserved 0 is known (E_INVALIDARG otherwise).
HRESULT TMakeWaitScreen(CTaskInfo* parent, CTaskInfo** slot, UINT reserved, DWORD mvPrio, DWORD drPrio);
// The global one at top level; S_OK when it already exists.
HRESULT CreateWaitScreen();
// Only mode 0 is known (E_INVALIDARG otherwise); 0x80040203 without an active task.
HRESULT ShowWaitScreen(UINT mode);
// Without its fades the screen goes at once, immediate or not; 0x80040203 without an active task.
HRESULT HideWaitScreen(BOOL immediate);

// True while the task exists, is active and is visible (until the end of its fade-out).
bool IsWaitScreenShown();
