#pragma once
// The strategy main task as the adventure reaches it.

#include "Platform/Win32Types.h"

class CTaskInfo;

// Shows or hides the strategy main task. The map's display tasks come with
// the strategy screen; this least form changes only the task itself.
HRESULT SLGMainSetVisible(CTaskInfo* task, BOOL visible);
