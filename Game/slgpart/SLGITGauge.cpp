/*
 * Draws the gauge in layers and gathers the unit entries it shows. The task made by TMakeIPGauge
 * moves through fade in, idle and fade out, and the fading and idle steps refresh the player and
 * enemy lists from the shared entries. Drawing reads those lists and the ramp's alpha, and goes
 * from backing panel to scale, frame, counter and markers on one shared plane, so the blend mode
 * and corner colours left by one part matter to the next. While the markers are drawn they receive
 * group numbers, which the picking of markers reads later.
 */
#include "Game/slgpart/SLGITGauge.h"

#include <algorithm>
#include <iterator>

#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/SLGUnitDraw.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"

namespace {

constexpr DWORD kGaugeMovePriority = 7302;
constexpr LONG kFadeTime = 200;
// Travel of a marker's left edge for positions 0 to 1, a little less than the 600 the six colour
// steps cover.
constexpr int kScaleSpan = 582;
constexpr int kIconKinds = 6;

// Bottom and top columns of the geometry.
struct GaugeLayout {
    POINT panel;
    POINT gauge;
    POINT playerRow;
    POINT enemyRow;
    POINT plate;
    int plateAngle;
    POINT icon;
    POINT number;
};
// Index 0 is the top layout, index 1 the bottom one. Panel, gauge and rows differ by 470 in y
// alone, a distance the selection menu relies on too. Both rows start at x 99, which is the
// gauge's 48 plus the scale's 51, so position 0 stands at the scale's left end.
constexpr GaugeLayout kLayouts[2] = {
    {{38, 10}, {48, 52}, {99, 26}, {99, 68}, {800, 55}, 180, {765, 27}, {789, 2}},
    {{38, 480}, {48, 522}, {99, 496}, {99, 538}, {0, 544}, 0, {16, 556}, {84, 582}},
};

const GaugeLayout& LayoutOf(const CWork_IpGauge& work)
{
    return kLayouts[work.bottom ? 1 : 0];
}

// The order is that of the icon index; index 0 is the empty icon of a missing unit.
constexpr RECT kIconRects[kIconKinds] = {
    {0, 0, 0, 0}, {56, 0, 77, 38}, {80, 0, 101, 38}, {104, 0, 125, 38}, {56, 48, 77, 86}, {80, 48, 107, 86},
};

// One piece of the gauge picture at an offset from the gauge origin.
struct GaugePiece {
    RECT source;
    POINT at;
};
// The caps and the repeated middle join without a gap: 51 + 16 = 67 starts the middle and 67 + 568
// = 635 starts the right cap.
constexpr GaugePiece kCaps[] = {{{0, 96, 16, 102}, {51, 11}}, {{0, 112, 16, 118}, {635, 11}}};
constexpr GaugePiece kFrames[] = {{{0, 0, 51, 28}, {0, 0}},
                                  {{0, 32, 54, 60}, {649, 0}},
                                  {{0, 64, 40, 78}, {22, -12}},
                                  {{0, 80, 40, 94}, {22, 26}}};
constexpr GaugePiece kCentreMark{{48, 88, 53, 120}, {350, -3}};
constexpr RECT kTick{48, 64, 51, 88};
constexpr POINT kTickStarts[] = {{110, 5}, {412, 5}};
constexpr int kTicksPerStart = 4;
constexpr int kTickStep = 60;

// A picture repeated along a row, the last copy cut to what is left of the span.
struct GaugeRow {
    RECT source;
    POINT at;
    int step;
    int span;
};
constexpr GaugeRow kShineRows[] = {{{17, 96, 31, 101}, {51, 6}, 14, 600}, {{17, 104, 31, 109}, {51, 17}, 14, 600}};
constexpr GaugeRow kScaleMiddle{{0, 104, 16, 110}, {67, 11}, 16, 568};

constexpr int kScaleSteps = 6;
// One colour more than there are steps, since each step runs from its own colour to the next
// one's.
constexpr D3DCOLOR kScaleColours[kScaleSteps + 1] = {0x7B02D4, 0xB207C9, 0xE51AB8, 0xFF34A4,
                                                     0xFF5094, 0xFF7187, 0xFF9683};
constexpr POINT kScaleAt{51, 11};
constexpr SIZE kScaleStepSize{100, 6};

// The backing panel's rows: height and the vertex alpha at their top and bottom edges.
struct PanelRow {
    int height;
    DWORD top;
    DWORD bottom;
};
constexpr PanelRow kPanelRows[] = {{16, 0, 96}, {79, 96, 96}, {16, 96, 0}};
constexpr int kPanelColumns[] = {10, 705, 10};

constexpr RECT kCounterPlate{0, 168, 255, 224};
constexpr RECT kCounterIcon{0, 224, 24, 248};

DigitGlyphTable NumberGlyphs(const LONG top)
{
    // The shared unit digits keep their columns and are moved to the wanted row of 16 pixels;
    // empty rectangles are left alone so that missing glyphs are not given a height.
    DigitGlyphTable table = SLGUnitNumberGlyphs();
    for (RECT& rect : table.rects)
        if (rect.bottom > rect.top)
            rect = RECT{rect.left, top, rect.right, top + 16};
    return table;
}

D3DCOLOR Colour(const D3DCOLOR rgb, const DWORD alpha)
{
    return (alpha << 24) | (rgb & 0xFFFFFF);
}

// The plane's colour with that alpha on every corner.
void SetPlaneWhite(const DWORD alpha)
{
    SetQuadColor(g_MapPlane, 0xFFFFFF);
    SetQuadAlpha(g_MapPlane, alpha);
}

void CollectEntries(CWork_IpGauge& work)
{
    SMMUnitIPInfo* const entries = SLGUnitIPInfo();
    const int count = entries ? SLGUnitIPInfoCount() : 0;
    work.playerCount = SLGCollectUnitIPInfo(work.players, 0, entries, count);
    work.enemyCount = SLGCollectUnitIPInfo(work.enemies, 1, entries, count);
}

void StartFade(CWork_IpGauge& work, const bool fadeIn)
{
    // The ramp holds the alpha in 16.16 fixed point: DrawGauge shifts the value right by 16 to get
    // 0 to 255.
    StartLinearCounter(work.ramp, kFadeTime, fadeIn ? 0 : 255, fadeIn ? 255 : 0);
}

int* FadeInStep(int* result, CTaskInfo* task, CWork_IpGauge& work);
int* IdleStep(int* result, CTaskInfo* task, CWork_IpGauge& work);
int* FadeOutStart(int* result, CTaskInfo* task, CWork_IpGauge& work);
int* FadeOutStep(int* result, CTaskInfo* task, CWork_IpGauge& work);
constexpr TaskFunction TMvIpGauge_FadeIn = SlgWorkStep<CWork_IpGauge, FadeInStep>;
constexpr TaskFunction TMvIpGauge_Idle = SlgWorkStep<CWork_IpGauge, IdleStep>;
constexpr TaskFunction TMvIpGauge_FadeOutStart = SlgWorkStep<CWork_IpGauge, FadeOutStart>;
constexpr TaskFunction TMvIpGauge_FadeOut = SlgWorkStep<CWork_IpGauge, FadeOutStep>;

// The ramp stepped by the frame; at its end the next state.
int* Fade(int* const result, CTaskInfo* const task, CWork_IpGauge& work, const TaskFunction done)
{
    // The counter answers false once its time is up; the lists are still refreshed in that frame,
    // since the gauge may yet be drawn.
    if (!StepLinearCounter(work.ramp, SLGFrameElapsedMs()))
        task->SetMoveFunc(done, nullptr);
    CollectEntries(work);
    return TaskAnswer(result, TaskContinue);
}

int* FadeInStep(int* const result, CTaskInfo* const task, CWork_IpGauge& work)
{
    return Fade(result, task, work, TMvIpGauge_Idle);
}

int* IdleStep(int* const result, CTaskInfo*, CWork_IpGauge& work)
{
    CollectEntries(work);
    return TaskAnswer(result, TaskContinue);
}

// Runs for one frame: it sets the ramp going downwards and hands over, so the ramp is not
// restarted by the following steps.
int* FadeOutStart(int* const result, CTaskInfo* const task, CWork_IpGauge& work)
{
    StartFade(work, false);
    task->SetMoveFunc(TMvIpGauge_FadeOut, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* FadeOutStep(int* const result, CTaskInfo* const task, CWork_IpGauge& work)
{
    return Fade(result, task, work, SLGStateEnd);
}

HRESULT DrawPiece(const CTexture* const picture, const POINT origin, const RECT& source, const POINT at)
{
    return DrawQuad(g_MapPlane, static_cast<float>(origin.x + at.x), static_cast<float>(origin.y + at.y), picture,
                    source, 1, 1, 0);
}

HRESULT DrawRow(const CTexture* const picture, const POINT origin, const GaugeRow& row)
{
    for (int x = 0; x < row.span; x += row.step) {
        RECT source = row.source;
        // The last copy takes what remains: a span of 600 in steps of 14 gives 42 whole copies up
        // to 588, then one 12 wide.
        source.right = source.left + std::min<LONG>(row.step, row.span - x);
        if (const HRESULT hr = DrawPiece(picture, origin, source, POINT{row.at.x + x, row.at.y}); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Black, faded in at the top and out at the bottom; the vertex alphas are the panel's own.
HRESULT DrawBackingPanel(const POINT origin)
{
    SetPlaneNormalBlend(g_MapPlane);
    int y = origin.y;
    for (const PanelRow& row : kPanelRows) {
        int x = origin.x;
        for (const int width : kPanelColumns) {
            // Corners 0 and 1 are the upper edge, 2 and 3 the lower.
            g_MapPlane.colours[0] = g_MapPlane.colours[1] = Colour(0, row.top);
            g_MapPlane.colours[2] = g_MapPlane.colours[3] = Colour(0, row.bottom);
            if (const HRESULT hr = DrawQuad(g_MapPlane, static_cast<float>(x), static_cast<float>(y), nullptr,
                                            RECT{0, 0, width, row.height}, 1, 1, 0);
                FAILED(hr))
                return hr;
            x += width;
        }
        y += row.height;
    }
    return S_OK;
}

HRESULT DrawColourScale(const POINT origin, const DWORD alpha)
{
    for (int i = 0; i < kScaleSteps; ++i) {
        // Corners 0 and 2 are the left edge, 1 and 3 the right, so neighbouring steps share a
        // colour where they touch.
        g_MapPlane.colours[0] = g_MapPlane.colours[2] = Colour(kScaleColours[i], alpha);
        g_MapPlane.colours[1] = g_MapPlane.colours[3] = Colour(kScaleColours[i + 1], alpha);
        const POINT at{kScaleAt.x + kScaleStepSize.cx * i, kScaleAt.y};
        if (const HRESULT hr = DrawPiece(nullptr, origin, RECT{0, 0, kScaleStepSize.cx, kScaleStepSize.cy}, at);
            FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT DrawTicks(const CTexture* const picture, const POINT origin)
{
    // Four ticks lie on either side of the centre mark: 110 to 290 and 412 to 592, each 60 apart.
    for (const POINT start : kTickStarts)
        for (int k = 0; k < kTicksPerStart; ++k)
            if (const HRESULT hr = DrawPiece(picture, origin, kTick, POINT{start.x + kTickStep * k, start.y});
                FAILED(hr))
                return hr;
    return DrawPiece(picture, origin, kCentreMark.source, kCentreMark.at);
}

HRESULT DrawPieces(const CTexture* const picture, const POINT origin, const DWORD alpha)
{
    HRESULT hr = DrawColourScale(origin, alpha);
    // The scale left its gradient in the plane's corners; without this reset the pictures would be
    // tinted by it.
    SetPlaneWhite(alpha);
    SetPlaneAddBlend(g_MapPlane);
    for (const GaugeRow& row : kShineRows)
        if (SUCCEEDED(hr))
            hr = DrawRow(picture, origin, row);
    SetPlaneNormalBlend(g_MapPlane);
    for (const GaugePiece& cap : kCaps)
        if (SUCCEEDED(hr))
            hr = DrawPiece(picture, origin, cap.source, cap.at);
    if (SUCCEEDED(hr))
        hr = DrawRow(picture, origin, kScaleMiddle);
    SetPlaneAddBlend(g_MapPlane);
    if (SUCCEEDED(hr))
        hr = DrawTicks(picture, origin);
    // The blend changes run even after a failure, so the plane leaves here with normal blending,
    // which the counter relies on.
    SetPlaneNormalBlend(g_MapPlane);
    for (const GaugePiece& frame : kFrames)
        if (SUCCEEDED(hr))
            hr = DrawPiece(picture, origin, frame.source, frame.at);
    return hr;
}

HRESULT DrawCounter(const GaugeLayout& layout, const DWORD alpha)
{
    const CTexture* const plate = SLGGetCommonTexture(SLG_GAUGE_COUNTER_PICTURE);
    SetPlaneWhite(alpha);
    HRESULT hr = DrawQuad(g_MapPlane, static_cast<float>(layout.plate.x), static_cast<float>(layout.plate.y), plate,
                          kCounterPlate, 1, 1, layout.plateAngle);
    if (SUCCEEDED(hr))
        hr = DrawPiece(plate, layout.icon, kCounterIcon, POINT{0, 0});
    DWORD mission = 0;
    DWORD total = 0;
    g_SLGCtrl.GetIT(&mission, &total);
    if (SUCCEEDED(hr))
        hr = DrawNumberWithCommas(SLGPanelGlyphs(), g_MapPlane, SLGGetCommonTexture(SLG_GAUGE_DIGIT_PICTURE),
                                  layout.number.x, layout.number.y, static_cast<int>(mission), alpha);
    return hr;
}

HRESULT DrawMarker(const SMMUnitIPInfo& entry, const int depth, const POINT row, const bool enemy, const DWORD alpha)
{
    // Positions at or below -1 are not drawn at all; those between -1 and 0 go on with alpha 0.
    if (entry.ratio <= -1.0f || !entry.unit)
        return S_OK;
    const int icon = SLGGetUnitIconIndex(entry.unit, entry.side);
    const RECT& source = kIconRects[icon];
    // A negative position would make a negative alpha: the marker does not show.
    const DWORD shown = entry.ratio < 0.0f ? 0 : alpha;
    // For position 0.5 at depth 2 in the bottom player row, left is 99 + 291 + 6 = 396 and top is
    // 496 - 16 = 480; enemy stacks go down instead.
    const int left = row.x + SLGGaugeMarkerOffset(entry.ratio) + SLG_GAUGE_STACK_X * depth;
    const int top = enemy ? row.y + SLG_GAUGE_STACK_Y * depth : row.y - SLG_GAUGE_STACK_Y * depth;
    const float centreX = static_cast<float>(left + ((source.right - source.left) >> 1));
    const float centreY = static_cast<float>(top + ((source.bottom - source.top) >> 1));
    const CTexture* const picture = SLGGetCommonTexture(SLG_GAUGE_PICTURE);
    SetPlaneWhite(shown);
    HRESULT hr = DrawPlaneCentred(g_MapPlane, centreX, centreY, picture, source, 1, 1, 0);
    // A selected marker is drawn a second time with additive blending to brighten it; the mode is
    // put back for the digits and later markers.
    if (SUCCEEDED(hr) && entry.selected) {
        SetPlaneAddBlend(g_MapPlane);
        hr = DrawPlaneCentred(g_MapPlane, centreX, centreY, picture, source, 1, 1, 0);
        SetPlaneNormalBlend(g_MapPlane);
    }
    if (SUCCEEDED(hr))
        hr = DrawNumber(SLGGaugeNumberGlyphs(enemy), g_MapPlane, SLGGetCommonTexture(SLG_GAUGE_DIGIT_PICTURE), left + 25,
                        enemy ? top + 27 : top - 5, static_cast<int>(entry.unit->number), shown, FALSE);
    return hr;
}

// The entries from the first that lie within the group span of it.
int GroupLength(SMMUnitIPInfo* const* const entries, const int count)
{
    // The list must hold at least one entry and run from the highest position down, since a later,
    // higher one gives a negative difference and would join. The distance is taken from the first
    // entry, not the neighbour: 0.50, 0.48 and 0.46 give 0.02 and 0.04, so the third starts a new
    // group. A negative first position takes the rest of the list with it.
    const float first = entries[0]->ratio;
    int length = 1;
    while (length < count && (first < 0.0f || first - entries[length]->ratio < SLG_GAUGE_GROUP_SPAN))
        ++length;
    return length;
}

HRESULT DrawSide(SMMUnitIPInfo* const* const entries, const int count, const POINT row, const bool enemy,
                 const DWORD alpha)
{
    HRESULT hr = S_OK;
    DWORD ordinal = 1;
    for (int i = 0; i < count;) {
        const int length = GroupLength(entries + i, count - i);
        // The first entry carries the group's number, counted from 1, and the stacked ones get 0,
        // which is how the marker picking finds where groups start and end.
        entries[i]->group = ordinal++;
        // Deepest first, so the group's first entry lies on top.
        for (int depth = length - 1; depth >= 0; --depth) {
            if (depth > 0)
                entries[i + depth]->group = 0;
            if (const HRESULT drawn = DrawMarker(*entries[i + depth], depth, row, enemy, alpha); SUCCEEDED(hr))
                hr = drawn;
        }
        i += length;
    }
    return hr;
}

int* DrawGauge(int* const result, CTaskInfo*, CWork_IpGauge& work)
{
    return SlgDrawInScene(result, "", [&work] {
        const GaugeLayout& layout = LayoutOf(work);
        const DWORD alpha = static_cast<DWORD>(work.ramp.value >> 16);
        SLGSetLinerFiler(g_MapPlane.device, FALSE, FALSE);
        // Each part draws what it can; none of them stops the frame.
        DrawBackingPanel(layout.panel);
        DrawPieces(SLGGetCommonTexture(SLG_GAUGE_PICTURE), layout.gauge, alpha);
        DrawCounter(layout, alpha);
        SLGDrawGaugeMarkers(work, alpha);
        return S_OK;
    });
}

}  // namespace

HRESULT TMakeIPGauge(CTaskInfo* const parent, CTaskInfo** const slot)
{
    const TaskPlan plan =
        SlgTaskPlan(TMvIpGauge_FadeIn, SlgWorkStep<CWork_IpGauge, DrawGauge>, kGaugeMovePriority, true);
    const TaskWorkSetupOf<CWork_IpGauge> setup = [](CWork_IpGauge& work, CTaskInfo*) {
        // Overrides the full alpha the constructor sets, so the gauge starts invisible.
        StartFade(work, true);
        return S_OK;
    };
    const HRESULT hr = MakeSlgTask<CWork_IpGauge>(SRC_LOC, slot, parent, "CWork_IpGauge", plan, setup);
    // Bad arguments are passed back as they are; other failures are reported and returned as
    // E_OUTOFMEMORY.
    if (FAILED(hr) && hr != E_INVALIDARG) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "タスクのメモリ確保に失敗");
        return E_OUTOFMEMORY;
    }
    return hr;
}

HRESULT TCtrlChild_IPGauge_Kill(CTaskInfo* const task, const BOOL immediate)
{
    // Only the move function is exchanged here; the ending itself happens when the task next
    // moves.
    if (task)
        task->SetMoveFunc(immediate ? SLGStateEnd : TMvIpGauge_FadeOutStart, nullptr);
    return S_OK;
}

int TCtrlChild_IsIpGaugeTop(CTaskInfo* const task)
{
    const CWork_IpGauge* const work = FindTaskWork<CWork_IpGauge>(task);
    // 0 means either a bottom gauge or no gauge work, so it does not prove that a gauge exists.
    return work && work->bottom == 0 ? 1 : 0;
}

int SLGGetUnitIconIndex(const CSLGUnit* const unit, const DWORD side)
{
    return GetUnitIconKind(unit, side != 0);
}

HRESULT SLGGetUnitIconSize(SIZE* const size, const int index)
{
    if (!size || index < 0 || index >= kIconKinds)
        return E_INVALIDARG;
    // Index 0 passes the check and gives a size of 0 by 0, which no mouse position can hit.
    const RECT& rect = kIconRects[index];
    *size = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    return S_OK;
}

std::vector<RECT> SLGGaugePictureRects()
{
    std::vector<RECT> rects(std::begin(kIconRects) + 1, std::end(kIconRects));
    for (const GaugePiece& piece : kCaps)
        rects.push_back(piece.source);
    for (const GaugePiece& piece : kFrames)
        rects.push_back(piece.source);
    for (const GaugeRow& row : kShineRows)
        rects.push_back(row.source);
    rects.insert(rects.end(), {kScaleMiddle.source, kTick, kCentreMark.source});
    return rects;
}

RECT SLGGaugeCounterPlateRect()
{
    return kCounterPlate;
}

RECT SLGGaugeCounterIconRect()
{
    return kCounterIcon;
}

const DigitGlyphTable& SLGGaugeNumberGlyphs(const bool enemy)
{
    // Built on the first call and kept, so the returned references stay valid; player digits take
    // rows 0 to 16, enemy digits 16 to 32.
    static const DigitGlyphTable player = NumberGlyphs(0);
    static const DigitGlyphTable opponent = NumberGlyphs(16);
    return enemy ? opponent : player;
}

POINT SLGGaugeRowOrigin(const bool enemy, const bool top)
{
    const GaugeLayout& layout = kLayouts[top ? 0 : 1];
    return enemy ? layout.enemyRow : layout.playerRow;
}

int SLGGaugeMarkerOffset(const float position)
{
    // The product is cut to a whole pixel, 0.5 giving 291. A position above 1 is not limited and
    // would pass 582.
    return position < 0.0f ? 0 : static_cast<int>(position * kScaleSpan);
}

HRESULT SLGDrawGaugeMarkers(CWork_IpGauge& work, const DWORD alpha)
{
    const bool top = work.bottom == 0;
    // Enemies are drawn even when the players' side failed; the players' failure is the one
    // returned first.
    const HRESULT players = DrawSide(work.players, work.playerCount, SLGGaugeRowOrigin(false, top), false, alpha);
    const HRESULT enemies = DrawSide(work.enemies, work.enemyCount, SLGGaugeRowOrigin(true, top), true, alpha);
    return FAILED(players) ? players : enemies;
}
