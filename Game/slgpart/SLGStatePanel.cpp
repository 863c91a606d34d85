/*
 * Slides a bar of picture pieces, mana values and play time in from outside the screen and out
 * again, as a task whose current move function is its state. Each start step sets up a 400 ms ramp
 * and hands over to a stepping function, which idles or ends the task when the ramp is done.
 * Making the panel again or killing it in mid-slide turns the ramp round from the offset reached.
 * The draw function reads the same ramp, so it needs no state of its own.
 */
#include "Game/slgpart/SLGStatePanel.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/LocalSave.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

constexpr DWORD kPanelPriority = 7303;

// One cut of the panel picture with its place in either layout, before the slide offset is added.
struct PanelPiece {
    RECT source;
    POINT top;
    POINT bottom;
    bool turned;  // in the bottom layout
};

// A turned piece extends left and up from its bottom point: the first, 255 wide, runs from 800
// back to 545, and the second starts at 546. The pieces that are not turned keep their upper left
// corner in both layouts.
constexpr PanelPiece kPieces[] = {
    {{0, 0, 255, 55}, {0, -1}, {800, 601}, true},       {{0, 56, 255, 111}, {255, -1}, {546, 601}, true},
    {{0, 112, 255, 167}, {510, -1}, {292, 601}, true},  {{24, 224, 72, 248}, {10, 7}, {657, 575}, false},
    {{72, 224, 120, 248}, {168, 7}, {497, 575}, false}, {{120, 224, 200, 248}, {326, 7}, {311, 575}, false},
    {{200, 224, 256, 248}, {510, 7}, {142, 575}, false},
};

struct PanelValues {
    POINT pool;
    POINT stock;
    POINT rate;
    POINT time;
};
// The bottom layout runs the other way: the pool is leftmost at 139 on top but rightmost at 786
// below, so one set cannot be shifted into the other.
constexpr PanelValues kTopValues{{139, 9}, {299, 9}, {485, 9}, {640, 9}};
constexpr PanelValues kBottomValues{{786, 577}, {628, 577}, {470, 577}, {275, 577}};

int* TMvStatePanel_SlideIn(int* result, CTaskInfo* task, CWork_StatePanel& work);
int* TMvStatePanel_SlidingIn(int* result, CTaskInfo* task, CWork_StatePanel& work);
int* TMvStatePanel_SlideOut(int* result, CTaskInfo* task, CWork_StatePanel& work);
int* TMvStatePanel_SlidingOut(int* result, CTaskInfo* task, CWork_StatePanel& work);
// Each step is wrapped once into a named constant, because the make function compares the task's
// current function with kSlideIn.
constexpr TaskFunction kSlideIn = SlgWorkStep<CWork_StatePanel, TMvStatePanel_SlideIn>;
constexpr TaskFunction kSlidingIn = SlgWorkStep<CWork_StatePanel, TMvStatePanel_SlidingIn>;
constexpr TaskFunction kSlideOut = SlgWorkStep<CWork_StatePanel, TMvStatePanel_SlideOut>;
constexpr TaskFunction kSlidingOut = SlgWorkStep<CWork_StatePanel, TMvStatePanel_SlidingOut>;

CWork_StatePanel* PanelWork(CTaskInfo* const task)
{
    return FindTaskWork<CWork_StatePanel>(task);
}

// Whole pixels of the 16.16 value: -56 * 65536 gives -56 again.
int OffsetOf(const SLGRamp& offset)
{
    return offset.value >> 16;
}

// The slide from the offset reached to `to`, in `time` ms.
void StartSlide(SLGRamp& offset, const LONG time, const int from, const int to)
{
    // `from` is multiplied, not shifted, as it may be negative. The target keeps only 16 bits: -56
    // becomes 0xFFC8, which shifted up by 16 in a 32-bit value is -56 in 16.16 again.
    offset = SLGRamp{time, LinearCounterStep(time, from, to), from * 65536, static_cast<WORD>(to)};
}

// A reversal takes as long as the interrupted slide had run.
void ReverseSlide(SLGRamp& offset, const int to)
{
    // A full slide stopped after 100 ms has 300 ms remaining, so the way back takes 400 - 300 =
    // 100 ms.
    StartSlide(offset, SLG_PANEL_SLIDE_MS - offset.remaining, OffsetOf(offset), to);
}

