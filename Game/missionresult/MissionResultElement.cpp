/*
 * Holds the layout and timetable of the result screen's elements and the functions that start,
 * move, draw and fade one element. StartElement copies a row of both tables into the element's
 * work and runs the start function for its kind, which sets up the alphas, the slide and, for
 * digits, the count. TMvMissionResult_Work_Main steps these by frame time and raises finished when
 * all have ended, the flag the screen waits for. The draw function only reads the same work.
 */
#include "Game/missionresult/MissionResultElement.h"

#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/missionresult/MissionResult.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGSoundEffects.h"
#include "Game/tsubomiutility/TsuInput.h"

namespace {

using K = MissionStartKind;

// Indexed by element number: list slot of the picture, additive blending, sound (-1 for none),
// place on the screen, part of the picture, place of the number. Element 0 stretches a part 400
// wide to 800 at the same height of 269. The last column serves the digits and, in element 11, the
// rank mark. Moving a row changes the drawing order and breaks the element numbers used in
// kSchedule and in the screen's values.
constexpr MissionElementRow kElements[MISSION_RESULT_ELEMENTS] = {
    {0, false, 3, {0, 68, 800, 337}, {0, 0, 400, 269}, {}},
    {0, false, 2, {145, 108, 657, 145}, {0, 269, 512, 306}, {}},
    {0, false, -1, {68, 175, 399, 190}, {0, 446, 331, 461}, {}},
    {1, false, 2, {77, 152, 240, 183}, {0, 0, 163, 31}, {378, 153}},
    {0, false, -1, {68, 214, 399, 229}, {1, 446, 332, 461}, {}},
    {1, false, 2, {78, 191, 241, 222}, {0, 31, 163, 62}, {378, 193}},
    {0, false, -1, {425, 175, 756, 190}, {1, 446, 332, 461}, {}},
    {1, false, 2, {436, 152, 599, 183}, {0, 62, 163, 93}, {761, 153}},
    {0, false, -1, {425, 214, 756, 229}, {1, 446, 332, 461}, {}},
    {1, false, 2, {436, 190, 599, 221}, {0, 93, 163, 124}, {761, 193}},
    {0, false, -1, {235, 262, 566, 281}, {1, 426, 332, 445}, {}},
    {1, false, 2, {271, 238, 434, 269}, {0, 124, 163, 155}, {453, 238}},
    {0, true, -1, {60, 345, 517, 360}, {1, 463, 458, 478}, {}},
    {1, false, 2, {127, 328, 290, 359}, {0, 158, 163, 189}, {450, 327}},
    {0, true, -1, {60, 371, 517, 386}, {1, 463, 458, 478}, {}},
    {1, false, 2, {127, 355, 290, 386}, {0, 189, 163, 220}, {450, 353}},
    {0, true, -1, {60, 397, 517, 412}, {1, 463, 458, 478}, {}},
    {1, false, 2, {128, 381, 291, 412}, {0, 220, 163, 251}, {450, 379}},
    {0, false, -1, {174, 408, 552, 528}, {0, 306, 378, 426}, {}},
    {3, false, 0, {463, 325, 719, 577}, {0, 0, 256, 252}, {}},
    {4, false, -1, {275, 467, 478, 507}, {0, 0, 203, 40}, {}},
};

// Columns are start, element, kind, fade time, count time, slide x and slide y, with times in
// milliseconds. Each element number stands in exactly one row. Action goes by rows, so a repeated
// number would be moved twice a frame, and one left out would not be started.
constexpr MissionScheduleRow kSchedule[MISSION_RESULT_ELEMENTS] = {
    {800, 0, K::P, 400, 0, 0, -60},     {1300, 1, K::P, 200, 0, 0, 0},    {2200, 2, K::P, 200, 0, 0, 0},
    {2200, 3, K::PA, 200, 450, 0, 0},   {2400, 4, K::P, 200, 0, 0, 0},    {2400, 5, K::PA, 200, 450, 0, 0},
    {2600, 6, K::P, 200, 0, 0, 0},      {2600, 7, K::PA, 200, 450, 0, 0}, {2800, 8, K::P, 200, 0, 0, 0},
    {2800, 9, K::PA, 200, 450, 0, 0},   {3300, 18, K::P, 250, 0, 0, 0},   {3300, 12, K::P, 400, 0, 0, 0},
    {3300, 13, K::PB, 250, 400, -25, 0}, {3500, 14, K::P, 400, 0, 0, 0},  {3500, 15, K::PB, 250, 400, -25, 0},
    {3700, 16, K::P, 400, 0, 0, 0},     {3700, 17, K::PB, 250, 400, -25, 0}, {4500, 19, K::P, 500, 0, 30, 0},
    {4500, 20, K::P, 300, 0, 0, 0},     {6000, 10, K::P, 0, 0, 0, 0},     {6000, 11, K::PR, 0, 0, 0, 0},
};

// Smaller than the glyph width, so neighbouring digits overlap by 2 pixels.
constexpr int kDigitAdvance = 16;
constexpr int kDigitWidth = 18;
constexpr float kSecondsPerMs = 0.001f;

// Digits 0-4 on the first row of the set, 5-9 on the second.
DigitGlyphTable DigitSet(const LONG top, const LONG height)
{
    // Entries beyond the ten digits keep an empty rectangle and an advance of 0.
    RECT rects[kDigitGlyphs] = {};
    int advances[kDigitGlyphs] = {};
    for (LONG n = 0; n < 10; ++n) {
        // In the set at 52 with height 24, digit 7 falls in column 2 of the second row: y is 52 +
        // 24 = 76 and the rectangle is {36, 76, 54, 100}.
        const LONG column = n % 5;
        const LONG y = top + (n / 5) * height;
        rects[n] = {column * kDigitWidth, y, column * kDigitWidth + kDigitWidth, y + height};
        advances[n] = kDigitAdvance;
    }
    DigitGlyphTable table;
    InitDigitGlyphTable(table);
    SetDigitGlyphTable(table, rects, advances);
    return table;
}

// Built on first use and then kept. Its two rows of 26 reach down to 52, where the set of DigitsB
// begins.
const DigitGlyphTable& DigitsA()
{
    static const DigitGlyphTable table = DigitSet(0, 26);
    return table;
}

const DigitGlyphTable& DigitsB()
{
    static const DigitGlyphTable table = DigitSet(52, 24);
    return table;
}

// Sets the value as well as the time, so the end position holds without another step. A time
// already past the end is not moved back.
void JumpToEnd(SceneInterpolator& interpolator)
{
    if (interpolator.time < interpolator.endTime)
        interpolator.time = interpolator.endTime;
    interpolator.value = interpolator.end;
}

// Sliding from the row's offset to rest over the fade time, decelerating.
void StartSlide(CWork_MissionResultSub& element)
{
    // The interpolators take seconds, the table milliseconds. Element 0 has slideY -60 and 400 ms,
    // so it begins 60 pixels above its place and reaches it after 0.4 seconds.
    const float seconds = static_cast<float>(element.fadeTime) * kSecondsPerMs;
    SetupInterpolator(element.offsetX, seconds, static_cast<float>(element.slideX), 0.0f, -1);
    SetupInterpolator(element.offsetY, seconds, static_cast<float>(element.slideY), 0.0f, -1);
}

// Both the entry and the fade-out end their start here, so the same move and draw functions serve
// both.
void Begin(CTaskInfo& task)
{
    task.Show();
    task.SetMoveFunc(TMvMissionResult_Work_Main, nullptr);
    task.SetDrawFunc(TDrMissionResult_Work_Main, nullptr);
}

// Reads the times, the slide and the value from the work, so StartElement has to fill them before
// it calls this.
template <MissionStartKind Kind>
int* StartKind(int* const result, CTaskInfo* const task)
{
    CWork_MissionResultSub* const element = FindTaskWork<CWork_MissionResultSub>(task);
    if (!element)
        return TaskFail(result, SRC_LOC, E_FAIL);
    element->finished = 0;
    StartLinearCounter(element->pictureAlpha, element->fadeTime, 0, 255);
    StartLinearCounter(element->numberAlpha, element->fadeTime, 0, 255);
    StartSlide(*element);
    // Only the digit kinds count up from 0. The rank is drawn from value itself, and its count
    // stays at the 0 from ResetElement.
    if constexpr (Kind == K::PA || Kind == K::PB)
        SetupInterpolator(element->count, static_cast<float>(element->countTime) * kSecondsPerMs, 0.0f,
                          static_cast<float>(element->value), 0);
    // Indexed by the number behind Kind, as kStartKinds is, so both lists have to keep the order
    // of MissionStartKind.
    constexpr DWORD kinds[] = {MR_DRAW_PICTURE, MR_DRAW_PICTURE | MR_DRAW_DIGITS_A,
                               MR_DRAW_PICTURE | MR_DRAW_DIGITS_B, MR_DRAW_PICTURE | MR_DRAW_RANK};
    element->drawKind = kinds[static_cast<int>(Kind)];
    Begin(*task);
    return TaskAnswer(result, TaskContinue);
}

constexpr TaskFunction kStartKinds[] = {StartKind<K::P>, StartKind<K::PA>, StartKind<K::PB>, StartKind<K::PR>};

HRESULT DrawElement(const CWork_MissionResultSub& element)
{
    QuadDrawer& plane = *element.plane;
    // The counters keep their value above 16 fraction bits: 255 is stored as 0xFF0000, and the
    // shift gives 0xFF.
    const DWORD a = static_cast<DWORD>(element.pictureAlpha.value >> 16) & 0xFF;
    const DWORD b = static_cast<DWORD>(element.numberAlpha.value >> 16) & 0xFF;
    if (element.drawKind & MR_DRAW_PICTURE) {
        if (element.additive)
            SetPlaneAddBlend(plane);
        SetQuadAlpha(plane, a);
        // The offset is cut to whole pixels and added to all four edges, so sliding does not
        // change the size.
        const LONG dx = static_cast<LONG>(element.offsetX.value);
        const LONG dy = static_cast<LONG>(element.offsetY.value);
        const RECT& rest = element.destRect;
        const RECT destination{rest.left + dx, rest.top + dy, rest.right + dx, rest.bottom + dy};
        const HRESULT hr = BltStretch(plane, destination, element.texture, &element.srcRect, 1.0f, 1.0f, 0);
        // The elements share one plane, so normal blending is restored before the failure check
        // and a failed draw does not leave it additive.
        if (element.additive)
            SetPlaneNormalBlend(plane);
        if (FAILED(hr))
            return hr;
    }
    // The fraction is dropped: a count of 12.9 shows as 12.
    const int count = static_cast<int>(element.count.value);
    if (element.drawKind & MR_DRAW_DIGITS_A)
        return DrawNumber(DigitsA(), plane, element.digits, element.numberPos.x, element.numberPos.y, count, b, FALSE);
    if (element.drawKind & MR_DRAW_DIGITS_B)
        return DrawNumber(DigitsB(), plane, element.digits, element.numberPos.x, element.numberPos.y, count, b, FALSE);
    if (element.drawKind & MR_DRAW_RANK) {
        // The picture has left its own alpha in the plane, so the number's alpha is set for the
        // mark; DrawNumber gets it as an argument instead.
        SetQuadAlpha(plane, b);
        return DrawQuad(plane, static_cast<float>(element.numberPos.x), static_cast<float>(element.numberPos.y),
                        element.texture, MissionRankMark(element.value), 1.0f, 1.0f, 0);
    }
    return S_OK;
}

}  // namespace

