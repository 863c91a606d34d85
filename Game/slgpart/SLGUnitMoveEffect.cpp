/*
 * Plays a timed run of pictures over one unit or over the marked units of a side, as a task with a
 * move step and a draw step. TMakeUnitMoveEffect renews the shared texture list and starts the
 * counter in the work. The move step advances that counter, and the draw step turns its integer
 * part into a picture and adds it to the scene. When the counter runs out, the move function is
 * swapped for the end step, which releases the textures.
 */
#include "Game/slgpart/SLGUnitMoveEffect.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"

namespace {

constexpr RECT kFrameRect{0, 0, 128, 128};
// The 128-pixel frame is drawn 192 pixels wide and high.
constexpr float kFrameScale = 1.5f;
constexpr int kLift = 13;
constexpr int kFirstTypeLift = 8;

HRESULT RenewTextures()
{
    const HRESULT hr = SLGMoveEffectTextures().UpdateTexture();
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "UpdateTexture() 失敗しました");
        SetExitErrorHr(SRC_LOC, hr);
    }
    return hr;
}

void StartFrames(CWork_UnitMoveEffect& work, const int effectType)
{
    // A type other than 1 or 2 starts no counter and leaves the zeroed one in the work.
    if (effectType == 1)
        StartLinearCounter(work.frame, 1000, 0, 12);
    else if (effectType == 2)
        StartLinearCounter(work.frame, 800, 13, 21);
}

HRESULT DrawEffect(const CWork_UnitMoveEffect& work)
{
    // The counter is 16.16 fixed point: a value of 0x00058000 is five and a half, so picture 5 is
    // shown.
    const DWORD picture = static_cast<DWORD>(work.frame.value >> 16);
    PlaneSprite sprite{SLGMoveEffectTextures().GetTexture(picture), 0, 0, kFrameRect, 0, kFrameScale, kFrameScale,
                       0xFFFFFF, 255};
    if (work.unit)
        return DrawEffectAtUnit(work.unit, &work, &sprite);
    // One sprite serves the whole loop, since DrawEffectAtUnit writes a new x and y before it
    // draws. A nonzero side picks the enemy units.
    for (const CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(work.side != 0).units))
        if (const HRESULT hr = DrawEffectAtUnit(&unit, &work, &sprite); FAILED(hr))
            return hr;
    return S_OK;
}

int* PlayFrames(int* const result, CTaskInfo* const task, CWork_UnitMoveEffect& work)
{
    // The last step still answers TaskContinue; the task ends through the swapped move function.
    if (!StepLinearCounter(work.frame, SLGFastFrameElapsedMs()))
        task->SetMoveFunc(TMvUnitMoveEffect_End, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* DrawFrames(int* const result, CTaskInfo*, CWork_UnitMoveEffect& work)
{
    if (FAILED(SLGSetLinerFiler(g_Graphics.GetDevice(), TRUE, TRUE))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SLGSetLinerFiler() に失敗.");
        return TaskFail(result, SRC_LOC, E_FAIL);
    }
    return SlgDrawInScene(result, "エフェクトのレンダリングに失敗しました", [&work] {
        SetPlaneAddBlend(g_MapPlane);
        return DrawEffect(work);
    });
}

}  // namespace

HRESULT TMakeUnitMoveEffect(CTaskInfo** const slot, CTaskInfo* const parent, const int effectType, const int side,
                            CSLGUnit* const unit)
{
    if (!parent) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 引数が不正 ", "TMakeUnitMoveEffect");
        return E_INVALIDARG;
    }
    const TaskWorkSetupOf<CWork_UnitMoveEffect> start = [=](CWork_UnitMoveEffect& work, CTaskInfo* const task) {
        task->SetDeviceResetFunc(ReloadMoveEffect);
        if (const HRESULT hr = RenewTextures(); FAILED(hr))
            return hr;
        work.effectType = effectType;
        work.unit = unit;
        work.side = side;
        StartFrames(work, effectType);
        return S_OK;
    };
    const TaskPlan plan =
        SlgTaskPlan(TMvUnitMoveEffect_Main, TDrUnitMoveEffect, SLG_UNIT_MOVE_EFFECT_PRIORITY, true);
    return MakeSlgTask(SRC_LOC, slot, parent, "CWork_UnitMoveEffect", plan, start);
}

int* TMvUnitMoveEffect_Main(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMoveEffect, PlayFrames>(result, task);
}

int* TMvUnitMoveEffect_End(int* const result, CTaskInfo* const task)
{
    SLGMoveEffectTextures().ReleaseTextures();
    return SLGEndStep(result, task);
}

int* TDrUnitMoveEffect(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMoveEffect, DrawFrames>(result, task);
}

HRESULT DrawEffectAtUnit(const CSLGUnit* const unit, const CWork_UnitMoveEffect* const work,
                         PlaneSprite* const sprite)
{
    if (!unit || !work || !sprite) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数エラー");
        SetExitErrorHr(SRC_LOC, E_INVALIDARG);
        return E_INVALIDARG;
    }
    // Success, not failure, so that the loop over a side goes on to the next unit. A single unit
    // passes the same test and shows nothing while unmarked.
    if (!(unit->flags & SLG_UNIT_MARKED))
        return S_OK;
    int w = 0;
    int h = 0;
    if (const HRESULT hr = GetUnitIconSize(&w, &h, GetUnitIconKind(unit, unit->IsEnemy()), unit, unit->IconScale());
        FAILED(hr))
        return hr;
    sprite->x = unit->ScreenX() + (w >> 1);
    // The y axis runs downwards, so the lifts are subtracted. With the unit at y 200 and an icon
    // 64 high, type 1 gives 200 + 32 - 13 - 8 = 211 and type 2 gives 219.
    sprite->y = unit->ScreenY() + (h >> 1) - kLift - (work->effectType == 1 ? kFirstTypeLift : 0);
    if (!unit->IsOnScreen())
        return S_OK;
    return DrawPlaneSpritesCentred(1, sprite, 0.0f);
}

bool ReloadMoveEffect(CTaskInfo* const task)
{
    // A task without its work skips the renewal and goes straight to the restore step.
    if (task && task->Work() && FAILED(RenewTextures()))
        return false;
    return SLGRestoreTask(task);
}
