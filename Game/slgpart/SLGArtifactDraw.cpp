/*
 * Runs the task that shows the map's buildings, as a chain of move steps: load the scene and make
 * tasks for standing buildings, wait for the textures, tell the parent, then move the buildings on
 * each step. Building tasks sit in an array indexed like the place array, and a null slot means no
 * building is shown there. The drawing task calls their move and draw functions itself. The
 * TCtrlChild calls find a place's slot and create, break or delete its building. Scene objects
 * belong to the drawing work's scene and are only borrowed by the buildings.
 */
#include "Game/slgpart/SLGArtifactDraw.h"

#include <functional>
#include <new>

#include "Common/SoundControl/Make01_Sound.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGSoundEffects.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"

namespace {

constexpr DWORD kArtifactMovePriority = 7005;
constexpr int kSoundVoices = 3;
// The effects the four lists hold; the building effects play the first.
constexpr DWORD kSoundEffects[SLG_ARTIFACT_SOUND_LISTS] = {SLG_SE_ARTIFACT_BUILD, SLG_SE_ARTIFACT_DROP,
                                                           SLG_SE_ARTIFACT_BREAK, SLG_SE_ARTIFACT_FLASH};
constexpr HRESULT kTooFewObjects = static_cast<HRESULT>(0x8007000D);
// Buildings 8 and above drop from the sky; the others rise slowly.
constexpr DWORD kFirstFastKind = 8;

// Null for a null task, a task without work and a work of another type alike, so callers need just
// one test.
CWork_ArtifactDraw* DrawWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_ArtifactDraw*>(task->Work()) : nullptr;
}

CWork_DrawArtifact* BuildingWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_DrawArtifact*>(task->Work()) : nullptr;
}

// The index is a pointer difference, so a non-null place has to point into the control's own
// array; -1 stands for no place or no array.
int PlaceIndex(const CSLGPlace* const place)
{
    const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    return place && places ? static_cast<int>(place - places) : -1;
}

// The limit is the place count taken when the work was set up, which is also the length of
// buildingTasks, so a place that passes here has a slot.
HRESULT CheckPlace(const CWork_ArtifactDraw& work, const CSLGPlace* const place)
{
    const int index = PlaceIndex(place);
    if (index < 0 || index >= work.placeCount) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "指定された拠点情報が不正です。[Max : %d / Place : %d]", work.placeCount,
                      index);
        return E_INVALIDARG;
    }
    return S_OK;
}

// The drawing work and the place's slot, or the reported failure.
HRESULT PlaceSlot(CTaskInfo* const task, const CSLGPlace* const place, CWork_ArtifactDraw** work,
                  CTaskInfo*** slot)
{
    *work = DrawWork(task);
    if (!*work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数エラー");
        return E_INVALIDARG;
    }
    if (const HRESULT hr = CheckPlace(**work, place); FAILED(hr))
        return hr;
    *slot = &(*work)->buildingTasks[PlaceIndex(place)];
    return S_OK;
}

// Building 3 is three objects; every later one follows one place on.
int ArtifactObjects(const DWORD kind, int (&objects)[SLG_ARTIFACT_OBJECTS])
{
    if (kind == 3) {
        objects[0] = 2;
        objects[1] = 3;
        objects[2] = 4;
        return 3;
    }
    // Kinds 1 and 2 give objects 0 and 1, kind 4 gives 5 and kind 12 gives 13. Kind 0 would give
    // -1, so the kind has to be checked before this call.
    objects[0] = kind < 3 ? static_cast<int>(kind) - 1 : static_cast<int>(kind) + 1;
    return 1;
}

