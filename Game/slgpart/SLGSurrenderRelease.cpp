/*
 * Gives up the map's textures for another screen and brings them back, both as direct calls and as
 * steps of the main task. The release either hides the map and frees everything at once, or only
 * places release orders while the map stays visible. The screen steps run the matching hand-over
 * within the same frame, then leave the task waiting with the follow-up step set. Recovery reloads
 * textures first and shows the map last, so nothing visible is drawn without them.
 */
#include "Game/slgpart/SLGSurrenderRelease.h"

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/slgpart/SLGArtifactDraw.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaneFilter.h"

namespace {

constexpr D3DCOLOR kBlack = 0xFF000000;

// The child's textures, when the child is there: a map still loading has not made every drawing yet.
HRESULT OfChild(const int slot, HRESULT (*const control)(CTaskInfo*), const LPCSTR failure)
{
    // An empty slot counts as success; a child that is there has its result logged and passed
    // back.
    CTaskInfo* const child = SlgSlot(slot);
    return child ? SlgMainLog(SRC_LOC, control(child), failure) : S_OK;
}

// Both kinds of release share this body. The first failure stops the sequence, and what was
// released or ordered before it is not taken back. The ordered kind neither changes visibility nor
// touches the unit window.
HRESULT Released(CTaskInfo* const task, CWork_SlgMain* const work, const BOOL ordered)
{
    if (!task || !work)
        return E_INVALIDARG;
    if (ordered) {
        SLGCommonTextures().SurrenderReleaseOrder();
        work->scene.SurrenderReleaseOrder();
        if (const HRESULT hr = OfChild(SLG_SLOT_PLACE_DRAW, TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder,
                                       "TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder() の実行に失敗");
            FAILED(hr))
            return hr;
        return OfChild(SLG_SLOT_ARTIFACT_DRAW, TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder,
                       "TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder() の実行に失敗");
    }
    // Hiding comes before any release: a drawing task that still ran would find its textures gone,
    // and the state panel, for one, fails its task in that case.
    SLGMainSetVisible(task, FALSE);
    SLGCommonTextures().SurrenderRelease();
    work->scene.SurrenderRelease();
    constexpr char kDrawingFailure[] = "TCtrlChild_PlaceDraw_SurrenderReleaseTesture() の実行に失敗";
    if (const HRESULT hr = OfChild(SLG_SLOT_PLACE_DRAW, TCtrlChild_PlaceDraw_SurrenderReleaseTesture, kDrawingFailure);
        FAILED(hr))
        return hr;
    if (const HRESULT hr =
            OfChild(SLG_SLOT_ARTIFACT_DRAW, TCtrlChild_ArtifactDraw_SurrenderReleaseTesture, kDrawingFailure);
        FAILED(hr))
        return hr;
    return OfChild(SLG_SLOT_PARTY_INFO_WND, TCtrlPartyInfoWnd_SurrenderRelease,
                   "TCtrlPartyInfoWnd_SurrenderRelease() の実行に失敗");
}

// Runs shared textures, scene, drawings and unit window in that order. A failure returns at once,
// before the map is made visible, so a half-restored map stays hidden.
HRESULT Recovered(CTaskInfo* const task, CWork_SlgMain* const work)
{
    if (!task || !work)
        return E_INVALIDARG;
    if (const HRESULT hr = SlgMainLog(SRC_LOC, work->UpdateCommonTexture(), "CWork_SlgMain::UpdateCommonTexture() の実行に失敗");
        FAILED(hr))
        return hr;
    if (const HRESULT hr = SlgMainLog(SRC_LOC, work->UpdateTexture(), "CWork_SlgMain::UpdateTexture() の実行に失敗"); FAILED(hr))
        return hr;
    if (const HRESULT hr = OfChild(SLG_SLOT_PLACE_DRAW, TCtrlChild_PlaceDraw_RestorTexture,
                                   "TCtrlChild_PlaceDraw_RestorTexture() の実行に失敗");
        FAILED(hr))
        return hr;
    if (const HRESULT hr = OfChild(SLG_SLOT_ARTIFACT_DRAW, TCtrlChild_ArtifactDraw_RestorTexture,
                                   "TCtrlChild_ArtifactDraw_RestorTexture() の実行に失敗");
        FAILED(hr))
        return hr;
    if (const HRESULT hr = OfChild(SLG_SLOT_PARTY_INFO_WND, TCtrlPartyInfoWnd_SurrenderRestore,
                                   "TCtrlPartyInfoWnd_SurrenderRestore() の実行に失敗");
        FAILED(hr))
        return hr;
    // The window's own restore has to come first, as this call fills the restored window with the
    // party again.
    if (const HRESULT hr = OfChild(SLG_SLOT_PARTY_INFO_WND, TCtrlPartyInfoWnd_UpdatePartyInfo,
                                   "TCtrlPartyInfoWnd_UpdatePartyInfo() の実行に失敗");
        FAILED(hr))
        return hr;
    // The main task and exactly the children the release hid.
    SLGMainSetVisible(task, TRUE);
    return S_OK;
}

int* SurrenderReleaseStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const HRESULT hr = SLGSurrenderRelease(task, &work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGSurrenderRelease() の実行に失敗。");
    // Goes on to whatever next function the task was given; when run through HandOver that is
    // TMvSlgMain_Wait.
    return GotoNextMoveFunc(result, task);
}

int* SurrenderRestoreStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const HRESULT hr = SLGSurrenderRelease_Recover(task, &work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGSurrenderRelease_Recover() の実行に失敗。");
    // Recovery has just made the map visible, so the black filter is set in the same step and the
    // caller decides when to fade it away.
    if (const HRESULT hr = mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), 0, 0, kBlack, 255); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() の実行に失敗。");
    return GotoNextMoveFunc(result, task);
}

