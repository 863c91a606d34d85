// The building appear and delete effects: the building task's states and the
// effect task it drives, a turning square with an animated picture over a
// new building, or groups of flashes over one that goes.

#include <new>

#include "Common/main.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGArtifactDraw.h"
#include "Game/slgpart/SLGSoundEffects.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"

namespace {

constexpr float kEffectHeight = 20.0f;
constexpr DWORD kMotionWait = 0;
constexpr DWORD kMotionMove = 1;
constexpr DWORD kMotionRotate = 3;
constexpr DWORD kMotionMs = 1000;
constexpr int kFlashGroups = 3;
constexpr RECT kFlashSource{0, 0, 128, 128};
constexpr float kFlashScale = 1.5f;
// Half of the flash's drawn size, 128 * 1.5 / 2 = 96, so the quad is centred on its point. It has
// to change along with kFlashSource or kFlashScale.
constexpr int kFlashPivot = 96;


// One duration in two units, since the alpha ramp counts milliseconds and the offset interpolators
// seconds. Rise ends when the longer of them has run out, so keep both equal: 600 goes with 0.6.
// startY is the vertical offset that shrinks to 0 meanwhile.
struct BuildTiming {
    LONG alphaMs;
    float seconds;
    float startY;
};
constexpr BuildTiming kFastBuild{600, 0.6f, 400};
constexpr BuildTiming kSlowBuild{3000, 3.0f, -100};

// The effects running now share the one effect list: its video textures go with the last of them.
int g_runningEffects = 0;

CWork_DrawArtifact* BuildingWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_DrawArtifact*>(task->Work()) : nullptr;
}

CWork_DrawArtifactEffect* EffectWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_DrawArtifactEffect*>(task->Work()) : nullptr;
}

LONG ElapsedMs()
{
    return static_cast<LONG>(g_FrameTimer.timeStep);
}

D3DXVECTOR3 PlacePosition(const CSLGPlace* const place)
{
    if (!place || !place->data)
        return {0, 0, 0};
    return {place->data->position[0], place->data->position[1], place->data->position[2]};
}