// Serves both as the task's release function and as a direct call from DeleteBuildingTask. The
// effect goes first because it is reached through the work.
int* ReleaseBuilding(int* const result, CTaskInfo* const task)
{
    if (CWork_DrawArtifact* const work = BuildingWork(task)) {
        ReleaseArtifactEffect(*work);
        delete work;
    }
    // With the pointer cleared, a second release finds no work and deletes nothing.
    task->SetWork(nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Takes the slot by reference and leaves it null, so the move and draw loops skip the place and a
// later create makes a fresh task. An empty slot is fine.
void DeleteBuildingTask(CTaskInfo*& slot)
{
    if (!slot)
        return;
    int ignored = TaskContinue;
    ReleaseBuilding(&ignored, slot);
    delete slot;
    slot = nullptr;
}

HRESULT DrawBuildingObjects(CWork_DrawArtifact& work)
{
    const CSLGPlace& place = *work.place;
    const float* const origin = place.data ? place.data->position : nullptr;
    // A place without data leaves the offsets alone as the position.
    const D3DXVECTOR3 position(origin ? origin[0] + work.offsetX.value : work.offsetX.value,
                               origin ? origin[1] + work.offsetY.value : work.offsetY.value,
                               origin ? origin[2] + work.offsetZ.value : work.offsetZ.value);
    // The ramp keeps its whole part above the low 16 bits: 0x00800000 gives alpha 128.
    const auto alpha = static_cast<BYTE>(work.alphaRamp.value >> 16);
    for (int i = 0; i < work.objectCount && work.objects[i]; ++i) {
        // Buildings of the same kind share one scene object, so position and alpha must be written
        // just before each draw; values left from another building would otherwise show.
        CReanderSet& object = *work.objects[i];
        object.current.position = position;
        if (object.element)
            SetMeshVertexAlpha(*object.element, alpha);
        if (FAILED(object.Draw(TRUE, nullptr, nullptr, FALSE))) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "lpDrawObject[%d]->DrawSubset() に失敗", i);
            return E_FAIL;
        }
    }
    return S_OK;
}

int* DrawBuilding(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifact* const work = BuildingWork(task);
    // A closed place or one under construction hides both building and effect, but the task lives
    // on and shows again once the state changes.
    if (!work || !work->place || (work->place->flags & SLG_PLACE_FLAG_CLOSED) || work->place->IsUnderConstruction(0))
        return TaskAnswer(result, TaskContinue);
    if (const HRESULT hr = DrawBuildingObjects(*work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // The effect has no place in the drawing task's array, so it is drawn from here, after the
    // building's own objects.
    if (work->effectTask && work->effectTask->Draw() != TaskContinue) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "Draw_Action() に失敗");
        return TaskFail(result, SRC_LOC, E_FAIL);
    }
    return TaskAnswer(result, TaskContinue);
}

// Static buildings, and any other mode that is neither fast nor slow, get the plain wait step
// instead of an appearance.
TaskFunction AppearStart(const int mode)
{
    switch (mode) {
    case SLG_APPEAR_FAST:
        return ArtifactFastBuildStart;
    case SLG_APPEAR_SLOW:
        return ArtifactSlowBuildStart;
    default:
        return TMvSlgMain_Wait;
    }
}