const MissionElementRow& MissionElement(const int element)
{
    return kElements[element];
}

const MissionScheduleRow& MissionSchedule(const int row)
{
    return kSchedule[row];
}

// The marks stand one below another, 50 wide and 34 high: rank 0 gives {163, 32, 213, 66} and rank
// 3 gives {163, 134, 213, 168}. The rank is not checked here.
RECT MissionRankMark(const int rank)
{
    return {163, 32 + 34 * rank, 213, 66 + 34 * rank};
}

// Replaces the whole work, so the pointers have to be set after that. They are borrowed from the
// screen, which must outlive the element. Motions of no length and alphas of 255 describe a state
// at rest until a start function sets real ones.
void ResetElement(CWork_MissionResultSub& element, const bool additive, QuadDrawer* const plane,
                  COVlist* const sounds)
{
    element = CWork_MissionResultSub{};
    element.additive = additive;
    element.plane = plane;
    element.sounds = sounds;
    SetupInterpolator(element.offsetX, 0.0f, 0.0f, 0.0f, 0);
    SetupInterpolator(element.offsetY, 0.0f, 0.0f, 0.0f, 0);
    SetupInterpolator(element.count, 0.0f, 0.0f, 0.0f, 0);
    StartLinearCounter(element.pictureAlpha, 0, 255, 255);
    StartLinearCounter(element.numberAlpha, 0, 255, 255);
}

