#pragma once
// The title part on the root task.

class CTaskInfo;

// The title part's first step, installed on the root task by the logo part.
int* TMakeTitlePart(int* result, CTaskInfo* task);