// Shows a building on the place, reusing the slot's task and work when they exist. The scene
// objects must be loaded first, and the place must already hold its building, since the kind is
// read from it. A reused work keeps its offsets, alpha ramp and effect task as they were; only the
// place, objects, textures, sound and mode are set anew here.
HRESULT ArtifactTask_Create(CWork_ArtifactDraw& owner, int mode, CSLGPlace* const place)
{
    if (owner.scene.Objects().empty()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "建築物用のオブジェクトがロードされていません。");
        return E_FAIL;
    }
    if (const HRESULT hr = CheckPlace(owner, place); FAILED(hr))
        return hr;
    const DWORD kind = place->GetBuilding(0, nullptr, nullptr);
    if (kind < 1 || kind > SLG_ARTIFACT_KINDS) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "指定された拠点情報が不正です。[Max : %d / Place : %d]",
                      static_cast<int>(SLG_ARTIFACT_KINDS), static_cast<int>(kind));
        return E_INVALIDARG;
    }
    // Kind 7 resolves to slow and kind 8 to fast; modes below 4 are taken as given.
    if (mode >= SLG_APPEAR_BY_KIND)
        mode = kind >= kFirstFastKind ? SLG_APPEAR_FAST : SLG_APPEAR_SLOW;
    CTaskInfo*& slot = owner.buildingTasks[PlaceIndex(place)];
    if (!slot && !(slot = new (std::nothrow) CTaskInfo)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "new CTaskInfo; タスクのメモリ確保に失敗");
        return E_OUTOFMEMORY;
    }
    if (!slot->Work()) {
        CWork_DrawArtifact* const made = new (std::nothrow) CWork_DrawArtifact;
        if (!made) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "new CWork_DrawArtifact; ワークメモリ確保に失敗");
            return E_OUTOFMEMORY;
        }
        slot->SetWork(made);
    }
    slot->SetReleaseFunc(ReleaseBuilding);
    CWork_DrawArtifact& work = *BuildingWork(slot);
    work.place = place;
    int objects[SLG_ARTIFACT_OBJECTS] = {};
    const int count = ArtifactObjects(kind, objects);
    // Counting from zero drops the objects of an earlier building in a reused work. The loop stops
    // at the first index that is out of range or empty, so the list has no gaps: kind 3 in a scene
    // of four objects would keep 2 and 3 only.
    work.objectCount = 0;
    const std::vector<CReanderSet*>& sceneObjects = owner.scene.Objects();
    for (int i = 0; i < count && static_cast<size_t>(objects[i]) < sceneObjects.size() && sceneObjects[objects[i]];
         ++i)
        work.objects[work.objectCount++] = sceneObjects[objects[i]];
    work.effectTextures = &SLGArtifactEffectTextures();
    // List 0 holds the build sound, the first entry of kSoundEffects.
    work.sound = &owner.soundLists[0];
    work.appearMode = mode;
    slot->SetMoveFunc(AppearStart(mode), nullptr);
    slot->Show();
    slot->SetDrawFunc(DrawBuilding, nullptr);
    int code = TaskContinue;
    // The first move step runs at once, so the building has its starting state before it can be
    // drawn and does not wait for the next RunningStep.
    if (*slot->CallTaskFunction(&code, slot) != TaskContinue) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "建築物表示タスクの作成に失敗しました。");
        return E_FAIL;
    }
    return S_OK;
}

// Gives a task to each place whose building is already finished when the scene loads, with no
// appearance effect. Places without a valid kind or still under construction keep an empty slot
// and are no error.
HRESULT CreateStandingBuildings(CWork_ArtifactDraw& work)
{
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    for (int i = 0; i < work.placeCount; ++i) {
        const DWORD kind = places[i].GetBuilding(0, nullptr, nullptr);
        if (kind < 1 || kind > SLG_ARTIFACT_KINDS || places[i].IsUnderConstruction(0))
            continue;
        if (FAILED(ArtifactTask_Create(work, SLG_APPEAR_STATIC, &places[i]))) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "ArtifactTask_Create() の実行に失敗");
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT LoadBuildingObjects(CWork_ArtifactDraw& work)
{
    if (const HRESULT hr = work.scene.LoadObjects(); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_sceneArtifact.LoadObject() の実行に失敗");
        return hr;
    }
    // Checked before any building is made. The kinds reach object 13 at most, so a scene that
    // passes has every index ArtifactObjects can give.
    if (work.scene.Objects().size() < SLG_ARTIFACT_SCENE_OBJECTS) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "建築物用のオブジェクトの個数が足りない。");
        return kTooFewObjects;
    }
    return CreateStandingBuildings(work);
}

// The steady state after loading. Texture and object animations advance by the same elapsed time,
// then each active building runs its current step. One failing building fails the whole drawing
// task.
int* RunningStep(int* const result, CTaskInfo* const task)
{
    CWork_ArtifactDraw* const work = DrawWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    const auto ms = static_cast<DWORD>(SLGFastFrameElapsedMs());
    work->scene.Scene().UpdateTextureAnimation(ms);
    work->scene.Scene().UpdateObjectAnimation(ms);
    for (int i = 0; i < work->placeCount; ++i) {
        CTaskInfo* const building = work->buildingTasks[i];
        int code = TaskContinue;
        if (building && building->IsActive() && *building->CallTaskFunction(&code, building) != TaskContinue) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "拠点描画の動作処理に失敗しました。");
            return TaskFail(result, SRC_LOC, E_FAIL);
        }
    }
    return TaskAnswer(result, TaskContinue);
}