// The work is filled before the start function runs, which reads it. That function is called at
// once and not left to the next move, so the element has its motions set and is shown in the frame
// it starts.
HRESULT StartElement(CWork_MissionResult& screen, CTaskInfo& task, const int row)
{
    const MissionScheduleRow& schedule = kSchedule[row];
    const MissionElementRow& table = kElements[schedule.element];
    CWork_MissionResultSub* const element = FindTaskWork<CWork_MissionResultSub>(&task);
    if (!element)
        return E_FAIL;
    element->texture = screen.pictures.GetTexture(static_cast<DWORD>(table.picture));
    element->destRect = table.destination;
    element->srcRect = table.source;
    element->numberPos = table.numberPos;
    // The digit picture is set for every element, though only the digit kinds draw from it.
    element->digits = screen.pictures.GetTexture(2);
    element->value = screen.values[schedule.element];
    element->fadeTime = schedule.fadeTime;
    element->countTime = schedule.countTime;
    element->slideX = schedule.slideX;
    element->slideY = schedule.slideY;
    task.Activate();
    const TaskFunction start = kStartKinds[static_cast<int>(schedule.kind)];
    task.SetMoveFunc(start, nullptr);
    if (!screen.skipping && table.sound >= 0)
        SLGPlayListSE(&element->sounds[table.sound]);
    int result = TaskContinue;
    // Through Begin this replaces the move function set above, so a start function runs once per
    // start.
    start(&result, &task);
    return result == TaskContinue ? S_OK : E_FAIL;
}

