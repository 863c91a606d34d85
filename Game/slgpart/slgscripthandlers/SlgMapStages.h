#pragma once
// What the strategy commands that play on the map share: the map as the
// adventure holds it, the stage that reads the command's arguments anew, and
// the waits that poll a display of the map and then run the next stage.

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Lib/app/Report.h"

struct SlgMapView {
    bool active = false;
    // The strategy main task, or null.
    CTaskInfo* task = nullptr;
};

HRESULT UmeSlgMapView(CTaskInfo* scenarioTask, SlgMapView* view);

// Item `index` of the read arguments: a string, an integer, or an output
// variable (null after "error" when it names no defined one).
HRESULT UmeSlgGetArgument(const CParamCtrl3& arguments, DWORD index, const char** text);
HRESULT UmeSlgGetArgument(const CParamCtrl3& arguments, DWORD index, LONG* value);
HRESULT UmeSlgGetArgument(const CParamCtrl3& arguments, DWORD index, LONG** variable);
// Items 0, 1, ... into `out` in order.
template <class... Out>
HRESULT UmeSlgGetArguments(const CParamCtrl3& arguments, Out*... out);
// The command's arguments, exactly as many as `out`, into `out` in order.
template <class... Out>
HRESULT UmeSlgReadArguments(CTWork_Scenario* work, CParamCtrl3* arguments, Out*... out);
// The same, and the map.
template <class... Out>
HRESULT UmeSlgReadWithMap(CTaskInfo* task, CTWork_Scenario* work, CParamCtrl3* arguments, SlgMapView* map,
                          Out*... out);

// The reader back on the command, its flag word when `flags` is given,
// then every argument it has: each stage of a command that spans frames
// reads them anew.
HRESULT UmeSlgRewindAndRead(CTaskInfo* task, CTWork_Scenario* work, CParamCtrl3* arguments, DWORD* flags);
// A stage's reading: the rewound arguments, the first of them into `out`, and the map.
template <class... Out>
HRESULT UmeSlgReadStage(CTaskInfo* task, CTWork_Scenario* work, CParamCtrl3* arguments, SlgMapView* map,
                        DWORD* flags, Out*... out);

// The waits: each frame they ask the map and, once its display has ended,
// run the next handler in the same frame.
HRESULT UmeSlgWaitCamera(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgWaitUnitEffect(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgWaitTargetPoint(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgWaitEso(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgWaitInfo(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// The last stage of a wait: the command completes.
HRESULT UmeSlgCompleteStage(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The wait becomes current with `next` after it; the handler returns this.
HRESULT UmeSlgWaitThen(CTWork_Scenario* work, ScriptCommandHandler wait, ScriptCommandHandler next);

template <class... Out>
HRESULT UmeSlgGetArguments(const CParamCtrl3& arguments, Out*... out)
{
    DWORD index = 0;
    HRESULT hr = S_OK;
    ((hr = SUCCEEDED(hr) ? UmeSlgGetArgument(arguments, index++, out) : hr), ...);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

template <class... Out>
HRESULT UmeSlgReadArguments(CTWork_Scenario* const work, CParamCtrl3* const arguments, Out*... out)
{
    if (const HRESULT hr = SetupCommandArguments(arguments, work, sizeof...(Out)); FAILED(hr))
        return hr;
    return UmeSlgGetArguments(*arguments, out...);
}

template <class... Out>
HRESULT UmeSlgReadWithMap(CTaskInfo* const task, CTWork_Scenario* const work, CParamCtrl3* const arguments,
                          SlgMapView* const map, Out*... out)
{
    if (const HRESULT hr = UmeSlgReadArguments(work, arguments, out...); FAILED(hr))
        return hr;
    return UmeSlgMapView(task, map);
}

template <class... Out>
HRESULT UmeSlgReadStage(CTaskInfo* const task, CTWork_Scenario* const work, CParamCtrl3* const arguments,
                        SlgMapView* const map, DWORD* const flags, Out*... out)
{
    HRESULT hr = UmeSlgRewindAndRead(task, work, arguments, flags);
    if (SUCCEEDED(hr))
        hr = UmeSlgGetArguments(*arguments, out...);
    if (SUCCEEDED(hr))
        hr = UmeSlgMapView(task, map);
    return hr;
}
