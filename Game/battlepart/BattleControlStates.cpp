/*
 * Runs the battle animation from its opening to its close as a chain of task states over one
 * shared work object. Each state returns S_OK without calling EnterState while it has to wait, and
 * names its successor when its condition is met. The chain goes through draw start, fade-in, zoom,
 * picture loading, lamps, a last wait, idle and close. Update moves the play slots, the shared
 * object tree and the camera, while Draw renders them and passes the resulting screen transform to
 * the cockpit. States and stepping meet in the slots: a state sets an alpha target or a pause, and
 * the per-step code carries it out.
 */
#include "Game/battlepart/BattleControlStates.h"

#include <algorithm>
#include <cmath>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/main.h"
#include "Game/battlepart/BattleCockpit.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleControlWork.h"
#include "Game/battlepart/BattleEffectFile.h"
#include "Game/battlepart/BattleMessage.h"
#include "Game/battlepart/EsoCamera.h"
#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/SLGUtils.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"

namespace {

// Fades sit over everything and move first.
constexpr DWORD kFadeMvPrio = 0;
// The largest DWORD, so no other draw priority can be higher.
constexpr DWORD kFadeDrPrio = static_cast<DWORD>(-1);
constexpr float kZoomSpan = BATTLE_ZOOM_OPEN - BATTLE_ZOOM_END;
// An exponent below 1 makes the zoom start fast and settle slowly: a tenth of the way through the
// time it has covered about 71% of the span, halfway about 90%.
constexpr float kZoomCurve = 0.15f;
// Role labels: how far left of the anchor, and their sort keys, by role slot.
constexpr LONG kLampShift[FLOW_ROLE_SLOTS] = {0, 6, 0};
constexpr float kLampKey[FLOW_ROLE_SLOTS] = {0.0f, 2.0f, 1.0f};

bool InterfaceAnimated()
{
    return g_SystemInf.IsInterfaceAnimationEnabled();
}

// The wait motion in the composition of the slot's place, paused and invisible, its pictures loading.
HRESULT LoadWaitMotion(CBattlePlaySlot& slot, const int role)
{
    if (const HRESULT hr = slot.LoadMotion(BATTLE_MOTION_WAIT, role); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The slot stays at zero alpha and paused until BattleAnime_OpenLoadWait sees its pictures
    // loaded, so no half-loaded motion is shown or played past its start.
    slot.SetAlphaNow(0);
    BattleAnime_SetPaused(slot, true);
    DWORD job = 0;
    if (const HRESULT hr = slot.LoadTexturesAsync(&job, false); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Kept as a signed number so that a negative value can mean no job is pending;
    // BattleAnime_OpenLoadWait polls the others and sets them back to -1.
    slot.jobId = static_cast<int>(job);
    return S_OK;
}

// The first character of unit A's side, in role-slot order.
const CFlowChar* GreetingSpeaker(const CTWork_BattleAnimeControl& work)
{
    // Empty role slots are skipped, and a side with nobody on it gives null, in which case the
    // caller leaves the greeting out.
    const int side = work.playerBuilt == 0 ? 0 : 1;
    for (const CFlowChar* const chara : work.Side(side).slots)
        if (chara)
            return chara;
    return nullptr;
}

}  // namespace

HRESULT CTWork_BattleAnimeControl::Update()
{
    // A pause holds timelines, alpha steps and camera motion alike, unless a step is requested.
    if (paused && !stepRequest)
        return S_OK;
    // Fast forward repeats the whole step instead of lengthening it, so hit events are checked
    // after each timeline advance and none is jumped over between two repeats. The first failing
    // step ends the loop.
    const int steps = IsFastForwardHeld() ? BATTLE_FAST_FORWARD_STEPS : 1;
    for (int i = 0; i < steps; ++i)
        if (const HRESULT hr = UpdateOnce(); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT CTWork_BattleAnimeControl::UpdateOnce()
{
    for (int i = 0; i < BATTLE_PLAY_SLOTS; ++i) {
        CBattlePlaySlot& slot = slots[i];
        // A finished wait motion restarts before the timeline advances, so it loops within the
        // same step instead of standing still for one.
        if (slot.waitMotion && slot.IsAllDone())
            slot.RestartWait();
        // Taken before the advance so the check below can tell whether the frame really moved;
        // without it a held frame would fire its hit again on each step.
        const DWORD before = slot.GetFrame();
        slot.AdvanceTimeline();
        // A paused player keeps its last event: only a step that ran reports a new one.
        if (action.running && i == action.slot && slot.GetFrameEventFlag() && slot.GetFrame() != before)
            if (const HRESULT hr = HitEvents(); FAILED(hr))
                return hr;
        // Opacity is passed on only when StepAlpha reports true. The continue skips the rest of
        // the loop body, so work needed on each step has to go above this line.
        if (!slot.StepAlpha())
            continue;
        const float opacity = static_cast<float>(slot.Alpha()) / BATTLE_ALPHA_OPAQUE;
        if (slot.GetRoot())
            slot.GetRoot()->SetAlpha(opacity);
        // The second parent is found by index in the shared object array and needs the same
        // opacity as the root; a negative index means there is none.
        if (const int second = slot.GetSecondParentIndex(); second >= 0 && g_EsoShared.objects)
            g_EsoShared.objects[second].SetAlpha(opacity);
    }
    // Runs once after the loop, so the tree update takes in the changes of all slots from this
    // step.
    CTest3DObject::UpdateTree(g_EsoShared.root);
    StepEsoCameraShake();
    StepEsoCameraMove();
    return S_OK;
}

HRESULT CTWork_BattleAnimeControl::Draw()
{
    // Has to come first: the final eye and target read below, and the view used for the lamps, are
    // taken from the camera state.
    UpdateEsoCameraPosition();
    scene.SetCamPosition(g_EsoCamera.finalEye.x, g_EsoCamera.finalEye.y, g_EsoCamera.finalEye.z);
    scene.SetCamLookAt(g_EsoCamera.finalTarget.x, g_EsoCamera.finalTarget.y, g_EsoCamera.finalTarget.z);
    fog.device = g_Graphics.GetDevice();
    fog.colour = sceneInfo.fogColour;
    fog.mode = D3DFOG_LINEAR;
    // The scene data may give the two distances in either order. Near 500 and far 100 still yield
    // a fog start of 100 and an end of 500.
    fog.start = std::min(sceneInfo.fogNear, sceneInfo.fogFar);
    fog.end = std::max(sceneInfo.fogNear, sceneInfo.fogFar);
    if (const HRESULT hr = EnableFog(fog, sceneInfo.fogOn != 0, 1); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 1.0f, 1.0f, 1.0f);
    if (const HRESULT hr = scene.DrawTagged(nullptr, FALSE, FALSE, &scale); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = scene.DrawTagged("a", FALSE, FALSE, &scale); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Effect quads face either way.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The objects pick only their blend factors: blending and the alpha test must be on whatever the
    // scene's last material left, or a picture's clear pixels draw as a black card and hide what lies behind.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // With a reference of 0 and a greater-than test, only pixels of alpha 0 are dropped, and a
    // dropped pixel writes neither colour nor depth.
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    CTexture* const bloomCopy = GetBloomTexture(0);
    CTexture* const bloomWork = GetBloomTexture(1);
    // Bloom needs its flag and both textures; lacking one, the open scene simply carries on. It
    // runs before the slots are drawn, so it works on the scene picture and not on the slots'
    // effects.
    if (sceneInfo.flag != 0 && bloomCopy && bloomWork) {
        g_Graphics.EndScene();
        if (const HRESULT hr =
                SLGDrawBloom(device, bloomCopy, bloomWork, static_cast<INT>(sceneInfo.words[0]),
                             static_cast<INT>(sceneInfo.words[1]), static_cast<INT>(sceneInfo.words[2]));
            FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Without a scene to draw into the frame ends here.
        if (FAILED(g_Graphics.BeginScene()))
            return S_FALSE;
    }
    // Stepped by frame time after the scene has been drawn, so the change shows in the next frame.
    // Neither the paused flag nor the fast-forward repeats affect these two.
    scene.UpdateTextureAnimation(g_FrameTimer.timeStep);
    scene.UpdateObjectAnimation(g_FrameTimer.timeStep);
    slots[0].DrawAll();
    view = g_EsoCamera.view;
    D3DXMATRIX toScreen;
    D3DXMATRIX shift;
    D3DXMATRIX pixels;
    // Turns clip space into 800 by 600 pixels with y pointing down. The centre (0, 0) shifts to
    // (1, -1) and scales to (400, 300); the top left (-1, 1) ends at (0, 0). The shift is
    // multiplied in before the scale, as row vectors pass through the matrices from left to right.
    D3DXMatrixTranslation(&shift, 1.0f, -1.0f, 0.0f);
    D3DXMatrixScaling(&pixels, 400.0f, -300.0f, 0.0f);
    D3DXMatrixMultiply(&toScreen, &view, &g_EsoCamera.projection);
    D3DXMatrixMultiply(&toScreen, &toScreen, &shift);
    D3DXMatrixMultiply(&toScreen, &toScreen, &pixels);
    return TCtrlBattleCockpit_ProjectLamps(cockpitTask, &toScreen);
}

int* BattleAnime_WaitDrawStart(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        if (!work.drawStart)
            return S_OK;
        HRESULT loading = S_OK;
        // Not finished covers two cases: a failed status ends the wait with an error, otherwise
        // the state tries again on its next run.
        if (!work.scene.Textures().IsLoadingFinished(&loading))
            return FAILED(loading) ? ReportErrorHResult(SRC_LOC, loading) : S_OK;
        work.openingStarted = true;
        if (const HRESULT hr = work.scene.UpdateTexture(); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        work.EnterState(BattleAnime_OpenFadeIn);
        return S_OK;
    });
}

int* BattleAnime_OpenFadeIn(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        const bool animated = InterfaceAnimated();
        if (animated) {
            if (const HRESULT hr = TMakeFade(&work.fadeTask, work.task, BATTLE_OPEN_FADE_MS, 0, true, 0,
                                             kFadeMvPrio, kFadeDrPrio);
                FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
        }
        SetEsoCameraZoom(BATTLE_ZOOM_OPEN);
        // Without interface animation the timer starts at its end, so BattleAnime_OpenZoom
        // computes t = 1 and lands on the final zoom in its first run.
        work.openingTimer = animated ? 0 : BATTLE_OPEN_ZOOM_MS;
        for (int side = 0; side < 2; ++side)
            for (int role = 0; role < FLOW_ROLE_SLOTS; ++role)
                if (CBattlePlaySlot& slot = work.Slot(side, role); slot.chara)
                    if (const HRESULT hr = LoadWaitMotion(slot, role); FAILED(hr))
                        return hr;
        // Reached only after each occupied slot has loaded its motion and started its texture job;
        // an error above returns before anything is shown.
        ShowTask(work.task);
        ShowTask(work.cockpitTask);
        ShowTask(work.messageTask);
        work.EnterState(BattleAnime_OpenZoom);
        return S_OK;
    });
}

int* BattleAnime_OpenZoom(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        // The clamp keeps t at or below 1, so a long frame cannot carry the zoom beyond its end.
        work.openingTimer = std::min(work.openingTimer + g_FrameTimer.timeStep, BATTLE_OPEN_ZOOM_MS);
        if (IsFastForwardHeld()) {
            work.openingTimer = BATTLE_OPEN_ZOOM_MS;
            // The state waits for both the fade and the timer, so fast forward has to cut both
            // short.
            EndTask(work.fadeTask);
        }
        const float t = static_cast<float>(work.openingTimer) / BATTLE_OPEN_ZOOM_MS;
        SetEsoCameraZoom(BATTLE_ZOOM_OPEN - kZoomSpan * std::pow(t, kZoomCurve));
        if (TCtrlFade_IsRunning(work.fadeTask) || work.openingTimer < BATTLE_OPEN_ZOOM_MS)
            return S_OK;
        // Sets the exact end value, free of rounding from the curve.
        SetEsoCameraZoom(BATTLE_ZOOM_END);
        work.EnterState(BattleAnime_OpenLoadWait);
        return S_OK;
    });
}

int* BattleAnime_OpenLoadWait(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        bool waiting = false;
        for (CBattlePlaySlot& slot : work.slots) {
            if (slot.jobId < 0)
                continue;
            const DWORD job = static_cast<DWORD>(slot.jobId);
            // While fast forward is held the thread blocks until the job is done, instead of
            // coming back to poll it later.
            if (IsFastForwardHeld())
                if (const DWORD waited = g_ThreadWorker.WaitJob(job); waited != TWR_OK)
                    return ReportError(SRC_LOC, E_FAIL);
            const HRESULT hr = slot.PollTextureJob(job);
            // One slot still loading does not hold up the others: the loop goes on, and each slot
            // starts to appear as soon as its own pictures are in.
            if (hr == S_FALSE) {
                waiting = true;
                continue;
            }
            // A failed load is reported but does not stop the opening; the slot is released like a
            // loaded one, so the state cannot wait on it forever.
            if (FAILED(hr))
                ReportErrorHResult(SRC_LOC, hr);
            slot.jobId = -1;
            BattleAnime_SetPaused(slot, false);
            // Only the target is set here. UpdateOnce moves the alpha towards it step by step, and
            // BattleAnime_OpenWait waits for it to arrive.
            slot.alphaTarget = BATTLE_ALPHA_OPAQUE;
        }
        if (waiting)
            return S_OK;
        if (const CFlowChar* const speaker = GreetingSpeaker(work))
            TCtrlChild_BattleMessage_Greeting(work.messageTask, speaker->GetSubName());
        work.EnterState(BattleAnime_OpenLamps);
        return S_OK;
    });
}

