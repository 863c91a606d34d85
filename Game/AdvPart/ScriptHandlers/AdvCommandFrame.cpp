#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"

#include <cstdarg>

#include "Common/Utilitys/DebugOutput.h"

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