// Polled on each move until the scene's textures are in.
int* TextureWaitStep(int* const result, CTaskInfo* const task)
{
    CWork_ArtifactDraw* const work = DrawWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    HRESULT code = S_OK;
    const BOOL finished = work->scene.Scene().Textures().IsLoadingFinished(&code);
    // Tested before the finished flag, so a failed load ends the task with its error instead of
    // being waited for.
    if (FAILED(code)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_sceneArtifact.IsLoadTextureFinish() の実行に失敗");
        ReportMessage(SRC_LOC, REPORT_ERROR, "テクスチャのロード中にエラーが発生しました。 - IsLoadPlaceTextureFinish()");
        return TaskFail(result, SRC_LOC, code);
    }
    if (!finished)
        return TaskAnswer(result, TaskContinue);
    if (const HRESULT hr = work->scene.UpdateTexture(); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Sent only after the textures were applied to the scene, and once, because the next line
    // leaves this step for good.
    SendParentTaskMessage(task, SLG_REQUEST_ARTIFACT_READY, 0, 0);
    task->SetMoveFunc(RunningStep, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// The first move step, done in a single call. The order matters: objects must be loaded before the
// standing buildings can borrow them, and the textures are requested last.
int* LoadingStep(int* const result, CTaskInfo* const task)
{
    CWork_ArtifactDraw* const work = DrawWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    work->scene.CloseFile();
    SLGSetDefaultFilter(&work->scene.Scene());
    if (const HRESULT hr = work->scene.OpenFile(SLG_SCENE_ARCHIVE, SLG_ARTIFACT_SCENE); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "拠点用オブジェクトファイルのオープンに失敗");
        return TaskFail(result, SRC_LOC, hr);
    }
    if (const HRESULT hr = LoadBuildingObjects(*work); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "拠点表示用のオブジェクトロードに失敗しました。");
        return TaskFail(result, SRC_LOC, hr);
    }
    if (const HRESULT hr = work->scene.LoadTextures(FALSE); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_sceneArtifact.LoadTexture() の実行に失敗");
        ReportMessage(SRC_LOC, REPORT_ERROR, "拠点用オブジェクトファイルのテクスチャロード予約に失敗");
        return TaskFail(result, SRC_LOC, hr);
    }
    // The scene file is closed as soon as the textures are requested; TextureWaitStep watches for
    // their arrival.
    work->scene.CloseFile();
    task->SetMoveFunc(TextureWaitStep, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Draws the visible buildings inside one begin and end pair. Without a map camera nothing is
// drawn, and that counts as success.
int* DrawBuildings(int* const result, CTaskInfo* const task)
{
    CWork_ArtifactDraw* const work = DrawWork(task);
    if (!work || !SLGGetMapCamera())
        return TaskAnswer(result, TaskContinue);
    if (const HRESULT hr = SLGDrawBegin(); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    ApplySceneStateBlock();
    for (int i = 0; i < work->placeCount; ++i) {
        CTaskInfo* const building = work->buildingTasks[i];
        if (building && building->IsVisible() && building->Draw() != TaskContinue) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "拠点描画の描画処理に失敗しました。");
            ReportMessage(SRC_LOC, REPORT_ERROR, "建築物のレンダリングに失敗");
            // The scene was begun above, so it has to be ended on this path too; the building's
            // failure is the one returned.
            SLGDrawEnd();
            return TaskFail(result, SRC_LOC, E_FAIL);
        }
    }
    CaptureSceneStateBlock();
    if (const HRESULT hr = SLGDrawEnd(); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

// A building counts as playing an effect for as long as its effectTask is set. Empty slots are
// skipped.
bool HasEffect(const CWork_ArtifactDraw& work)
{
    for (int i = 0; i < work.placeCount; ++i)
        if (const CWork_DrawArtifact* const building = BuildingWork(work.buildingTasks[i]);
            building && building->effectTask)
            return true;
    return false;
}

// Runs after a device reset. Failures here are only reported, and the answer comes from
// SLGShowOnDeviceReset alone.
bool RestoreBuildings(CTaskInfo* const task)
{
    if (CWork_ArtifactDraw* const work = DrawWork(task)) {
        if (FAILED(SLGSetDefaultFilter(&work->scene.Scene())))
            ReportMessage(SRC_LOC, REPORT_ERROR, "GetArtifactObjectCtrl()->Startup() の実行に失敗しました。");
        HRESULT code = S_OK;
        CHoshizueTextureList& effects = SLGArtifactEffectTextures();
        // The effect textures are updated only while some building plays an effect and the list is
        // no longer loading.
        if (HasEffect(*work) && effects.IsLoadingFinished(&code) && FAILED(effects.UpdateTexture()))
            ReportMessage(SRC_LOC, REPORT_ERROR, "ArtifactTask_Restor() の実行に失敗しました。");
    }
    return SLGShowOnDeviceReset(task);
}

// List i gets effect i of kSoundEffects, so the order of that array decides what each index of
// soundLists plays. Without sound the lists stay unloaded and the call still succeeds.
HRESULT LoadSoundLists(CWork_ArtifactDraw& work)
{
    if (!SoundAvailable)
        return S_OK;
    for (int i = 0; i < SLG_ARTIFACT_SOUND_LISTS; ++i)
        if (const HRESULT hr = SLGLoadSLGSE(&work.soundLists[i], kSoundVoices, kSoundEffects[i]); FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "%s - SLGLoadSLGSE( 0x%08x, %d, %d ) に失敗",
                          "CWork_ArtifactDraw::Init", static_cast<DWORD>(hr), kSoundVoices,
                          static_cast<int>(kSoundEffects[i]));
            return hr;
        }
    return S_OK;
}

HRESULT InitArtifactDraw(CWork_ArtifactDraw& work)
{
    // Comes before the new count is stored, because the release walks the old array by the old
    // count.
    work.ReleaseBuildingTasks();
    const int count = g_SLGPlaceCtrl.GetPlaceCount();
    // The braces null every slot. A count of zero still yields a non-null array, so the test below
    // catches only a failed allocation.
    work.buildingTasks.reset(new (std::nothrow) CTaskInfo* [count > 0 ? count : 0] {});
    if (!work.buildingTasks) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "new CTaskInfo[%d]; の実行に失敗しました。", count);
        return E_OUTOFMEMORY;
    }
    // Set only once the array exists, so loops up to placeCount never meet a missing array.
    work.placeCount = count > 0 ? count : 0;
    return LoadSoundLists(work);
}

// Runs the action only when no texture load is pending. While one is, it answers S_OK without
// acting, so success does not tell the caller that the action ran.
HRESULT IfTexturesLoaded(CTaskInfo* const task, const std::function<HRESULT(CSLGScene&)>& action)
{
    CWork_ArtifactDraw* const work = DrawWork(task);
    if (!work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数エラー");
        return E_INVALIDARG;
    }
    HRESULT code = S_OK;
    return work->scene.Scene().Textures().IsLoadingFinished(&code) ? action(work->scene) : S_OK;
}

}  // namespace

