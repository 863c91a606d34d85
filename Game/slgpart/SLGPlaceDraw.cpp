/*
 * Draws the markers on the map's places and blocked routes, and the trails between them, as one
 * task. TMvPlaceDraw_Load opens the scene and starts its textures, TMvPlaceDraw_WaitTexture polls
 * until they are in and tells the parent, and TMvPlaceDraw_Main then keeps the unit list in order
 * on each run. Drawing is separate: the task is made with an idle draw function, and
 * TCtrlChild_PlaceDraw_SetVisible installs TDrPlaceDraw. The other controls reach the same work
 * through PlaceDrawWork.
 */
#include "Game/slgpart/SLGPlaceDraw.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGMapState.h"
#include "Game/slgpart/SLGPlaceMarks.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

constexpr DWORD kPlaceDrawPriority = 7004;
// Ribbons, until TCtrlChild_PlaceDraw_SetTrailStyle picks another style.
constexpr int kDefaultTrailStyle = 1;
// By main colour (rows) and cost class (columns); row 5 is a place without a main colour.
constexpr DWORD kMarkerObjects[6][3] = {{12, 13, 14}, {3, 4, 5}, {0, 1, 2}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}};

int* TMvPlaceDraw_WaitTexture(int* result, CTaskInfo* task);
int* TMvPlaceDraw_Main(int* result, CTaskInfo* task);

// Gives null both for a null task and for a task whose work is of another type, so one test in the
// callers covers both.
CWork_PlaceDraw* PlaceDrawWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_PlaceDraw*>(task->Work()) : nullptr;
}

// The controls treat a missing task as the run's fatal error.
HRESULT MissingTask(const SourceLocation& where)
{
    ReportHResult(E_INVALIDARG, where, REPORT_ERROR, "引数エラー");
    SetExitErrorHr(where, E_INVALIDARG);
    return E_INVALIDARG;
}

int* Fatal(int* const result, const SourceLocation& where, const HRESULT hr, const char* const message)
{
    ReportHResult(hr, where, REPORT_ERROR, "%s", message);
    return TaskFail(result, where, hr);
}

// Tells whether loading has ended, not how; TMvPlaceDraw_WaitTexture is the step that examines the
// code.
bool TexturesLoaded(CWork_PlaceDraw& work)
{
    HRESULT code = S_OK;
    return work.scenePoint.Scene().Textures().IsLoadingFinished(&code) != FALSE;
}

// One object serves all places of the same colour and cost class, so position, rotation and scale
// are set in full before each draw.
HRESULT DrawObjectAt(CReanderSet& object, const float x, const float y, const float z)
{
    object.current.position = D3DXVECTOR3(x, y, z);
    object.current.rotation = D3DXVECTOR3(0, 0, 0);
    object.current.scale = D3DXVECTOR3(1, 1, 1);
    return object.Draw(TRUE, nullptr, nullptr, FALSE);
}

// Data is required because DrawPlace reads the position from it. The depth test keeps places
// strictly between the near and far planes. It reads the stored screen fields, so these must be
// brought up to date before drawing.
bool ShowsMarker(const CSLGPlace& place)
{
    return IsPlaceShown(place) && place.data && place.screen.inFront && place.screen.depth > 0.0f &&
           place.screen.depth < 1.0f;
}

