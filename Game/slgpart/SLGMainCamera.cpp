/*
 * Steers the strategy-map camera from mouse drags, held actions, screen edges and the wheel, and
 * glides it to a chosen place. The lasting camera state is a look-at point, two angles and a
 * distance in g_SLGCtrl. CameraScroll, CameraRotate and CameraDistance change those numbers, and
 * SetCameraPos then turns them into an eye position and applies the view, so it has to run after
 * them. A glide takes another path: InitCameraCounter loads three interpolators, and
 * TMvSlgMain_CameraMove steps them and hands the resulting point to SetCameraPos.
 */
#include "Game/slgpart/SLGMainCamera.h"

#include <algorithm>
#include <cmath>

#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/sazamiutility/QuadDrawer.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGLockArea.h"
#include "Game/slgpart/SLGNextPlaces.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Kernel/Kernel.h"

// Turns TRUE when held direction actions drive the cursor and FALSE on a left drag; a frame with
// neither leaves it as it was.
BOOL g_SlgCursorMovedByKeys = FALSE;

namespace {

// Multiplied by the camera distance, so a drag covers more ground from farther out: at distance
// 800 one pixel of drag moves the look-at point by 1 unit.
constexpr float kDragScroll = 0.00125f;
// Serves as two rates per second: pixels for the key cursor and world units for scrolling at an
// edge.
constexpr float kKeyScroll = 200.0f;
constexpr float kDragTurn = 0.165f;
constexpr float kKeyTurn = 30.0f;
constexpr float kWheelZoom = 40.0f;
constexpr float kKeyZoom = 120.0f;
// Changes no larger than this count as none, so an idle frame leaves the stored camera and
// cameraChanged untouched.
constexpr float kNoChange = 0.000001f;
constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
// Width of the scroll zones: x below 20 or from 780 up, y below 20 or from 580 up.
constexpr float kEdge = 20.0f;
constexpr DWORD kDefaultMoveMs = 100;

float Sin(const float degrees)
{
    return static_cast<float>(GetSinDegF(degrees));
}

// 0..1 while the action is held.
float ActionStrength(const DWORD mask)
{
    // The held bit decides first. A held action whose level reads 0 counts as full strength, so an
    // input without an analogue level still works; a level of 128 gives about 0.5.
    if (!(g_InputPlus.GetActionHeld() & mask))
        return 0.0f;
    const BYTE level = g_InputPlus.GetCommandLevel(mask);
    return level ? static_cast<float>(level) / 255.0f : 1.0f;
}

// Seconds of this frame, four times as many in fast mode.
float ScaledSeconds()
{
    return SLGFastFrameElapsedSeconds();
}

// The previous drag delta less the current one.
POINT DragStep(const CWork_SlgMain& work)
{
    POINT delta{};
    POINT previous{};
    work.GetDrag(&delta, &previous);
    return POINT{previous.x - delta.x, previous.y - delta.y};
}

D3DXVECTOR3 StoredLookAt()
{
    return D3DXVECTOR3(g_SLGCtrl.lookAt[0], g_SLGCtrl.lookAt[1], g_SLGCtrl.lookAt[2]);
}

// The upper bounds are exclusive: 799 is inside, 800 is not.
bool InsideScreen(const float x, const float y)
{
    return x >= 0.0f && x < kScreenWidth && y >= 0.0f && y < kScreenHeight;
}

// The look-at point kept in the look-at area, then the eye placed by the position area.
HRESULT LockPoint(CWork_SlgMain& work, D3DXVECTOR3* point, D3DXVECTOR3* position)
{
    // The point is both input and output. It has to be locked first, because the eye is then
    // placed from the corrected point.
    if (FAILED(MoveLockAT(point, &work.scene.Scene(), work.lookAtLock))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "MoveLockAT() に失敗しました。");
        return E_FAIL;
    }
    if (FAILED(MovePositionAT(point, position, &work.scene.Scene(), work.positionLock))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "MovePositionAT() の実行に失敗。");
        return E_FAIL;
    }
    return S_OK;
}

