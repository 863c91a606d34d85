/*
 * Moves one unit or all chosen player units to a named place, as a chain of stages while the map
 * is active and in a single call otherwise. UmePartyPlace checks the arguments and picks the first
 * stage; from there the path is camera to the old place, DisappearStep, LeaveStep with the camera
 * to the destination, then StationStep. Between stages UmeSlgWaitThen names what to wait for and
 * which stage follows. No locals survive a wait, so each stage reads the arguments anew and looks
 * up the unit again. Both paths change the units through UmePartyPlace_Common.
 */
#include "Game/slgpart/slgscripthandlers/SlgPlacementCommands.h"

#include <cstdint>
#include <iterator>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Game/slgpart/slgscripthandlers/SlgMapStages.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr DWORD kCameraMs = 500;
constexpr char kMissingPlace[] = "拠点 \"%s\" は存在していません。";
constexpr char kCommonFailed[] = "UmePartyPlace_Common() の実行に失敗";
// The disappear styles of the flag word's low 16 bits 1 to 3.
constexpr DWORD kDisappearStyles[] = {0, 0x10000, 0x20000, 0x40000};

// The command's three arguments and its flag word, read anew by every stage, and the map.
struct PlacementArguments {
    LONG number = 0;
    const char* name = nullptr;
    const char* place = nullptr;
    DWORD flags = 0;
    SlgMapView map;
};

// The reader belongs to the calling stage, so it lives as long as the name and place pointers that
// are read through it.
HRESULT ReadArguments(CTaskInfo* const task, CTWork_Scenario* const work, CParamCtrl3* const arguments,
                      PlacementArguments* const out)
{
    return UmeSlgReadStage(task, work, arguments, &out->map, &out->flags, &out->number, &out->name, &out->place);
}

// The one unit named: by name, else by number; none for number 0.
CSLGUnit* NamedUnit(const LONG n, const char* const name)
{
    // The name is dereferenced at once, so it must not be null; an empty string means that the
    // number decides.
    if (*name)
        return UmeSlgFindUnitByName(name);
    return n != 0 ? GetPartyUnit(n) : nullptr;
}

CSLGUnit* NamedUnit(const PlacementArguments& arguments)
{
    return NamedUnit(arguments.number, arguments.name);
}

// The units the command moves; returns their count.
int ChosenUnits(const LONG n, const char* const name, CSLGUnit* (&units)[SLG_PLAYER_UNIT_COUNT])
{
    // A name or number that matches no unit gives a count of 0. It must not fall through to the
    // loop below, which would move all player units instead.
    if (*name || n != 0) {
        units[0] = NamedUnit(n, name);
        return units[0] ? 1 : 0;
    }
    // Slots count from 1 and the result is packed from index 0: with characters only in slots 1
    // and 3, units[0] and units[1] are filled and the count is 2. At most one entry is written per
    // slot, so the array can't overflow.
    int count = 0;
    for (int slot = 1; slot <= SLG_PLAYER_UNIT_COUNT; ++slot)
        if (CSLGUnit* const unit = g_SLGUnitCtrl.GetPlayerUnit(slot); unit && unit->GetCharaCount() >= 1)
            units[count++] = unit;
    return count;
}

// An unknown name is reported here, so callers only turn the null into E_FAIL.
CSLGPlace* FindDestination(const char* const name)
{
    CSLGPlace* const place = UmeSlgFindPlace(name);
    if (!place) {
        ReportError(SRC_LOC);
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", kMissingPlace, name);
        ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, kMissingPlace, name);
    }
    return place;
}

// The place is looked up before the loop, so an unknown name fails before a unit is touched, even
// with a count of 0. The first unit that can't be stationed ends the loop; those before it stay at
// the new place.
HRESULT StationAll(CSLGUnit* const* const units, const int count, const char* const placeName)
{
    CSLGPlace* const place = FindDestination(placeName);
    if (!place)
        return E_FAIL;
    for (int i = 0; i < count; ++i)
        if (const HRESULT hr = UmeSlgStationUnit(place, units[i]); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "PartyPlaceCommon( 0x%0X(%s), %s ) の実行に失敗",
                                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(units[i])), units[i]->name,
                                 placeName);
    return S_OK;
}

void LeaveAll(CSLGUnit* const* const units, const int count)
{
    for (int i = 0; i < count; ++i) {
        mcrSLGLeaveUnit(units[i]);
        units[i]->SetPlace(nullptr);
        units[i]->SetIP(0);
    }
}

// The place name is passed apart from the arguments because LeaveStep passes null to take the
// units off, while StationStep passes the real name.
HRESULT Common(CTWork_Scenario* const work, const PlacementArguments& arguments, const char* const placeName)
{
    const HRESULT hr = UmePartyPlace_Common(work, arguments.map.task, arguments.number, arguments.name, placeName);
    return FAILED(hr) ? ReportHResult(hr, SRC_LOC, REPORT_ERROR, kCommonFailed) : S_OK;
}

HRESULT MoveCamera(CTaskInfo* const map, CSLGPlace* const place)
{
    const HRESULT hr = TCtrlChild_MoveCamera(map, place, kCameraMs);
    return FAILED(hr) ? ReportHResult(hr, SRC_LOC, REPORT_ERROR, "TCtrlChild_MoveCamera() の実行に失敗。") : S_OK;
}

