/*
 * These handlers turn script arguments into calls on the adventure and on its 3D object task. Each
 * first fetches the adventure, then reads its arguments if it has any, and acts only once both
 * have succeeded. Object3DWaitLoad and Object3DSubAnimWaitStep hold the script by returning S_OK
 * without completing the command; the others complete or advance it in the same call, except that
 * a wait for a motion that does not loop first hands over to its step. Loading and clearing a
 * motion go through the adventure, while playing, stopping and querying it go to
 * Effects().object3D.
 */
#include "Game/AdvPart/ScriptHandlers/Adv3DObjectCommands.h"

#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/AdvPart/AdvWedObject.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"

namespace AdvPart {

namespace {

// The default layer of these commands.
constexpr BYTE kDefaultLayer = 1;

// The adventure and the command's `count` integer arguments.
HRESULT ReadInts(CTaskInfo* task, CTWork_Scenario* work, AdventureWorkSet* set, DWORD count, LONG* values)
{
    // The adventure is looked up first; when that fails the arguments are not read and `values`
    // keeps what the caller put there.
    HRESULT hr = GetAdventureWork(task, set);
    if (SUCCEEDED(hr))
        hr = ReadIntCommandArguments(work, count, values);
    return hr;
}

// Position and look-at point differ only in the control call, so it comes in as `set`. The script
// gives whole numbers: arguments 10, -5, 0 reach the call as 10.0f, -5.0f, 0.0f.
HRESULT SetCameraPoint(CTaskInfo* task, CTWork_Scenario* work, bool* done,
                       HRESULT (*set)(CTaskInfo*, float, float, float))
{
    AdventureWorkSet adventure{};
    LONG point[3] = {};
    HRESULT hr = ReadInts(task, work, &adventure, 3, point);
    if (SUCCEEDED(hr))
        hr = set(adventure.adventure->Effects().object3D, static_cast<float>(point[0]),
                 static_cast<float>(point[1]), static_cast<float>(point[2]));
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

}  // namespace

HRESULT Object3DCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    // The scene name is a string, so the four items are set up and fetched one by one instead of
    // through ReadInts, which takes integers only.
    CParamCtrl3 arguments(&work->Params());
    if (SUCCEEDED(hr))
        hr = SetupCommandArguments(&arguments, work, 4);
    LONG layer = 0;
    LONG priority = 0;
    const char* scene = nullptr;
    LONG yield = 0;
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &layer);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &priority);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(2, &scene);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(3, &yield);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    // Only a report: a value out of range still goes on into LayerDrawPriority below.
    ReportLayerAndPriority(SRC_LOC, layer, priority);
    if (hr = set.adventure->Start3DObject(LayerDrawPriority(layer, kDefaultLayer, priority), scene); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Comes after Start3DObject, because it acts on the object the adventure holds from then on.
    if (yield != 0)
        TCtrlWedObject_YieldLoad(set.adventure->Effects().object3D);
    return CompleteScenarioCommand(task, done);
}

HRESULT Object3DWaitLoad(CTaskInfo* task, CTWork_Scenario*, bool* done)
{
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    // The answer has three cases: a failure ends the command with a report, 1 means still loading,
    // and another success lets the script go on.
    if (SUCCEEDED(hr))
        hr = TCtrlWedObject_IsLoading(set.adventure->Effects().object3D);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // S_OK without completing leaves this command current, so the same question is asked again on
    // the next run.
    if (hr == 1)
        return S_OK;
    return CompleteScenarioCommand(task, done);
}