// Serves the entry and the fade-out alike, because each counter goes to the end it was last given:
// alpha 255 on entry, 0 on the way out.
void FinishElement(CWork_MissionResultSub& element)
{
    JumpToEnd(element.offsetX);
    JumpToEnd(element.offsetY);
    JumpToEnd(element.count);
    FinishLinearCounter(element.pictureAlpha);
    FinishLinearCounter(element.numberAlpha);
}

// Serves as the move function for one call, after which Begin has put the normal one in its place.
// Clearing finished makes AllFinished wait again. The fade takes as long as on entry, and count
// and drawKind are kept, so numbers fade with their last value.
int* StartElementFadeOut(int* const result, CTaskInfo* const task)
{
    CWork_MissionResultSub* const element = FindTaskWork<CWork_MissionResultSub>(task);
    if (!element)
        return TaskFail(result, SRC_LOC, E_FAIL);
    element->finished = 0;
    StartLinearCounter(element->pictureAlpha, element->fadeTime, 255, 0);
    StartLinearCounter(element->numberAlpha, element->fadeTime, 255, 0);
    StartSlide(*element);
    Begin(*task);
    return TaskAnswer(result, TaskContinue);
}

int* TMvMissionResult_Work_Main(int* const result, CTaskInfo* const task)
{
    CWork_MissionResultSub* const element = FindTaskWork<CWork_MissionResultSub>(task);
    if (!element)
        return TaskFail(result, SRC_LOC, E_FAIL);
    const LONG elapsed = SLGFrameElapsedMs();
    const DWORD ms = static_cast<DWORD>(elapsed);
    // Each motion is stepped in its own statement and the answers are joined; a chain of || would
    // stop at the first one still running and leave the others standing. Element 13, with a fade
    // of 250 and a count of 400, finishes with its count.
    int running = StepMotionMs(element->offsetX, ms);
    running |= StepMotionMs(element->offsetY, ms);
    running |= StepMotionMs(element->count, ms);
    running |= StepLinearCounterSkip(element->pictureAlpha, ms);
    running |= StepLinearCounterSkip(element->numberAlpha, ms);
    if (!running) {
        element->finished = 1;
        // Only the moving stops. The draw function stays in place, so a finished element remains
        // on the screen.
        task->SetMoveFunc(IdleTaskFunction, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* TDrMissionResult_Work_Main(int* const result, CTaskInfo* const task)
{
    const CWork_MissionResultSub* const element = FindTaskWork<CWork_MissionResultSub>(task);
    if (!element)
        return TaskFail(result, SRC_LOC, E_FAIL);
    if (const HRESULT hr = DrawElement(*element); FAILED(hr)) {
        // The code is reported here because DrawAction sees only that the answer is not
        // TaskContinue and goes on with E_FAIL.
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - CWork_MissionResultSub::DrawTexture() に失敗",
                      "TDrMissionResult_Work_Main");
        return TaskFail(result, SRC_LOC, hr);
    }
    return TaskAnswer(result, TaskContinue);
}
