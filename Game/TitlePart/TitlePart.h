#pragma once
// The title part on the root task: it shows the title screen and, when the
// screen has answered, hands the root task to the game start or ends it.

#include "Common/TaskSystem/TaskWork.h"
#include "Lib/app/BasicTask.h"

class CTaskInfo;

class CTWork_TitlePart : public ITaskWork {
public:
    // Ends the title screen when it still runs.
    ~CTWork_TitlePart() override;

    CTaskInfo* screen = nullptr;
    TaskFunction nextPart = nullptr;
};

// The title part's first step, installed on the root task by the logo part.
int* TMakeTitlePart(int* result, CTaskInfo* task);
