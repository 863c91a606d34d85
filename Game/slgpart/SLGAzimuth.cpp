/*
 * Draws a small compass over the strategy map and fades it in and out. TCtrlChild_Azimuth_Show
 * starts the fade in and a hide timer; the idle step wobbles the needle and, if the settings ask
 * for it, lets the timer run out and hands over to the fade-out step, which hides the task and
 * returns it to the idle step. The visibility reached is the state they share: it is multiplied
 * into the vertex alphas of the one mesh, and the draw paints that mesh's three subsets in a
 * corner viewport with view and projection set to identity.
 */
#include "Game/slgpart/SLGAzimuth.h"

#include <iterator>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/sazamiutility/QuadDrawer.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGOverlayTask.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Platform/Kernel/Kernel.h"

namespace {

constexpr DWORD kCompassPriority = 7202;
constexpr DWORD kDialPicture = 7;
constexpr DWORD kNeedlePicture = 8;
constexpr DWORD kWedge = 0;
constexpr DWORD kShadow = 1;
constexpr DWORD kFace = 2;

struct CompassCorner {
    D3DVIEWPORT9 viewport;
    float offsetX;
    float offsetY;
};
// View and projection are identity in the draw, so the offsets are in the -1 to 1 range of the
// viewport. For corner 1, x 0.425 falls at 416 + 1.425 / 2 * 384, about pixel 690, and y 0.3 at
// 0.7 / 2 * 384, about 134.
constexpr CompassCorner kCorners[] = {
    {{0, 0, 384, 384, 0.0f, 1.0f}, -0.425f, -0.3f},
    {{416, 0, 384, 384, 0.0f, 1.0f}, 0.425f, 0.3f},
    {{0, 280, 384, 384, 0.0f, 1.0f}, -0.425f, -0.3f},
    {{416, 280, 384, 384, 0.0f, 1.0f}, 0.425f, 0.3f},
};

constexpr D3DCOLOR kWedgeRgb = 0xD0D0E0;
// Four corners for the face in opaque white, four for the shadow in half-transparent black, three
// for the wedge, which is opaque at the centre and fades to nothing at its two outer corners. The
// index lists below count on this order.
constexpr SceneMeshVertex kVertices[] = {
    {-0.5f, 0.5f, 0, 0, 1, 0, 0xFFFFFFFF, 0, 0, 0, 0},  {-0.5f, -0.5f, 0, 0, 1, 0, 0xFFFFFFFF, 0, 1, 0, 1},
    {0.5f, 0.5f, 0, 0, 1, 0, 0xFFFFFFFF, 1, 0, 1, 0},   {0.5f, -0.5f, 0, 0, 1, 0, 0xFFFFFFFF, 1, 1, 1, 1},
    {-0.5f, 0.5f, 0, 0, 1, 0, 0x80000000, 0, 0, 0, 0},  {-0.5f, -0.5f, 0, 0, 1, 0, 0x80000000, 0, 1, 0, 1},
    {0.5f, 0.5f, 0, 0, 1, 0, 0x80000000, 1, 0, 1, 0},   {0.5f, -0.5f, 0, 0, 1, 0, 0x80000000, 1, 1, 1, 1},
    {-0.5f, 0.5f, 0, 0, 1, 0, kWedgeRgb, 0, 0, 0, 0},   {0, 0, 0, 0, 1, 0, 0xFF000000 | kWedgeRgb, 0, 0, 0, 0},
    {0.5f, 0.5f, 0, 0, 1, 0, kWedgeRgb, 0, 0, 0, 0},
};
constexpr DWORD kVertexCount = std::size(kVertices);
constexpr WORD kWedgeTriangles[] = {8, 9, 10};
constexpr WORD kShadowTriangles[] = {4, 5, 6, 5, 7, 6};
constexpr WORD kFaceTriangles[] = {0, 1, 2, 1, 3, 2};

int* TMvAzimuth_Idle(int* result, CTaskInfo* task, CWork_SLGAzimuth& work);
constexpr TaskFunction kIdleStep = SlgWorkStep<CWork_SLGAzimuth, TMvAzimuth_Idle>;

int VisibilityOf(const CWork_SLGAzimuth& work)
{
    return work.visibility.value >> 16;
}

// Each vertex's own alpha times the visibility, the colours kept.
HRESULT UpdateVertexAlphas(CWork_SLGAzimuth& work)
{
    const int visibility = VisibilityOf(work);
    if (visibility == work.shownVisibility)
        return S_OK;
    SceneMeshVertex vertices[kVertexCount];
    for (DWORD i = 0; i < kVertexCount; ++i) {
        vertices[i] = kVertices[i];
        // Dividing by 256 stays within a byte but ends a little low: at full visibility 255 gives
        // 254 and the shadow's 128 gives 127; at 0 all are 0.
        const DWORD alpha = (kVertices[i].colour >> 24) * static_cast<DWORD>(visibility) / 256;
        vertices[i].colour = (alpha << 24) | (kVertices[i].colour & 0xFFFFFF);
    }
    work.shownVisibility = visibility;
    return SetMeshObjectVertices(work.mesh, kVertexCount, vertices);
}

// 250 ms from the visibility reached to `to`.
void StartVisibilityFade(CWork_SLGAzimuth& work, const WORD to)
{
    StartLinearCounter(work.visibility, SLG_COMPASS_FADE_MS, static_cast<WORD>(VisibilityOf(work)), to);
    UpdateVertexAlphas(work);
}

void StepVisibility(CWork_SLGAzimuth& work, const LONG elapsed)
{
    StepLinearCounter(work.visibility, elapsed);
    UpdateVertexAlphas(work);
}

// Each run toward the other side, a little past 1 degree; the time over carries into the next run.
void StepWobble(CWork_SLGAzimuth& work, const float seconds)
{
    SceneInterpolator& wobble = work.wobble;
    if (StepInterpolator(wobble, seconds))
        return;
    // With an end time of 1.2 and a time of 1.21 the next run starts 0.01 seconds in, so the pace
    // does not depend on the frame length.
    const float over = wobble.time - wobble.endTime;
    work.wobbleDirection = -work.wobbleDirection;
    // Between 1.0 and 1.999 degrees, so the swings differ in width.
    const float reach = 1.0f + static_cast<float>(CrtRand() % 1000) / 1000.0f;
    SetupInterpolator(wobble, SLG_COMPASS_WOBBLE_SECONDS, wobble.value,
                      static_cast<float>(work.wobbleDirection) * reach, 0);
    if (over > 0.0f)
        StepInterpolator(wobble, over);
}

int* TMvAzimuth_FadeOut(int* const result, CTaskInfo* const task, CWork_SLGAzimuth& work)
{
    StepVisibility(work, SLGFastFrameElapsedMs());
    // fadingOut is left at 1 here; Show takes it, or the hidden task, as the sign to start a new
    // fade in.
    if (work.visibility.remaining <= 0) {
        task->Hide();
        task->SetMoveFunc(kIdleStep, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* TMvAzimuth_Idle(int* const result, CTaskInfo* const task, CWork_SLGAzimuth& work)
{
    const LONG elapsed = SLGFastFrameElapsedMs();
    StepWobble(work, static_cast<float>(elapsed) * 0.001f);
    StepVisibility(work, elapsed);
    // The timer is stepped only while the setting asks for hiding; otherwise the && stops before
    // it and the compass stays. Only whether it still runs matters, not its value.
    if (g_SystemInf.IsCompassOnlyWhenRotated() && !StepLinearCounter(work.hideTimer, elapsed)) {
        work.fadingOut = 1;
        StartVisibilityFade(work, 0);
        task->SetMoveFunc(SlgWorkStep<CWork_SLGAzimuth, TMvAzimuth_FadeOut>, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

IDirect3DTexture9* CommonPicture(const DWORD index)
{
    const CTexture* const texture = SLGGetCommonTexture(index);
    return texture ? texture->GetTexture() : nullptr;
}

HRESULT DrawPart(CWork_SLGAzimuth& work, const DWORD subset, IDirect3DTexture9* const texture, const float depth,
                 const D3DXMATRIX& world)
{
    // Dial and needle use the same subsets, so the picture and depth must be set right before each
    // draw.
    work.materials[subset].textures[0] = texture;
    work.mesh.object.offset.position = {0.0f, 0.0f, depth};
    const HRESULT hr = work.mesh.object.DrawSubset(TRUE, subset, &world, nullptr, FALSE);
    if (FAILED(hr))
        ReportMessage(SRC_LOC, REPORT_ERROR, "CReanderSet::DrawSubset() の実行に失敗");
    return hr;
}

HRESULT DrawCompass(CWork_SLGAzimuth& work)
{
    const CompassCorner& corner = kCorners[work.corner];
    D3DXMATRIX tilt;
    D3DXMATRIX place;
    D3DXMATRIX dial;
    // At an elevation of 90 the dial faces the viewer flat; at 30 it is tilted by 60 degrees.
    D3DXMatrixRotationX(&tilt, DegToRad(90.0f - g_SLGCtrl.cameraAngles[0]));
    D3DXMatrixTranslation(&place, corner.offsetX, corner.offsetY, 0.5f);
    D3DXMatrixMultiply(&dial, &tilt, &place);
    D3DXMATRIX turn;
    D3DXMATRIX needle;
    // The turn comes first in the product below, so the needle turns in the dial's own plane and
    // then tilts with it. An azimuth of 180 without wobble leaves it unturned.
    D3DXMatrixRotationZ(&turn, DegToRad(-(g_SLGCtrl.cameraAngles[1] - 180.0f + work.wobble.value)));
    D3DXMatrixMultiply(&needle, &turn, &dial);
    IDirect3DTexture9* const dialPicture = CommonPicture(kDialPicture);
    IDirect3DTexture9* const needlePicture = CommonPicture(kNeedlePicture);
    // The depth test is off, so this order decides what covers what: wedge, dial shadow, dial,
    // needle shadow, needle.
    HRESULT hr = DrawPart(work, kWedge, nullptr, 0.015f, dial);
    if (SUCCEEDED(hr))
        hr = DrawPart(work, kShadow, dialPicture, 0.045f, dial);
    if (SUCCEEDED(hr))
        hr = DrawPart(work, kFace, dialPicture, 0.015f, dial);
    if (SUCCEEDED(hr))
        hr = DrawPart(work, kShadow, needlePicture, 0.015f, needle);
    if (SUCCEEDED(hr))
        hr = DrawPart(work, kFace, needlePicture, -0.015f, needle);
    return hr;
}

void SetCompassStates(IDirect3DDevice9* const device, const BOOL depth)
{
    SetCachedRenderState(D3DRS_ZENABLE, depth);
    SetCachedRenderState(D3DRS_ZWRITEENABLE, depth);
    SLGSetLinerFiler(device, !depth, depth);
}

int* TDrAzimuth(int* const result, CTaskInfo*, CWork_SLGAzimuth& work)
{
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!device)
        return TaskAnswer(result, TaskContinue);
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    return SlgDrawInScene(result, "CWork_SLGAzimuth::Draw() の実行に失敗", [&work, device] {
        D3DVIEWPORT9 screen{};
        device->GetViewport(&screen);
        device->SetViewport(&kCorners[work.corner].viewport);
        ApplySceneStateBlock();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        SetCompassStates(device, FALSE);
        SetCachedRenderState(D3DRS_ALPHAREF, 1);
        const HRESULT hr = DrawCompass(work);
        // From here on the steps run whether the drawing worked or not, so what is drawn next gets
        // its depth states and viewport back.
        SetCompassStates(device, TRUE);
        device->SetViewport(&screen);
        CaptureSceneStateBlock();
        return hr;
    });
}

HRESULT SetupMesh(CWork_SLGAzimuth& work)
{
    if (FAILED(CreateMeshObjectSubsets(work.mesh, SLG_COMPASS_SUBSETS, kSceneMeshVertexFvf))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CreateElement() の実行に失敗");
        return E_FAIL;
    }
    // Matches no real visibility, so the call below cannot return early and the vertices are
    // uploaded even at visibility 0.
    work.shownVisibility = -1;
    if (FAILED(UpdateVertexAlphas(work))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SetVertexBuffer() の実行に失敗");
        return E_FAIL;
    }
    struct Part {
        const WORD* indices;
        DWORD triangles;
    };
    const Part parts[SLG_COMPASS_SUBSETS] = {{kWedgeTriangles, 1}, {kShadowTriangles, 2}, {kFaceTriangles, 2}};
    for (DWORD subset = 0; subset < SLG_COMPASS_SUBSETS; ++subset) {
        work.materials[subset] = SceneMaterial{};
        if (FAILED(SetMeshObjectIndices(work.mesh, subset, parts[subset].triangles, parts[subset].indices,
                                        &work.materials[subset]))) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "SetSubset() の実行に失敗");
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT InitAzimuth(CWork_SLGAzimuth& work)
{
    work.visibility = SLGRamp{};
    if (const HRESULT hr = SetupMesh(work); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_SLGAzimuth::Init() の実行に失敗");
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    work.wobbleDirection = 1;
    SetupInterpolator(work.wobble, SLG_COMPASS_WOBBLE_SECONDS, -1.0f, 1.0f, 0);
    // Started and finished at once, the timer counts as run out until Show starts it.
    StartLinearCounter(work.hideTimer, SLG_COMPASS_HIDE_MS, 0, 255);
    FinishLinearCounter(work.hideTimer);
    return S_OK;
}

}  // namespace

HRESULT TMakeAzimuth(CTaskInfo* const parent, CTaskInfo** const slot)
{
    if (!parent) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 引数が不正 ", "TMakeAzimuth");
        return E_INVALIDARG;
    }
    return MakeSlgOverlayTask<CWork_SLGAzimuth>(
        SRC_LOC, slot, parent, "CWork_SLGAzimuth",
        SlgTaskPlan(kIdleStep, SlgWorkStep<CWork_SLGAzimuth, TDrAzimuth>, kCompassPriority, false),
        [](CWork_SLGAzimuth& work, CTaskInfo*) { return InitAzimuth(work); });
}

HRESULT TCtrlChild_Azimuth_Show(CTaskInfo* const task)
{
    CWork_SLGAzimuth* const work = FindTaskWork<CWork_SLGAzimuth>(task);
    if (!work)
        return E_FAIL;
    if (!g_SystemInf.IsCompassShown())
        return S_OK;
    // A compass already shown or fading in keeps its running fade; one that is hidden or fading
    // out begins a new fade from the value it has.
    if (!task->IsVisible() || work->fadingOut) {
        work->fadingOut = 0;
        StartVisibilityFade(*work, 255);
    }
    StartLinearCounter(work->hideTimer, SLG_COMPASS_HIDE_MS, 0, 255);
    task->Show();
    // Takes the place of a fade-out step that may still be running and would hide the task again.
    task->SetMoveFunc(kIdleStep, nullptr);
    return S_OK;
}

HRESULT TCtrlChild_Azimuth_Kill(CTaskInfo* const task)
{
    return SLGKillTask(task);
}