int* BattleAnime_OpenLamps(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        for (int side = 0; side < 2; ++side)
            for (int role = 0; role < FLOW_ROLE_SLOTS; ++role) {
                CBattlePlaySlot& slot = work.Slot(side, role);
                if (!slot.chara)
                    continue;
                // The lamp hangs on the anchor object if the slot has one, else on its root; with
                // neither, the character gets no lamp.
                const int anchor = slot.GetAnchorObjectIndex();
                const CTest3DObject* const object =
                    anchor >= 0 && g_EsoShared.objects ? &g_EsoShared.objects[anchor] : slot.GetRoot();
                if (!object)
                    continue;
                const POINT at = object->Matrix().GetScreenPos(g_EsoCamera.view, g_EsoCamera.projection);
                const bool dead = slot.dead;
                // A dead character gets role -1, no shift and key 0. With the anchor at x 300, a
                // living character in role slot 1 has its lamp at 294 with key 2, a dead one at
                // 300 with key 0.
                if (const HRESULT hr =
                        TCtrlBattleCockpit_AddRoleLamp(work.cockpitTask, dead ? -1 : role,
                                                       at.x - (dead ? 0 : kLampShift[role]), at.y,
                                                       dead ? 0.0f : kLampKey[role]);
                    FAILED(hr))
                    return hr;
            }
        work.EnterState(BattleAnime_OpenWait);
        return S_OK;
    });
}

