/*
 * Runs three script commands that hand control to the adventure: the status screen, the party edit
 * screen and a battle. Each finds the adventure work, reads its arguments if it has any, places a
 * request and, only when all that succeeded, switches the handler to UmeSlgWaitAdventure. A
 * failure is reported once at the end and leaves the handler alone.
 */
#include "Game/GameCommands.h"

#include <algorithm>
#include <iterator>

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kBattleArguments = 15;

// Argument 2 says whether the player's unit (argument 0) is the first unit, the attacker.
void FillBattle(BattleParam& battle, const LONG (&values)[kBattleArguments])
{
    battle.virtualBattle = nullptr;
    // Units 3 and 7 with argument 2 set give first unit 3 and second unit 7; with argument 2 at 0
    // they are swapped and firstIsParty is 0.
    const bool playerFirst = values[2] != 0;
    battle.firstIsParty = playerFirst ? 1 : 0;
    battle.firstUnit = static_cast<BYTE>(playerFirst ? values[0] : values[1]);
    battle.secondUnit = static_cast<BYTE>(playerFirst ? values[1] : values[0]);
    battle.turnLimit = static_cast<BYTE>(values[3]);
    battle.background = static_cast<BYTE>(values[4]);
    battle.music = static_cast<BYTE>(values[5]);
    // The array sizes decide the split, so 6 plus both sizes must not exceed the 15 values; with
    // five colours the deltas begin at value 11.
    std::copy_n(values + 6, std::size(battle.colours), battle.colours);
    std::copy_n(values + 6 + std::size(battle.colours), std::size(battle.combatDeltas), battle.combatDeltas);
}

}  // namespace

HRESULT UmeStatusScreen(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    CParamCtrl3 arguments(&work->Params());
    LONG characterId = 0;
    // Each step is skipped once hr has failed, so set.adventure is touched only after a successful
    // lookup.
    if (SUCCEEDED(hr))
        hr = SetupCommandArguments(&arguments, work, 1);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &characterId);
    if (SUCCEEDED(hr))
        hr = set.adventure->RequestStatusInter(characterId);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetHandler(UmeSlgWaitAdventure, nullptr);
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
    // Reached only after the request succeeded, so a failed command resets no unit's IP.
    for (CSLGUnit* unit = g_SLGUnitCtrl.Side(false).units.sideNext; unit; unit = unit->sideNext)
        unit->SetIP(0);
    work->SetHandler(UmeSlgWaitAdventure, nullptr);
    return S_OK;
}

HRESULT UmeAdvBattle(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    // The count is checked before the battle is asked for, so a damaged command schedules none.
    LONG values[kBattleArguments] = {};
    if (SUCCEEDED(hr))
        hr = ReadIntCommandArguments(work, kBattleArguments, values);
    BattleParam* battle = nullptr;
    if (SUCCEEDED(hr))
        hr = set.adventure->RequestBattle(&battle);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The request supplies the battle record, so it can be filled only now, before the wait
    // handler takes over.
    FillBattle(*battle, values);
    work->SetHandler(UmeSlgWaitAdventure, nullptr);
    return S_OK;
}
