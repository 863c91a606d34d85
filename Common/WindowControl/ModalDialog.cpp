#include "Common/WindowControl/ModalDialog.h"

namespace modal_dialog {

int* EndStep(int* result, CTaskInfo* task)
{
    task->End();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace modal_dialog
