/*
 * The steps shared by commands that play on the strategy map: fetching the map from the adventure,
 * reading arguments by type, and waiting for a display to end. A command starts its display and
 * names a wait and a next stage through UmeSlgWaitThen; the wait polls in WaitThenNext and hands
 * over once the display has ended. Stages fetch the map anew, and one that needs the arguments
 * again first rewinds the reader.
 */
#include "Game/slgpart/slgscripthandlers/SlgMapStages.h"

#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"

namespace {

using DisplayEnded = bool (*)(CTaskInfo* map);

// The query is a template argument, so each wait stays a plain function usable as a
// ScriptCommandHandler and carries no state.
template <DisplayEnded Ended>
HRESULT WaitThenNext(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    SlgMapView map;
    if (const HRESULT hr = UmeSlgMapView(task, &map); FAILED(hr))
        return hr;
    // `done` stays untouched while the display runs, so the same wait is asked again. The task may
    // be null, and the query has to answer for that too.
    if (!Ended(map.task))
        return S_OK;
    if (const HRESULT hr = work->ResumeNextHandler(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *done = true;
    return S_OK;
}

// A failed query answers nonzero: without a map the camera and the unit effects count as ended.
bool CameraEnded(CTaskInfo* const map)
{
    return IsSlgCameraCounterEnd(map) != 0;
}

bool UnitEffectEnded(CTaskInfo* const map)
{
    return TCtrlChild_IsUnitEffectEnd(map) != 0;
}

// This query and the two below ask whether a display is still running, so zero means ended, the
// reverse of the two above.
bool TargetPointEnded(CTaskInfo* const map)
{
    return TCtrlChild_IsTargetPointActive(map) == 0;
}

bool EsoEnded(CTaskInfo* const map)
{
    return TCtrlChild_IsPlayingESO(map) == 0;
}

bool InfoEnded(CTaskInfo* const map)
{
    return TCtrlChild_IsInfoDrawActive(map) == 0;
}

}  // namespace

HRESULT UmeSlgMapView(CTaskInfo* const scenarioTask, SlgMapView* const view)
{
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(scenarioTask, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Written only once the work is found: on failure the caller's view keeps its defaults,
    // inactive and null.
    view->active = set.adventure->IsStrategyActive();
    view->task = set.adventure->StrategyTask();
    return S_OK;
}

HRESULT UmeSlgGetArgument(const CParamCtrl3& arguments, const DWORD index, const char** const text)
{
    return arguments.GetString(index, text);
}

HRESULT UmeSlgGetArgument(const CParamCtrl3& arguments, const DWORD index, LONG* const value)
{
    return arguments.GetInt(index, value);
}

HRESULT UmeSlgGetArgument(const CParamCtrl3& arguments, const DWORD index, LONG** const variable)
{
    *variable = UmeSlgOutputVariable(arguments, index, SRC_LOC);
    return *variable ? S_OK : E_FAIL;
}

HRESULT UmeSlgRewindAndRead(CTaskInfo* const task, CTWork_Scenario* const work, CParamCtrl3* const arguments,
                            DWORD* const flags)
{
    // The seek has to come first, because the flags and the argument count are taken from the
    // command the reader stands on.
    if (const HRESULT hr = ScenarioSeekToRecordedPosition(task); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (flags)
        *flags = UmeSlgCommandFlags(work);
    const DWORD count = work->Reader().Current().ArgumentCount();
    if (count == 0)
        return S_OK;
    // Loads every argument, where UmeSlgReadArguments asks for exactly as many as it has outputs;
    // a stage can therefore take just the first few.
    return SetupCommandArguments(arguments, work, count);
}

HRESULT UmeSlgWaitCamera(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WaitThenNext<CameraEnded>(task, work, done);
}

HRESULT UmeSlgWaitUnitEffect(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WaitThenNext<UnitEffectEnded>(task, work, done);
}

HRESULT UmeSlgWaitTargetPoint(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WaitThenNext<TargetPointEnded>(task, work, done);
}

HRESULT UmeSlgWaitEso(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WaitThenNext<EsoEnded>(task, work, done);
}

HRESULT UmeSlgWaitInfo(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WaitThenNext<InfoEnded>(task, work, done);
}

HRESULT UmeSlgCompleteStage(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgWaitThen(CTWork_Scenario* const work, const ScriptCommandHandler wait, const ScriptCommandHandler next)
{
    // `next` is the handler that ResumeNextHandler in WaitThenNext switches to.
    work->SetHandler(wait, next);
    return S_OK;
}
