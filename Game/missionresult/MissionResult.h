#pragma once
// The mission result screen as the strategy commands reach it. The screen is
// not built yet: the task reports the value its hook gives and ends after
// the hook's frames, at once for a value of 0 or without a hook.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

constexpr DWORD MISSION_RESULT_PRIO = 9000;

class CWork_MissionResult : public ITaskWork {
public:
    int framesLeft = 0;
};

struct MissionResultTestHook {
    // The MVP number the screen reports when it starts.
    int value = 0;
    // Frames it stays shown after its first.
    int frames = 0;
};

// Main thread only; null removes the hook. The hook stays the caller's.
void SetMissionResultTestHook(const MissionResultTestHook* hook);

// When the slot is empty: the screen under the parent into the slot, its value into *value; mode is not read.
HRESULT TMakeMissionResult(CTaskInfo* parent, CTaskInfo** slot, DWORD mode, int* value);
