/*
 * Shows a banner across the strategy map made of a stretched band, a thin line and seven title
 * glyphs. Each of the three has its own ramp in CWork_BattleIn; the move steps advance them and
 * the draw task reads them. TMakeBattleIn starts the fade in, after which the task waits until
 * TCtrlChild_BattleInKill starts the fade out or ends it at once. Band and line are drawn through
 * the shared g_MapPlane, so each sets its colours first.
 */
#include "Game/slgpart/SLGBattleIn.h"

#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"

namespace {

constexpr DWORD kBattleInMovePriority = 7803;
constexpr LONG kBandTime = 400;
constexpr LONG kTitleTime = 800;
constexpr float kLineSeconds = 0.4f;
constexpr int kTitleGlyphs = 7;
// Each half is 200 pixels wide in the picture and 400 on screen, so the band is stretched to twice
// its width and keeps its height of 120.
constexpr RECT kBandSources[2] = {{0, 0, 200, 120}, {0, 120, 200, 240}};
constexpr RECT kBandScreens[2] = {{0, 243, 400, 363}, {400, 243, 800, 363}};
constexpr POINT kGlyphCentres[kTitleGlyphs] = {{280, 301}, {322, 301}, {366, 301}, {408, 301},
                                               {441, 301}, {484, 301}, {525, 301}};
constexpr int kGlyphAngle = 270;
constexpr float kLineY = 300.0f;

CWork_BattleIn* BannerWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_BattleIn*>(task->Work()) : nullptr;
}

// Fading in runs every value up from nothing; fading out down from the full banner.
void StartFade(CWork_BattleIn& work, const bool fadeIn)
{
    const WORD none = 0;
    const WORD full = 255;
    StartLinearCounter(work.bandRamp, kBandTime, fadeIn ? none : full, fadeIn ? full : none);
    // The title's 800 ms is the longest of the three and so sets the length of the fade.
    StartLinearCounter(work.titleRamp, kTitleTime, fadeIn ? none : full, fadeIn ? full : none);
    SetupInterpolator(work.line, kLineSeconds, fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, 1);
}

// Whether any value still runs after this frame.
bool StepFade(CWork_BattleIn& work)
{
    // While fast-forward is held, the three values are brought to their ends first, so the steps
    // below find nothing left to run and the fade is over in this frame.
    if (IsFastForwardHeld()) {
        FinishLinearCounter(work.bandRamp);
        FinishLinearCounter(work.titleRamp);
        StepInterpolator(work.line, work.line.endTime);
    }
    const LONG ms = SLGFrameElapsedMs();
    const int band = StepLinearCounter(work.bandRamp, ms);
    const int title = StepLinearCounter(work.titleRamp, ms);
    const int line = StepInterpolator(work.line, static_cast<float>(ms) * 0.001f);
    return band || title || line;
}

