#pragma once
// What the strategy commands that play on the map share: the map as the
// adventure holds it, the stage that reads the command's arguments anew, and
// the waits that poll a display of the map and then run the next stage.

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioTask.h"

struct SlgMapView {
    bool active = false;
    // The strategy main task, or null.
    CTaskInfo* task = nullptr;
};

HRESULT UmeSlgMapView(CTaskInfo* scenarioTask, SlgMapView* view);

// The reader back on the command, then every argument it has read: each
// stage of a command that spans frames reads them anew. Returns the
// command's flag word through `flags` when given.
HRESULT UmeSlgReadStage(CTaskInfo* task, CTWork_Scenario* work, CParamCtrl3* arguments, DWORD* flags = nullptr);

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
