#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"

#include <cstdarg>

#include "Common/Utilitys/DebugOutput.h"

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

HRESULT PassScriptError(const SourceLocation& where, CTaskInfo* const task, bool* const done, const UINT style,
                        const LPCSTR caption, const LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DebugMessageBoxV(where, nullptr, style, caption, format, arguments);
    va_end(arguments);
    return CompleteScenarioCommand(task, done);
}

HRESULT FailScriptError(const SourceLocation& where, const HRESULT failure, const UINT style, const LPCSTR caption,
                        const LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DebugMessageBoxV(where, nullptr, style, caption, format, arguments);
    va_end(arguments);
    return failure;
}
