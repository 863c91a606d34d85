/*
 * Runs a 3D scene from "o3d.arc" as a task, with camera, fog, bloom and a colour fade that a
 * sub-animation can drive. TMakeAdvWedObject creates the task hidden, and Setup reads the scene
 * and starts its textures. Move then advances the sub-animation and polls the textures until
 * StepLoading sets m_ready, before which Draw shows nothing. m_state is the shared centre:
 * sub-animation tracks and callers write it, Draw reads fog, bloom and fade from it, and camera
 * changes are passed on to the scene at once. The TCtrlWedObject functions wrap this for callers
 * that hold just the task.
 */
#include "Game/AdvPart/AdvWedObject.h"

#include <algorithm>
#include <functional>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/Initial.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/main.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/SLGUtils.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

using namespace AdvPart;

namespace {

constexpr char kArchive[] = "o3d.arc";
constexpr size_t kNameSize = 260;
// The float 0x3FAAAAAB.
constexpr float kAspect = 1.3333334f;
// The limits are applied to sub-animation values; a state handed to SetState goes in as given.
constexpr float kFieldOfViewLimit = 180.0f;
constexpr float kDistanceLimit = 60000.0f;
constexpr RECT kScreen{0, 0, 800, 600};
constexpr DWORD kYieldMs = 10;

// The comparison is written so that NaN fails it and gives low. With 0 and 180, 200 gives 180 and
// -5 gives 0.
float ClampFloat(float value, float low, float high)
{
    return value > low ? std::min(value, high) : low;
}

// Truncated towards 0 and held in [low, high]; NaN gives low.
int ClampToInt(float value, int low, int high)
{
    // The bounds are compared as floats before the cast, because converting a float outside int's
    // range is undefined in C++. For 0 to 255, 300.7 gives 255 and 12.9 gives 12.
    if (!(value > static_cast<float>(low)))
        return low;
    if (!(value < static_cast<float>(high)))
        return high;
    return std::clamp(static_cast<int>(value), low, high);
}

DWORD ColourByte(float value)
{
    return static_cast<DWORD>(ClampToInt(value, 0, 255));
}

// The verified down-cast of the task's work; a failure is reported with the caller's place.
CTWork_AdvWedObject* GetWedObjectWork(const SourceLocation& where, CTaskInfo* task, HRESULT* result)
{
    CTWork_AdvWedObject* work = nullptr;
    *result = GetTaskWorkAs(task, &work);
    if (FAILED(*result)) {
        ReportErrorHResult(where, *result);
        return nullptr;
    }
    return work;
}

// Reads the state, replaces one of its points and sets it back, so that the camera follows at once.
HRESULT SetStatePoint(const SourceLocation& where, CTaskInfo* task, float (WedObjectState::*point)[3], float x,
                      float y, float z)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(where, task, &hr)) {
        // Works on a copy, since SetState takes a whole state; the projection is therefore set
        // again as well, with unchanged values.
        WedObjectState state = work->State();
        (state.*point)[0] = x;
        (state.*point)[1] = y;
        (state.*point)[2] = z;
        work->SetState(state);
    }
    return hr;
}

constexpr TaskFunction AdvWedObjectMove = WorkMoveFunction<CTWork_AdvWedObject, &CTWork_AdvWedObject::Move>;