int* TMvPlaceDraw_Load(int* const result, CTaskInfo* const task)
{
    CWork_PlaceDraw* const work = PlaceDrawWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    CSLGScene& scene = work->scenePoint;
    scene.CloseFile();
    if (FAILED(SLGSetDefaultFilter(&scene.Scene())))
        return Fatal(result, SRC_LOC, E_FAIL, "拠点用オブジェクトファイルのオープンに失敗");
    if (const HRESULT hr = scene.OpenFile(SLG_SCENE_ARCHIVE, SLG_PLACE_MARKER_SCENE); FAILED(hr))
        return Fatal(result, SRC_LOC, hr, "拠点用オブジェクトファイルのオープンに失敗");
    if (const HRESULT hr = scene.LoadObjects(); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_scenePoint.LoadObject() の実行に失敗");
        return Fatal(result, SRC_LOC, hr, "拠点表示用のオブジェクトロードに失敗しました。");
    }
    // DrawPlace picks objects by fixed marker numbers, so a scene with too few of them is refused
    // here, before anything is drawn.
    if (scene.Objects().size() < SLG_PLACE_MARKER_OBJECTS) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "拠点用のオブジェクトの個数が足りない。");
        return Fatal(result, SRC_LOC, SLG_E_TOO_FEW_MARKERS, "拠点表示用のオブジェクトロードに失敗しました。");
    }
    if (const HRESULT hr = scene.LoadTextures(FALSE); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_scenePoint.LoadTexture() の実行に失敗");
        return Fatal(result, SRC_LOC, hr, "拠点用オブジェクトファイルのテクスチャロード予約に失敗");
    }
    // The archive is closed while the textures may still be loading; the next step waits for them.
    scene.CloseFile();
    task->SetMoveFunc(TMvPlaceDraw_WaitTexture, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvPlaceDraw_WaitTexture(int* const result, CTaskInfo* const task)
{
    CWork_PlaceDraw* const work = PlaceDrawWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    HRESULT code = S_OK;
    // Finished and successful are separate answers: the return value says loading has ended, and
    // code says whether it failed.
    if (!work->scenePoint.Scene().Textures().IsLoadingFinished(&code))
        return TaskAnswer(result, TaskContinue);
    if (FAILED(code)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_scenePoint.IsLoadTextureFinish() の実行に失敗");
        return Fatal(result, SRC_LOC, code, "テクスチャのロード中にエラーが発生しました。 - IsLoadPlaceTextureFinish()");
    }
    if (const HRESULT hr = work->scenePoint.UpdateTexture(); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Sent only after UpdateTexture has succeeded, so the parent can take it as the sign that the
    // markers are ready.
    SendParentTaskMessage(task, SLG_REQUEST_PLACE_MARKERS_READY, 0, 0);
    task->SetMoveFunc(TMvPlaceDraw_Main, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvPlaceDraw_Main(int* const result, CTaskInfo*)
{
    g_SLGUnitCtrl.SortMapUnitList();
    // The active unit goes before the one whose information is shown. Bringing it forward comes
    // after the sort, which would otherwise put it back in its sorted place.
    CSLGUnit* const front = g_SLGCtrl.GetActiveUnit() ? g_SLGCtrl.GetActiveUnit() : SLGGetMapState().shownUnit;
    if (front)
        g_SLGUnitCtrl.BringUnitToFront(front);
    return TaskAnswer(result, TaskContinue);
}

int* TDrPlaceDraw(int* const result, CTaskInfo* const task)
{
    CWork_PlaceDraw* const work = PlaceDrawWork(task);
    // Without a work or a map camera there is nothing to draw yet; this is not an error.
    if (!work || !SLGGetMapCamera())
        return TaskAnswer(result, TaskContinue);
    // The markers are drawn before the trails, inside one map scene; a failure in the markers
    // skips the trails and fails the task.
    const HRESULT hr = DrawInMapScene([work](IDirect3DDevice9* device) {
        if (const HRESULT drawn = DrawPlace(device, *work); FAILED(drawn))
            return ReportHResult(drawn, SRC_LOC, REPORT_ERROR, "DrawPlace() に失敗");
        if (const HRESULT drawn = DrawNodeLine(device, work->trailStyle); FAILED(drawn))
            return ReportHResult(drawn, SRC_LOC, REPORT_ERROR, "DrawNodeLine() に失敗");
        return S_OK;
    });
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}

bool PlaceDraw_OnDeviceReset(CTaskInfo* const task)
{
    // Device states do not survive a reset, so the default filter is set again. A failure is
    // recorded as the run's exit error, yet the task is still restored below.
    if (CWork_PlaceDraw* const work = PlaceDrawWork(task); work && FAILED(SLGSetDefaultFilter(&work->scenePoint.Scene()))) {
        ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "GetPlaceObjectCtrl()->Startup()() の実行に失敗しました。");
        SetExitErrorHr(SRC_LOC, E_FAIL);
    }
    return SLGRestoreTask(task);
}

int* PlaceDraw_Release(int* const result, CTaskInfo* const task)
{
    // The scene is released while the work that holds it is still there, before SLGReleaseTaskWork
    // runs.
    if (CWork_PlaceDraw* const work = PlaceDrawWork(task))
        work->scenePoint.Release();
    return SLGReleaseTaskWork(result, task);
}

// Runs a control on the task's work. The caller passes its own location, so a report of a missing
// task names the control and not this helper.
template <class Control>
HRESULT WithWork(const SourceLocation& where, CTaskInfo* const task, const Control& control)
{
    CWork_PlaceDraw* const work = PlaceDrawWork(task);
    if (!work)
        return MissingTask(where);
    return control(*work);
}

}  // namespace

// The colour must be 0 to 5 and the cost class 0 to 2. Colour 1 with class 2 gives object 5; a
// place without data counts as class 0, so without a main colour it gives object 12.
DWORD PlaceMarkerObject(const CSLGPlace& place)
{
    const int colour = place.GetMainColour();
    const int costClass = place.data ? place.GetCostClass() : 0;
    return kMarkerObjects[colour][costClass];
}

HRESULT DrawPlace(IDirect3DDevice9* const device, CWork_PlaceDraw& work)
{
    ApplySceneStateBlock();
    FogRecord& fog = SLGGetMapState().fog;
    // The fog record is shared through the map state, so it gets this draw's device before use;
    // its own vertexFog is passed back in, which keeps the chosen fog mode.
    fog.device = device;
    EnableFog(fog, TRUE, fog.vertexFog);
    const std::vector<CReanderSet*>& objects = work.scenePoint.Objects();
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    const int placeCount = places ? g_SLGPlaceCtrl.GetPlaceCount() : 0;
    for (int i = 0; i < placeCount; ++i) {
        const CSLGPlace& place = places[i];
        if (!ShowsMarker(place))
            continue;
        const float* const at = place.data->position;
        if (const HRESULT hr = DrawObjectAt(*objects[PlaceMarkerObject(place)], at[0], at[1], at[2]); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "拠点のレンダリングに失敗");
    }
    const SLGRoute* const nodes = g_SLGPlaceCtrl.GetRouteArray();
    for (int i = 0; i < g_SLGPlaceCtrl.GetRouteCount(); ++i) {
        const SLGRoute& node = nodes[i];
        // Only blocked routes with both places shown get a marker, set on one fixed point of the
        // trail.
        if (!(node.word & SLG_ROUTE_BLOCKED) || !IsRouteBetweenShownPlaces(node))
            continue;
        D3DXVECTOR3 trail[SLG_ROUTE_TRAIL_POINTS];
        if (const HRESULT hr = GetNodeTrail(trail, node.placeA, &node); FAILED(hr))
            return hr;
        const D3DXVECTOR3& at = trail[SLG_BLOCKED_MARKER_POINT];
        if (const HRESULT hr = DrawObjectAt(*objects[SLG_BLOCKED_ROUTE_MARKER], at.x, at.y, at.z); FAILED(hr))
            return hr;
    }
    // Reached only when all markers were drawn; a failed draw returns earlier and captures
    // nothing.
    return CaptureSceneStateBlock();
}

HRESULT TMakePlaceDraw(CTaskInfo* const parent, CTaskInfo** const slot)
{
    // Read before MakeSlgTask can fill the slot. If the set-up runs for a task that was already
    // there, the reset function is not set again, but the trail style goes back to the default.
    const bool made = *slot != nullptr;
    TaskPlan plan = SlgTaskPlan(TMvPlaceDraw_Load, IdleTaskFunction, kPlaceDrawPriority, false);
    plan.release = PlaceDraw_Release;
    return MakeSlgTask<CWork_PlaceDraw>(SRC_LOC, slot, parent, "CWork_PlaceDraw", plan,
                                        [made](CWork_PlaceDraw& work, CTaskInfo* task) {
                                            if (!made)
                                                task->SetDeviceResetFunc(PlaceDraw_OnDeviceReset);
                                            work.trailStyle = SLGTrailDrawerOfStyle(kDefaultTrailStyle);
                                            return S_OK;
                                        });
}

HRESULT TCtrlChild_PlaceDraw_SetVisible(CTaskInfo* const task, const BOOL show)
{
    return WithWork(SRC_LOC, task, [task, show](CWork_PlaceDraw&) {
        if (show) {
            // Show alone would draw nothing, because TMakePlaceDraw gives the task an idle draw
            // function.
            task->SetDrawFunc(TDrPlaceDraw, nullptr);
            task->Show();
        } else {
            task->SetDrawFunc(IdleTaskFunction, nullptr);
            task->Hide();
        }
        return S_OK;
    });
}

HRESULT TCtrlChild_PlaceDraw_SetTrailStyle(CTaskInfo* const task, const int style)
{
    return WithWork(SRC_LOC, task, [style](CWork_PlaceDraw& work) {
        // Takes effect at the next draw, as TDrPlaceDraw reads the drawer from the work each time.
        work.trailStyle = SLGTrailDrawerOfStyle(style);
        return S_OK;
    });
}

HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTesture(CTaskInfo* const task)
{
    return WithWork(SRC_LOC, task, [](CWork_PlaceDraw& work) {
        // While textures are still loading nothing is released, and the control still answers
        // S_OK.
        if (TexturesLoaded(work))
            work.scenePoint.SurrenderRelease();
        return S_OK;
    });
}

HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder(CTaskInfo* const task)
{
    return WithWork(SRC_LOC, task, [](CWork_PlaceDraw& work) {
        if (TexturesLoaded(work))
            work.scenePoint.SurrenderReleaseOrder();
        return S_OK;
    });
}

HRESULT TCtrlChild_PlaceDraw_RestorTexture(CTaskInfo* const task)
{
    return WithWork(SRC_LOC, task, [](CWork_PlaceDraw& work) {
        // During loading the update is left to TMvPlaceDraw_WaitTexture, which makes the same call
        // when the textures are in.
        return TexturesLoaded(work) ? work.scenePoint.UpdateTexture() : S_OK;
    });
}

// The table belongs to the work, so the pointer must not outlive the task. A missing task gives
// null here and not the fatal error of the controls that use WithWork.
const std::vector<CReanderSet*>* TCtrlChild_PlaceDraw_GetObjectTable(CTaskInfo* const task)
{
    CWork_PlaceDraw* const work = PlaceDrawWork(task);
    return work ? &work->scenePoint.Objects() : nullptr;
}

int PlaceDraw_IsTargetPointActive(CTaskInfo* const task)
{
    const CWork_PlaceDraw* const work = PlaceDrawWork(task);
    // A missing task or an unset target point counts as inactive and gives 0.
    return work && work->targetPoint && IsTaskActive(work->targetPoint) ? 1 : 0;
}
