/*
 * Ends the running task, as the last step of a modal screen.
 */
#include "Common/WindowControl/ModalDialog.h"

int* EndSelfState(int* result, CTaskInfo* task)
{
    task->End();
    return TaskAnswer(result, TaskContinue);
}
