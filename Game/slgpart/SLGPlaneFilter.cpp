/*
 * Covers the 800x600 screen with one colour, either by fading it or by a wipe of squares that runs
 * along the diagonals. The task starts idle; mcrSLGFilterFade and mcrSLGFilterScaleSquare write
 * the colour, alphas and counter into its work and install the functions that move and draw the
 * change. TMvPlaneFilter steps the counter and, at its end, leaves the task idle when hidden or
 * drawing a plain cover when shown. The query functions read the same work, and a new request may
 * replace a change still running.
 */
#include "Game/slgpart/SLGPlaneFilter.h"

#include <algorithm>

#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGOverlayTask.h"
#include "Game/slgpart/SLGWorkStep.h"

namespace {

constexpr DWORD kFilterPriority = 7802;
constexpr RECT kScreen{0, 0, 800, 600};
constexpr RECT kSquare{0, 0, SLG_FILTER_SQUARE, SLG_FILTER_SQUARE};
// A square's diagonal is x + y, which runs from 0 to columns + rows - 2.
constexpr int kDiagonals = SLG_FILTER_COLUMNS + SLG_FILTER_ROWS - 1;

CWork_SLGPlaneFilter* FilterWork(CTaskInfo* const task)
{
    return FindTaskWork<CWork_SLGPlaneFilter>(task);
}

int CounterValue(const SLGRamp& ramp)
{
    // The counter keeps 16 fraction bits; the whole part is the alpha of a fade or the progress of
    // a wipe.
    return ramp.value >> 16;
}

PlaneSprite Cover(const CWork_SLGPlaneFilter& work, const BYTE alpha)
{
    // The colour's top byte is dropped, so opacity comes from the alpha argument alone.
    return PlaneSprite{nullptr, 0, 0, kScreen, 0, 1.0f, 1.0f, work.colour & 0xFFFFFF, alpha};
}

int* TDrPlaneFilter_Full(int* const result, CTaskInfo*, CWork_SLGPlaneFilter& work)
{
    return SlgDrawInScene(result, "DrawPlaneSprites() に失敗", [&work] {
        const PlaneSprite cover = Cover(work, work.alphaB);
        return DrawPlaneSprites(1, &cover, 0.0f);
    });
}

int* TDrPlaneFilter_Fade(int* const result, CTaskInfo*, CWork_SLGPlaneFilter& work)
{
    return SlgDrawInScene(result, "DrawPlaneSprites() に失敗", [&work] {
        const PlaneSprite cover = Cover(work, static_cast<BYTE>(CounterValue(work.progress) & 0xFF));
        return DrawPlaneSprites(1, &cover, 0.0f);
    });
}

int* TDrPlaneFilter_ScaleSquare(int* const result, CTaskInfo*, CWork_SLGPlaneFilter& work)
{
    return SlgDrawInScene(result, "DrawPlaneSpritesCentred() に失敗", [&work] {
        const bool hiding = work.hidden != 0;
        const int value = CounterValue(work.progress);
        // A hiding wipe has alphaB at 0 already, its final value, so the squares take their
        // opacity from alphaA.
        const BYTE alpha = hiding ? work.alphaA : work.alphaB;
        float scales[kDiagonals];
        for (int d = 0; d < kDiagonals; ++d)
            scales[d] = PlaneFilterDiagonalScale(value, d, hiding);
        PlaneSprite squares[SLG_FILTER_COLUMNS * SLG_FILTER_ROWS];
        int count = 0;
        for (int y = 0; y < SLG_FILTER_ROWS; ++y)
            for (int x = 0; x < SLG_FILTER_COLUMNS; ++x) {
                const float f = scales[x + y];
                // Squares with no size are left out, so the count can be smaller than the grid.
                if (f <= 0.0f)
                    continue;
                // The position is the square's centre, so it grows in place. Alpha shrinks with
                // the size too: scale 0.5 with alpha 200 draws at 100.
                squares[count++] = PlaneSprite{nullptr, SLG_FILTER_SQUARE / 2 + SLG_FILTER_SQUARE * x,
                                               SLG_FILTER_SQUARE / 2 + SLG_FILTER_SQUARE * y, kSquare, 0, f, f,
                                               work.colour & 0xFFFFFF, static_cast<BYTE>(f * alpha)};
            }
        return DrawPlaneSpritesCentred(count, squares, 0.0f);
    });
}

int* TMvPlaneFilter(int* const result, CTaskInfo* const task, CWork_SLGPlaneFilter& work)
{
    const LONG elapsed = SLGFrameElapsedMs();
    // While the counter still runs, the drawing function stays as it is and reads the new value.
    if (StepLinearCounter(work.progress, elapsed))
        return TaskAnswer(result, TaskContinue);
    if (work.hidden) {
        work.state = SLG_FILTER_HIDDEN;
        task->SetDrawFunc(IdleTaskFunction, nullptr);
    } else {
        work.state = SLG_FILTER_SHOWN;
        // The full cover draws with alphaB, so whoever starts a change must already have put the
        // final alpha there.
        task->SetDrawFunc(SlgWorkStep<CWork_SLGPlaneFilter, TDrPlaneFilter_Full>, nullptr);
    }
    // The mover retires itself; StartFilterChange puts it back for the next change.
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}

void StartFilterChange(CTaskInfo* const task, CWork_SLGPlaneFilter& work, const int state, const TaskFunction draw)
{
    // Leaving the settled states at once makes PlaneFilter_IsSettled answer 0 from the moment of
    // the request.
    work.state = state;
    task->SetMoveFunc(SlgWorkStep<CWork_SLGPlaneFilter, TMvPlaneFilter>, nullptr);
    task->SetDrawFunc(draw, nullptr);
}

}  // namespace

