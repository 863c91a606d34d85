#pragma once
// The adventure part on the root task.

#include "Common/TaskSystem/TaskWork.h"

class CTaskInfo;

class CTWork_AdvPart : public ITaskWork {};

// The adventure part's first step, installed on the root task by a restart.
int* TMakeAdvPart(int* result, CTaskInfo* task);