int* AdvWedObjectDraw(int* result, CTaskInfo* task)
{
    CTWork_AdvWedObject* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Without a scene there is nothing to draw into, so this frame is skipped and the task lives
    // on.
    if (FAILED(g_Graphics.BeginScene()))
        return TaskAnswer(result, TaskContinue);
    g_Graphics.SetScreenViewport();
    g_Graphics.ApplyDefaultStateBlock();
    hr = work->Draw();
    // Draw answers S_FALSE when it closed the scene for the bloom and could not open it again;
    // ending it here would then have no matching begin.
    if (hr != S_FALSE)
        g_Graphics.EndScene();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

// Direct3D does not reset a device while state blocks created on it are still held.
bool AdvWedObjectDeviceLost(CTaskInfo*)
{
    ReleaseSceneStateBlock();
    return true;
}

// Brings back what a reset loses: the default states, the scene's filters and, once loading is
// done, the textures. False tells the caller that this failed.
bool AdvWedObjectDeviceReset(CTaskInfo* task)
{
    CTWork_AdvWedObject* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr)) {
        g_Graphics.SetScreenViewport();
        g_Graphics.ApplyDefaultStateBlock();
        hr = SLGSetDefaultFilter(&work->Scene());
    }
    // While loading is still under way this is left out, because StepLoading makes the same call
    // when the pictures are in.
    if (SUCCEEDED(hr) && work->IsReady())
        hr = work->Scene().UpdateTexture();
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    return true;
}

}  // namespace

CTWork_AdvWedObject::~CTWork_AdvWedObject()
{
    // The scene closes and releases itself after this.
    ReleaseSceneStateBlock();
}

