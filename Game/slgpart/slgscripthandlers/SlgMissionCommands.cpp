/*
 * Carries out numbered script commands that open a mission map, steer its music, switch between
 * the adventure and the strategy part, and read or set mission values. Simple commands do their
 * work in one call and complete. A switch is spread over several calls: the command hides the wait
 * icon, may start a fade, and then hands over to a wait handler through SetHandler, which returns
 * S_OK without completing until the adventure has carried out the request. The adventure work is
 * fetched afresh from the task on each call, and mission state is shared through g_SLGCtrl.
 */
#include "Game/slgpart/slgscripthandlers/SlgMissionCommands.h"

#include "Common/EffectControl/Transition/Fade.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/missionresult/MissionResult.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"

namespace {

using AdvPart::CTWork_Adventure;

constexpr DWORD kSwitchFadeMs = 1000;
constexpr DWORD kBgmFadeMs = 500;
constexpr LONG kFullVolume = 256;
// Inclusive end of the sweep in PlayStrategyBgm; a track numbered above it is not reached when the
// other music is faded out.
constexpr int kLastBgm = 39;
constexpr int kMissionResultMode = 1;

// Reports its own failure, so callers may pass the result on as it is. The output pointer is
// written only on success.
HRESULT Adventure(CTaskInfo* const task, CTWork_Adventure** const adventure)
{
    AdventureWorkSet set{};
    const HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *adventure = set.adventure;
    return S_OK;
}

// The command's one integer, after the skip poll, to the action; then it completes.
template <class Action>
HRESULT WithValue(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, Action action)
{
    // The action runs only after a successful read, so a bad argument leaves the game state as it
    // was and the failure goes to UmeSlgCompleteOrFail.
    LONG value = 0;
    const HRESULT hr = UmeSlgReadInts(work, 1, &value);
    if (SUCCEEDED(hr))
        action(value);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// Shows a box and returns nothing: a track that cannot be started or stopped does not fail the
// script command. The format must take exactly one integer, the track number.
void ReportBgmError(const SourceLocation& where, const char* format, const int number)
{
    DebugMessageBox(where, nullptr, MB_ICONERROR, "", format, number);
}

// Station the unit nowhere and forget every place it knew.
HRESULT ClearUnitPlaces(CSLGUnit& unit)
{
    HRESULT hr = mcrSLGLeaveUnit(&unit);
    if (SUCCEEDED(hr))
        hr = SetUnitPlace(&unit, nullptr, 1);
    // Whichever of the two steps failed, the caller sees E_FAIL; UmeSlgForEachPlayerSlot gets no
    // finer reason.
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, E_FAIL);
    unit.SetIP(0);
    // OpenMission opens another scene right after this, so a pointer kept here would still refer
    // to a place of the map being left.
    unit.place = unit.previousPlace = unit.targetPlace = unit.reservedPlace = unit.aiTargetPlace = nullptr;
    return S_OK;
}

// The order matters: the player's units are taken off the old map and the enemy units released
// before the new scene is opened, and the default place is looked up last because its name belongs
// to the new map.
HRESULT OpenMission(const char* const scene, const char* const defaultPlace)
{
    if (const HRESULT hr = UmeSlgForEachPlayerSlot(ClearUnitPlaces); FAILED(hr))
        return hr;
    mcrSLGReleaseEnemyUnitList();
    if (const HRESULT hr = mcrSLGOpenActiveScene(scene); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The selection may still refer to the previous map, so it is dropped once the new scene is
    // open.
    g_SLGCtrl.SetActiveUnit(nullptr);
    g_SLGCtrl.activePlace = nullptr;
    // An empty name skips the lookup and leaves defaultPlace as it stands after the opening. An
    // unknown name stores null and is reported, but the mission still opens.
    if (*defaultPlace) {
        g_SLGCtrl.defaultPlace = UmeSlgFindPlace(defaultPlace);
        if (!g_SLGCtrl.defaultPlace)
            UmeSlgReportFormat(SRC_LOC, "指定されたデフォルト拠点 \"%s\" が見つかりませんでした。", defaultPlace);
    }
    return S_OK;
}

// Music n alone: n looping at full volume, every other number faded out.
void PlayStrategyBgm(const int n)
{
    // Zero or a negative number means silence: a single stop command for track 0 covers all the
    // music, so the sweep below is not needed.
    if (n <= 0) {
        if (FAILED(BgmCommand(0, 0, false, kBgmFadeMs, kFullVolume)))
            DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "ＢＧＭの全停止することが出来ませんでした。");
        return;
    }
    // The new track starts without a fade before the others are faded over 500 ms, so the two
    // overlap for a moment. For n = 5 the loop then stops 1 to 4 and 6 to 39, which is 38
    // commands; a failure in one is shown and the rest still run.
    if (FAILED(BgmCommand(1, n, true, 0, kFullVolume)))
        ReportBgmError(SRC_LOC, "ＢＧＭの変更が出来ませんでした。 BGM = %d", n);
    for (int m = 1; m <= kLastBgm; ++m)
        if (m != n && FAILED(BgmCommand(0, m, false, kBgmFadeMs, kFullVolume)))
            ReportBgmError(SRC_LOC, "ＢＧＭを停止することが出来ませんでした。 BGM = %d", m);
}

// The forced wait icon off and, with `tray`, the tray's buttons off.
HRESULT HideWaitIcon(CTWork_Adventure& adventure, const bool tray)
{
    // The tray is touched only when the icon could be switched off. Callers pass `tray` as false
    // when the buttons should stay as they are or there may be no tray task.
    HRESULT hr = adventure.SetWaitIconForced(false);
    if (SUCCEEDED(hr) && tray)
        hr = SystemTraySetEnabled(adventure.TrayTask(), false);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The fade to black ahead of a part switch, in the adventure's fade slot under the scenario task.
HRESULT FadeForSwitch(CTaskInfo* const task, CTWork_Adventure& adventure)
{
    // This only starts the fade and does not wait for it. RequestAfterFade polls the same slot,
    // and WaitSwitch ends the fade after the switch.
    const HRESULT hr =
        TMakeFade(&adventure.Effects().fade, task, kSwitchFadeMs, 0, false, 0, 0, AdvPart::ADV_FADE_DR_PRIO);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

using AdventureRequest = HRESULT (CTWork_Adventure::*)();

// The request at once, the icon (and the tray) hidden first when asked; then the wait.
HRESULT RequestAndWait(CTaskInfo* const task, CTWork_Scenario* const work, const AdventureRequest request,
                       const bool hideIcon, const bool tray, const ScriptCommandHandler wait)
{
    // No fade is made on this path, so the request goes out in the same call. On failure the
    // handler is not replaced.
    CTWork_Adventure* adventure = nullptr;
    HRESULT hr = Adventure(task, &adventure);
    if (SUCCEEDED(hr) && hideIcon)
        hr = HideWaitIcon(*adventure, tray);
    if (SUCCEEDED(hr))
        hr = (adventure->*request)();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // From here on the script is driven by `wait`; this command must not run again, or the request
    // would be made twice.
    work->SetHandler(wait, nullptr);
    return S_OK;
}

// The last step of every switch: once the request is carried out the fade
// ends, and the command completes or, for the start, idles for good.
template <bool ThenIdle>
HRESULT WaitSwitch(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CTWork_Adventure* adventure = nullptr;
    if (const HRESULT hr = Adventure(task, &adventure); FAILED(hr))
        return hr;
    // Returning without completing or changing the handler means the same question is asked on the
    // next call.
    if (adventure->IsSwitchPending())
        return S_OK;
    // The fade is kept until the switch is finished, so the change of parts takes place behind it.
    EndTaskDetach(adventure->Effects().fade);
    if (!ThenIdle)
        return UmeSlgComplete(task, done, SRC_LOC);
    work->SetHandler(UmeSlgIdle, nullptr);
    return S_OK;
}
// Both are constexpr so that they can serve as template arguments of RequestAfterFade.
constexpr ScriptCommandHandler WaitSwitchDone = WaitSwitch<false>;
constexpr ScriptCommandHandler WaitStartDone = WaitSwitch<true>;

// After the fade: the request, then its wait.
template <HRESULT (CTWork_Adventure::*Request)(), ScriptCommandHandler Wait>
HRESULT RequestAfterFade(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    // The request and its wait are template parameters because a handler is a plain function
    // pointer and has no room for state of its own.
    CTWork_Adventure* adventure = nullptr;
    if (const HRESULT hr = Adventure(task, &adventure); FAILED(hr))
        return hr;
    if (TCtrlFade_IsRunning(adventure->Effects().fade))
        return S_OK;
    // Reached once per switch: SetHandler below replaces this handler as soon as the request has
    // been accepted.
    if (const HRESULT hr = (adventure->*Request)(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetHandler(Wait, nullptr);
    return S_OK;
}

// Polls the result screen's slot and, once that task has ended, gives back the wait icon and the
// tray buttons that UmeSlgMissionResult took away.
HRESULT WaitMissionResult(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    CTWork_Adventure* adventure = nullptr;
    if (const HRESULT hr = Adventure(task, &adventure); FAILED(hr))
        return hr;
    if (IsTaskActive(adventure->Effects().missionResult))
        return S_OK;
    // The same test guards the hiding, so without an active tray task neither side touches the
    // icon or the tray.
    if (IsTaskActive(adventure->TrayTask())) {
        HRESULT hr = adventure->SetWaitIconForced(true);
        if (SUCCEEDED(hr))
            hr = SystemTraySetEnabled(adventure->TrayTask(), true);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}

// The first unit of the player's list with no living character that holds one of the cast.
DWORD FindDefeatedParty()
{
    // A wiped-out unit without a cast character is passed over and the search goes on. Slots can
    // be null, so each is tested before use. The answer is the unit's number, with 0 for no such
    // unit.
    for (const CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(false).units)) {
        if (unit.GetAliveCharaCount() > 0)
            continue;
        for (const CSLGCharacter* const chara : unit.slots)
            if (chara && chara->IsCastCharacter())
                return unit.number;
    }
    return 0;
}

// Changes only the bits of `flag`. With stateFlags at 5 and a flag of 2, on gives 7 and off gives
// 5 again.
void SetStateFlag(const DWORD flag, const bool on)
{
    g_SLGCtrl.stateFlags = on ? g_SLGCtrl.stateFlags | flag : g_SLGCtrl.stateFlags & ~flag;
}

}  // namespace

HRESULT UmeSlgSetMap(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CTWork_Adventure* adventure = nullptr;
    CParamCtrl3 arguments(&work->Params());
    const char* scene = nullptr;
    const char* defaultPlace = nullptr;
    HRESULT hr = Adventure(task, &adventure);
    if (SUCCEEDED(hr))
        hr = SetupCommandArguments(&arguments, work, 2);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &scene);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(1, &defaultPlace);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // A running strategy part keeps its map: the user sees a box, nothing is opened, and the
    // command still completes so that the script goes on.
    if (adventure->IsStrategyActive())
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "SLG 実行中はマップを切り換えることができません。");
    else if (const HRESULT opened = OpenMission(scene, defaultPlace); FAILED(opened))
        return opened;
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgPlayBgm(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG n = 0;
    CTWork_Adventure* adventure = nullptr;
    HRESULT hr = UmeSlgReadInts(work, 1, &n);
    if (SUCCEEDED(hr))
        hr = Adventure(task, &adventure);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Asking for the track already recorded does nothing, so the music is not started over.
    // Outside the strategy part the number is only recorded and no sound command is sent.
    if (n != g_SLGCtrl.bgm) {
        g_SLGCtrl.bgm = n;
        if (adventure->IsStrategyActive())
            PlayStrategyBgm(n);
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgStopBgm(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    CTWork_Adventure* adventure = nullptr;
    if (const HRESULT hr = Adventure(task, &adventure); FAILED(hr))
        return hr;
    // The record is cleared even when nothing is playing; otherwise a later UmeSlgPlayBgm with the
    // same number would be taken for no change and stay silent.
    g_SLGCtrl.bgm = 0;
    if (adventure->IsStrategyActive() && FAILED(BgmCommand(0, 0, false, kBgmFadeMs, kFullVolume)))
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "ＢＧＭを停止することが出来ませんでした。");
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgStart(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CTWork_Adventure* adventure = nullptr;
    HRESULT hr = Adventure(task, &adventure);
    if (SUCCEEDED(hr))
        hr = HideWaitIcon(*adventure, true);
    if (SUCCEEDED(hr))
        hr = FadeForSwitch(task, *adventure);
    if (FAILED(hr))
        return hr;
    // The rest happens in later calls: RequestSlgStart once the fade has run out, then
    // WaitStartDone until the switch is through. `done` is not touched on this path.
    work->SetHandler(RequestAfterFade<&CTWork_Adventure::RequestSlgStart, WaitStartDone>, nullptr);
    return S_OK;
}

HRESULT UmeSlgEnd(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CTWork_Adventure* adventure = nullptr;
    HRESULT hr = Adventure(task, &adventure);
    if (FAILED(hr))
        return hr;
    // The tray is included only when there is a tray task to act on.
    if (FAILED(hr = HideWaitIcon(*adventure, adventure->TrayTask() != nullptr)))
        return hr;
    // The music is cut without a fade, and unlike in UmeSlgStopBgm a failure here ends the command
    // before the strategy part is stopped.
    if (FAILED(hr = BgmCommand(0, 0, true, 0, kFullVolume))) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "ＢＧＭを停止することが出来ませんでした。");
        return hr;
    }
    // The strategy main task is stopped before the fade begins; RequestSlgEnd follows only after
    // the fade.
    if (FAILED(hr = TCtrlChild_StopSlgMain(adventure->StrategyTask())))
        return ReportErrorHResult(SRC_LOC, hr);
    if (FAILED(hr = FadeForSwitch(task, *adventure)))
        return hr;
    work->SetHandler(RequestAfterFade<&CTWork_Adventure::RequestSlgEnd, WaitSwitchDone>, nullptr);
    return S_OK;
}

HRESULT UmeSlgSceneReset(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    // Hides the wait icon but leaves the tray buttons alone, whereas UmeSlgAdvResume disables
    // both.
    return RequestAndWait(task, work, &CTWork_Adventure::RequestSceneReset, true, false, WaitSwitchDone);
}

HRESULT UmeSlgAdvResume(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    return RequestAndWait(task, work, &CTWork_Adventure::RequestAdvResume, true, true, WaitSwitchDone);
}

HRESULT UmeSlgMissionResult(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CTWork_Adventure* adventure = nullptr;
    if (const HRESULT hr = Adventure(task, &adventure); FAILED(hr))
        return hr;
    CTaskInfo** const slot = &adventure->Effects().missionResult;
    // A result screen that is already up is not started a second time; the command simply
    // completes.
    if (IsTaskActive(*slot))
        return UmeSlgComplete(task, done, SRC_LOC);
    // Looked up before anything is hidden or started, so a missing result variable leaves the
    // screen unchanged.
    LONG* const rv = UmeSlgResultVariable(SRC_LOC);
    if (!rv)
        return E_FAIL;
    HRESULT hr = IsTaskActive(adventure->TrayTask()) ? HideWaitIcon(*adventure, true) : S_OK;
    // Copied into the script's result variable as soon as the task has been made, not when the
    // screen closes.
    int value = 0;
    if (SUCCEEDED(hr))
        hr = TMakeMissionResult(task, slot, kMissionResultMode, &value);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *rv = value;
    work->SetHandler(WaitMissionResult, nullptr);
    return S_OK;
}

HRESULT UmeSlgReleaseMessageWait(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    // Leaves icon and tray untouched and then idles, so this command does not complete by itself.
    return RequestAndWait(task, work, &CTWork_Adventure::ReleaseSlgMessageWait, false, false, UmeSlgIdle);
}

HRESULT UmeSlgResetMission(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    g_SLGEventStack.FreeAllButRunning();
    g_SLGCtrl.ResetMissionStats();
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgSetMissionID(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG id = 0;
    HRESULT hr = ReadIntCommandArguments(work, 1, &id);
    // A failed read and an id that SetMissionID turns down share one result and end the command
    // the same way.
    if (SUCCEEDED(hr))
        hr = g_SLGCtrl.SetMissionID(id);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

HRESULT UmeSlgRetrySave(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    // A retry save that cannot be written only costs the retry.
    if (const HRESULT hr = SaveLocalSaveBlank(LOCAL_SAVE_WORKING_SLOT); FAILED(hr))
        UmeSlgReportFormat(SRC_LOC, "%s - リトライ用のセーブデータを保存することが出来ませんでした。 hr=0x%08x",
                           "UmeSlgRetrySave", static_cast<unsigned>(hr));
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgRetrySaveDelete(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    DeleteWorkingSave();
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgSetNoOccupyMana(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WithValue(task, work, done, [](const LONG on) { SetStateFlag(SLG_STATE_NO_OCCUPY_MANA, on != 0); });
}

HRESULT UmeSlgSetPlayerOwner(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // Only the new owner's type is changed; the owner that was the player's before keeps its type
    // until a script sets another.
    return WithValue(task, work, done, [](const LONG owner) {
        g_SLGCtrl.playerOwner = owner;
        g_SLGCtrl.SetOwnerType(owner, EALLIENCETYPE_Player);
    });
}

HRESULT UmeSlgSetBaseManaRate(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WithValue(task, work, done, [](const LONG rate) { g_SLGCtrl.baseManaRate = rate; });
}

HRESULT UmeSlgGetBaseManaRate(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    if (const HRESULT hr = SetupCommandArguments(&arguments, work, 1); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    LONG* const out = UmeSlgOutputVariable(arguments, 0, SRC_LOC);
    if (!out)
        return E_FAIL;
    *out = g_SLGCtrl.baseManaRate;
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgFindDefeatedParty(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    LONG* const rv = UmeSlgResultVariable(SRC_LOC);
    if (!rv)
        return E_FAIL;
    *rv = static_cast<LONG>(FindDefeatedParty());
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgSetCtrlFlag24(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // The argument works the other way round from UmeSlgSetNoOccupyMana: 0 sets the flag and any
    // other value clears it.
    return WithValue(task, work, done, [](const LONG on) { SetStateFlag(SLG_STATE_SCRIPT_MARK, on == 0); });
}

HRESULT UmeSlgRechargeSkills(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    UmeSlgForEachPlayerChara([](CSLGCharacter& chara) { chara.RechargeAllSkills(); });
    return UmeSlgComplete(task, done, SRC_LOC);
}
