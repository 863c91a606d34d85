#include "Common/Tasks/WaitScreen.h"

#include "Common/TaskSystem/TaskInfo.h"

CTaskInfo* g_WaitScreenTask = nullptr;

bool IsWaitScreenShown()
{
    return g_WaitScreenTask && g_WaitScreenTask->IsActive() && g_WaitScreenTask->IsVisible();
}
