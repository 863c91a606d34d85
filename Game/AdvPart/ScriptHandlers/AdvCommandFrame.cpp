#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"

HRESULT SetupCommandArguments(CParamCtrl3* const arguments, CTWork_Scenario* const scenario, const DWORD count)
{
    if (!arguments || !scenario)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const CdRecord command = scenario->Reader().Current();
    if (command.ArgumentCount() != count) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "damaged command : %s(0x%08x) id=%u items=%u, %u expected",
                      scenario->FileName(), scenario->Reader().CodeOffset(), command.Id(), command.ArgumentCount(),
                      count);
        return E_DAMAGED_DATA;
    }
    const HRESULT hr = arguments->Setup(count);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CompleteCommand(CTaskInfo* const task, bool* const done, const DWORD skip)
{
    if (!done)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = AdvanceScenarioCommand(task, nullptr, skip);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *done = true;
    return S_OK;
}