int* TMvStatePanel_SlideIn(int* const result, CTaskInfo* const task, CWork_StatePanel& work)
{
    // Only the two start steps write this flag; the make and kill functions read it to decide
    // whether a running slide must be reversed.
    work.showing = 1;
    StartSlide(work.offset, SLG_PANEL_SLIDE_MS, -SLG_PANEL_HEIGHT, 0);
    task->SetMoveFunc(kSlidingIn, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvStatePanel_SlidingIn(int* const result, CTaskInfo* const task, CWork_StatePanel& work)
{
    // Once the ramp is done the panel rests in an idle function with no time remaining, which is
    // how the kill function recognises a resting panel.
    if (!StepLinearCounter(work.offset, SLGFrameElapsedMs()))
        task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvStatePanel_SlideOut(int* const result, CTaskInfo* const task, CWork_StatePanel& work)
{
    work.showing = 0;
    // Starts from 0, so this step suits a panel fully in view; one still moving is reversed by the
    // kill function instead.
    StartSlide(work.offset, SLG_PANEL_SLIDE_MS, 0, -SLG_PANEL_HEIGHT);
    task->SetMoveFunc(kSlidingOut, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvStatePanel_SlidingOut(int* const result, CTaskInfo* const task, CWork_StatePanel& work)
{
    if (!StepLinearCounter(work.offset, SLGFrameElapsedMs()))
        task->SetMoveFunc(SLGEndStep, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TDrStatePanel(int* const result, CTaskInfo*, CWork_StatePanel& work)
{
    // From here on each failure before the closing SLGEndDraw must call it too, so that the begun
    // drawing is closed.
    if (const HRESULT hr = SLGBeginDraw(); FAILED(hr))
        return TaskFail(result, SRC_LOC, ReportErrorHResult(SRC_LOC, hr));
    SLGSetLinerFiler(g_Graphics.GetDevice(), FALSE, FALSE);
    HRESULT loading = S_OK;
    CHoshizueTextureList& pictures = SLGCommonTextures();
    // The picture is fetched only after loading has finished. A panel drawn earlier fails its task
    // rather than skipping the frame, so the common textures have to be ready before the panel is
    // shown.
    const CTexture* const panel = pictures.IsLoadingFinished(&loading) ? SLGGetCommonTexture(SLG_PANEL_PICTURE)
                                                                       : nullptr;
    if (!panel) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "GetVTexture( EIMAGE_PANEL ) に失敗。テクスチャが読み込まれていない");
        SLGEndDraw();
        return TaskFail(result, SRC_LOC, E_FAIL);
    }
    if (FAILED(DrawPanel(panel, SLGGetCommonTexture(SLG_PANEL_DIGITS_PICTURE), work.bottomLayout,
                         OffsetOf(work.offset)))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "DrawPanel() に失敗");
        SLGEndDraw();
        return TaskFail(result, SRC_LOC, E_FAIL);
    }
    if (const HRESULT hr = SLGEndDraw(); FAILED(hr))
        return TaskFail(result, SRC_LOC, ReportErrorHResult(SRC_LOC, hr));
    return TaskAnswer(result, TaskContinue);
}

DigitGlyphTable PanelGlyphs()
{
    RECT rects[kDigitGlyphs];
    int advances[kDigitGlyphs];
    for (size_t n = 0; n < kDigitGlyphs; ++n) {
        // Glyph 3, for example, is cut from x 24 to 32. The advance of 7 is one less than the
        // cell's width, so neighbouring cells overlap by a pixel.
        const LONG left = static_cast<LONG>(8 * n);
        rects[n] = RECT{left, 32, left + 8, 48};
        advances[n] = 7;
    }
    DigitGlyphTable table;
    SetDigitGlyphTable(table, rects, advances);
    return table;
}

HRESULT DrawPieces(const CTexture* const panel, const bool bottom, const int o)
{
    PlaneSprite sprites[std::size(kPieces)];
    for (size_t i = 0; i < std::size(kPieces); ++i) {
        const PanelPiece& piece = kPieces[i];
        const POINT at = bottom ? piece.bottom : piece.top;
        // `o` already has the layout's sign, so it is simply added here. The half turn applies in
        // the bottom layout alone, and only to pieces marked for it.
        sprites[i] = PlaneSprite{panel, static_cast<int>(at.x), static_cast<int>(at.y) + o, piece.source,
                                 bottom && piece.turned ? 180 : 0, 1.0f, 1.0f, 0xFFFFFF, 255};
    }
    return DrawPlaneSprites(static_cast<int>(std::size(sprites)), sprites, 0.0f);
}

HRESULT DrawValue(const CTexture* const digits, const POINT at, const int o, const int value)
{
    return DrawNumberWithCommas(SLGPanelGlyphs(), g_MapPlane, digits, static_cast<int>(at.x),
                                static_cast<int>(at.y) + o, value, 255);
}

}  // namespace

HRESULT TMvMakeStatePanel(CTaskInfo* const parent, CTaskInfo** const slot)
{
    return MakeSlgTask<CWork_StatePanel>(
        SRC_LOC, slot, parent, "CWork_StatePanel",
        SlgTaskPlan(kSlideIn, SlgWorkStep<CWork_StatePanel, TDrStatePanel>, kPanelPriority, true),
        [](CWork_StatePanel& work, CTaskInfo* const task) {
            // A panel that has not run its first step yet will start the slide by itself.
            if (task->Function() == kSlideIn)
                return S_OK;
            // A panel on its way out turns back from where it is. With the flag at 1 the ramp is
            // left alone, so a panel sliding in or at rest does not start over from outside the
            // screen.
            if (work.showing == 0)
                ReverseSlide(work.offset, 0);
            task->SetMoveFunc(kSlidingIn, nullptr);
            return S_OK;
        });
}

HRESULT TCtrlChild_StatePanel_Kill(CTaskInfo* const task)
{
    CWork_StatePanel* const work = PanelWork(task);
    if (!work)
        return S_OK;
    // No time remaining means that no slide is running, so a full slide-out is started; a task
    // without panel work was answered with S_OK above.
    if (work->offset.remaining <= 0) {
        task->SetMoveFunc(kSlideOut, nullptr);
        return S_OK;
    }
    // A panel still coming in turns back at its present offset. One already going out keeps its
    // ramp and simply carries on.
    if (work->showing == 1)
        ReverseSlide(work->offset, -SLG_PANEL_HEIGHT);
    task->SetMoveFunc(kSlidingOut, nullptr);
    return S_OK;
}

HRESULT DrawPanel(const CTexture* const panel, const CTexture* const digits, const int bottomLayout,
                  const int offset)
{
    const bool bottom = bottomLayout != 0;
    // The offset runs from -56 to 0. Negated for the bottom layout it moves things down: a value
    // at y 577 starts at 633, below the 600 line.
    const int o = bottom ? -offset : offset;
    if (const HRESULT hr = DrawPieces(panel, bottom, o); FAILED(hr))
        return hr;
    const PanelValues& at = bottom ? kBottomValues : kTopValues;
    int pool = 0;
    int stock = 0;
    int rate = 0;
    g_SLGCtrl.GetMana(&pool, &stock, &rate);
    // Only the pool is held at 0 or above for display; stock and rate are drawn as they come, and
    // the first failure ends the drawing.
    for (const auto& [where, value] : {std::pair{at.pool, std::max(pool, 0)}, std::pair{at.stock, stock},
                                       std::pair{at.rate, rate}})
        if (const HRESULT hr = DrawValue(digits, where, o, value); FAILED(hr))
            return hr;
    WORD hours = 0;
    WORD minutes = 0;
    WORD seconds = 0;
    GetPlayTimeHMS(&hours, &minutes, &seconds);
    return DrawTime(SLGPanelGlyphs(), g_MapPlane, digits, static_cast<int>(at.time.x), static_cast<int>(at.time.y) + o,
                    hours, minutes, seconds);
}

void GetPlayTimeHMS(WORD* const hours, WORD* const minutes, WORD* const seconds)
{
    // Milliseconds to whole seconds: 7325000 gives 7325, shown as 2:02:05. Hours are capped at
    // 65535, since a WORD would wrap to a small number.
    const ULONGLONG total = g_SaveDataHeader.playTime / 1000;
    *hours = static_cast<WORD>(std::min<ULONGLONG>(total / 3600, 0xFFFF));
    *minutes = static_cast<WORD>(total / 60 % 60);
    *seconds = static_cast<WORD>(total % 60);
}

const DigitGlyphTable& SLGPanelGlyphs()
{
    // Built at the first call and shared by all later ones, so the reference stays valid.
    static const DigitGlyphTable table = PanelGlyphs();
    return table;
}
