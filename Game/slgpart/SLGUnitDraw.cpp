/*
 * Draws the icons and numbers of the units placed on the map, and a triangle marker above the
 * acting unit. The move side switches between waiting for an active unit and spinning: it swings
 * one value between 1 and 0, which the draw side uses as the marker's width so that it seems to
 * turn. Units come from the unit control's map list, and drawing goes through the shared
 * g_MapPlane, whose colours are put back to white after the marker.
 */
#include "Game/slgpart/SLGUnitDraw.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/PlaneTriangle.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

namespace {

// One half of the swing; falling and rising again takes 0.8 seconds.
constexpr float kSpinPhaseSeconds = 0.4f;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

struct MarkerColours {
    D3DCOLOR outer;
    D3DCOLOR tip;
};
constexpr MarkerColours kPlayerMarker{0xFF5B72FF, 0xFFAFD1E0};
constexpr MarkerColours kEnemyMarker{0xFFF08C87, 0xFFEB9F9F};

// Digits 0-9 of the number sheet; the separator and colon glyphs are not used here.
DigitGlyphTable UnitNumberGlyphs()
{
    const RECT rects[kDigitGlyphs] = {{0, 0, 13, 16},   {14, 0, 22, 16},  {23, 0, 35, 16},  {36, 0, 48, 16},
                                      {49, 0, 61, 16},  {62, 0, 74, 16},  {75, 0, 87, 16},  {88, 0, 100, 16},
                                      {101, 0, 113, 16}, {114, 0, 126, 16}, {},               {}};
    // Each advance equals its glyph's width, such as 22 - 14 = 8 for the narrow 1, so digits stand
    // side by side without overlapping.
    const int advances[kDigitGlyphs] = {13, 8, 12, 12, 12, 12, 12, 12, 12, 12, 0, 0};
    DigitGlyphTable table;
    SetDigitGlyphTable(table, rects, advances);
    return table;
}

// Fall: from 1 at rest down to 0, accelerating.
void StartSpinFall(SceneInterpolator& spin)
{
    SetupInterpolator(spin, kSpinPhaseSeconds, 1.0f, 0.0f, 1);
}

void StepSpin(SceneInterpolator& spin, const float seconds)
{
    // Nothing changes while the current half is running. At its end the value tells which half it
    // was: 0 after a fall, so the rise begins; 1 after a rise, so the fall begins.
    if (StepInterpolator(spin, seconds))
        return;
    if (spin.value <= 0.0f)
        SetupInterpolator(spin, kSpinPhaseSeconds, 0.0f, 1.0f, -1);
    else
        StartSpinFall(spin);
}

void SetPlaneColours(QuadDrawer& plane, const D3DCOLOR tip, const D3DCOLOR base)
{
    // The first corner gets the tip colour and the other three the base colour.
    plane.colours[0] = tip;
    plane.colours[1] = plane.colours[2] = plane.colours[3] = base;
}

HRESULT DrawUnitIcon(const CSLGUnit& unit, const CTexture* icons, const CTexture* digits)
{
    const int kind = GetUnitIconKind(&unit, unit.IsEnemy());
    const float s = unit.IconScale();
    int w = 0;
    int h = 0;
    // A unit whose icon size cannot be found is skipped with S_OK, so the remaining units are
    // still drawn.
    if (FAILED(GetUnitIconSize(&w, &h, kind, &unit, s)))
        return S_OK;
    const int x = unit.ScreenX();
    const int y = unit.ScreenY();
    // Skips icons wholly outside the 800 x 600 screen; one that overlaps an edge is still drawn.
    if (x > kScreenWidth || y > kScreenHeight || x + w < 0 || y + h < 0)
        return S_OK;
    const BYTE alpha = static_cast<BYTE>(unit.displayAlpha);
    // The unit's screen point is the icon's upper left corner, but the sprite is placed by its
    // centre, so half the size is added, rounded up: 25 wide gives 13. The extra X and Y factors
    // thus stretch the icon about its middle.
    const PlaneSprite sprite{icons,
                             x + ((w + 1) >> 1),
                             y + ((h + 1) >> 1),
                             GetUnitIconRect(kind, (unit.flags & SLG_UNIT_ACTING) != 0),
                             0,
                             s * unit.IconFactorX(),
                             s * unit.IconFactorY(),
                             0xFFFFFF,
                             alpha};
    if (FAILED(DrawPlaneSpritesCentred(1, &sprite, 0.0f)))
        return E_FAIL;
    // The offset shrinks with the icon: at scale 0.5 the number sits 12 right and 10 down. It
    // ignores the icon's extra X and Y factors, and its result is not checked.
    DrawNumberScaled(SLGUnitNumberGlyphs(), g_MapPlane, digits, x + static_cast<int>(24.0f * s),
                     y + static_cast<int>(20.0f * s), static_cast<int>(unit.number), alpha, s);
    return S_OK;
}

int* WaitUnit(int* const result, CTaskInfo* const task, CWork_UnitDraw& work)
{
    if (g_SLGCtrl.GetActiveUnit()) {
        // Restarting the fall here makes each new spin begin at full width, wherever the last one
        // stopped.
        StartSpinFall(work.markerSpin);
        task->SetMoveFunc(TMvUnitDraw_Spin, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* Spin(int* const result, CTaskInfo* const task, CWork_UnitDraw& work)
{
    // The spin advances before the check, and when no unit is active any more the task goes back
    // to waiting with the value left as it is.
    StepSpin(work.markerSpin, SLGFastFrameElapsedSeconds());
    if (!g_SLGCtrl.GetActiveUnit())
        task->SetMoveFunc(TMvUnitDraw_WaitUnit, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* DrawUnits(int* const result, CTaskInfo*, CWork_UnitDraw& work)
{
    // Without a map camera there is nothing to draw yet, so the task just continues.
    if (!SLGGetMapCamera())
        return TaskAnswer(result, TaskContinue);
    return SlgDrawInScene(result, "DrawPlaceInUnit() に失敗",
                          [&work] { return DrawPlaceInUnit(g_Graphics.GetDevice(), &work); });
}

}  // namespace

const DigitGlyphTable& SLGUnitNumberGlyphs()
{
    static const DigitGlyphTable table = UnitNumberGlyphs();
    return table;
}

CWork_UnitDraw::CWork_UnitDraw()
{
    // Rests at 1, so a marker drawn before the first spin has its full width.
    SetupInterpolator(markerSpin, 0.0f, 1.0f, 1.0f, 0);
}

HRESULT TMakeUnitDraw(CTaskInfo* const parent, CTaskInfo** const slot)
{
    if (!parent) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 引数が不正 ", "TMakeUnitDraw");
        return E_INVALIDARG;
    }
    // An existing task is kept as it is and counts as success, so repeated calls are harmless.
    if (*slot)
        return S_OK;
    return MakeSlgTask<CWork_UnitDraw>(SRC_LOC, slot, parent, "CWork_UnitDraw",
                                       SlgTaskPlan(TMvUnitDraw_WaitUnit, TDrUnitDraw, SLG_UNIT_DRAW_PRIORITY, false),
                                       {});
}

int* TMvUnitDraw_WaitUnit(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitDraw, WaitUnit>(result, task);
}

int* TMvUnitDraw_Spin(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitDraw, Spin>(result, task);
}

int* TDrUnitDraw(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitDraw, DrawUnits>(result, task);
}

HRESULT DrawPlaceInUnit(IDirect3DDevice9* const device, const CWork_UnitDraw* const work)
{
    const CTexture* const icons = SLGGetCommonTexture(0);
    const CTexture* const digits = SLGGetCommonTexture(1);
    // Both the icon and digit pictures are needed before any state is touched.
    if (!icons || !digits)
        return E_FAIL;
    g_Graphics.ApplyDefaultStateBlock();
    if (const HRESULT hr = PlaneCtrlStartup(g_MapPlane, device); FAILED(hr))
        return hr;
    // Set after the default state block, which would otherwise undo them. With LESSEQUAL a sprite
    // at the same depth as an earlier one still passes, so units later in the list cover earlier
    // ones.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // The list head is only an anchor; the units begin at its mapNext.
    for (const CSLGUnit* unit = g_SLGUnitCtrl.MapListHead().mapNext; unit; unit = unit->mapNext) {
        if (!unit->IsOnScreen() || !unit->IsPlaced())
            continue;
        if (FAILED(DrawUnitIcon(*unit, icons, digits)))
            return E_FAIL;
    }
    // Drawn after all icons so that it lies over them, and only while the active unit is placed
    // and flagged as acting.
    const CSLGUnit* const current = g_SLGCtrl.GetActiveUnit();
    if (current && current->IsPlaced() && (current->flags & SLG_UNIT_ACTING))
        return DrawCurrentUnitMarker(current, GetUnitIconKind(current, current->IsEnemy()), work);
    return S_OK;
}

HRESULT DrawCurrentUnitMarker(const CSLGUnit* const unit, const int kind, const CWork_UnitDraw* const work)
{
    if (!unit || !work)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const float b = work->markerSpin.value;
    int w = 0;
    if (const HRESULT hr = GetUnitIconSize(&w, nullptr, kind, unit, unit->IconScale()); FAILED(hr))
        return hr;
    // Centred over the scaled icon's width, 9 pixels above its top.
    const int cx = unit->ScreenX() + (w >> 1);
    const int cy = unit->ScreenY() - 9;
    const MarkerColours& colours = unit->IsEnemy() ? kEnemyMarker : kPlayerMarker;
    SetPlaneColours(g_MapPlane, colours.outer, colours.outer);
    // Half the marker's 24 pixel width at the present scale: 12 at full width, 6 at 0.5. The pivot
    // has to shrink with the triangle for it to narrow about its middle.
    g_MapPlane.pivotX = static_cast<int>(12.0f * b);
    g_MapPlane.pivotY = 8;
    const HRESULT outer = DrawPlaneTriangle(g_MapPlane, cx, cy, 24, 17, b, 1.0f, 180);
    HRESULT inner = E_FAIL;
    if (SUCCEEDED(outer)) {
        // The smaller 20 x 15 triangle over the 24 x 17 one leaves a coloured rim. If the outer
        // one failed, `inner` keeps E_FAIL and becomes the answer.
        SetPlaneColours(g_MapPlane, colours.tip, kWhite);
        inner = DrawPlaneTriangleCentred(g_MapPlane, cx, cy, 20, 15, b, 1.0f, 180);
    }
    // Runs after a failure too, since the plane is shared and later drawings would otherwise be
    // tinted.
    SetPlaneColours(g_MapPlane, kWhite, kWhite);
    return SUCCEEDED(inner) ? S_OK : E_FAIL;
}