float PlaneFilterDiagonalScale(const int value, const int diagonal, const bool hiding)
{
    // The first diagonal short of a full step is the growing front; the ones behind it are settled.
    int front = kDiagonals;
    // If no diagonal is short of a full step, front stays at kDiagonals and all of them count as
    // passed.
    for (int d = 0; d < kDiagonals; ++d)
        if (value - SLG_FILTER_DIAGONAL_STEP * d < SLG_FILTER_DIAGONAL_STEP) {
            front = d;
            break;
        }
    // A diagonal is fully grown 255 counts after its own start; 127 counts after it the value is
    // about 0.5. Ahead of the front this can be negative, but the returns below replace it with a
    // fixed 1 or 0.
    const float grown = static_cast<float>(std::min(value - SLG_FILTER_DIAGONAL_STEP * diagonal, 255)) / 255.0f;
    // When hiding, a diagonal keeps its full size until the counter is a whole step past its
    // start, then shrinks. When showing, the front itself is already growing.
    if (hiding)
        return diagonal < front ? 1.0f - grown : 1.0f;
    return diagonal <= front ? grown : 0.0f;
}

HRESULT TMakePlaneFilter(CTaskInfo* const parent, CTaskInfo** const slot)
{
    return MakeSlgOverlayTask<CWork_SLGPlaneFilter>(
        SRC_LOC, slot, parent, "CWork_SLGPlaneFilter",
        SlgTaskPlan(IdleTaskFunction, IdleTaskFunction, kFilterPriority, true), {});
}

HRESULT mcrSLGFilterFade(CTaskInfo* const task, const LONG time, const int hide, const D3DCOLOR colour,
                         const BYTE alpha)
{
    CWork_SLGPlaneFilter* const work = FilterWork(task);
    if (!work)
        return E_FAIL;
    // Repeating the present direction continues from the counter: a fade in that has reached 100
    // goes on from 100 to the new alpha. A change of direction uses 0 as the transparent end.
    const WORD current = hide == work->hidden ? static_cast<WORD>(CounterValue(work->progress)) : 0;
    if (hide) {
        StartLinearCounter(work->progress, time, alpha, current);
        work->alphaA = alpha;
        work->alphaB = static_cast<BYTE>(current);
    } else {
        StartLinearCounter(work->progress, time, current, alpha);
        // Set at the start so that the plain cover takes over at the alpha where the fade ends.
        work->alphaB = alpha;
    }
    work->hidden = hide;
    work->colour = colour;
    StartFilterChange(task, *work, SLG_FILTER_FADING, SlgWorkStep<CWork_SLGPlaneFilter, TDrPlaneFilter_Fade>);
    return S_OK;
}

HRESULT mcrSLGFilterScaleSquare(CTaskInfo* const task, const LONG time, const int hide, const D3DCOLOR colour,
                                const BYTE alpha)
{
    CWork_SLGPlaneFilter* const work = FilterWork(task);
    if (!work)
        return E_FAIL;
    work->colour = colour;
    work->alphaA = hide ? alpha : 0;
    work->alphaB = hide ? 0 : alpha;
    // A repeated request starts no new wipe, but the colour and alphas set above still apply, so a
    // settled cover changes at its next draw.
    if (hide == work->hidden)
        return S_OK;
    work->hidden = hide;
    // The counter runs upwards for both directions; the hidden flag decides whether the squares
    // grow or shrink.
    StartLinearCounter(work->progress, time, 0, SLG_FILTER_WIPE_END);
    StartFilterChange(task, *work, SLG_FILTER_WIPING, SlgWorkStep<CWork_SLGPlaneFilter, TDrPlaneFilter_ScaleSquare>);
    return S_OK;
}

int PlaneFilter_IsHidden(CTaskInfo* const task)
{
    const CWork_SLGPlaneFilter* const work = FilterWork(task);
    // The flag turns when a change is requested, not when it ends, so pair it with
    // PlaneFilter_IsSettled to know that the cover is gone. A missing task answers 0, like a shown
    // filter.
    return work ? work->hidden : 0;
}

int PlaneFilter_IsSettled(CTaskInfo* const task)
{
    const CWork_SLGPlaneFilter* const work = FilterWork(task);
    // A missing task also answers 0, so waiting for 1 needs a task that exists.
    return work && (work->state == SLG_FILTER_HIDDEN || work->state == SLG_FILTER_SHOWN) ? 1 : 0;
}

D3DCOLOR PlaneFilter_GetColor(CTaskInfo* const task)
{
    const CWork_SLGPlaneFilter* const work = FilterWork(task);
    return work ? work->colour : 0;
}

BYTE PlaneFilter_GetAlpha(CTaskInfo* const task)
{
    const CWork_SLGPlaneFilter* const work = FilterWork(task);
    // During a fade in this is the alpha being aimed at, not the one on the screen.
    return work ? work->alphaB : 0;
}