int* FadeStep(int* const result, CTaskInfo* const task, const TaskFunction done)
{
    CWork_BattleIn* const work = BannerWork(task);
    // A task without banner work counts as finished, so it still gets to its next state, and a
    // fade out still ends it.
    if (!work || !StepFade(*work))
        task->SetMoveFunc(done, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* FadeInStep(int* const result, CTaskInfo* const task)
{
    return FadeStep(result, task, TMvSlgMain_Wait);
}

int* FadeOutStep(int* const result, CTaskInfo* const task)
{
    return FadeStep(result, task, SLGStateEnd);
}

int* FadeOutStart(int* const result, CTaskInfo* const task)
{
    if (CWork_BattleIn* const work = BannerWork(task))
        StartFade(*work, false);
    task->SetMoveFunc(FadeOutStep, nullptr);
    return TaskAnswer(result, TaskContinue);
}

D3DCOLOR White(const DWORD alpha)
{
    return (alpha << 24) | 0xFFFFFF;
}

HRESULT DrawBand(const BYTE alpha)
{
    const CTexture* const picture = SLGGetCommonTexture(SLG_BATTLE_IN_PICTURE);
    SetQuadColor(g_MapPlane, 0xFFFFFF);
    SetQuadAlpha(g_MapPlane, alpha);
    for (int half = 0; half < 2; ++half)
        if (const HRESULT hr = BltStretch(g_MapPlane, kBandScreens[half], picture, &kBandSources[half], 1, 1, 0);
            FAILED(hr))
            return hr;
    return S_OK;
}

// Two pixels high: faded in over the left end, full across the middle, faded out over the right end.
HRESULT DrawLine(const DWORD alpha)
{
    struct Piece {
        float x;
        LONG width;
        DWORD left;
        DWORD right;
    };
    // The pieces join without a gap: 96 + 64 = 160 and 160 + 448 = 608, ending at 672. At alpha
    // 200 the left piece runs from 0 to 200 and the right one back to 0.
    const Piece pieces[] = {{96, 64, 0, alpha}, {160, 448, alpha, alpha}, {608, 64, alpha, 0}};
    for (const Piece& piece : pieces) {
        // Corners 0 and 2 are the left side, 1 and 3 the right.
        g_MapPlane.colours[0] = g_MapPlane.colours[2] = White(piece.left);
        g_MapPlane.colours[1] = g_MapPlane.colours[3] = White(piece.right);
        const RECT size{0, 0, piece.width, 2};
        if (const HRESULT hr = DrawQuad(g_MapPlane, piece.x, kLineY, nullptr, size, 1, 1, 0); FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT DrawTitle(const BYTE alpha)
{
    const CTexture* const picture = SLGGetCommonTexture(SLG_BATTLE_IN_PICTURE);
    PlaneSprite glyphs[kTitleGlyphs];
    // The glyphs stand below one another in the picture, 34 pixels each: glyph 2 takes rows 68 to
    // 102.
    for (int k = 0; k < kTitleGlyphs; ++k)
        glyphs[k] = {picture, kGlyphCentres[k].x, kGlyphCentres[k].y, RECT{200, 34 * k, 246, 34 * k + 34},
                     kGlyphAngle, 1, 1, 0xFFFFFF, alpha};
    return PlaneCtrlDrawCentered(kTitleGlyphs, glyphs, 0);
}

HRESULT DrawBanner(const CWork_BattleIn& work)
{
    IDirect3DDevice9* const device = g_MapPlane.device;
    SLGSet2DStatesNormal(device);
    SLGSetLinerFiler(device, FALSE, TRUE);
    if (const HRESULT hr = DrawBand(static_cast<BYTE>(work.bandRamp.value >> 16)); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CMMPlane::Blt() の実行に失敗");
        return hr;
    }
    // Only the line is drawn with the additive states; the normal ones must be set again for the
    // title.
    SLGSet2DStatesAdd(device);
    SLGSetLinerFiler(device, TRUE, TRUE);
    if (const HRESULT hr = DrawLine(static_cast<DWORD>(work.line.value * 255.0f)); FAILED(hr))
        return hr;
    SLGSet2DStatesNormal(device);
    SLGSetLinerFiler(device, FALSE, TRUE);
    if (const HRESULT hr = DrawTitle(static_cast<BYTE>(work.titleRamp.value >> 16)); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_BattleIn::PlaneCtrlDraw() の実行に失敗");
        return hr;
    }
    return S_OK;
}

int* DrawBannerTask(int* const result, CTaskInfo* const task)
{
    const CWork_BattleIn* const work = BannerWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    HRESULT hr = SLGDrawBegin();
    if (SUCCEEDED(hr))
        hr = DrawBanner(*work);
    // Ends the drawing even when an earlier step failed; the first failure is the one kept.
    if (const HRESULT end = SLGDrawEnd(); SUCCEEDED(hr))
        hr = end;
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeBattleIn(CTaskInfo* const parent, CTaskInfo** const slot)
{
    const TaskPlan plan = SlgTaskPlan(FadeInStep, DrawBannerTask, kBattleInMovePriority, true);
    const TaskWorkSetupOf<CWork_BattleIn> setup = [](CWork_BattleIn& work, CTaskInfo* const task) {
        StartFade(work, true);
        task->SetMoveFunc(FadeInStep, nullptr);
        return S_OK;
    };
    return MakeSlgTask<CWork_BattleIn>(SRC_LOC, slot, parent, "CWork_BattleIn", plan, setup);
}

HRESULT TCtrlChild_BattleInKill(CTaskInfo* const task, const BOOL immediate)
{
    // Without immediate the task goes through FadeOutStart and ends by itself when the fade is
    // over. A null task is accepted and gives S_OK.
    if (task)
        task->SetMoveFunc(immediate ? SLGStateEnd : FadeOutStart, nullptr);
    return S_OK;
}
