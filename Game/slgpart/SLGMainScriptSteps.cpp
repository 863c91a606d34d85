// The steps of the displays the script starts from the map's message wait:
// the information line and the effect animation's fade, camera, play and
// restore sequence. Each ends in the step the display was started from.

#include <cmath>

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/sazamiutility/SceneCameraBlock.h"
#include "Game/slgpart/SLGEsoPlayer.h"
#include "Game/slgpart/SLGLockArea.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

// Used on both sides of the cut to the effect's view: to bring the black cover up in EsoFadeOut
// and to lift it again in EsoStart.
constexpr LONG kEsoFadeMs = 500;
constexpr LONG kRestoreFadeMs = 1200;
constexpr D3DCOLOR kBlack = 0xFF000000;
// The effects' view looks down from (0, 300, 400) toward the origin.
constexpr float kEsoViewHeight = 300.0f;
constexpr float kEsoViewDepth = 400.0f;
constexpr float kEsoYaw = 180.0f;

// Turns a failed lookup into null, so a step that needs the work has one pointer to test.
CWork_SlgMain* MainWork(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    return SUCCEEDED(GetSlgMainWork(task, &work)) ? work : nullptr;
}

// The filter's fade, then the filter wait moving on to the next step.
int* FadeThen(int* const result, CTaskInfo* const task, const LONG milliseconds, const int hide,
              const TaskFunction next)
{
    // With hide 0 the black cover comes up, with 1 it goes away; the callers change the view while
    // it is up.
    if (const HRESULT hr = mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), milliseconds, hide, kBlack, 255);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() に失敗しました。");
    // The next step travels as the follow-up, which FilterWait enters once the filter has settled.
    return SlgGoStep(result, task, TMvSlgMain_FilterWait, next);
}

void ShowMapMarks(const bool show)
{
    TCtrlChild_PlaceDraw_SetVisible(SlgSlot(SLG_SLOT_PLACE_DRAW), show ? TRUE : FALSE);
    if (show)
        ShowTask(SlgSlot(SLG_SLOT_UNIT_DRAW));
    else
        HideTask(SlgSlot(SLG_SLOT_UNIT_DRAW));
}

// The stored step serves one return: it is read before it is cleared, and null stands for the
// plain message wait. After ResumeEso has stored StartEvents, the first effect ends there and a
// later display ends in MessageWait.
int* BackToMessageWait(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const TaskFunction back = work.messageWaitStep ? work.messageWaitStep : TMvSlgMain_MessageWait;
    work.messageWaitStep = nullptr;
    return SlgGoStep(result, task, back);
}

}  // namespace

// A running display replaces the move function, so this turns false for its duration even though
// eventRunning may stay set.
bool SlgInMessageWait(const CTaskInfo& task, const CWork_SlgMain& work)
{
    return work.eventRunning && task.Function() == TMvSlgMain_MessageWait;
}

int* TMvSlgMain_InfoWait(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_FAIL);
    if (IsTaskActive(SlgSlot(SLG_SLOT_INFO_LINE)))
        return TaskAnswer(result, TaskContinue);
    return BackToMessageWait(result, task, *work);
}

int* TMvSlgMain_EsoFadeOut(int* const result, CTaskInfo* const task)
{
    return FadeThen(result, task, kEsoFadeMs, 0, TMvSlgMain_EsoCamera);
}