// The hand-over step in this frame; false when it failed.
bool HandOver(int* const result, CTaskInfo* const task, const TaskFunction step)
{
    // The step is installed before it is called, because it ends with GotoNextMoveFunc and needs
    // TMvSlgMain_Wait as its next function. Calling it here rather than waiting for the task
    // system makes the hand-over happen in this frame.
    task->SetMoveFunc(step, TMvSlgMain_Wait);
    return *step(result, task) == TaskContinue;
}

int* ScreenReleaseStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (!HandOver(result, task, TMvSlgMain_SurrenderRelease))
        return result;
    // Set only after the hand-over succeeded; a failure returns the step's own answer with the
    // flag unchanged.
    work.released = TRUE;
    // The task now waits, with the restore step as the one to follow.
    return SlgGoStep(result, task, TMvSlgMain_Wait, TMvSlgMain_ScreenRestore);
}

int* ScreenRestoreStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (!HandOver(result, task, TMvSlgMain_SurrenderRestore))
        return result;
    work.released = FALSE;
    // The return step is popped only after a successful restore, so a failed one does not use it
    // up.
    return SlgGoStep(result, task, TMvSlgMain_Wait, work.PopScreenReturn());
}

}  // namespace

HRESULT SLGSurrenderRelease(CTaskInfo* const task, CWork_SlgMain* const work)
{
    return Released(task, work, FALSE);
}

HRESULT SLGSurrenderOrderRelease(CTaskInfo* const task, CWork_SlgMain* const work)
{
    return Released(task, work, TRUE);
}

HRESULT SLGSurrenderRelease_Recover(CTaskInfo* const task, CWork_SlgMain* const work)
{
    return Recovered(task, work);
}

HRESULT TCtrlChild_SurrenderRelease(CTaskInfo* const task, const int value, const int ordered)
{
    CWork_SlgMain* work = nullptr;
    if (!task || FAILED(GetSlgMainWork(task, &work)))
        return E_FAIL;
    // Stored before the release, so the value stays even if that fails;
    // TCtrlChild_SurrenderRestore sets it back to 0.
    work->screenReleaseState = static_cast<DWORD>(value);
    return ordered ? SLGSurrenderOrderRelease(task, work) : SLGSurrenderRelease(task, work);
}

HRESULT TCtrlChild_SurrenderRestore(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (!task || FAILED(GetSlgMainWork(task, &work)))
        return E_FAIL;
    // Cleared before the recovery runs, so it is 0 whether or not the textures come back.
    work->screenReleaseState = 0;
    return SLGSurrenderRelease_Recover(task, work);
}

// This step and the three below are plain task functions around the typed ones, so their addresses
// can be set as move functions and called directly by HandOver.
int* TMvSlgMain_SurrenderRelease(int* result, CTaskInfo* task)
{
    return SlgMainStep<SurrenderReleaseStep>(result, task);
}

int* TMvSlgMain_SurrenderRestore(int* result, CTaskInfo* task)
{
    return SlgMainStep<SurrenderRestoreStep>(result, task);
}

int* TMvSlgMain_ScreenRelease(int* result, CTaskInfo* task)
{
    return SlgMainStep<ScreenReleaseStep>(result, task);
}

int* TMvSlgMain_ScreenRestore(int* result, CTaskInfo* task)
{
    return SlgMainStep<ScreenRestoreStep>(result, task);
}
