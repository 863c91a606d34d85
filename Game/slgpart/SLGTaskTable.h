#pragma once
// The strategy screen's task slots and the two word tables beside them; the
// wait display shows while any wait word is set.

#include "Platform/Win32Types.h"

class CTaskInfo;

constexpr int SLG_TASK_SLOTS = 33;

struct SlgTaskTables {
    CTaskInfo* tasks[SLG_TASK_SLOTS];
    DWORD waits[SLG_TASK_SLOTS];
    DWORD values[SLG_TASK_SLOTS];
};

extern SlgTaskTables SlgTaskTable;
