#pragma once
// What every adventure command handler shares: its wait object, found and
// installed on the scenario task, the argument items of its command, and its
// completion.

#include <memory>
#include <new>
#include <typeinfo>
#include <utility>

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// The current command's wait object as T: E_POINTER ("error") without one,
// 0x80040204 ("bad cast") for one of another class.
template <class T>
HRESULT GetCommandWork(CTWork_Scenario* scenario, T** work)
{
    if (!scenario || !work)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *work = nullptr;
    IScriptCommandWork* const base = scenario->CommandWork();
    if (!base)
        return ReportError(SRC_LOC, E_POINTER);
    *work = dynamic_cast<T*>(base);
    if (!*work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "bad cast : from \"%s\"", typeid(*base).name());
        return E_BAD_CAST;
    }
    return S_OK;
}

// A new wait object for the current command, owned by the scenario task; the
// one installed before is deleted. E_OUTOFMEMORY ("error") when none can be made.
template <class T, class... Args>
HRESULT InstallCommandWork(CTWork_Scenario* scenario, T** work, Args&&... args)
{
    if (!scenario)
        return ReportError(SRC_LOC, E_INVALIDARG);
    std::unique_ptr<T> made(new (std::nothrow) T(std::forward<Args>(args)...));
    if (!made)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    if (work)
        *work = made.get();
    scenario->SetCommandWork(std::move(made));
    return S_OK;
}

// A script error in the command's arguments, through the message box under the
// command's caption. Passed, the command does nothing else and completes, so
// the script goes on; failed, the handler returns `failure`, which ends the game.
HRESULT PassScriptError(const SourceLocation& where, CTaskInfo* task, bool* done, UINT style, LPCSTR caption,
                        LPCSTR format, ...) __attribute__((format(printf, 6, 7)));
HRESULT FailScriptError(const SourceLocation& where, HRESULT failure, UINT style, LPCSTR caption, LPCSTR format,
                        ...) __attribute__((format(printf, 5, 6)));

// The step's result: a failure, reported at `where`, ends the game; a success completes the command.
HRESULT CompleteOrFail(const SourceLocation& where, HRESULT hr, CTaskInfo* task, bool* done);
// The command completes and the next one runs in the next frame.
HRESULT AdvanceNextFrame(CTaskInfo* task);
// A screen effect or a fade starts only with the screen effects on and the reader not skipping.
bool IsEffectGateOpen();

// The priority argument of a layered command: 24 bits below the layer's base.
constexpr DWORD LAYER_PRIORITY_MAX = 0xFFFFFF;

bool IsLayerInRange(LONG layer);
bool IsLayerPriorityInRange(LONG priority);
// Reports "error" at `where` for a layer above 4 and for a priority above 24
// bits; the command goes on with the values as they are.
void ReportLayerAndPriority(const SourceLocation& where, LONG layer, LONG priority);
// The base priority of the layer's low byte (0: `defaultLayer`) OR the
// priority; a low byte above 4 has base 0 (258 counts as layer 2).
DWORD LayerDrawPriority(LONG layer, BYTE defaultLayer, LONG priority);
