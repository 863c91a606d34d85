#pragma once
// The wait screen: one global task shown while something slow is prepared.

class CTaskInfo;

// The global wait-screen task, null until it is made.
extern CTaskInfo* g_WaitScreenTask;

// True while the task exists, is active and is visible (until the end of its fade-out).
bool IsWaitScreenShown();