// Moves the key cursor; true when it moved.
bool MoveKeyCursor(CWork_SlgMain& work, const float seconds, float* up, float* down, float* left, float* right)
{
    *up = ActionStrength(SLG_ACTION_UP);
    *down = ActionStrength(SLG_ACTION_DOWN);
    *left = ActionStrength(SLG_ACTION_LEFT);
    *right = ActionStrength(SLG_ACTION_RIGHT);
    // The strengths are already written when this returns false, so the caller has to clear them
    // before using them for anything else.
    if (!InsideScreen(work.cursorX, work.cursorY) || (*up + *down + *left + *right) <= 0.0f)
        return false;
    // The cap holds the cursor to 15 pixels per axis in one call, reached at 0.075 scaled seconds,
    // so a long frame can't throw it across the screen.
    const float step = std::min(15.0f, seconds * kKeyScroll);
    // The limits lie one pixel inside the scroll zones: 19 is below 20 and 781 is past 780. A
    // cursor pushed against a side therefore stays where CameraScroll scrolls, and the function
    // still returns true there.
    const float x = std::clamp(work.cursorX + (*right - *left) * step, 19.0f, 781.0f);
    const float y = std::clamp(work.cursorY + (*down - *up) * step, 19.0f, 581.0f);
    work.cursorX = x;
    work.cursorY = y;
    return true;
}

}  // namespace

// Places the eye on a sphere around camera->target, which must already be set. The sines reduce to
// (-cos pitch * sin yaw, sin pitch, cos pitch * cos yaw) times distance. Pitch 0 and yaw 0 put the
// eye level with the target on its +z side; pitch 90 puts it straight above.
void SlgSetCameraDirection(SceneCameraBlock* const camera, const float pitch, const float yaw, const float distance)
{
    const D3DXVECTOR3 offset(Sin(270.0f - pitch) * Sin(180.0f - yaw) * distance, Sin(180.0f - pitch) * distance,
                             Sin(270.0f - pitch) * Sin(270.0f - yaw) * distance);
    camera->eye = D3DXVECTOR3(camera->target.x + offset.x, camera->target.y + offset.y, camera->target.z + offset.z);
    UpdateSceneCameraDirection(*camera);
}

HRESULT CWork_SlgMain::CalcPlaceWorldToScreen()
{
    return SLGCalcPlaceScreenPositions();
}

HRESULT CWork_SlgMain::CalcStationingUnitToScreen()
{
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which takes no arguments.
    return ::CalcStationingUnitToScreen(this, g_SLGCtrl.GetActiveUnit());
}