int* ReleaseEffect(int* const result, CTaskInfo* const task)
{
    if (CWork_DrawArtifactEffect* const work = EffectWork(task)) {
        // The texture list is shared by the running effects, so one that ends early must leave it
        // loaded; with two running, the first release only takes the count from 2 to 1.
        if (--g_runningEffects <= 0 && work->textures) {
            g_runningEffects = 0;
            work->textures->ReleaseTextures();
        }
        ReleaseMeshObject(work->mesh);
        delete work;
    }
    // Without this the task would keep a pointer to deleted work, and Init, which makes new work
    // only when there is none, would use it.
    task->SetWork(nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Makes a flat square of 200 by 200 units from two triangles; a failing step is reported and ends
// the setup.
HRESULT SetupMesh(CWork_DrawArtifactEffect& work)
{
    static constexpr SceneMeshVertex kSquare[4] = {
        {-100, 0, -100, 0, 1, 0, 0xFFFFFFFF, 0, 0, 0, 0},
        {-100, 0, 100, 0, 1, 0, 0xFFFFFFFF, 0, 1, 0, 1},
        {100, 0, -100, 0, 1, 0, 0xFFFFFFFF, 1, 0, 1, 0},
        {100, 0, 100, 0, 1, 0, 0xFFFFFFFF, 1, 1, 1, 1},
    };
    static constexpr WORD kTriangles[6] = {0, 1, 2, 1, 3, 2};
    if (FAILED(CreateMeshObjectSubsets(work.mesh, 1, kSceneMeshVertexFvf))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CreateElement() の実行に失敗");
        return E_FAIL;
    }
    if (FAILED(SetMeshObjectVertices(work.mesh, 4, kSquare))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SetVertexBuffer() の実行に失敗");
        return E_FAIL;
    }
    work.material = SceneMaterial{};
    if (FAILED(SetMeshObjectIndices(work.mesh, 0, 2, kTriangles, &work.material))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SetSubset() の実行に失敗");
        return E_FAIL;
    }
    const D3DXVECTOR3 position = PlacePosition(work.place);
    work.mesh.object.current = SObjectTransform{};
    work.mesh.object.current.position = {position.x, position.y + kEffectHeight, position.z};
    work.mesh.object.initial = work.mesh.object.current;
    return S_OK;
}

void SetMotion(CReanderSet& object, const DWORD channel, const DWORD command, const float value)
{
    const SceneCommand motion{command, kMotionMs, 0, 0, {0, value, 0, 0, 0, 0}};
    object.SetObjectMotion(channel, 1, &motion);
}

// The square turns a further 30 degrees a phase; it waits in place, and rises in the last one.
void SetPhaseMotions(CWork_DrawArtifactEffect& work, const int phase)
{
    SetMotion(work.mesh.object, 0, kMotionRotate, 30.0f * static_cast<float>(phase));
    if (phase < 3)
        SetMotion(work.mesh.object, 2, kMotionWait, 0);
    else
        SetMotion(work.mesh.object, 2, kMotionMove, 50);
}

// Runs while the picture still changes, afterwards while the scale does.
bool Advance(CWork_DrawArtifactEffect& work, const LONG ms)
{
    const float seconds = static_cast<float>(ms) * 0.001f;
    work.mesh.object.StepObjectMotion(seconds);
    // Both are stepped before the result is formed; inside the || a running frame ramp would keep
    // the scale from being stepped. The object's own motion does not count toward the result.
    const int scale = StepInterpolator(work.scale, seconds);
    const int frame = StepLinearCounter(work.frameRamp, ms);
    return frame || scale;
}

// When the pictures and the scale have ended, the task goes over to TMvSlgMain_Wait, which is the
// sign Closing looks for before it releases the effect.
int* BuildPhase3(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifactEffect* const work = EffectWork(task);
    if (work && !Advance(*work, ElapsedMs()))
        task->SetMoveFunc(TMvSlgMain_Wait, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Runs once, as the follow-up that Rise starts. It takes up where phase 1 stopped, picture 14
// after 13 and scale 1.0, so nothing jumps. The 1000 ms picture ramp outlasts the 0.25 second
// scale.
int* BuildPhase3Start(int* const result, CTaskInfo* const task)
{
    if (CWork_DrawArtifactEffect* const work = EffectWork(task)) {
        SetPhaseMotions(*work, 3);
        StartLinearCounter(work->frameRamp, 1000, 14, 23);
        SetupInterpolator(work->scale, 0.25f, 1.0f, 1.25f, -1);
    }
    task->SetMoveFunc(BuildPhase3, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Holds until the building's rise moves it on to its follow-up.
int* BuildPhase2(int* const result, CTaskInfo* const task)
{
    // The answer of Advance is dropped because both ramps ended in phase 1; the step is still
    // needed for the turn that SetPhaseMotions started.
    if (CWork_DrawArtifactEffect* const work = EffectWork(task))
        Advance(*work, ElapsedMs());
    return TaskAnswer(result, TaskContinue);
}

int* BuildPhase1(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifactEffect* const work = EffectWork(task);
    if (work && !Advance(*work, ElapsedMs())) {
        SetPhaseMotions(*work, 2);
        // WaitPhase2 compares the effect's function with BuildPhase2 and Rise starts its
        // follow-up, so both arguments belong to the handshake with the building task.
        task->SetMoveFunc(BuildPhase2, BuildPhase3Start);
    }
    return TaskAnswer(result, TaskContinue);
}

int* BuildPhase1Start(int* const result, CTaskInfo* const task)
{
    if (CWork_DrawArtifactEffect* const work = EffectWork(task)) {
        StartLinearCounter(work->frameRamp, 1200, 0, 13);
        SetupInterpolator(work->scale, 0.6f, 0.25f, 1.0f, -1);
        SetPhaseMotions(*work, 1);
    }
    task->SetMoveFunc(BuildPhase1, nullptr);
    return TaskAnswer(result, TaskContinue);
}

IDirect3DTexture9* EffectPicture(const CWork_DrawArtifactEffect& work, const LONG value)
{
    // The ramp value carries the picture number in its upper 16 bits: 851968 >> 16 is 13. A
    // missing list or a number outside it gives null, and the square is drawn without a picture.
    const LONG index = value >> 16;
    if (!work.textures || index < 0 || static_cast<DWORD>(index) >= work.textures->Count())
        return nullptr;
    const CVTexture* const texture = work.textures->GetTexture(static_cast<DWORD>(index));
    return texture ? texture->GetTexture() : nullptr;
}

// Draws one mesh as two copies by changing its current transform between the calls. With a stored
// y of 20 and scale 1.0 the first goes out at y 40, the second at y -90 and scale 1.5; as the
// stored y grows, the copies move apart.
HRESULT DrawSquareTwice(CWork_DrawArtifactEffect& work)
{
    CReanderSet& object = work.mesh.object;
    const float scale = work.scale.value;
    const D3DXVECTOR3 position = object.current.position;
    object.current.scale = {scale, scale, scale};
    object.current.position.y = position.y + kEffectHeight;
    HRESULT hr = object.Draw(TRUE, nullptr, nullptr, FALSE);
    if (SUCCEEDED(hr)) {
        object.current.scale = {scale + 0.5f, scale + 0.5f, scale + 0.5f};
        object.current.position.y = -(position.y + 70.0f);
        hr = object.Draw(TRUE, nullptr, nullptr, FALSE);
    }
    // Put back on failure too, or the additions above would pile up frame after frame. The scale
    // needs no such care, being set anew in every draw.
    object.current.position = position;
    return hr;
}

int* DrawSquare(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifactEffect* const work = EffectWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    IDirect3DDevice9* const device = GetStateCacheDevice();
    SLGSetLinerFiler(device, TRUE, TRUE);
    work->material.textures[0] = EffectPicture(*work, work->frameRamp.value);
    const HRESULT hr = DrawSquareTwice(*work);
    SLGSetLinerFiler(device, FALSE, TRUE);
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "DrawSubset() の実行に失敗");
        return TaskFail(result, SRC_LOC, hr);
    }
    return TaskAnswer(result, TaskContinue);
}

// frameRamp counts groups here, not pictures: it goes from 1 to 3 in 600 ms, so the second group
// joins at about 300 ms and the third at the end. Each group then plays its own 1000 ms of
// pictures, which makes the whole effect about 1600 ms long.
int* DeleteFlashes(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifactEffect* const work = EffectWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    const LONG ms = ElapsedMs();
    bool running = StepLinearCounter(work->frameRamp, ms) != 0;
    work->groupCount = work->frameRamp.value >> 16;
    // Only groups already counted are stepped, which is what staggers their starts. The step
    // stands left of the || so that it is taken even when something is known to be running.
    for (int g = 0; g < work->groupCount && g < kFlashGroups; ++g)
        running = StepLinearCounter(work->frameRamps[g], ms) != 0 || running;
    if (!running) {
        task->SetMoveFunc(TMvSlgMain_Wait, nullptr);
        task->SetDrawFunc(TMvSlgMain_Wait, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* DeleteEffectStart(int* const result, CTaskInfo* const task)
{
    if (CWork_DrawArtifactEffect* const work = EffectWork(task)) {
        StartLinearCounter(work->frameRamp, 600, 1, 3);
        work->groupCount = work->frameRamp.value >> 16;
        for (SLGRamp& ramp : work->frameRamps)
            StartLinearCounter(ramp, 1000, 24, 44);
    }
    task->SetMoveFunc(DeleteFlashes, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Group g draws g + 1 flashes, so all three make 1 + 2 + 3 = 6 quads. The flashes of one group
// share its picture and are offset from the place's screen point.
HRESULT DrawFlashGroups(const CWork_DrawArtifactEffect& work, QuadDrawer& plane)
{
    struct Offset {
        int x;
        int y;
    };
    // A row is read only up to its own index, so the trailing zeros of the first two rows just
    // fill the array.
    static constexpr Offset kGroups[kFlashGroups][3] = {
        {{0, 0}, {0, 0}, {0, 0}}, {{-24, -32}, {24, -32}, {0, 0}}, {{-48, -64}, {0, -80}, {48, -64}}};
    const int x = work.place ? work.place->screen.x : 0;
    const int y = work.place ? work.place->screen.y : 0;
    for (int g = 0; g < work.groupCount && g < kFlashGroups; ++g) {
        const LONG index = work.frameRamps[g].value >> 16;
        const CTexture* const picture =
            work.textures && index >= 0 && static_cast<DWORD>(index) < work.textures->Count()
                ? work.textures->GetTexture(static_cast<DWORD>(index))
                : nullptr;
        for (int k = 0; k <= g; ++k) {
            plane.pivotX = kFlashPivot;
            plane.pivotY = kFlashPivot;
            if (const HRESULT hr = DrawQuad(plane, static_cast<float>(x + kGroups[g][k].x),
                                            static_cast<float>(y + kGroups[g][k].y), picture, kFlashSource,
                                            kFlashScale, kFlashScale, 0);
                FAILED(hr)) {
                ReportMessage(SRC_LOC, REPORT_ERROR, "DrawCenter() の実行に失敗");
                return hr;
            }
        }
    }
    return S_OK;
}

int* DrawFlashes(int* const result, CTaskInfo* const task)
{
    const CWork_DrawArtifactEffect* const work = EffectWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    IDirect3DDevice9* const device = GetStateCacheDevice();
    ApplySceneStateBlock();
    SLGSetLinerFiler(device, TRUE, TRUE);
    QuadDrawer plane;
    PlaneCtrlStartup(plane, device);
    SetPlaneAddBlend(plane);
    const HRESULT hr = DrawFlashGroups(*work, plane);
    ApplySceneStateBlock();
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}

// The effect's move first; false (reported) when it fails.
bool RunEffect(CWork_DrawArtifact& work)
{
    // The building task drives the effect by hand, once per move of its own; a building without an
    // effect counts as success.
    CTaskInfo* const effect = work.effectTask;
    int code = TaskContinue;
    if (effect && *effect->CallTaskFunction(&code, effect) != TaskContinue) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "Draw_Action() に失敗");
        return false;
    }
    return true;
}

// Whether the building's offsets and alpha still run after this frame.
bool StepBuilding(CWork_DrawArtifact& work)
{
    const LONG ms = ElapsedMs();
    const float seconds = static_cast<float>(ms) * 0.001f;
    // The four values are stepped one by one before the || below, which would stop at the first
    // running one and leave the rest behind.
    const int x = StepInterpolator(work.offsetX, seconds);
    const int y = StepInterpolator(work.offsetY, seconds);
    const int z = StepInterpolator(work.offsetZ, seconds);
    const int alpha = StepLinearCounter(work.alphaRamp, ms);
    return x || y || z || alpha;
}

// Common last state of appearing and deleting: keeps running the effect until it has reached the
// wait function, then frees it and parks the building task. A missing effect ends it at once.
int* Closing(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifact* const work = BuildingWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    if (!RunEffect(*work))
        return TaskFail(result, SRC_LOC, E_FAIL);
    if (!work->effectTask || work->effectTask->Function() == TMvSlgMain_Wait) {
        ReleaseArtifactEffect(*work);
        task->SetMoveFunc(TMvSlgMain_Wait, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

// Moves the building from its start offset to 0 while its alpha grows, with the effect held in
// phase 2. When both are done it pushes the effect into BuildPhase3Start and leaves the rest to
// Closing.
int* Rise(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifact* const work = BuildingWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    if (!RunEffect(*work))
        return TaskFail(result, SRC_LOC, E_FAIL);
    if (StepBuilding(*work))
        return TaskAnswer(result, TaskContinue);
    if (work->effectTask)
        work->effectTask->SetMoveFunc(work->effectTask->FollowUp(), nullptr);
    // The fast mode plays the sound list a third time, after BuildStart and WaitPhase2.
    if (work->appearMode == SLG_APPEAR_FAST)
        SLGPlayListSE(work->sound);
    task->SetMoveFunc(Closing, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// The building stays at its start values until the effect's first phase has ended.
int* WaitPhase2(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifact* const work = BuildingWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    if (!RunEffect(*work))
        return TaskFail(result, SRC_LOC, E_FAIL);
    // Tested after RunEffect, so the change to phase 2 is seen in the very move in which it
    // happens. Without an effect there is nothing to wait for and the rise comes next.
    if (!work->effectTask || work->effectTask->Function() == BuildPhase2) {
        SLGPlayListSE(work->sound);
        task->SetMoveFunc(Rise, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

// Shared start of both ways of appearing, which differ only in the timing. The ramps are set here
// but first stepped in Rise, so through WaitPhase2 the building keeps alpha 0 and its start
// height.
int* BuildStart(int* const result, CTaskInfo* const task, const BuildTiming& timing)
{
    CWork_DrawArtifact* const work = BuildingWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    SLGPlayListSE(work->sound);
    if (FAILED(CWork_DrawArtifactEffect::Init(&work->effectTask, work->place, work->effectTextures, work->sound,
                                              BuildPhase1Start, DrawSquare))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMakeArtifactEffect_App() の実行に失敗しました");
        return TaskFail(result, SRC_LOC, E_FAIL);
    }
    StartLinearCounter(work->alphaRamp, timing.alphaMs, 0, 255);
    SetupInterpolator(work->offsetX, timing.seconds, 0, 0, 0);
    SetupInterpolator(work->offsetY, timing.seconds, timing.startY, 0, 0);
    SetupInterpolator(work->offsetZ, timing.seconds, 0, 0, 0);
    task->SetMoveFunc(WaitPhase2, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Fade and flashes run together here, with no waiting between them. The fade's 1200 ms end before
// the flashes do, and Closing runs what is left of those.
int* Deleting(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifact* const work = BuildingWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    if (!RunEffect(*work))
        return TaskFail(result, SRC_LOC, E_FAIL);
    if (!StepBuilding(*work))
        task->SetMoveFunc(Closing, nullptr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

// Fills the slot in steps, keeping a task or work that is already there; work found in the slot
// must be of this class. On failure the partly made task stays in the slot, and
// ReleaseArtifactEffect can clear it.
HRESULT CWork_DrawArtifactEffect::Init(CTaskInfo** const slot, CSLGPlace* const place,
                                       CHoshizueTextureList* const textures, COVlist* const sound,
                                       const TaskFunction firstMove, const TaskFunction draw)
{
    if (!*slot && !(*slot = new (std::nothrow) CTaskInfo)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "new CTaskInfo;; タスクメモリ確保に失敗");
        return E_OUTOFMEMORY;
    }
    CTaskInfo* const task = *slot;
    if (!task->Work()) {
        CWork_DrawArtifactEffect* const made = new (std::nothrow) CWork_DrawArtifactEffect;
        if (!made) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "new CWork_DrawArtifact; ワークメモリ確保に失敗");
            return E_OUTOFMEMORY;
        }
        task->SetWork(made);
        // Counted only where work is made, so that reusing a slot does not raise the number and
        // ReleaseEffect's decrement matches it.
        ++g_runningEffects;
    }
    // Set before the steps that can still fail, so a mesh made halfway is freed with the work.
    task->SetReleaseFunc(ReleaseEffect);
    CWork_DrawArtifactEffect& work = *EffectWork(task);
    work.place = place;
    work.textures = textures;
    if (FAILED(SetupMesh(work))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_DrawArtifactEffect::Init() の実行に失敗しました。");
        return E_FAIL;
    }
    work.sound = sound;
    if (textures && FAILED(textures->UpdateTexture())) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "エフェクト用テクスチャリストのアップデートに失敗しました。");
        return E_FAIL;
    }
    task->SetMoveFunc(firstMove, nullptr);
    task->SetDrawFunc(draw, nullptr);
    task->Show();
    return S_OK;
}

// Frees work and task and empties the slot, so calling it again does nothing and a later Init
// starts afresh.
void ReleaseArtifactEffect(CWork_DrawArtifact& work)
{
    if (!work.effectTask)
        return;
    int ignored = TaskContinue;
    if (const TaskFunction release = work.effectTask->ReleaseFunc())
        release(&ignored, work.effectTask);
    delete work.effectTask;
    work.effectTask = nullptr;
}

int* ArtifactFastBuildStart(int* const result, CTaskInfo* const task)
{
    return BuildStart(result, task, kFastBuild);
}

int* ArtifactSlowBuildStart(int* const result, CTaskInfo* const task)
{
    return BuildStart(result, task, kSlowBuild);
}

int* ArtifactDeleteStart(int* const result, CTaskInfo* const task)
{
    CWork_DrawArtifact* const work = BuildingWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    SLGPlayListSE(work->sound);
    StartLinearCounter(work->alphaRamp, 1200, 255, 0);
    if (FAILED(CWork_DrawArtifactEffect::Init(&work->effectTask, work->place, work->effectTextures, work->sound,
                                              DeleteEffectStart, DrawFlashes))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMakeArtifactEffect_Del() の実行に失敗しました");
        return TaskFail(result, SRC_LOC, E_FAIL);
    }
    task->SetMoveFunc(Deleting, nullptr);
    return TaskAnswer(result, TaskContinue);
}