// Starts with no offset and an alpha of 255, so a static building stands opaque right on its
// place's position.
CWork_DrawArtifact::CWork_DrawArtifact()
{
    SetupInterpolator(offsetX, 0, 0, 0, 0);
    SetupInterpolator(offsetY, 0, 0, 0, 0);
    SetupInterpolator(offsetZ, 0, 0, 0, 0);
    StartLinearCounter(alphaRamp, 0, 255, 255);
}

CWork_ArtifactDraw::~CWork_ArtifactDraw()
{
    // Also has to precede the freeing below, since the building works point at the first sound
    // list.
    ReleaseBuildingTasks();
    for (COVlist& list : soundLists)
        list.Free();
}

void CWork_ArtifactDraw::ReleaseBuildingTasks()
{
    for (int i = 0; i < placeCount; ++i)
        DeleteBuildingTask(buildingTasks[i]);
    // Array and count are dropped together; with a count of zero the move and draw loops do
    // nothing, and a second release is harmless.
    buildingTasks.reset();
    placeCount = 0;
}

// The place control must hold its places before this call, because the setup sizes the slot array
// from their count. That setup comes before LoadingStep can fill the slots.
HRESULT TMakeArtifactDraw(CTaskInfo* const parent, CTaskInfo** const slot)
{
    if (!parent) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 引数が不正 ", "TMakeArtifactDraw");
        return E_INVALIDARG;
    }
    const TaskPlan plan = SlgTaskPlan(LoadingStep, DrawBuildings, kArtifactMovePriority, true);
    const TaskWorkSetupOf<CWork_ArtifactDraw> setup = [](CWork_ArtifactDraw& work, CTaskInfo* const task) {
        task->SetDeviceLostFunc(SLGHideOnDeviceLost);
        task->SetDeviceResetFunc(RestoreBuildings);
        if (FAILED(InitArtifactDraw(work))) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_ArtifactDraw::Init() の実行に失敗しました");
            return E_FAIL;
        }
        return S_OK;
    };
    return MakeSlgTask<CWork_ArtifactDraw>(SRC_LOC, slot, parent, "CWork_ArtifactDraw", plan, setup);
}