// A null argument keeps the stored value, and the view is rebuilt even when nothing differs.
// Angles and distance are stored as given, without the limits that CameraRotate and CameraDistance
// apply, so callers must pass values in range.
HRESULT CWork_SlgMain::SetCameraPos(const D3DXVECTOR3* const lookAt, const float* const angles,
                                    const float* const distance)
{
    D3DXVECTOR3 point = StoredLookAt();
    float pitch = g_SLGCtrl.cameraAngles[0];
    float yaw = g_SLGCtrl.cameraAngles[1];
    float range = g_SLGCtrl.cameraDistance;
    bool changed = false;
    // The area lock runs only for a point that differs from the stored one. If it fails, nothing
    // has been stored yet and the old camera stays.
    if (lookAt && (lookAt->x != point.x || lookAt->y != point.y || lookAt->z != point.z)) {
        point = *lookAt;
        D3DXVECTOR3 position;
        if (const HRESULT hr = LockPoint(*this, &point, &position); FAILED(hr))
            return hr;
        changed = true;
    }
    if (angles && (angles[0] != pitch || angles[1] != yaw)) {
        pitch = angles[0];
        yaw = angles[1];
        changed = true;
    }
    if (distance && *distance != range) {
        range = *distance;
        changed = true;
    }
    if (changed)
        cameraChanged = TRUE;
    // Stored before the view is applied, so a failure further down returns an error with the new
    // values already in g_SLGCtrl.
    g_SLGCtrl.lookAt[0] = point.x;
    g_SLGCtrl.lookAt[1] = point.y;
    g_SLGCtrl.lookAt[2] = point.z;
    g_SLGCtrl.cameraAngles[0] = pitch;
    g_SLGCtrl.cameraAngles[1] = yaw;
    g_SLGCtrl.cameraDistance = range;
    SceneCameraBlock& camera = scene.Scene().CameraState().block;
    // The look-at point goes to the scene first, since SlgSetCameraDirection measures the eye from
    // the camera's target.
    scene.Scene().SetCamLookAt(point.x, point.y, point.z);
    SlgSetCameraDirection(&camera, pitch, yaw, range);
    for (int i = 0; i < 3; ++i)
        g_SLGCtrl.cameraOffset[i] = (&camera.eye.x)[i] - (&point.x)[i];
    if (const HRESULT hr = ApplySceneView(camera); FAILED(hr))
        return hr;
    // Screen positions depend on the view, so places and the active unit are projected after it
    // has been applied.
    if (FAILED(CalcPlaceWorldToScreen())) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CalcPlaceWorldToScreen() の実行に失敗。");
        return E_FAIL;
    }
    if (FAILED(CalcStationingUnitToScreen())) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CalcStationingUnitToScreen() の実行に失敗。");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CameraScroll(CTaskInfo*, CWork_SlgMain& work)
{
    const float d = g_SLGCtrl.cameraDistance;
    float sx = 0.0f;
    float sy = 0.0f;
    if (work.IsLeftDrag()) {
        // The step is previous minus current, so the look-at point moves against the drag and the
        // map follows the mouse.
        const POINT step = DragStep(work);
        sx = static_cast<float>(step.x) * d * kDragScroll;
        sy = static_cast<float>(step.y) * d * kDragScroll;
        g_SlgCursorMovedByKeys = FALSE;
    } else {
        const float t = ScaledSeconds();
        // An unreadable cursor skips scrolling for this frame without an error, which lets
        // SLGCameraCtrl go on to rotation and zoom.
        if (FAILED(SlgReadCursor(work)))
            return S_OK;
        float up = 0.0f;
        float down = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
        const bool keys = MoveKeyCursor(work, t, &up, &down, &left, &right);
        if (keys) {
            SlgSetCursor(work.cursorX, work.cursorY);
            g_SlgCursorMovedByKeys = TRUE;
        } else {
            // MoveKeyCursor may have filled these while the cursor was off screen. Clearing them
            // matters because a y of -5 also passes the edge tests below.
            up = down = left = right = 0.0f;
            const float x = work.cursorX;
            const float y = work.cursorY;
            if (InsideScreen(x, y) && g_SystemInf.IsAutoScrollEnabled()) {
                up = y < kEdge ? 1.0f : 0.0f;
                down = y >= kScreenHeight - kEdge ? 1.0f : 0.0f;
                left = x < kEdge ? 1.0f : 0.0f;
                right = x >= kScreenWidth - kEdge ? 1.0f : 0.0f;
            }
        }
        // A direction scrolls only while the cursor is in its edge zone.
        const float x = work.cursorX;
        // With keys held in mid-screen just the cursor moves; the map scrolls once it reaches a
        // zone. At full strength a 0.016 second frame adds 3.2 units.
        const float y = work.cursorY;
        if (y < kEdge)
            sy -= kKeyScroll * t * up;
        if (y >= kScreenHeight - kEdge)
            sy += kKeyScroll * t * down;
        if (x < kEdge)
            sx -= kKeyScroll * t * left;
        if (x >= kScreenWidth - kEdge)
            sx += kKeyScroll * t * right;
    }
    if (std::fabs(sx) <= kNoChange && std::fabs(sy) <= kNoChange)
        return S_OK;
    // Turns screen directions into map directions using the yaw in whole degrees. At yaw 0, g is
    // -90, so Sin(g) is -1 and Sin(g + 90) is 0: an sx of 10 lowers x by 10, and an sy of 10
    // raises z by 10, towards the eye.
    const float g = std::trunc(g_SLGCtrl.cameraAngles[1] - 90.0f);
    D3DXVECTOR3 point = StoredLookAt();
    point.x += Sin(g) * sx - Sin(g + 90.0f) * sy;
    point.z -= Sin(g) * sy + Sin(g + 90.0f) * sx;
    D3DXVECTOR3 position;
    if (const HRESULT hr = LockPoint(work, &point, &position); FAILED(hr))
        return hr;
    g_SLGCtrl.lookAt[0] = point.x;
    g_SLGCtrl.lookAt[1] = point.y;
    g_SLGCtrl.lookAt[2] = point.z;
    g_SLGCtrl.cameraOffset[0] = position.x - point.x;
    g_SLGCtrl.cameraOffset[1] = position.y - point.y;
    g_SLGCtrl.cameraOffset[2] = position.z - point.z;
    work.cameraChanged = TRUE;
    return S_OK;
}

