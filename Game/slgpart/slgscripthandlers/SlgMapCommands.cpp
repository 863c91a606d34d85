/*
 * Script commands that steer the strategy map's camera, mark a place, play an effect and show a
 * text. Each reads its arguments together with the map view and looks up its place or unit if it
 * has one; then it either completes at once or starts a display and hands over to a polling wait
 * through UmeSlgWaitThen. After the wait UmeSlgCompleteStage ends the command, except that
 * UmeTargetPoint runs a second display first. The camera commands report a missing place or unit
 * and let the script go on, while UmeTargetPoint and UmeSlgPlayEso fail on a missing place.
 */
#include "Game/slgpart/slgscripthandlers/SlgMapCommands.h"

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Game/slgpart/slgscripthandlers/SlgMapStages.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr DWORD kTargetPointCameraMs = 500;
constexpr DWORD kInfoMs = 2000;
constexpr char kNoPlace[] = "指定された拠点 \"%s\" が見つかりませんでした。";
constexpr char kNoUnit[] = "指定されたユニット \"%s\" が見つかりませんでした。";
constexpr char kNoUnitId[] = "指定されたユニットＩＤ \"%d\" が見つかりませんでした。";
// For the commands that fail on a missing place; kNoPlace serves those that only report it.
constexpr char kMissingPlace[] = "拠点 \"%s\" は存在していません。";

// The camera moves to the place while the map runs, else jumps there; a refusal is reported under `handler`.
HRESULT CameraToPlace(const SlgMapView& map, CSLGPlace* const place, const LONG time, const char* const handler)
{
    // A timed move needs both a map task and an active map. In every other case the camera jumps,
    // `time` is ignored, and the task passed on may be null.
    if (map.active && map.task) {
        if (FAILED(TCtrlChild_MoveCamera(map.task, place, static_cast<DWORD>(time))))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - TCtrlChild_MoveCamera() の実行に失敗。", handler);
    } else if (FAILED(TCtrlChild_SetCameraPos(map.task, place))) {
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - TCtrlChild_SetCameraPos() の実行に失敗。", handler);
    }
    return S_OK;
}

// 243 and 244 once the unit is known: a refused camera ends the game, else the camera wait.
HRESULT MoveCameraToUnit(CTWork_Scenario* const work, const SlgMapView& map, const CSLGUnit& unit, const LONG time,
                         const char* const handler)
{
    if (const HRESULT hr = CameraToPlace(map, unit.place, time, handler); FAILED(hr))
        return hr;
    // The wait is set after a jump too. Without a map the camera query counts as ended, so the
    // command then completes at the first poll.
    return UmeSlgWaitThen(work, UmeSlgWaitCamera, UmeSlgCompleteStage);
}

// The camera jumps to the unit's place; a failure ends the game.
HRESULT SetCameraOnUnit(CTaskInfo* const task, bool* const done, const SlgMapView& map, const CSLGUnit& unit)
{
    // This jumps even while the map is running, unlike CameraToPlace, which would move there.
    if (FAILED(TCtrlChild_SetCameraPos(map.task, unit.place)))
        return ReportError(SRC_LOC, E_FAIL);
    return UmeSlgComplete(task, done, SRC_LOC);
}

// The warning box; the game ends.
HRESULT FailOnMissingPlace(const char* const name)
{
    DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", kMissingPlace, name);
    return E_FAIL;
}

// Second stage of UmeTargetPoint, run when the camera wait has ended. The first stage's map view
// was a local and frames may have passed, so the map is fetched anew.
HRESULT ShowTargetPoint(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    SlgMapView map;
    if (const HRESULT hr = UmeSlgMapView(task, &map); FAILED(hr))
        return hr;
    if (const HRESULT hr = TCtrlChild_SlgMain_TargetPoint(map.task, nullptr); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return UmeSlgWaitThen(work, UmeSlgWaitTargetPoint, UmeSlgCompleteStage);
}

}  // namespace

HRESULT UmeSlgSetCameraPlace(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CParamCtrl3 arguments(&work->Params());
    const char* name = nullptr;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &name); FAILED(hr))
        return hr;
    CSLGPlace* const place = UmeSlgFindPlace(name);
    // A missing place is only reported and the command still completes; a jump that fails on a
    // place that was found returns an error.
    if (!place)
        UmeSlgReportFormat(SRC_LOC, kNoPlace, name);
    else if (FAILED(TCtrlChild_SetCameraPos(map.task, place)))
        return ReportError(SRC_LOC, E_FAIL);
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgMoveCamera(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CParamCtrl3 arguments(&work->Params());
    const char* name = nullptr;
    LONG time = 0;
    SlgMapView map;
    // The pointers after the map decide what is read: their number is the argument count asked for
    // and their types pick the reader, so &name, &time means a string and then an integer.
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &name, &time); FAILED(hr))
        return hr;
    // Neither a missing place nor a refused camera stops the script: the wait ends once the camera stands.
    if (CSLGPlace* const place = UmeSlgFindPlace(name))
        CameraToPlace(map, place, time, "UmeSlgMoveCamera");
    else
        UmeSlgReportFormat(SRC_LOC, kNoPlace, name);
    return UmeSlgWaitThen(work, UmeSlgWaitCamera, UmeSlgCompleteStage);
}