int* BattleAnime_OpenWait(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        // Looks at all slots, unoccupied ones too, so each must have reached its alpha target
        // before the show counts as ready.
        const bool faded = std::all_of(std::begin(work.slots), std::end(work.slots),
                                       [](const CBattlePlaySlot& slot) { return slot.AlphaReached(); });
        if (!faded || TCtrlChild_BattleMessage_IsBusy(work.messageTask))
            return S_OK;
        work.ready = true;
        if (const HRESULT hr = TCtrlBattleCockpit_ClearRoleLamps(work.cockpitTask, 1); FAILED(hr))
            return hr;
        work.EnterState(BattleAnime_Idle);
        return S_OK;
    });
}

int* BattleAnime_Idle(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        // Of these states only this one looks at closeRequest, so a request made during the
        // opening takes effect once the opening has run through.
        if (work.closeRequest)
            work.EnterState(BattleAnime_Close);
        return S_OK;
    });
}

int* BattleAnime_Close(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        // The fade handle can be used again, because BattleAnime_OpenZoom did not move on while
        // the opening fade was running. Without animation no closing fade is made, and the next
        // state finds nothing to wait for.
        if (InterfaceAnimated())
            if (const HRESULT hr = TMakeFade(&work.fadeTask, work.task, BATTLE_CLOSE_FADE_MS, 0, false, 0,
                                             kFadeMvPrio, kFadeDrPrio);
                FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
        work.EnterState(BattleAnime_CloseWait);
        return S_OK;
    });
}

int* BattleAnime_CloseWait(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, [](CTWork_BattleAnimeControl& work) {
        // Holding fast forward ends the show at once, even in the middle of the fade.
        if (TCtrlFade_IsRunning(work.fadeTask) && !IsFastForwardHeld())
            return S_OK;
        // Inactive and hidden: the battle sees the show over.
        EndTask(work.task);
        return S_OK;
    });
}
