// The strategy main screen from its creation to the first frame of the map,
// its frame drawing, the device-reset recovery and the release.

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/SLGArtifactDraw.h"
#include "Game/slgpart/SLGBloomTest.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGEsoPlayer.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGLockArea.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGManaRate.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGRouteProtection.h"
#include "Game/slgpart/SLGSoundEffects.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGUnitDraw.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/SLGWait.h"
#include "Game/slgpart/slgctrl/SLGEnemyMove.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

constexpr char kAIArchive[] = "mmai.arc";
constexpr char kAIContent[] = "mmai.bin";
constexpr LONG kOpenFadeMs = 1200;
constexpr D3DCOLOR kBlack = 0xFF000000;

// Null for a missing task, and also for a task without work or with work of another type, since
// dynamic_cast gives null in those cases.
CWork_SlgMain* MainWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_SlgMain*>(task->Work()) : nullptr;
}

// The load steps raise this entry again on each run, and LoadWaitCommon lowers it once the shared
// resources are in.
void SetLoading(const bool loading)
{
    SlgTaskTable.waits[SLG_SLOT_MAIN] = loading ? 1 : 0;
}

// Leaves the follow-up empty and lets the step run at the task's next move. Steps that must go on
// in the same frame set the function and call it themselves instead.
int* Next(int* const result, CTaskInfo* const task, const TaskFunction step)
{
    task->SetMoveFunc(step, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// The scene's failures name its file.
int* SceneFail(int* const result, const SourceLocation& where, const HRESULT hr, const LPCSTR format)
{
    // The format needs exactly one %s, because the scene name is the sole argument passed for it.
    SlgMainReport(where, FALSE, hr, format, g_SLGCtrl.GetActiveSceneName());
    return TaskAnswer(result, TaskError);
}

void ReadLimits(CWork_SlgMain& work)
{
    SceneProjectionInfo info{};
    // A failed read leaves the limits as they were and does not stop the loading.
    if (FAILED(work.scene.Scene().GetProjectionInfo(&info)))
        return;
    work.limits = SlgCameraLimits{info.values[0], info.values[1], info.values[2], info.values[3], info.flag,
                                  {info.words[0], info.words[1], info.words[2]}, info.extra};
}

}  // namespace

// Loads one list per call, and loadedSeLists is both the count and the index of the next one: at 2
// it fills seLists[2] and moves to 3. S_OK does not mean the loading is complete; the caller
// compares the count. After a failure the count stays, so another call would try the same list.
HRESULT LoadSE(CWork_SlgMain& work)
{
    if (!SoundAvailable) {
        // Without sound the count jumps to the full number, otherwise the loading wait would stay
        // pending for lists that are not going to be loaded.
        work.loadedSeLists = SLG_MAP_SE_LISTS;
        return S_OK;
    }
    if (work.loadedSeLists >= SLG_MAP_SE_LISTS)
        return S_OK;
    const int index = work.loadedSeLists;
    if (const HRESULT hr = SLGLoadSLGSE(&work.seLists[index], SLG_MAP_SE_VOICES, static_cast<DWORD>(index));
        FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SLGLoadSLGSE() の実行に失敗しました。");
        return hr;
    }
    ++work.loadedSeLists;
    return S_OK;
}

HRESULT SlgPlaySE(CWork_SlgMain& work, const DWORD index)
{
    // The range test comes first because the last test indexes the array. E_FAIL also covers sound
    // that is missing or switched off and a list not loaded yet, so it need not be an error.
    if (index >= SLG_MAP_SE_LISTS || !SoundAvailable || !g_SystemInf.IsSeEnabled() ||
        static_cast<int>(index) >= work.loadedSeLists || work.seLists[index].Count() == 0)
        return E_FAIL;
    SLGPlayListSE(&work.seLists[index]);
    return S_OK;
}

void SlgStopSE(CWork_SlgMain& work, const DWORD index)
{
    // An index out of range, or a list whose IsFirstPlaying() is false, is passed over silently.
    if (index < SLG_MAP_SE_LISTS && work.seLists[index].IsFirstPlaying())
        work.seLists[index].StopAll();
}

// Gives a failure code, 1 while something is still loading, or 0 when the sounds and both effect
// texture sets are in. The load steps call it once per run, so it also drives the sound loading
// forward. A failure is returned at once, even if other parts are still pending.
HRESULT LoadResourceWaitCommon(CWork_SlgMain& work)
{
    HRESULT pending = 0;
    if (work.loadedSeLists < SLG_MAP_SE_LISTS) {
        if (const HRESULT hr = LoadSE(work); FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "LoadSE() に失敗。[SE : %d]", work.loadedSeLists);
            return hr;
        }
        // Loading the last missing list gives 0 in the same call; with one more to go it gives 1,
        // and the next call continues.
        pending = work.loadedSeLists < SLG_MAP_SE_LISTS ? 1 : 0;
    }
    HRESULT code = S_OK;
    // The code is examined after the load has finished. The texture checks can raise pending but
    // do not lower it, so an earlier 1 from the sounds survives them.
    if (!SLGMoveEffectTextures().IsLoadingFinished(&code)) {
        pending = 1;
    } else if (FAILED(code)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "LoadMoveEFTexture() に失敗。");
        return code;
    }
    if (!SLGArtifactEffectTextures().IsLoadingFinished(&code)) {
        pending = 1;
    } else if (FAILED(code)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "LoadArtifactEFTexture() に失敗。");
        return code;
    }
    return pending;
}

