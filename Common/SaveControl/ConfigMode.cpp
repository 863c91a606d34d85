/*
 * Passes a request to a registered callback through a root task that ends itself in its start
 * step. TMakeConfigInter records in the task's work whether the mouse was used, and ConfigStart
 * hands that on.
 */
#include "Common/SaveControl/ConfigMode.h"

#include <utility>

#include "Common/TaskSystem/PendingRootTask.h"

namespace {

class CTWork_ConfigInter : public ITaskWork {
public:
    bool openedByMouse = false;
};

ConfigScreenAnswer g_answer;

int* ConfigStart(int* result, CTaskInfo* task)
{
    CTWork_ConfigInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // With no callback set, the request is dropped and the task still ends.
    if (g_answer)
        g_answer(work->openedByMouse);
    task->End();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void SetConfigScreenAnswer(ConfigScreenAnswer answer)
{
    g_answer = std::move(answer);
}

HRESULT TMakeConfigInter(const BYTE* const openedByMouse)
{
    CTWork_ConfigInter* work = nullptr;
    if (const HRESULT hr = MakePendingRootTask(nullptr, ConfigStart, "CTWork_ConfigInter", &work, IdleTaskFunction);
        FAILED(hr))
        return hr;
    // Stored once the task exists, so ConfigStart must not run before this line; a null pointer
    // counts as false.
    work->openedByMouse = openedByMouse && *openedByMouse != 0;
    return S_OK;
}
