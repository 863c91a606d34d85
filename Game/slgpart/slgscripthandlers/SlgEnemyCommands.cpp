/*
 * Carries out the script commands that create, delete and change enemy units or test for one.
 * While the map is active, creation and deletion are split into stages: a handler starts a camera
 * move or an effect, and UmeSlgWaitThen sets the wait and the stage that follows. Nothing parsed
 * is carried across a wait, so a later stage reads the arguments it needs again and looks its unit
 * up by name. Creation runs from UmeEnemyCreate through CreateStage, and deletion through
 * DisappearStage to DeleteStage. Without an active map the units are changed at once and the
 * command completes in the same call.
 */
#include "Game/slgpart/slgscripthandlers/SlgEnemyCommands.h"

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Game/slgpart/slgscripthandlers/SlgMapStages.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr DWORD kCameraMs = 500;
constexpr DWORD kEscapeStyle = 0x20000;
constexpr char kMissingPlace[] = "拠点 \"%s\" は存在していません。";

// The arguments of 190 in their order, and the map.
struct CreateArguments {
    // Must not be empty or already belong to an enemy unit; CreateStage halts the script on
    // either.
    const char* name = nullptr;
    // Empty means no place. That is accepted only without an active map, because the camera needs
    // a target.
    const char* place = nullptr;
    LONG moveRoutine = 0;
    // May be empty in both cases, and then reaches MakeEnemyUnit as null.
    const char* secondPlace = nullptr;
    LONG owner = 0;
    LONG party = 0;
    LONG infoValue = 0;
    LONG roleRoutine = 0;
    LONG ip = 0;
    SlgMapView map;
};

// The null stands where DisappearStage passes its flag word, which creation does not read. The
// pointers after it follow the script's argument order, so a change to that order has to be made
// here too.
HRESULT ReadCreate(CTaskInfo* const task, CTWork_Scenario* const work, CParamCtrl3* const reader,
                   CreateArguments* const out)
{
    return UmeSlgReadStage(task, work, reader, &out->map, nullptr, &out->name, &out->place, &out->moveRoutine,
                           &out->secondPlace, &out->owner, &out->party, &out->infoValue, &out->roleRoutine,
                           &out->ip);
}

// "error", the box, and the script stays on the command.
HRESULT HaltWithBox(CTWork_Scenario* const work, const UINT style, const char* const text)
{
    ReportError(SRC_LOC);
    DebugMessageBox(SRC_LOC, nullptr, style, "", "%s", text);
    return UmeSlgHalt(work);
}

// The caller gets the S_FALSE of UmeSlgHalt, so a wrong place name stops the script without being
// passed up as a failure.
HRESULT HaltOnMissingPlace(CTWork_Scenario* const work, const char* const name)
{
    ReportError(SRC_LOC);
    DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", kMissingPlace, name);
    return UmeSlgHalt(work);
}

// A named place, or null for an empty name; false when the name names none.
bool OptionalPlace(const char* const name, CSLGPlace** const place)
{
    *place = *name ? UmeSlgFindPlace(name) : nullptr;
    // The result tells two kinds of null apart: an empty name gives null and true, an unknown name
    // gives null and false.
    return !*name || *place;
}

