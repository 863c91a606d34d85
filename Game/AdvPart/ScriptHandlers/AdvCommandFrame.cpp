/*
 * Command handlers end and check their arguments through these helpers, which keep no state of
 * their own. One group ends a command by completing it, advancing it or returning a failure; the
 * other tests the effect gate and turns a layer and a priority into one draw priority.
 */
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"

#include <cstdarg>

#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"

HRESULT PassScriptError(const SourceLocation& where, CTaskInfo* const task, bool* const done, const UINT style,
                        const LPCSTR caption, const LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DebugMessageBoxV(where, nullptr, style, caption, format, arguments);
    va_end(arguments);
    // The result is that of the completion, so the script error itself does not reach the caller.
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

HRESULT CompleteOrFail(const SourceLocation& where, const HRESULT hr, CTaskInfo* const task, bool* const done)
{
    if (FAILED(hr))
        return ReportErrorHResult(where, hr);
    return CompleteScenarioCommand(task, done);
}

HRESULT AdvanceNextFrame(CTaskInfo* const task)
{
    const HRESULT hr = AdvanceScenarioCommand(task, nullptr, 0);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

bool IsEffectGateOpen()
{
    return g_SystemInf.IsScreenEffectEnabled(false) != 0 && !IsSkipping();
}

bool IsLayerInRange(const LONG layer)
{
    // The cast makes a negative layer huge, so one comparison refuses both ends of the range.
    return static_cast<DWORD>(layer) <= AdvObject::OBJECT_TYPE_LAST;
}

bool IsLayerPriorityInRange(const LONG priority)
{
    return static_cast<DWORD>(priority) <= LAYER_PRIORITY_MAX;
}

void ReportLayerAndPriority(const SourceLocation& where, const LONG layer, const LONG priority)
{
    if (!IsLayerInRange(layer))
        ReportError(where);
    if (!IsLayerPriorityInRange(priority))
        ReportError(where);
}

DWORD LayerDrawPriority(const LONG layer, const BYTE defaultLayer, const LONG priority)
{
    // The priority is not masked: up to LAYER_PRIORITY_MAX it fills only the low 24 bits, and a
    // larger one reaches into the top byte.
    return AdvObject::GetObjectTypePriority(static_cast<BYTE>(layer), defaultLayer) | static_cast<DWORD>(priority);
}