// Last stage that changes units: it stations them, then starts the appear effect. For number 0
// without a name there is no single unit, so the effect gets null and the enemy flag is false.
HRESULT StationStep(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CParamCtrl3 reader(&work->Params());
    PlacementArguments arguments;
    HRESULT hr = ReadArguments(task, work, &reader, &arguments);
    if (SUCCEEDED(hr))
        hr = Common(work, arguments, arguments.place);
    if (FAILED(hr))
        return hr;
    CSLGUnit* const unit = NamedUnit(arguments);
    // The units stand at their place whether or not the map shows them arriving.
    TCtrlChild_SetEnemyAppEffect(arguments.map.task, unit, UmeSlgFindPlace(arguments.place), unit && unit->IsEnemy());
    return UmeSlgWaitThen(work, UmeSlgWaitUnitEffect, UmeSlgCompleteStage);
}

// Takes the units off their places once the disappear effect is over, and only then sends the
// camera to the destination, where StationStep puts them down.
HRESULT LeaveStep(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CParamCtrl3 reader(&work->Params());
    PlacementArguments arguments;
    HRESULT hr = ReadArguments(task, work, &reader, &arguments);
    if (SUCCEEDED(hr))
        hr = Common(work, arguments, nullptr);
    if (FAILED(hr))
        return hr;
    CSLGPlace* const destination = FindDestination(arguments.place);
    if (!destination)
        return E_FAIL;
    if (FAILED(hr = MoveCamera(arguments.map.task, destination)))
        return hr;
    return UmeSlgWaitThen(work, UmeSlgWaitCamera, StationStep);
}

HRESULT DisappearStep(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CParamCtrl3 reader(&work->Params());
    PlacementArguments arguments;
    HRESULT hr = ReadArguments(task, work, &reader, &arguments);
    if (FAILED(hr))
        return hr;
    const DWORD mode = arguments.flags & 0xFFFF;
    // Only the low 16 bits choose the style: flags of 0x10002 give mode 2 and style 0x20000. Mode
    // 0 and modes from 4 up give 0, and the bound keeps the index inside the table.
    const DWORD style = mode < std::size(kDisappearStyles) ? kDisappearStyles[mode] : 0;
    CSLGUnit* const unit = NamedUnit(arguments);
    if (FAILED(hr = TCtrlChild_SetEnemyDeleteEffect(arguments.map.task, unit, style, unit && unit->IsEnemy()))) {
        ReportError(SRC_LOC);
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "TCtrlChild_SetEnemyDeleteEffect() の実行に失敗しました。");
        UmeSlgHalt(work);
        return hr;
    }
    return UmeSlgWaitThen(work, UmeSlgWaitUnitEffect, LeaveStep);
}

}  // namespace

HRESULT UmeSlgStationUnit(CSLGPlace* const place, CSLGUnit* const unit)
{
    // Leaving comes first; if it fails, the reservation, target and IP are still untouched by this
    // function.
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); FAILED(hr))
        return hr;
    if (const HRESULT hr = SetUnitPlace(unit, place, 1); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    unit->reservedPlace = nullptr;
    if (!(unit->flags & SLG_UNIT_HOLD_TARGET))
        unit->targetPlace = place;
    unit->SetIP(0);
    return S_OK;
}

HRESULT UmePartyPlace_Common(CTWork_Scenario* const work, CTaskInfo* const map, const LONG n, const char* const name,
                             const char* const placeName)
{
    CSLGUnit* units[SLG_PLAYER_UNIT_COUNT] = {};
    const int count = ChosenUnits(n, name, units);
    // A null place name, not an empty one, selects leaving. Either branch changes who stands
    // where, so the map recomputes its stationed units afterwards; a failed stationing returns
    // before that.
    if (placeName) {
        if (const HRESULT hr = StationAll(units, count, placeName); FAILED(hr))
            return hr;
    } else {
        LeaveAll(units, count);
    }
    if (const HRESULT hr = TCtrlChild_CalcStationingUnit(map); FAILED(hr)) {
        ReportError(SRC_LOC);
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "TCtrlChild_CalcStationingUnit() の実行に失敗しました。");
        UmeSlgHalt(work);
        return hr;
    }
    return S_OK;
}

HRESULT UmePartyPlace(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 reader(&work->Params());
    PlacementArguments arguments;
    HRESULT hr = ReadArguments(task, work, &reader, &arguments);
    if (FAILED(hr))
        return hr;
    // The number is checked only when it decides: a name overrides it, and 0 stands for all player
    // units.
    if (!*arguments.name && arguments.number != 0 && !UmeSlgCheckUnitNumber(arguments.number, SRC_LOC)) {
        ReportError(SRC_LOC);
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "指定されたユニット ID が不正です。dwUnit = %d",
                             arguments.number);
    }
    // Without an active map there is nothing to play, so the units are stationed directly. No
    // separate leaving pass is needed, as UmeSlgStationUnit takes each unit off its old place
    // itself.
    if (!arguments.map.active) {
        if (FAILED(hr = Common(work, arguments, arguments.place)))
            return hr;
        return UmeSlgComplete(task, done, SRC_LOC);
    }
    // All units together have no single place for the camera to show, so the chain starts at the
    // disappear effect.
    if (!*arguments.name && arguments.number == 0)
        return DisappearStep(task, work, done);
    const CSLGUnit* const unit = NamedUnit(arguments);
    // An unknown name completes the command without moving a unit, whereas an unknown number is
    // reported below and fails.
    if (!unit && *arguments.name)
        return UmeSlgComplete(task, done, SRC_LOC);
    if (!unit) {
        ReportError(SRC_LOC);
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "指定されたユニットが存在しません。dwUnit = %d",
                             arguments.number);
    }
    // A unit that stands nowhere gives the camera no starting place, so that stage is left out.
    if (!unit->place)
        return DisappearStep(task, work, done);
    if (FAILED(hr = MoveCamera(arguments.map.task, unit->place)))
        return hr;
    return UmeSlgWaitThen(work, UmeSlgWaitCamera, DisappearStep);
}