HRESULT CreateStage(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // This stage runs either straight from UmeEnemyCreate or after the camera wait, so it reads
    // the arguments itself instead of relying on its caller.
    CParamCtrl3 reader(&work->Params());
    CreateArguments arguments;
    HRESULT hr = ReadCreate(task, work, &reader, &arguments);
    if (FAILED(hr))
        return hr;
    if (!*arguments.name)
        return HaltWithBox(work, MB_ICONWARNING, "敵部隊名を指定していません。");
    // The other commands find enemy units by name alone, so a second unit with the same name could
    // not be addressed separately.
    if (g_SLGUnitCtrl.FindEnemyUnit(arguments.name)) {
        ReportError(SRC_LOC);
        UmeSlgReportFormat(SRC_LOC, "指定された敵部隊名 \"%s\" はすでに存在しています。", arguments.name);
        return UmeSlgHalt(work);
    }
    CSLGPlace* place = nullptr;
    CSLGPlace* second = nullptr;
    // Both places are resolved before MakeEnemyUnit, so a wrong name halts the command with no
    // unit created.
    if (!OptionalPlace(arguments.place, &place))
        return HaltOnMissingPlace(work, arguments.place);
    if (!OptionalPlace(arguments.secondPlace, &second))
        return HaltOnMissingPlace(work, arguments.secondPlace);
    if (FAILED(hr = g_SLGUnitCtrl.MakeEnemyUnit(arguments.name, place, second,
                                                static_cast<DWORD>(arguments.moveRoutine), arguments.owner,
                                                arguments.ip, arguments.party, nullptr))) {
        ReportErrorHResult(SRC_LOC, hr);
        return UmeSlgHalt(work);
    }
    // The call above hands back only a result code, so the new unit is fetched by its name to fill
    // in the two values that were not passed to it.
    CSLGUnit* const unit = g_SLGUnitCtrl.FindEnemyUnit(arguments.name);
    if (!unit) {
        ReportError(SRC_LOC);
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "作成された敵ユニット \"%s\" を取得することが出来ませんでした。",
                        arguments.name);
        // The halt's own result is dropped. Unlike the bad arguments above, this ends in a failure
        // code for the caller.
        UmeSlgHalt(work);
        return E_FAIL;
    }
    unit->infoValue = static_cast<DWORD>(arguments.infoValue);
    unit->roleRoutine = static_cast<DWORD>(arguments.roleRoutine);
    if (!arguments.map.active)
        return UmeSlgComplete(task, done, SRC_LOC);
    // The flag is set before the effect is started, so the call below already sees it on the unit.
    if (g_SLGCtrl.stateFlags & SLG_STATE_MOVE_EVENT)
        unit->flags |= SLG_UNIT_APPEARING;
    if (FAILED(TCtrlChild_SetEnemyAppEffect(arguments.map.task, unit, place, true))) {
        HaltWithBox(work, MB_ICONERROR, "TCtrlChild_SetEnemyAppEffect() の実行に失敗しました。");
        return E_FAIL;
    }
    return UmeSlgWaitThen(work, UmeSlgWaitUnitEffect, UmeSlgCompleteStage);
}

// Runs after the disappearing effect. The deletion call takes no unit, so the name is not read
// again and the same stage serves both 191 and 192.
HRESULT DeleteStage(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    SlgMapView map;
    if (const HRESULT hr = UmeSlgMapView(task, &map); FAILED(hr))
        return hr;
    if (const HRESULT hr = mcrDeleteReserveEnemyUnit(); FAILED(hr)) {
        HaltWithBox(work, MB_ICONERROR, "mcrDeleteReserveEnemyUnit() の実行に失敗しました。");
        return hr;
    }
    // Comes after the deletion; done earlier, it would still count the units that are about to go.
    if (const HRESULT hr = TCtrlChild_CalcStationingUnit(map.task); FAILED(hr)) {
        HaltWithBox(work, MB_ICONERROR, "TCtrlChild_CalcStationingUnit() の実行に失敗しました。");
        return hr;
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}

// 191 hides its named unit, 192 every enemy unit; the hidden ones go once the effect has played.
template <bool Named>
HRESULT DisappearStage(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CParamCtrl3 reader(&work->Params());
    DWORD flags = 0;
    const char* name = nullptr;
    SlgMapView map;
    // 192 has no name argument, so only the flags and the map are read for it.
    const HRESULT hr = Named ? UmeSlgReadStage(task, work, &reader, &map, &flags, &name)
                             : UmeSlgReadStage(task, work, &reader, &map, &flags);
    if (FAILED(hr))
        return hr;
    CSLGUnit* const unit = Named ? g_SLGUnitCtrl.FindEnemyUnit(name) : nullptr;
    // A unit gone meanwhile must not turn into all of them.
    if (Named && !unit)
        return UmeSlgComplete(task, done, SRC_LOC);
    // Only the low 16 bits choose the style: 0x00030001 gives kEscapeStyle, while 0x00030000 gives
    // 0.
    const DWORD style = (flags & 0xFFFF) ? kEscapeStyle : 0;
    if (FAILED(TCtrlChild_SetEnemyDeleteEffect(map.task, unit, style, true))) {
        HaltWithBox(work, MB_ICONERROR, "TCtrlChild_SetEnemyDeleteEffect() の実行に失敗しました。");
        return E_FAIL;
    }
    return UmeSlgWaitThen(work, UmeSlgWaitUnitEffect, DeleteStage);
}

}  // namespace

