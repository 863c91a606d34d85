// Stand-ins for the windows, screens and the system menu the commands open:
// each goes back where the command came from.

#include "Game/slgpart/SLGMainStep.h"

namespace {

int* BackToPopped(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    const TaskFunction step = work->PopDeferredStep();
    return SlgGoStep(result, task, step ? step : TMvSlgMain_PlayerControl);
}

}  // namespace

int* TMvSlgMain_SystemMenu(int* result, CTaskInfo* task)
{
    return BackToPopped(result, task);
}

int* TMvSlgMain_EnergyJump(int* result, CTaskInfo* task)
{
    return SlgGoStep(result, task, TMvSlgMain_BackToCommand);
}

int* TMvSlgMain_PartyEdit(int* result, CTaskInfo* task)
{
    return SlgGoStep(result, task, TMvSlgMain_BackToCommand);
}

int* TMvSlgMain_ActingUnitScreen(int* result, CTaskInfo* task)
{
    return SlgGoStep(result, task, TMvSlgMain_BackToCommand);
}

HRESULT mcrGoScreenUnitInfo(CTaskInfo* task, CSLGUnit* unit)
{
    if (!task || !unit)
        return E_INVALIDARG;
    int ignored = 0;
    BackToPopped(&ignored, task);
    return S_OK;
}