// Prepares the task for a scene and starts loading it; the textures are still outstanding on
// return and are awaited in StepLoading. The parameter and its scene name are required, while a
// saved state is optional.
HRESULT CTWork_AdvWedObject::Setup(CTaskInfo* task, const WedObjectCreateParam* param)
{
    if (!task || !param || !param->sceneName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A task taken again for another scene starts empty.
    m_ready = false;
    m_scene.CloseFile();
    m_scene.Release();
    ReleaseSceneStateBlock();

    task->SetMoveFunc(AdvWedObjectMove, nullptr);
    task->SetDrawFunc(AdvWedObjectDraw, nullptr);
    task->SetDeviceLostFunc(AdvWedObjectDeviceLost);
    task->SetDeviceResetFunc(AdvWedObjectDeviceReset);
    m_bloomSource = param->bloomSource;
    m_bloomWork = param->bloomWork;

    char fileName[kNameSize];
    // A name that does not fit with its extension into 260 characters fails here and is not cut
    // short.
    HRESULT hr = StringCchPrintfA(fileName, sizeof fileName, "%s.wed", param->sceneName);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetScreenViewport();
    if (hr = SLGSetDefaultFilter(&m_scene); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    SceneProjectionInfo info{};
    // The order counts: the file is opened before anything is read from it, and the texture load
    // comes last. The lambdas capture by reference, so info is filled by the time the state is
    // built from it. The first failure ends the list.
    const std::function<HRESULT()> steps[] = {
        [&] { return m_scene.OpenFile(kArchive, fileName); },
        [&] { return m_scene.ReadScene(); },
        [&] { return m_scene.LoadGeometry(); },
        [&] { return m_scene.ReadTextureInfo(); },
        [&] { return m_scene.LoadSceneInfo(); },
        [&] { return m_scene.GetProjectionInfo(&info); },
        [&] { return m_scene.ApplyFogInfo(); },
        [&] { return m_scene.LoadTexture(FALSE); },
    };
    for (const auto& step : steps) {
        if (hr = step(); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }

    // A saved state replaces everything, including fog and bloom values. Without one, the defaults
    // are completed with the scene's own fog and bloom.
    if (param->savedState) {
        m_state = *param->savedState;
    } else {
        m_state = WedObjectState{};
        m_state.fogColour = info.fogColour;
        m_state.fogDistanceA = info.fogNear;
        m_state.fogDistanceB = info.fogFar;
        m_state.bloomBlur = static_cast<INT>(info.words[0]);
        m_state.bloomPower = static_cast<INT>(info.words[1]);
        m_state.bloomShade = static_cast<INT>(info.words[2]);
    }
    // The switches are the scene's own, also under a saved state.
    m_fogOn = info.fogOn != 0;
    m_bloomOn = info.flag != 0;
    // Hands camera and projection to the scene; assigning m_state to itself inside is harmless.
    SetState(m_state);
    // From here on Move calls StepLoading until the textures are in.
    m_step = STEP_LOADING;
    return S_OK;
}

HRESULT CTWork_AdvWedObject::Move()
{
    if (m_playing) {
        HRESULT hr = m_subAnimation.Advance(static_cast<LONG>(g_FrameTimer.timeStep));
        // An animation that does not loop is held at its end: playing stops and the time is set to
        // the full length, so the values applied next are the final ones.
        if (SUCCEEDED(hr) && !m_subAnimation.IsLooping() && m_subAnimation.IsFinished()) {
            m_playing = false;
            m_subAnimation.Seek(static_cast<LONG>(m_subAnimation.Length()));
        }
        if (SUCCEEDED(hr))
            hr = ApplySubAnimation();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // The animation above runs during loading too, so the scene may first appear with it already
    // under way.
    return m_step == STEP_LOADING ? StepLoading() : S_OK;
}

HRESULT CTWork_AdvWedObject::StepLoading()
{
    HRESULT code = S_OK;
    if (!m_scene.Textures().IsLoadingFinished(&code)) {
        // A failed picture job never finishes: the wait ends with its failure.
        return FAILED(code) ? ReportErrorHResult(SRC_LOC, code) : S_OK;
    }
    // The textures are updated before m_ready is set, because that flag lets Draw use them. The
    // archive file stays open until this point.
    if (const HRESULT hr = m_scene.UpdateTexture(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_scene.CloseFile();
    m_ready = true;
    m_step = STEP_RUNNING;
    return S_OK;
}

// Draws the scene, then bloom, then the fade, inside the scene that AdvWedObjectDraw opened.
// S_FALSE means that no scene is open any more.
HRESULT CTWork_AdvWedObject::Draw()
{
    if (!m_ready)
        return S_OK;
    const auto reset = [] {
        g_Graphics.SetScreenViewport();
        g_Graphics.SetDefaultTransforms();
        g_Graphics.ApplyDefaultStateBlock();
    };
    reset();
    // Applied again at each draw, so as long as a sub-animation is loaded, its tracks override
    // values set from outside, even when it is stopped.
    HRESULT hr = ApplySubAnimation();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The two distances may come in either order: 900 and 100 are passed on as 100 and 900.
    if (m_fogOn)
        m_scene.SetFogRange(m_state.fogColour, std::min(m_state.fogDistanceA, m_state.fogDistanceB),
                            std::max(m_state.fogDistanceA, m_state.fogDistanceB));
    if (hr = m_scene.UpdateAndDraw(g_FrameTimer.timeStep, nullptr); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    reset();
    if (m_bloomOn && m_bloomSource && m_bloomWork) {
        // The bloom pass is called with the scene closed, and the scene is opened again for what
        // follows.
        g_Graphics.EndScene();
        hr = SLGDrawBloom(g_Graphics.GetDevice(), m_bloomSource, m_bloomWork, m_state.bloomBlur,
                          m_state.bloomPower, m_state.bloomShade);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        if (FAILED(g_Graphics.BeginScene()))
            return S_FALSE;
    }
    // Drawn last, so the fade also covers the bloom. The track is asked for so that a fade left in
    // m_state by an earlier animation is not drawn once that one is gone.
    if (m_subAnimation.Length() != 0 && m_subAnimation.HasTrack(SUBANIM_FADE_COLOR)) {
        reset();
        hr = GsFillRect(&g_Graphics, &kScreen, 0, 0, 1, 1, 0, m_state.fadeColour, m_state.fadeAlpha, 0);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// Prefers the ".dta" content and falls back to ".def": for the name "a" it tries "anim\a.dta",
// then "anim\a.def". m_compiledMotion records which one was found and tells the loader how to read
// it.
HRESULT CTWork_AdvWedObject::LoadSubAnimation(LPCSTR name, bool loop)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char content[kNameSize];
    HRESULT hr = StringCchPrintfA(content, sizeof content, "anim\\%s.dta", name);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_compiledMotion = true;
    hr = ArchiveContentExists(kArchive, content, nullptr);
    // Other errors do not lead to the fallback; they are returned below.
    if (hr == E_NOT_FOUND) {
        m_compiledMotion = false;
        hr = StringCchPrintfA(content, sizeof content, "anim\\%s.def", name);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    CPartialFile file;
    DWORD size = 0;
    hr = OpenArchiveContent(&file, kArchive, content, nullptr);
    if (SUCCEEDED(hr))
        hr = file.GetSize32(&size);
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : [%s] [%s] hr=0x%08x", kArchive, content,
                      static_cast<DWORD>(hr));
        return hr;
    }
    if (hr = m_subAnimation.SetLoop(loop); SUCCEEDED(hr))
        hr = m_subAnimation.LoadOrClear(file.GetHandle(), size, m_compiledMotion);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Goes on from the current time without rewinding, and applies the values at once instead of
// waiting for the next Move. An empty sub-animation is refused with E_ABORT.
HRESULT CTWork_AdvWedObject::Play()
{
    if (m_subAnimation.Length() == 0)
        return ReportError(SRC_LOC, E_ABORT);
    m_playing = true;
    return ApplySubAnimation();
}

// Freezes the animation where it is; TCtrlWedObject_StopSubAnimation adds the jump to the end.
void CTWork_AdvWedObject::Stop()
{
    m_playing = false;
    ApplySubAnimation();
}

void CTWork_AdvWedObject::Seek(LONG time)
{
    if (m_subAnimation.Length() == 0)
        return;
    m_subAnimation.Seek(time);
    ApplySubAnimation();
}

// Copies the values at the current time into m_state, for the tracks that exist; fields without a
// track keep what they had. Camera points go to the scene as well, while fog, bloom and fade wait
// in m_state for Draw.
HRESULT CTWork_AdvWedObject::ApplySubAnimation()
{
    if (m_subAnimation.Length() == 0)
        return S_OK;
    SubAnimValues values;
    if (const HRESULT hr = m_subAnimation.GetValues(&values, &m_subAnimationTime); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const auto has = [this](UINT track) { return m_subAnimation.HasTrack(track); };
    const auto colour = [&values](UINT track, UINT index) { return ColourByte(values.tracks[track][index]); };
    bool projection = false;
    // Packs alpha into the top byte, from index 3: the values 255, 128, 0, 255 give 0xFFFF8000.
    if (has(SUBANIM_BG_COLOR))
        m_state.bgColour = colour(SUBANIM_BG_COLOR, 3) << 24 | colour(SUBANIM_BG_COLOR, 0) << 16 |
                           colour(SUBANIM_BG_COLOR, 1) << 8 | colour(SUBANIM_BG_COLOR, 2);
    if (has(SUBANIM_CAM_POSITION)) {
        const float* const p = values.tracks[SUBANIM_CAM_POSITION];
        m_scene.SetCamPosition(p[0], p[1], p[2]);
        std::copy_n(p, 3, m_state.camPosition);
    }
    if (has(SUBANIM_CAM_LOOK_AT)) {
        const float* const p = values.tracks[SUBANIM_CAM_LOOK_AT];
        m_scene.SetCamLookAt(p[0], p[1], p[2]);
        std::copy_n(p, 3, m_state.camLookAt);
    }
    if (has(SUBANIM_CAM_FOV)) {
        m_state.fieldOfView = ClampFloat(values.tracks[SUBANIM_CAM_FOV][0], 0, kFieldOfViewLimit);
        // Field of view and range are both part of the projection, so it is set once at the end,
        // after both tracks have been read.
        projection = true;
    }
    if (has(SUBANIM_CAM_RANGE)) {
        m_state.nearPlane = ClampFloat(values.tracks[SUBANIM_CAM_RANGE][0], 0, kDistanceLimit);
        m_state.farPlane = ClampFloat(values.tracks[SUBANIM_CAM_RANGE][1], 0, kDistanceLimit);
        projection = true;
    }
    // The top byte is fixed at 0xFF; the track's first three values fill the rest in the same
    // order as the background colour.
    if (has(SUBANIM_FOG_COLOR))
        m_state.fogColour = 0xFF000000 | colour(SUBANIM_FOG_COLOR, 0) << 16 | colour(SUBANIM_FOG_COLOR, 1) << 8 |
                            colour(SUBANIM_FOG_COLOR, 2);
    if (has(SUBANIM_FOG_RANGE)) {
        m_state.fogDistanceA = ClampFloat(values.tracks[SUBANIM_FOG_RANGE][0], 0, kDistanceLimit);
        m_state.fogDistanceB = ClampFloat(values.tracks[SUBANIM_FOG_RANGE][1], 0, kDistanceLimit);
    }
    if (has(SUBANIM_BLOOM_BLUR))
        m_state.bloomBlur = ClampToInt(values.tracks[SUBANIM_BLOOM_BLUR][0], 0, 8);
    if (has(SUBANIM_BLOOM_POWER))
        m_state.bloomPower = ClampToInt(values.tracks[SUBANIM_BLOOM_POWER][0], 0, 255);
    if (has(SUBANIM_BLOOM_SHADE))
        m_state.bloomShade = ClampToInt(values.tracks[SUBANIM_BLOOM_SHADE][0], 0, 255);
    if (has(SUBANIM_FADE_COLOR)) {
        // The order is the reverse of the two colours above: 255, 128, 0, 64 give 0x000080FF, with
        // the 64 kept apart as the alpha for the fill.
        m_state.fadeColour = colour(SUBANIM_FADE_COLOR, 2) << 16 | colour(SUBANIM_FADE_COLOR, 1) << 8 |
                             colour(SUBANIM_FADE_COLOR, 0);
        m_state.fadeAlpha = static_cast<BYTE>(colour(SUBANIM_FADE_COLOR, 3));
    }
    if (projection)
        ApplyProjection();
    return S_OK;
}

// Takes the state without clamping it. Camera and projection are pushed here because the scene
// keeps its own copy; Draw reads the remaining effect values from m_state.
void CTWork_AdvWedObject::SetState(const WedObjectState& state)
{
    m_state = state;
    m_scene.SetCamPosition(m_state.camPosition[0], m_state.camPosition[1], m_state.camPosition[2]);
    m_scene.SetCamLookAt(m_state.camLookAt[0], m_state.camLookAt[1], m_state.camLookAt[2]);
    ApplyProjection();
}

void CTWork_AdvWedObject::ApplyProjection()
{
    // The aspect is fixed at 4:3, which matches the 800 by 600 of kScreen.
    m_scene.SetProjection(m_state.fieldOfView, kAspect, m_state.nearPlane, m_state.farPlane);
}

HRESULT TMakeAdvWedObject(CTaskInfo** slot, CTaskInfo* parent, const WedObjectCreateParam* param)
{
    if (!param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Shown only when asked; a task taken again from the slot is hidden as a new one.
    const auto hide = [](CTWork_AdvWedObject&, CTaskInfo* task) {
        task->SetFlags(task->Flags() & ~TASK_FLAG_VISIBLE);
        return S_OK;
    };
    // The idle draw function stands in until Setup installs the real one.
    return MakeTask<CTWork_AdvWedObject>(
        SRC_LOC, slot, parent, "CTWork_AdvWedObject",
        {.name = "AdvWedObject", .draw = IdleTaskFunction, .mvPrio = param->mvPrio, .drPrio = param->drPrio}, hide,
        [param](CTWork_AdvWedObject& work, CTaskInfo* task) { return work.Setup(task, param); });
}

// Answers 0 when the pictures are loaded, 1 while they are loading, and a failure code otherwise.
// As 1 also counts as success for an HRESULT, callers have to compare the value, as
// TCtrlWedObject_YieldLoad does.
HRESULT TCtrlWedObject_IsLoading(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr);
    if (!work)
        return hr;
    HRESULT code = S_OK;
    // This asks the textures and not m_ready, so 0 can come shortly before StepLoading has made
    // the scene drawable.
    if (work->Scene().Textures().IsLoadingFinished(&code))
        return 0;
    return FAILED(code) ? ReportErrorHResult(SRC_LOC, code) : 1;
}

HRESULT TCtrlWedObject_YieldLoad(CTaskInfo* task)
{
    // Gives up 10 ms while loading goes on; a finished or failed load returns without a pause.
    if (TCtrlWedObject_IsLoading(task) == 1)
        Sleep(kYieldMs);
    return S_OK;
}

HRESULT TCtrlWedObject_SetVisible(CTaskInfo* task, bool visible)
{
    HRESULT hr = S_OK;
    if (GetWedObjectWork(SRC_LOC, task, &hr)) {
        if (visible)
            ShowTask(task);
        else
            HideTask(task);
    }
    // A wrong task has already been reported by GetWedObjectWork, and the caller still gets S_OK.
    return S_OK;
}

HRESULT TCtrlWedObject_ReleaseTextures(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr))
        work->Scene().SurrenderReleaseOrder();
    return S_OK;
}

// Uses the same update as StepLoading and the device reset. A failure is reported, but the caller
// gets S_OK.
HRESULT TCtrlWedObject_RestoreTextures(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr))
        if (hr = work->Scene().UpdateTexture(); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT TCtrlWedObject_LoadSubAnimation(CTaskInfo* task, LPCSTR name, bool loop)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr))
        if (hr = work->LoadSubAnimation(name, loop); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT TCtrlWedObject_PlaySubAnimation(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr))
        if (hr = work->Play(); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// A task of another type answers false but is also reported as an error, so this is no way to test
// what a task is.
bool TCtrlWedObject_IsSubAnimationPlaying(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    const CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr);
    return work && work->IsPlaying();
}

// Tells the loop setting of the animation, whether or not it is playing.
bool TCtrlWedObject_IsSubAnimationLooping(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    const CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr);
    return work && work->SubAnimation().IsLooping();
}

// Ends on the final values: after the stop the time is moved to the full length, which Seek
// applies at once. With nothing loaded Seek returns without a change.
HRESULT TCtrlWedObject_StopSubAnimation(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr)) {
        work->Stop();
        work->Seek(static_cast<LONG>(work->SubAnimation().Length()));
    }
    return hr;
}

HRESULT TCtrlWedObject_ClearSubAnimation(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr))
        work->ClearSubAnimation();
    return hr;
}