// PlaceSlot serves here only to check the arguments; ArtifactTask_Create finds the slot again. It
// fails while the scene's objects are not loaded.
HRESULT TCtrlChild_PlaceDraw_ArtifactDraw(CTaskInfo* const task, CSLGPlace* const place)
{
    CWork_ArtifactDraw* work = nullptr;
    CTaskInfo** slot = nullptr;
    if (const HRESULT hr = PlaceSlot(task, place, &work, &slot); FAILED(hr))
        return hr;
    return ArtifactTask_Create(*work, SLG_APPEAR_BY_KIND, place);
}

HRESULT TCtrlChild_PlaceDraw_ArtifactBrakeDraw(CTaskInfo* const task, CSLGPlace* const place)
{
    CWork_ArtifactDraw* work = nullptr;
    CTaskInfo** slot = nullptr;
    if (const HRESULT hr = PlaceSlot(task, place, &work, &slot); FAILED(hr))
        return hr;
    // Only the move function is switched, so the delete effect starts at the next RunningStep. A
    // place without a task is left alone and gives S_OK.
    if (*slot)
        (*slot)->SetMoveFunc(ArtifactDeleteStart, nullptr);
    return S_OK;
}

// Removes the building at once, along with any effect it plays, and needs no further step. An
// empty slot gives S_OK.
HRESULT TCtrlChild_PlaceDraw_ArtifactDelete(CTaskInfo* const task, CSLGPlace* const place)
{
    CWork_ArtifactDraw* work = nullptr;
    CTaskInfo** slot = nullptr;
    if (const HRESULT hr = PlaceSlot(task, place, &work, &slot); FAILED(hr))
        return hr;
    DeleteBuildingTask(*slot);
    return S_OK;
}

// Has three answers: 1 for idle, 0 while an effect plays, and the negative E_INVALIDARG when the
// task has no drawing work. Compare with 1 rather than testing for nonzero.
int TCtrlChild_ArtifactDraw_IsIdle(CTaskInfo* const task)
{
    const CWork_ArtifactDraw* const work = DrawWork(task);
    if (!work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数エラー");
        return E_INVALIDARG;
    }
    return HasEffect(*work) ? 0 : 1;
}

HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTesture(CTaskInfo* const task)
{
    return IfTexturesLoaded(task, [](CSLGScene& scene) {
        scene.SurrenderRelease();
        return S_OK;
    });
}

HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder(CTaskInfo* const task)
{
    return IfTexturesLoaded(task, [](CSLGScene& scene) {
        scene.SurrenderReleaseOrder();
        return S_OK;
    });
}

// Makes the same texture update that ends TextureWaitStep, and passes its result on. During the
// first load it does nothing, as that step will do the update itself.
HRESULT TCtrlChild_ArtifactDraw_RestorTexture(CTaskInfo* const task)
{
    return IfTexturesLoaded(task, [](CSLGScene& scene) { return scene.UpdateTexture(); });
}