HRESULT UmeEnemyCreate(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 reader(&work->Params());
    CreateArguments arguments;
    if (const HRESULT hr = ReadCreate(task, work, &reader, &arguments); FAILED(hr))
        return hr;
    // With no map to show there is nothing to wait for, so CreateStage runs within this call and
    // makes all the checks.
    if (!arguments.map.active)
        return CreateStage(task, work, done);
    CSLGPlace* place = nullptr;
    // Only the first place is checked before the camera moves. The unit name and the second place
    // are checked in CreateStage, so with an active map their errors appear after the move.
    if (!OptionalPlace(arguments.place, &place))
        return HaltOnMissingPlace(work, arguments.place);
    // Without a place the camera has nowhere to go: that ends the game as a refused move does.
    if (!place || FAILED(TCtrlChild_MoveCamera(arguments.map.task, place, kCameraMs)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - TCtrlChild_MoveCamera() の実行に失敗。",
                             "UmeEnemyCreate");
    return UmeSlgWaitThen(work, UmeSlgWaitCamera, CreateStage);
}

HRESULT UmeEnemyDelete(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 reader(&work->Params());
    const char* name = nullptr;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &reader, &map, &name); FAILED(hr))
        return hr;
    // An empty or unknown name is no error: the command completes with nothing deleted.
    CSLGUnit* const unit = *name ? g_SLGUnitCtrl.FindEnemyUnit(name) : nullptr;
    if (!unit)
        return UmeSlgComplete(task, done, SRC_LOC);
    // The camera needs a place to move to, so a unit without one is deleted directly, with no
    // effect, even while the map is active.
    if (map.active && unit->place) {
        if (FAILED(TCtrlChild_MoveCamera(map.task, unit->place, kCameraMs)))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - TCtrlChild_MoveCamera() の実行に失敗。",
                                 "UmeEnemyDelete");
        // The unit pointer is not kept over the wait. DisappearStage searches by name again and
        // simply completes if the unit has gone by then.
        return UmeSlgWaitThen(work, UmeSlgWaitCamera, DisappearStage<true>);
    }
    if (const HRESULT hr = mcrSLGDeleteEnemyUnit(unit); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeEnemyDeleteAll(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    SlgMapView map;
    if (const HRESULT hr = UmeSlgMapView(task, &map); FAILED(hr))
        return hr;
    // There is no single place to show for all units, so the camera stage is left out and the
    // effect starts in this call.
    if (map.active)
        return DisappearStage<false>(task, work, done);
    mcrSLGReleaseEnemyUnitList();
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeEnemySetAI(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 reader(&work->Params());
    const char* name = nullptr;
    LONG routine = 0;
    const char* placeName = nullptr;
    if (const HRESULT hr = UmeSlgReadArguments(work, &reader, &name, &routine, &placeName); FAILED(hr))
        return hr;
    CSLGUnit* const unit = g_SLGUnitCtrl.FindEnemyUnit(name);
    // This comes before the place is looked up, so a wrong place name has no effect when the unit
    // does not exist.
    if (!unit)
        return UmeSlgComplete(task, done, SRC_LOC);
    unit->moveRoutine = static_cast<DWORD>(routine);
    CSLGPlace* place = nullptr;
    if (!OptionalPlace(placeName, &place))
        return HaltOnMissingPlace(work, placeName);
    // An empty place name stores null here, which clears an earlier target.
    unit->aiTargetPlace = place;
    return UmeSlgComplete(task, done, SRC_LOC);
}

// Gives 1 when an enemy unit has the name, and 0 when none has or the name is empty. A script can
// use it before 190, which halts on a name already taken.
HRESULT UmeEnemyExists(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 reader(&work->Params());
    LONG* out = nullptr;
    const char* name = nullptr;
    if (const HRESULT hr = UmeSlgReadArguments(work, &reader, &out, &name); FAILED(hr))
        return hr;
    *out = *name && g_SLGUnitCtrl.FindEnemyUnit(name) ? 1 : 0;
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeEnemySetOwner(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 reader(&work->Params());
    const char* name = nullptr;
    LONG owner = 0;
    if (const HRESULT hr = UmeSlgReadArguments(work, &reader, &name, &owner); FAILED(hr))
        return hr;
    // An empty name means every enemy unit. A name that matches none changes nothing, and the
    // command still completes.
    if (*name) {
        if (CSLGUnit* const unit = g_SLGUnitCtrl.FindEnemyUnit(name))
            unit->owner = owner;
    } else {
        for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(true).units))
            unit.owner = owner;
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}