HRESULT Object3DShow(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    AdventureWorkSet set{};
    LONG flag = 0;
    if (const HRESULT hr = ReadInts(task, work, &set, 1, &flag); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const bool visible = flag != 0;
    // The adventure gets the flag before the object is touched, so it has the new state even when
    // there is no object to show.
    set.adventure->Set3DObjectVisible(visible);
    // A load still running is yielded for hiding as well as for showing; `visible` plays no part
    // in that test.
    CTaskInfo* const object = set.adventure->Effects().object3D;
    // Without an object the control calls report it and the command still completes.
    if (TCtrlWedObject_IsLoading(object) == 1)
        TCtrlWedObject_YieldLoad(object);
    TCtrlWedObject_SetVisible(object, visible);
    return CompleteScenarioCommand(task, done);
}

HRESULT Object3DDelete(CTaskInfo* task, CTWork_Scenario*, bool*)
{
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (SUCCEEDED(hr)) {
        // Unlike the other commands here, this one moves on through AdvanceScenarioCommand and
        // leaves `done` untouched.
        set.adventure->Delete3DObject();
        hr = AdvanceScenarioCommand(task, nullptr, 0);
    }
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT Object3DCamPosition(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return SetCameraPoint(task, work, done, TCtrlWedObject_SetCamPosition);
}

HRESULT Object3DCamLookAt(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return SetCameraPoint(task, work, done, TCtrlWedObject_SetCamLookAt);
}

HRESULT Object3DCamFov(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    AdventureWorkSet set{};
    LONG degrees = 0;
    HRESULT hr = ReadInts(task, work, &set, 1, &degrees);
    // The angle stays in degrees: 60 is passed as 60.0f, with no change to radians.
    if (SUCCEEDED(hr))
        hr = TCtrlWedObject_SetCamFov(set.adventure->Effects().object3D, static_cast<float>(degrees));
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

HRESULT Object3DSubAnimPlay(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    CParamCtrl3 arguments(&work->Params());
    if (SUCCEEDED(hr))
        hr = SetupCommandArguments(&arguments, work, 2);
    const char* name = nullptr;
    LONG loop = 0;
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &name);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &loop);
    // The motion has to be loaded before the play call below. A failed load ends the command with
    // a failure, whereas the result of the play call is not looked at.
    if (SUCCEEDED(hr))
        hr = set.adventure->Load3DMotion(name, loop != 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // A motion with nothing in it simply does not play.
    TCtrlWedObject_PlaySubAnimation(set.adventure->Effects().object3D);
    return CompleteScenarioCommand(task, done);
}

HRESULT Object3DSubAnimWait(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    AdventureWorkSet set{};
    LONG skippable = 0;
    HRESULT hr = ReadInts(task, work, &set, 1, &skippable);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Tested before the wait object is installed, so a looping motion leaves the scenario's wait
    // object as it was.
    if (TCtrlWedObject_IsSubAnimationLooping(set.adventure->Effects().object3D))
        return CompleteScenarioCommand(task, done);
    // InstallCommandWork has already reported its own failure, so the code is returned without a
    // second report. The skippable flag goes into the wait object because the step does not read
    // the arguments again.
    if (hr = InstallCommandWork<CUmeWork_Object3DSubAnimWait>(work, nullptr, skippable != 0); FAILED(hr))
        return hr;
    work->SetHandler(Object3DSubAnimWaitStep, nullptr);
    *done = true;
    return S_OK;
}

HRESULT Object3DSubAnimWaitStep(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    CUmeWork_Object3DSubAnimWait* wait = nullptr;
    if (SUCCEEDED(hr))
        hr = GetCommandWork(work, &wait);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CTaskInfo* const object = set.adventure->Effects().object3D;
    // Both the script and the reader must agree: a wait that is not skippable runs to its end even
    // while the reader is skipping. Stopping comes before the playing test below, so a skipped
    // motion can let the command complete in this same run.
    if (wait->IsSkippable() && IsSkipping()) {
        TCtrlWedObject_StopSubAnimation(object);
        set.adventure->Clear3DMotion();
    }
    if (TCtrlWedObject_IsSubAnimationPlaying(object))
        return S_OK;
    return CompleteScenarioCommand(task, done);
}

HRESULT Object3DSubAnimStop(CTaskInfo* task, CTWork_Scenario*, bool* done)
{
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The object stops first and the adventure drops the motion after that. Neither result is
    // checked, so only a missing adventure makes this command fail.
    TCtrlWedObject_StopSubAnimation(set.adventure->Effects().object3D);
    set.adventure->Clear3DMotion();
    return CompleteScenarioCommand(task, done);
}

}  // namespace AdvPart