// Entered from EsoFadeOut, or straight from ResumeEso. Both arrive with the screen covered, so the
// jump of the camera is not seen.
int* TMvSlgMain_EsoCamera(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_FAIL);
    CRenderScene& scene = work->scene.Scene();
    D3DXVECTOR3 point(0.0f, kEsoViewHeight, kEsoViewDepth);
    // The point is passed by address and the look-at is taken from it after the call, so a
    // correction by the lock area reaches the scene.
    if (FAILED(MoveLockAT(&point, &scene, work->lookAtLock)))
        return SlgMainFail(result, SRC_LOC, E_FAIL, "MoveLockAT() に失敗しました。");
    scene.SetCamLookAt(point.x, point.y, point.z);
    // This has to follow SetCamLookAt; the other way round, the default point would replace the
    // effect's place.
    if (CSLGPlace* const place = g_SLGCtrl.effectPlace)
        if (FAILED(TCtrlChild_SetCameraPos(task, place)))
            return SlgMainFail(result, SRC_LOC, E_FAIL, "mcrSetCameraPos() に失敗しました。");
    SceneCameraBlock& camera = scene.CameraState().block;
    // atan2(300, 400) is about 0.6435 radians, which gives a pitch of about 36.87 degrees. The two
    // constants set the angle, while the distance comes from g_SLGCtrl.
    const float pitch = std::atan2(kEsoViewHeight, kEsoViewDepth) * 180.0f / static_cast<float>(M_PI);
    SlgSetCameraDirection(&camera, pitch, kEsoYaw, g_SLGCtrl.cameraDistance);
    camera.offset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    if (const HRESULT hr = ApplySceneView(camera); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "ApplySceneView() に失敗しました。");
    work->cameraChanged = TRUE;
    ShowMapMarks(false);
    return SlgGoStep(result, task, TMvSlgMain_EsoStart);
}

int* TMvSlgMain_EsoStart(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_FAIL);
    // From here DrawMap draws through scene.Draw with the ordinary frame time instead of
    // DrawForced; EsoEnd switches it back.
    work->esoCamera = TRUE;
    if (const HRESULT hr = mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), kEsoFadeMs, 1, kBlack, 255); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() に失敗しました。");
    // The effect starts together with the 500 ms fade, so one that is over sooner is found ended
    // at the first check in EsoWait.
    if (const HRESULT hr = TCtrlChild_EsoPlayer_Start(SlgSlot(SLG_SLOT_ESO)); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TCtrlChild_EsoPlayer_Start() に失敗しました。");
    return SlgGoStep(result, task, TMvSlgMain_FilterWait, TMvSlgMain_EsoWait);
}

int* TMvSlgMain_EsoWait(int* const result, CTaskInfo* const task)
{
    // Zero and negative answers both end the wait, so a failing player cannot hold the script.
    if (TCtrlChild_EsoPlayer_IsActive(SlgSlot(SLG_SLOT_ESO)) > 0)
        return TaskAnswer(result, TaskContinue);
    // OpenMap reads this record to decide whether an effect has to be resumed, so it is dropped as
    // soon as the effect has played.
    g_SLGCtrl.SetPlayEso(nullptr, nullptr);
    g_SLGCtrl.SetPlayEsoPlace(nullptr);
    return FadeThen(result, task, kRestoreFadeMs, 0, TMvSlgMain_EsoRestore);
}

int* TMvSlgMain_EsoRestore(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_FAIL);
    D3DXVECTOR3 point(g_SLGCtrl.lookAt[0], g_SLGCtrl.lookAt[1], g_SLGCtrl.lookAt[2]);
    if (FAILED(MoveLockAT(&point, &work->scene.Scene(), work->lookAtLock)))
        return SlgMainFail(result, SRC_LOC, E_FAIL, "MoveLockAT() に失敗しました。");
    work->scene.Scene().CameraState().block.offset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // The stored camera rebuilds the view and with it the places' and units' screen positions.
    if (const HRESULT hr = work->SetCameraPos(&point, nullptr, nullptr); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::SetCameraPos() に失敗しました。");
    work->cameraChanged = TRUE;
    // The marks return after the camera is back and before the cover lifts, so they are not seen
    // against the effect's view.
    ShowMapMarks(true);
    return FadeThen(result, task, kRestoreFadeMs, 1, TMvSlgMain_EsoEnd);
}

// Reached after the last fade has settled, so esoCamera stays set while the cover lifts from the
// map.
int* TMvSlgMain_EsoEnd(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_FAIL);
    work->esoCamera = FALSE;
    return BackToMessageWait(result, task, *work);
}