HRESULT CameraRotate(CTaskInfo*, CWork_SlgMain& work)
{
    float pitch = 0.0f;
    float yaw = 0.0f;
    if (work.IsRightDrag()) {
        const POINT step = DragStep(work);
        // A drag step of 100 pixels turns the camera by 16.5 degrees, whatever the frame time.
        pitch = static_cast<float>(step.y) * kDragTurn;
        yaw = static_cast<float>(step.x) * kDragTurn;
    } else {
        const float turn = kKeyTurn * ScaledSeconds();
        pitch = turn * (ActionStrength(SLG_ACTION_PITCH_UP) - ActionStrength(SLG_ACTION_PITCH_DOWN));
        yaw = turn * (ActionStrength(SLG_ACTION_YAW_RIGHT) - ActionStrength(SLG_ACTION_YAW_LEFT));
    }
    if (std::fabs(pitch) <= kNoChange && std::fabs(yaw) <= kNoChange)
        return S_OK;
    // Pitch is held within the work's limits, while yaw runs on freely past 360 or below 0.
    g_SLGCtrl.cameraAngles[0] =
        std::clamp(g_SLGCtrl.cameraAngles[0] + pitch, work.limits.minPitch, work.limits.maxPitch);
    g_SLGCtrl.cameraAngles[1] += yaw;
    work.cameraChanged = TRUE;
    if (g_SystemInf.IsCompassShown())
        ShowTask(SlgTaskTable.tasks[SLG_SLOT_AZIMUTH]);
    return S_OK;
}

HRESULT CameraDistance(CTaskInfo*, CWork_SlgMain& work)
{
    float change = 0.0f;
    // The wheel takes precedence over the zoom actions and ignores frame time: three notches
    // change the distance by 120, and a positive count moves the eye away.
    if (const int notches = GetWheelNotches(); notches != 0) {
        change = static_cast<float>(notches) * kWheelZoom;
    } else {
        // Fast mode doubles the zoom keys rather than quadrupling them.
        const float seconds = static_cast<float>(SLGFrameElapsedMs()) * 0.001f * (IsFastForwardHeld() ? 2.0f : 1.0f);
        change = kKeyZoom * seconds * (ActionStrength(SLG_ACTION_ZOOM_OUT) - ActionStrength(SLG_ACTION_ZOOM_IN));
    }
    if (std::fabs(change) <= kNoChange)
        return S_OK;
    g_SLGCtrl.cameraDistance =
        std::clamp(g_SLGCtrl.cameraDistance + change, work.limits.minDistance, work.limits.maxDistance);
    work.cameraChanged = TRUE;
    return S_OK;
}

// Scrolling comes first, so it uses the yaw and distance from before this frame's turn and zoom.
// The null arguments make SetCameraPos rebuild the view from what the three steps stored.
HRESULT SLGCameraCtrl(CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const HRESULT hr = CameraScroll(task, work); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CameraScroll() の実行に失敗。");
        return hr;
    }
    if (const HRESULT hr = CameraRotate(task, work); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CameraRotate() の実行に失敗。");
        return hr;
    }
    if (const HRESULT hr = CameraDistance(task, work); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CameraDistance() の実行に失敗。");
        return hr;
    }
    if (const HRESULT hr = work.SetCameraPos(nullptr, nullptr, nullptr); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_SlgMain::SetCameraPos() の実行に失敗。");
        return hr;
    }
    return S_OK;
}

