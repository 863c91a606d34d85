#pragma once
// The logo part: the first part of the game after start-up. It shows the logo
// screen under the root task and, once that has ended, hands the root task to
// the title part.

#include "Common/TaskSystem/TaskWork.h"
#include "Lib/app/BasicTask.h"

class CTaskInfo;

class CTWork_LogoPart : public ITaskWork {
public:
    CTWork_LogoPart() = default;
    // Ends the logo task if it still runs.
    ~CTWork_LogoPart() override;
    CTWork_LogoPart(const CTWork_LogoPart&) = delete;
    CTWork_LogoPart& operator=(const CTWork_LogoPart&) = delete;

    // The logo task's owner slot: cleared when the task is freed.
    CTaskInfo* logo = nullptr;
    // The part that follows, null until the logo has ended.
    TaskFunction nextPart = nullptr;
};

// The logo part's steps on the root task, in order.
int* TMakeLogoPart(int* result, CTaskInfo* task);
int* LogoPart_Wait(int* result, CTaskInfo* task);
int* LogoPart_Switch(int* result, CTaskInfo* task);
