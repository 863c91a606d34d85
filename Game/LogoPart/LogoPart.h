#pragma once
// The logo part: the first part of the game after start-up.

#include "Common/TaskSystem/TaskWork.h"

class CTaskInfo;

class CTWork_LogoPart : public ITaskWork {};

// The logo part's first step, installed on the root task.
int* TMakeLogoPart(int* result, CTaskInfo* task);