// The copy includes what the sub-animation last wrote. On failure the caller's state is left
// untouched.
HRESULT TCtrlWedObject_GetState(CTaskInfo* task, WedObjectState* state)
{
    if (!state)
        return ReportError(SRC_LOC, E_INVALIDARG);
    HRESULT hr = S_OK;
    if (const CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr))
        *state = work->State();
    return hr;
}

// A loaded sub-animation with a camera position track replaces this again at the next Move or
// Draw.
HRESULT TCtrlWedObject_SetCamPosition(CTaskInfo* task, float x, float y, float z)
{
    return SetStatePoint(SRC_LOC, task, &WedObjectState::camPosition, x, y, z);
}

HRESULT TCtrlWedObject_SetCamLookAt(CTaskInfo* task, float x, float y, float z)
{
    return SetStatePoint(SRC_LOC, task, &WedObjectState::camLookAt, x, y, z);
}

HRESULT TCtrlWedObject_SetCamFov(CTaskInfo* task, float degrees)
{
    HRESULT hr = S_OK;
    if (CTWork_AdvWedObject* const work = GetWedObjectWork(SRC_LOC, task, &hr)) {
        WedObjectState state = work->State();
        // Goes in unclamped; the limit of 180 holds for the sub-animation's track alone.
        state.fieldOfView = degrees;
        work->SetState(state);
    }
    return hr;
}
