/*
 * Opens the status or party edit screen for a script and holds the script until the adventure has
 * no switch pending. Each command places its request and installs WaitWhileAdventureBusy, which
 * looks the adventure up anew on each call and moves on once the switch is done.
 */
#include "Game/GameLevelCommands.h"

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"

namespace {

HRESULT WaitWhileAdventureBusy(CTaskInfo* task, CTWork_Scenario*, bool*)
{
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Returning without advancing keeps this handler installed, so the question is asked again on
    // the next call.
    if (set.adventure->IsSwitchPending())
        return S_OK;
    return AdvanceNextFrame(task);
}

}  // namespace

HRESULT UmeStatusScreen(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    CParamCtrl3 arguments(&work->Params());
    LONG characterId = 0;
    if (SUCCEEDED(hr))
        hr = SetupCommandArguments(&arguments, work, 1);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &characterId);
    if (SUCCEEDED(hr))
        hr = set.adventure->RequestStatusInter(characterId);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Installed last, so a failed lookup, argument or request never starts a wait.
    work->SetHandler(WaitWhileAdventureBusy, nullptr);
    return S_OK;
}

HRESULT UmePartyEditScreen(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (SUCCEEDED(hr))
        hr = set.adventure->RequestPartyStatusInter();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The walk starts at the sideNext of units, so an empty side resets nothing.
    for (CSLGUnit* unit = g_SLGUnitCtrl.Side(false).units.sideNext; unit; unit = unit->sideNext)
        unit->SetIP(0);
    work->SetHandler(WaitWhileAdventureBusy, nullptr);
    return S_OK;
}