HRESULT UmeSlgSetCameraUnit(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CParamCtrl3 arguments(&work->Params());
    const char* name = nullptr;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &name); FAILED(hr))
        return hr;
    if (const CSLGUnit* const unit = UmeSlgFindUnitByName(name))
        return SetCameraOnUnit(task, done, map, *unit);
    // E_FAIL only goes into the report. The returned value is dropped and the command completes.
    ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, kNoUnit, name);
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgSetCameraUnitID(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CParamCtrl3 arguments(&work->Params());
    LONG n = 0;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &n); FAILED(hr))
        return hr;
    // The unit is looked up by number instead of by name; the rest matches UmeSlgSetCameraUnit.
    if (const CSLGUnit* const unit = GetPartyUnit(n))
        return SetCameraOnUnit(task, done, map, *unit);
    ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, kNoUnitId, n);
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgMovCameraUnit(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    CParamCtrl3 arguments(&work->Params());
    const char* name = nullptr;
    LONG time = 0;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &name, &time); FAILED(hr))
        return hr;
    if (const CSLGUnit* const unit = UmeSlgFindUnitByName(name))
        return MoveCameraToUnit(work, map, *unit, time, "UmeSlgMovCameraUnit");
    ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, kNoUnit, name);
    // No camera was started, so the command completes without a wait.
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgMovCameraUnitID(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    CParamCtrl3 arguments(&work->Params());
    LONG n = 0;
    LONG time = 0;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &n, &time); FAILED(hr))
        return hr;
    if (const CSLGUnit* const unit = GetPartyUnit(n))
        return MoveCameraToUnit(work, map, *unit, time, "UmeSlgMovCameraUnitID");
    ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, kNoUnitId, n);
    // A missing unit still goes through the camera wait here, so a move begun earlier ends before
    // the script continues.
    return UmeSlgWaitThen(work, UmeSlgWaitCamera, UmeSlgCompleteStage);
}

HRESULT UmeTargetPoint(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const char* name = nullptr;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &name); FAILED(hr))
        return hr;
    // Checked before the lookup, so while the map is not active even an unknown place name passes
    // without a report.
    if (!map.active)
        return UmeSlgComplete(task, done, SRC_LOC);
    CSLGPlace* const place = UmeSlgFindPlace(name);
    if (!place)
        return FailOnMissingPlace(name);
    if (FAILED(TCtrlChild_MoveCamera(map.task, place, kTargetPointCameraMs)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - TCtrlChild_MoveCamera() の実行に失敗。",
                             "UmeTargetPoint");
    // Two displays run in turn: the camera arrives first, then ShowTargetPoint starts the mark and
    // sets a wait of its own.
    return UmeSlgWaitThen(work, UmeSlgWaitCamera, ShowTargetPoint);
}

HRESULT UmeSlgPlayEso(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const char* name = nullptr;
    const char* file = nullptr;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &name, &file); FAILED(hr))
        return hr;
    CSLGPlace* place = nullptr;
    // An empty name is allowed and leaves `place` null, so the effect is played without one. Only
    // a non-empty name that is not found fails the command.
    if (*name && !(place = UmeSlgFindPlace(name)))
        return FailOnMissingPlace(name);
    // The call comes before the check for a map because it also does the recording; returning
    // earlier would lose the effect.
    if (FAILED(TCtrlChild_SlgMain_PlayESO(map.task, place, file, "出力"))) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "TCtrlChild_SlgMain_PlayESO() の実行に失敗。");
        return E_FAIL;
    }
    // Without the map the effect stays recorded and plays when the map opens: nothing to wait for.
    if (!map.task)
        return UmeSlgComplete(task, done, SRC_LOC);
    return UmeSlgWaitThen(work, UmeSlgWaitEso, UmeSlgCompleteStage);
}

HRESULT UmeSlgShowInfo(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const char* text = nullptr;
    SlgMapView map;
    if (const HRESULT hr = UmeSlgReadWithMap(task, work, &arguments, &map, &text); FAILED(hr))
        return hr;
    // Unlike the effect in UmeSlgPlayEso, the text is not handed on without a map: it is skipped
    // and the script continues.
    if (!map.task)
        return UmeSlgComplete(task, done, SRC_LOC);
    if (const HRESULT hr = TCtrlChild_ShowInfo(map.task, text, kInfoMs); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The wait asks the map whether the text is still drawn and does not count kInfoMs itself.
    return UmeSlgWaitThen(work, UmeSlgWaitInfo, UmeSlgCompleteStage);
}