HRESULT CWork_SlgMain::InitCameraCounter(CSLGPlace* const place, const DWORD milliseconds, const BOOL finish)
{
    if (!place) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "\"lpPlace\" に (null) が指定されました。");
        return E_INVALIDARG;
    }
    // Asking again for the current target with finish set jumps to the end of the glide. With a
    // different place, finish has no effect and a new glide starts.
    if (finish && place == cameraTargetPlace) {
        for (SceneInterpolator& counter : lookAtCounters) {
            counter.time = counter.endTime;
            counter.value = counter.end;
        }
        return S_OK;
    }
    // A place without data counts as success but leaves the counters and the remembered target as
    // they were.
    if (!place->data)
        return S_OK;
    // Zero milliseconds means the default of 100, or 0.1 seconds. The counters advance by scaled
    // time, so fast mode shortens the glide to a quarter.
    const float seconds = static_cast<float>(milliseconds ? milliseconds : kDefaultMoveMs) * 0.001f;
    for (int i = 0; i < 3; ++i)
        SetupInterpolator(lookAtCounters[i], seconds, g_SLGCtrl.lookAt[i], place->data->position[i], 0);
    cameraTargetPlace = place;
    return S_OK;
}

// Reads the current values without advancing them; TMvSlgMain_CameraMove does the stepping.
HRESULT CWork_SlgMain::GetCameraCounterProcess(D3DXVECTOR3* const point) const
{
    if (!point) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "\"lpVector\" に (null) が指定されました。");
        return E_INVALIDARG;
    }
    *point = D3DXVECTOR3(lookAtCounters[0].value, lookAtCounters[1].value, lookAtCounters[2].value);
    return S_OK;
}

// Prepares the glide and returns the task function that runs it, or null on failure. The || keeps
// work from being used when it could not be fetched.
TaskFunction mcrMoveCameraInit(CTaskInfo* const task, CSLGPlace* const place, const DWORD milliseconds,
                               const BOOL finish)
{
    CWork_SlgMain* work = nullptr;
    if (FAILED(GetSlgMainWork(task, &work)) || FAILED(work->InitCameraCounter(place, milliseconds, finish))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_SlgMain::InitCameraCounter() に失敗しました。");
        return nullptr;
    }
    return TMvSlgMain_CameraMove;
}

// Gives 1 when the three counters have reached their end time, 0 while one is still running, and
// the nonzero E_INVALIDARG without a task or work. Compare with 1 to test for the end.
int IsSlgCameraCounterEnd(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (!task || FAILED(GetSlgMainWork(task, &work)))
        return E_INVALIDARG;
    return std::all_of(std::begin(work->lookAtCounters), std::end(work->lookAtCounters),
                       [](const SceneInterpolator& c) { return c.time >= c.endTime; })
               ? 1
               : 0;
}

int* TMvSlgMain_CameraMove(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    const float seconds = ScaledSeconds();
    bool running = false;
    // The step stands left of || on purpose: with running first, short-circuiting would skip the
    // remaining axes once one was still moving.
    for (SceneInterpolator& counter : work->lookAtCounters)
        running = StepInterpolator(counter, seconds) != 0 || running;
    // The next function is chosen here, but this call carries on so that the final point is still
    // applied.
    if (!running) {
        int ignored = 0;
        GotoNextMoveFunc(&ignored, task);
    }
    D3DXVECTOR3 point;
    if (const HRESULT hr = work->GetCameraCounterProcess(&point); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::GetCameraCounterProcess() に失敗しました。");
    // The point passes through the area lock, so the camera can stop short of the place although
    // the counters reach it.
    if (const HRESULT hr = work->SetCameraPos(&point, nullptr, nullptr); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::SetCameraPos() に失敗しました。");
    return TaskAnswer(result, TaskContinue);
}

int* TMvSlgMain_CameraOnly(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Mouse input is updated before CameraRotate asks for the drag state. There is no scroll step
    // here, so the look-at point stays put while the player turns and zooms.
    work->Update(ReadSlgMouseInput(g_InputPlus, SlgCursorNow()));
    if (const HRESULT hr = CameraRotate(task, *work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CameraRotate() の実行に失敗。");
    if (const HRESULT hr = CameraDistance(task, *work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CameraDistance() の実行に失敗。");
    if (const HRESULT hr = work->SetCameraPos(nullptr, nullptr, nullptr); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::SetCameraPos() の実行に失敗。");
    return TaskAnswer(result, TaskContinue);
}
