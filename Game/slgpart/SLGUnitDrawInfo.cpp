/*
 * Runs a looping pulse over one unit's icon as a task with a move step and a draw step.
 * TMakeUnitDrawInfo checks the unit, creates or re-aims the task and steps it once. Each move step
 * advances the scale and opacity, restarts both once the opacity has ended, and looks the unit up
 * again among its place's units. The draw step takes position, side, scale and opacity from the
 * shared work, so a move step has to come first.
 */
#include "Game/slgpart/SLGUnitDrawInfo.h"

#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/Report.h"

namespace {

constexpr float kPulseSeconds = 1.4f;
constexpr float kPulseGrowth = 1.5f;

// The unit's stored icon position among its place's units, player entry i before enemy entry i.
HRESULT FindUnitPosition(CWork_UnitDrawInfo& work)
{
    SLGPlaceUnitList list{};
    if (const HRESULT hr = GetPlaceUnitList(&work, &list, work.unit->place); FAILED(hr))
        return hr;
    // A unit that is not in the list still gives S_OK, and the work keeps the position and side of
    // the last find.
    for (int i = 0; i < SLG_PLACE_UNITS; ++i)
        for (const int enemySide : {0, 1}) {
            const CSLGUnit* const entry = enemySide ? list.enemyUnits[i] : list.playerUnits[i];
            if (entry != work.unit)
                continue;
            const POINT& at = enemySide ? list.enemyPositions[i] : list.playerPositions[i];
            work.x = at.x;
            work.y = at.y;
            work.enemySide = enemySide;
            return S_OK;
        }
    return S_OK;
}

// Rounded: the decelerating curve starts a hair below 1, which must still be opaque.
BYTE OpacityByte(const float opacity)
{
    // An opacity of 0.999 gives 254.745 + 0.5, which truncates to 255; without the half it would
    // be 254. An opacity of 0 still gives 0.
    return static_cast<BYTE>(opacity * 255.0f + 0.5f);
}

void DrawPulse(const CWork_UnitDrawInfo& work)
{
    const CTexture* const icons = SLGGetCommonTexture(0);
    if (!icons)
        return;
    const CSLGUnit& unit = *work.unit;
    const int kind = work.enemySide ? GetUnitIconKind(&unit, TRUE) : 1;
    const RECT& rect = GetUnitIconRect(kind, (unit.flags & SLG_UNIT_ACTING) != 0);
    const float s = unit.IconScale();
    const float scale = s * work.pulseScale.value;
    // The centre comes from the icon's own scale, without the pulse, so it stays put while the
    // copy grows. A rect 64 wide at icon scale 1 is centred at x + 32, and at pulse scale 1.5 it
    // spreads to 96 around that same point.
    const PlaneSprite sprite{icons,
                             work.x + (static_cast<int>(s * static_cast<float>(rect.right - rect.left)) >> 1),
                             work.y + (static_cast<int>(s * static_cast<float>(rect.bottom - rect.top)) >> 1),
                             rect,
                             0,
                             scale,
                             scale,
                             0xFFFFFF,
                             OpacityByte(work.pulseAlpha.value)};
    SLGSetLinerFiler(g_MapPlane.device, TRUE, TRUE);
    DrawPlaneSpritesCentred(1, &sprite, 0.0f);
    // The blend is switched only after the first pass, so the second pass adds the same sprite's
    // light on top of the normal one.
    SetPlaneAddBlend(g_MapPlane);
    DrawPlaneSpritesCentred(1, &sprite, 0.0f);
}

int* Pulse(int* const result, CTaskInfo*, CWork_UnitDrawInfo& work)
{
    const float seconds = SLGFastFrameElapsedSeconds();
    StepInterpolator(work.pulseScale, seconds);
    // Scale and opacity share one duration, so the end of the opacity stands for both. The time by
    // which a frame overshoots the end is dropped.
    if (!StepInterpolator(work.pulseAlpha, seconds))
        work.RestartPulse();
    // The lookup reads the unit's place, hence the check. Repeating it each step lets the glow
    // follow an icon whose position in the list changes.
    if (work.unit && work.unit->IsPlaced())
        if (const HRESULT hr = FindUnitPosition(work); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

int* DrawInfo(int* const result, CTaskInfo*, CWork_UnitDrawInfo& work)
{
    if (!work.unit)
        return TaskAnswer(result, TaskContinue);
    // The pulse's own result does not count.
    return SlgDrawInScene(result, "", [&work] {
        DrawPulse(work);
        return S_OK;
    });
}

}  // namespace

void CWork_UnitDrawInfo::RestartPulse()
{
    SetupInterpolator(pulseScale, kPulseSeconds, 1.0f, kPulseGrowth, -1);
    SetupInterpolator(pulseAlpha, kPulseSeconds, 1.0f, 0.0f, -1);
}

HRESULT TMakeUnitDrawInfo(CTaskInfo* const parent, CTaskInfo** const slot, CSLGUnit* const unit)
{
    if (!parent || !unit) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 引数が不正 ", "TMakeUnitDrawInfo");
        return E_INVALIDARG;
    }
    if (!unit->IsPlaced()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 渡されたユニットに拠点情報が含まれていません。 ",
                      "TMakeUnitDrawInfo");
        return E_INVALIDARG;
    }
    const TaskWorkSetupOf<CWork_UnitDrawInfo> aim = [unit](CWork_UnitDrawInfo& work, CTaskInfo* const task) {
        task->SetDeviceLostFunc(nullptr);
        task->SetDeviceResetFunc(nullptr);
        // Aiming again at the same unit leaves the pulse where it is, so repeated calls do not
        // make it jump back to its start.
        if (work.unit != unit) {
            work.unit = unit;
            work.RestartPulse();
        }
        return S_OK;
    };
    const TaskPlan plan = SlgTaskPlan(TMvUnitDrawInfo_Main, TDrUnitDrawInfo, SLG_UNIT_DRAW_INFO_PRIORITY, true);
    if (const HRESULT hr = MakeSlgTask(SRC_LOC, slot, parent, "CWork_UnitDrawInfo", plan, aim); FAILED(hr))
        return hr;
    int code = TaskContinue;
    // This first step fills in the icon position before anything is drawn; a new work would
    // otherwise still hold 0, 0.
    if (*TMvUnitDrawInfo_Main(&code, *slot) != TaskContinue) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMvUnitDrawInfo_Main() の初回実行で失敗。 ");
        return E_FAIL;
    }
    return S_OK;
}

int* TMvUnitDrawInfo_Main(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitDrawInfo, Pulse>(result, task);
}

int* TDrUnitDrawInfo(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitDrawInfo, DrawInfo>(result, task);
}