HRESULT CWork_SlgMain::UpdateTexture()
{
    const HRESULT hr = scene.UpdateTexture();
    // Textures still loading are no failure for the callers, which would otherwise report an error
    // or end the task.
    return hr == E_TEXTURES_LOADING ? S_OK : hr;
}

HRESULT CWork_SlgMain::UpdateCommonTexture()
{
    HRESULT code = S_OK;
    // Unfinished textures are left alone and count as success; a finished load that failed passes
    // its own code on.
    if (!SLGCommonTextures().IsLoadingFinished(&code))
        return S_OK;
    return FAILED(code) ? code : SLGCommonTextures().UpdateTexture();
}

// Starts the loads and opens the scene file, then parks the task in LoadWait. The texture loads
// started here go on after this step and are polled by the wait steps, while the scene's objects
// and camera information are read later from the same file.
int* TMvSlgMain_Setup(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_FAIL);
    SetLoading(true);
    if (const HRESULT hr = SetupEnemyAI(kAIArchive, kAIContent); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SetupEnemyAI() の実行に失敗。");
    if (const HRESULT hr = SLGCommonTextureStartup(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "共通テクスチャのロードに失敗。");
    if (FAILED(SLGMoveEffectTextureStartup()) || FAILED(SLGMoveEffectTextureLoad(FALSE)) ||
        FAILED(SLGArtifactEffectTextureStartup()) || FAILED(SLGArtifactEffectTextureLoad(FALSE)))
        return SlgMainFail(result, SRC_LOC, E_FAIL, "アーティファクトエフェクトのロード初期化に失敗。");
    if (const HRESULT hr = work->trainingRes.Initialize(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CTrainingWndRes::Initialize() の実行に失敗しました。");
    if (const HRESULT hr = work->constructionRes.Initialize(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CConstructionWndRes::Initialize() の実行に失敗しました。");
    if (const HRESULT hr = work->unitWindowRes.Initialize(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CPartyInfoWndRes::Initialize() の実行に失敗しました。");
    if (const HRESULT hr = SLGSetDefaultFilter(&work->scene.Scene()); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "シーンの初期化に失敗。");
    const LPCSTR name = g_SLGCtrl.GetActiveSceneName();
    // The file stays open beyond this step: LoadScene reads the objects and the camera information
    // from it and then closes it.
    if (const HRESULT hr = work->scene.OpenFile(SLG_SCENE_ARCHIVE, name); FAILED(hr)) {
        SlgMainReport(SRC_LOC, FALSE, hr, "ファイルのオープンに失敗 [%s]", name);
        return TaskAnswer(result, TaskError);
    }
    if (const HRESULT hr = work->scene.Scene().ReadTextureInfo(); FAILED(hr))
        return SceneFail(result, SRC_LOC, hr, "テクスチャ情報のロードに失敗。ＭＤ５エラーの可能性 [%s]");
    if (const HRESULT hr = work->scene.LoadTextures(FALSE); FAILED(hr))
        return SceneFail(result, SRC_LOC, hr, "テクスチャ情報のロードに失敗。ＭＤ５エラーの可能性 [%s]");
    return Next(result, task, TMvSlgMain_LoadWait);
}

// Has no way forward of its own: it keeps the shared loads moving until TCtrlChild_StartLoadWait
// replaces the move function. A failed load ends it with an error.
int* TMvSlgMain_LoadWait(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    SetLoading(true);
    if (const HRESULT hr = LoadResourceWaitCommon(*work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "LoadResourceWaitCommon() の実行に失敗");
    return TaskAnswer(result, TaskContinue);
}

HRESULT TCtrlChild_StartLoadWait(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (!task)
        return E_INVALIDARG;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return hr;
    // LoadWaitWindows polls this scene's textures, so the change is refused until Setup has opened
    // the scene.
    if (!work->scene.Scene().IsOpen())
        return E_FAIL;
    task->SetMoveFunc(TMvSlgMain_LoadWaitWindows, nullptr);
    return S_OK;
}

// Polls the window resources, the scene's textures and the common textures in that order. A part
// still loading ends the run for this frame, and the next run begins again from the top.
int* TMvSlgMain_LoadWaitWindows(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    SetLoading(true);
    if (const HRESULT hr = LoadResourceWaitCommon(*work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "LoadResourceWaitCommon() の実行に失敗");
    const HRESULT training = SlgMainLog(SRC_LOC, work->trainingRes.GetResult(),
                                        "CTrainingWndRes::GetResult() : 訓練画面用テクスチャのロード中にエラーが発生しました。");
    const HRESULT construction = SlgMainLog(SRC_LOC, 
        work->constructionRes.GetResult(),
        "CConstructionWndRes::GetResult() : 建築画面用テクスチャのロード中にエラーが発生しました。");
    const HRESULT unitWindow = SlgMainLog(SRC_LOC, 
        work->unitWindowRes.GetResult(),
        "CPartyInfoWndRes::GetResult() : パーティ情報表示用テクスチャのロード中にエラーが発生しました。");
    // Tested after the three results have been logged, so several failed windows are reported
    // together before the task ends.
    if (FAILED(training) || FAILED(construction) || FAILED(unitWindow))
        return TaskFail(result, SRC_LOC, E_FAIL);
    if (training == 1 || unitWindow == 1)
        return TaskAnswer(result, TaskContinue);
    HRESULT code = S_OK;
    if (!work->scene.Scene().Textures().IsLoadingFinished(&code))
        return TaskAnswer(result, TaskContinue);
    if (FAILED(code))
        return SlgMainFail(result, SRC_LOC, code, "テクスチャのロード中にエラーが発生しました。 - IsLoadTextureFinish()");
    if (!SLGCommonTextures().IsLoadingFinished(&code))
        return TaskAnswer(result, TaskContinue);
    if (FAILED(code))
        return SlgMainFail(result, SRC_LOC, code,
                           "テクスチャのロード中にエラーが発生しました。 - IsLoadCommonTextureFinish()");
    // Goes on in the same frame, so LoadResourceWaitCommon runs twice in it: with two sound lists
    // missing, this step loads one and the next step the other.
    task->SetMoveFunc(TMvSlgMain_LoadWaitCommon, nullptr);
    return TMvSlgMain_LoadWaitCommon(result, task);
}

int* TMvSlgMain_LoadWaitCommon(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    SetLoading(true);
    const HRESULT pending = LoadResourceWaitCommon(*work);
    if (FAILED(pending))
        return SlgMainFail(result, SRC_LOC, pending, "LoadResourceWaitCommon() の実行に失敗");
    if (pending == 1)
        return TaskAnswer(result, TaskContinue);
    SetLoading(false);
    // A fade of 0 ms with hide 0 puts the black cover up at once. It stays over the map's
    // construction until OpenMap or the effect's steps lift it.
    if (const HRESULT hr = mcrSLGFilterFade(SlgTaskTable.tasks[SLG_SLOT_PLANE_FILTER], 0, 0, kBlack, 255); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() の実行に失敗");
    // The wait display is optional; with an empty slot there is nothing to wait for and the scene
    // is loaded next.
    return Next(result, task,
                SlgTaskTable.tasks[SLG_SLOT_WAIT_DRAW] ? TMvSlgMain_WaitWaitDisplay : TMvSlgMain_LoadScene);
}

int* TMvSlgMain_WaitWaitDisplay(int* const result, CTaskInfo* const task)
{
    // The slot is read again on each run, so a display that has left it counts as finished.
    if (SlgTaskTable.tasks[SLG_SLOT_WAIT_DRAW] && IsSLGWaitBusy(SlgTaskTable.tasks[SLG_SLOT_WAIT_DRAW]))
        return TaskAnswer(result, TaskContinue);
    return Next(result, task, TMvSlgMain_LoadScene);
}

int* TMvSlgMain_LoadScene(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (const HRESULT hr = work->scene.LoadObjects(); FAILED(hr))
        return SceneFail(result, SRC_LOC, hr, "オブジェクト情報のロードに失敗。ＭＤ５エラーの可能性 [%s]");
    if (const HRESULT hr = work->scene.LoadInfo(); FAILED(hr))
        return SceneFail(result, SRC_LOC, hr, "カメラ情報のロードに失敗。ＭＤ５エラーの可能性 [%s]");
    // Copied before the file is closed; CreateBloom takes its values from these limits and DrawMap
    // its clear colour.
    ReadLimits(*work);
    work->scene.CloseFile();
    task->SetMoveFunc(TMvSlgMain_CreateDrawTasks, nullptr);
    return TMvSlgMain_CreateDrawTasks(result, task);
}

// Creates the map's drawing tasks under this task and stores them in their slots, where the later
// steps find them to show, hide or restore them.
int* TMvSlgMain_CreateDrawTasks(int* const result, CTaskInfo* const task)
{
    // A map without places skips the place information, but its drawing tasks are still made.
    if (g_SLGPlaceCtrl.GetPlaceCount() > 0)
        if (const HRESULT hr = SlgPlaceDarwInfoInit(); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "SlgPlaceDarwInfoInit() の実行に失敗。");
    if (const HRESULT hr = TMakePlaceDraw(task, &SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW]); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakePlaceDraw() の実行に失敗。");
    if (const HRESULT hr = TMakeUnitDraw(task, &SlgTaskTable.tasks[SLG_SLOT_UNIT_DRAW]); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeUnitDraw() の実行に失敗。");
    if (const HRESULT hr = TMakeArtifactDraw(task, &SlgTaskTable.tasks[SLG_SLOT_ARTIFACT_DRAW]); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeArtifactDraw() の実行に失敗。");
    task->SetMoveFunc(TMvSlgMain_CreateBloom, nullptr);
    return TMvSlgMain_CreateBloom(result, task);
}

int* TMvSlgMain_CreateBloom(int* const result, CTaskInfo* const task)
{
    const SlgCameraLimits& limits = MainWork(task)->limits;
    // The scene's setting decides over the three values together. With bloom 0 the task gets
    // SLG_BLOOM_DEFAULT_PASSES, 0, 0; with bloom nonzero and values 3, 2, 1 it gets 3, 2, 1.
    const bool own = limits.bloom != 0;
    const HRESULT hr = TMakeBloomTest(task, &SlgTaskTable.tasks[SLG_SLOT_BLOOM], SLG_BLOOM_PRIORITY,
                                      own ? static_cast<INT>(limits.bloomValues[0]) : SLG_BLOOM_DEFAULT_PASSES,
                                      own ? static_cast<INT>(limits.bloomValues[1]) : 0,
                                      own ? static_cast<INT>(limits.bloomValues[2]) : 0);
    if (FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeBloomTest() の実行に失敗。");
    return Next(result, task, TMvSlgMain_WaitDrawReady);
}

int* TMvSlgMain_WaitDrawReady(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    // Both flags belong to the work and are not set here; until they are, the textures are not
    // updated and the first view is not built.
    if (!work->placeDrawReady || !work->artifactDrawReady)
        return TaskAnswer(result, TaskContinue);
    if (const HRESULT hr = work->UpdateTexture(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::UpdateTexture() の実行に失敗。");
    if (const HRESULT hr = work->UpdateCommonTexture(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::UpdateCommonTexture() の実行に失敗。");
    task->SetMoveFunc(TMvSlgMain_FirstView, nullptr);
    return TMvSlgMain_FirstView(result, task);
}

// Places the stored camera, sets up what depends on the map and shows the marks. It runs under the
// black cover, so the map is not visible while it is incomplete.
int* TMvSlgMain_FirstView(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    CRenderScene& scene = work->scene.Scene();
    // The lock areas are kept in the work because the effect's steps pass the look-at one to
    // MoveLockAT again for each camera change.
    work->lookAtLock = SLGFindLockArea(scene, SLG_LOCK_AT_ELEMENT);
    work->positionLock = SLGFindLockArea(scene, SLG_LOCK_POSITION_ELEMENT);
    D3DXVECTOR3 point(g_SLGCtrl.lookAt[0], g_SLGCtrl.lookAt[1], g_SLGCtrl.lookAt[2]);
    if (const HRESULT hr = MoveLockAT(&point, &scene, work->lookAtLock); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "MoveLockAT() に失敗しました。");
    // This hands out a pointer into the work's scene, which is why Release sets it back to null
    // before it deletes the work.
    SLGSetMapCamera(&scene.Camera());
    // The projection first: the screen positions of the places follow the view.
    if (const HRESULT hr = ApplySceneCamera(scene.CameraState().block); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::SetCameraPos() の実行に失敗。");
    if (const HRESULT hr = work->SetCameraPos(&point, nullptr, nullptr); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::SetCameraPos() の実行に失敗。");
    // Tells the next DrawMap that the view has moved; a successful frame clears it again.
    work->cameraChanged = TRUE;
    if (const HRESULT hr = SLGEsoPlayerCreate(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "InitESOCtrl() の実行に失敗。");
    if (const HRESULT hr = CreateUnitIPInfo(0); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。");
    // Negative results alone are failures here; zero and positive ones let the opening go on.
    if (const int hr = SLGCheckTrafficProtectionNode(); hr < 0)
        return SlgMainFail(result, SRC_LOC, hr, "SLGCheckTrafficProtectionNode() の実行に失敗。");
    if (const HRESULT hr = mcrSLGCheckChangeMana(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGCheckChangeMana() の実行に失敗。");
    TCtrlChild_PlaceDraw_SetVisible(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW], TRUE);
    TCtrlChild_PlaceDraw_SetTrailStyle(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW], 1);
    ShowTask(SlgTaskTable.tasks[SLG_SLOT_UNIT_DRAW]);
    // One frame of the map under the black cover before the fade: the filter steps in the frame a fade is asked
    // for, so a fade started now would already have spent this frame when the map is first seen.
    task->SetDrawFunc(TMvSlgMain_DrawMap, nullptr);
    task->SetMoveFunc(TMvSlgMain_OpenMap, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Opens the map in one of two ways: a recorded effect is resumed first, otherwise the cover lifts
// and the music starts. Both ways lead to StartEvents.
int* TMvSlgMain_OpenMap(int* const result, CTaskInfo* const task)
{
    if (g_SLGCtrl.GetEsoFile()[0] != '\0') {
        task->SetMoveFunc(TMvSlgMain_ResumeEso, nullptr);
        return TMvSlgMain_ResumeEso(result, task);
    }
    if (const HRESULT hr = mcrSLGFilterFade(SlgTaskTable.tasks[SLG_SLOT_PLANE_FILTER], kOpenFadeMs, 1, kBlack, 255);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() の実行に失敗。");
    // Zero or less means no music is asked for, and a track that is already playing is left to run
    // instead of being started again.
    if (g_SLGCtrl.bgm > 0 && !IsBgmPlaying(g_SLGCtrl.bgm) && FAILED(SLGChangeBGM(g_SLGCtrl.bgm)))
        return SlgMainFail(result, SRC_LOC, E_FAIL, "SLGChangeBGM() の実行に失敗。");
    task->SetDrawFunc(TMvSlgMain_DrawMap, nullptr);
    // StartEvents is the follow-up, so the events begin after the fade has settled and not during
    // it.
    task->SetMoveFunc(TMvSlgMain_FilterWait, TMvSlgMain_StartEvents);
    return TaskAnswer(result, TaskContinue);
}

int* TMvSlgMain_ResumeEso(int* const result, CTaskInfo* const task)
{
    const LPCSTR file = g_SLGCtrl.GetEsoFile();
    const LPCSTR composition = g_SLGCtrl.GetEsoComposition();
    // EsoStart merely starts the player found in the slot, so the player has to be made before
    // that step is reached.
    if (FAILED(TMakeSlgEsoPlayer(task, &SlgTaskTable.tasks[SLG_SLOT_ESO], 0, file, composition, TRUE, TRUE))) {
        SlgMainReport(SRC_LOC, FALSE, E_FAIL, "TMakeSlgEsoPlayer( %s, %s ) の実行に失敗", file, file);
        return TaskFail(result, SRC_LOC, E_FAIL);
    }
    // An effect without a place, or whose place has no data, leaves the camera where FirstView put
    // it.
    if (CSLGPlace* const place = g_SLGCtrl.effectPlace; place && place->data) {
        const D3DXVECTOR3 point(place->data->position[0], place->data->position[1], place->data->position[2]);
        if (FAILED(MainWork(task)->SetCameraPos(&point, nullptr, nullptr)))
            return SlgMainFail(result, SRC_LOC, E_FAIL, "mcrSetCameraPos() の実行に失敗");
    }
    HideTask(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW]);
    HideTask(SlgTaskTable.tasks[SLG_SLOT_UNIT_DRAW]);
    task->SetDrawFunc(TMvSlgMain_DrawMap, nullptr);
    // The effect plays as one the script started, and the map's events follow it.
    MainWork(task)->messageWaitStep = TMvSlgMain_StartEvents;
    // Enters the sequence after its fade-out: the cover is still up from the loading, so there is
    // nothing to fade.
    return Next(result, task, TMvSlgMain_EsoCamera);
}

// Shared by the fades of the opening and of the effects. It relies on the caller having set a
// follow-up with SetMoveFunc, because that is where it goes once the filter has settled.
int* TMvSlgMain_FilterWait(int* const result, CTaskInfo* const task)
{
    if (!PlaneFilter_IsSettled(SlgTaskTable.tasks[SLG_SLOT_PLANE_FILTER]))
        return TaskAnswer(result, TaskContinue);
    return GotoNextMoveFunc(result, task);
}

int* TMvSlgMain_DrawMap(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!work || !device)
        return TaskFail(result, SRC_LOC, E_FAIL);
    // A depth of 1.0 is the far end of the range, so whatever is drawn first passes the depth
    // test. The colour comes from the scene's limits.
    HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, work->limits.clearColour, 1.0f, 0);
    if (SUCCEEDED(hr))
        hr = SLGDrawBegin();
    if (SUCCEEDED(hr)) {
        // An effect plays with the ordinary frame time; the map is drawn with the fast frame time
        // and is told whether the camera has moved.
        hr = work->esoCamera ? work->scene.Draw(static_cast<DWORD>(SLGFrameElapsedMs()))
                             : work->scene.DrawForced(static_cast<DWORD>(SLGFastFrameElapsedMs()), work->cameraChanged);
        // Once SLGDrawBegin has succeeded the end is called even if the scene failed to draw,
        // which keeps the two paired. The drawing's failure is then reported in preference to the
        // end's.
        const HRESULT end = SLGDrawEnd();
        hr = FAILED(hr) ? hr : end;
    }
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return TaskFail(result, SRC_LOC, hr);
    }
    // Reached after a successful frame only, so a camera change is not lost when a frame fails.
    work->cameraChanged = FALSE;
    return TaskAnswer(result, TaskContinue);
}

bool TMvSlgMain_DeviceLost(CTaskInfo* const task)
{
    // The device cannot be reset while the scenes' shared state block lives; the scene start-up on reset makes it
    // again.
    ReleaseSceneStateBlock();
    return SLGHideOnDeviceLost(task);
}

bool TMvSlgMain_DeviceReset(CTaskInfo* const task)
{
    CWork_SlgMain* const work = MainWork(task);
    if (!work)
        return true;
    // Done whatever state the screen is in, because this start-up brings back the shared state
    // block that DeviceLost released. Failures in this method are reported, but the task is still
    // shown again.
    if (FAILED(SLGSetDefaultFilter(&work->scene.Scene())))
        ReportMessage(SRC_LOC, REPORT_ERROR, "GetScene()->Startup()() の実行に失敗。");
    // With the map released, a battle started or the system screen open, the map's textures are
    // left alone.
    if (!work->released && !work->battleStarted && !work->systemScreenOpen) {
        if (FAILED(work->UpdateTexture()))
            ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_SlgMain::UpdateTexture() の実行に失敗。");
        if (FAILED(work->UpdateCommonTexture()))
            ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_SlgMain::UpdateCommonTexture() の実行に失敗。");
        if (FAILED(TCtrlChild_PlaceDraw_RestorTexture(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW])))
            ReportMessage(SRC_LOC, REPORT_ERROR, "TCtrlChild_PlaceDraw_RestorTexture() の実行に失敗。");
        if (FAILED(TCtrlChild_ArtifactDraw_RestorTexture(SlgTaskTable.tasks[SLG_SLOT_ARTIFACT_DRAW])))
            ReportMessage(SRC_LOC, REPORT_ERROR, "TCtrlChild_ArtifactDraw_RestorTexture() の実行に失敗");
    }
    return SLGShowOnDeviceReset(task);
}

// Empties the work but does not delete it, so the work and its flags can still be read afterwards.
// The caller decides what becomes of the task.
void SlgReleaseMapResources(CWork_SlgMain& work)
{
    work.scene.Release();
    SLGCommonTextures().Release();
    SLGMoveEffectTextures().Release();
    SLGArtifactEffectTextures().Release();
    work.trainingRes.Release();
    work.constructionRes.Release();
    work.unitWindowRes.Release();
    for (COVlist& list : work.seLists) {
        // The voices are stopped before their list is freed, so no sound is still playing from it.
        list.StopAll();
        list.Free();
    }
    // Back to zero, so SlgPlaySE refuses the freed lists and LoadSE would begin again with the
    // first one.
    work.loadedSeLists = 0;
    SlgPlaceDarwInfoRelease();
    SLGCommonRelease();
    // WaitDrawReady would otherwise pass on the old flag, although the place information has just
    // been released.
    work.placeDrawReady = FALSE;
}

int* TMvSlgMain_Release(int* const result, CTaskInfo* const task)
{
    // Without work only the task itself is ended; there are no resources to give back.
    if (CWork_SlgMain* const work = MainWork(task)) {
        SLGEsoPlayerDestroy();
        SlgReleaseMapResources(*work);
        // The map camera points into the work's scene, so it is withdrawn before the work is
        // deleted.
        SLGSetMapCamera(nullptr);
        delete work;
        // With the pointer cleared, MainWork gives null for this task instead of deleted memory.
        task->SetWork(nullptr);
        SlgTaskTable.tasks[SLG_SLOT_MAIN] = nullptr;
    }
    EndTaskDetach(task);
    return TaskAnswer(result, TaskContinue);
}
