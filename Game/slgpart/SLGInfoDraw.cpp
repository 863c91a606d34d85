/*
 * Takes one line of text through a chain of move steps: lay out, fade in, hold or wait, fade out.
 * A step hands over by installing the next one on the task, and afterFade decides whether a
 * finished fade-out ends the task or goes back to the layout step with a new text. The draw step
 * reads the same alpha ramp and the size measured at layout. The maker and the kill function steer
 * a line already shown by setting afterFade and the fade-out step.
 */
#include "Game/slgpart/SLGInfoDraw.h"

#include <algorithm>
#include <cstring>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGOverlayTask.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Platform/Text/Text.h"

namespace {

constexpr DWORD kInfoPriority = 7801;
constexpr UINT kLabelCells[] = {256};
constexpr int kScreenCentre = 400;

int* TMvInfoDraw_Text(int* result, CTaskInfo* task, CWork_InfoDraw& work);
int* TMvInfoDraw_FadeIn(int* result, CTaskInfo* task, CWork_InfoDraw& work);
int* TMvInfoDraw_Hold(int* result, CTaskInfo* task, CWork_InfoDraw& work);
int* TMvInfoDraw_FadeOutStart(int* result, CTaskInfo* task, CWork_InfoDraw& work);
int* TMvInfoDraw_Fade(int* result, CTaskInfo* task, CWork_InfoDraw& work);
int* TDrInfoDraw(int* result, CTaskInfo* task, CWork_InfoDraw& work);
constexpr TaskFunction kTextStep = SlgWorkStep<CWork_InfoDraw, TMvInfoDraw_Text>;
constexpr TaskFunction kFadeOutStart = SlgWorkStep<CWork_InfoDraw, TMvInfoDraw_FadeOutStart>;

// The ramp keeps its value shifted up by 16 bits, so the shift leaves the whole part: 0x007F8000
// gives 127.
int AlphaOf(const SLGRamp& ramp)
{
    return ramp.value >> 16;
}

// The fast-forward action ends a fade at once; true while it runs on.
bool StepFade(SLGRamp& alpha)
{
    // Finishing the counter before stepping it lets the fade report its end in this same frame.
    if (IsFastForwardHeld())
        FinishLinearCounter(alpha);
    return StepLinearCounter(alpha, SLGFrameElapsedMs()) != 0;
}

// Measures the text before the draw step is installed, so the plate and the centring have a size
// to work with. It runs for the first text and again for a replacement, once the old line has
// faded out.
int* TMvInfoDraw_Text(int* const result, CTaskInfo* const task, CWork_InfoDraw& work)
{
    RECT bounds{};
    HRESULT hr = SetTextLabelText(work.label, work.text);
    if (SUCCEEDED(hr))
        hr = work.label.field.GetTextRect(&bounds, false);
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_InfoDraw::SetText() の実行に失敗");
        return TaskFail(result, SRC_LOC, hr);
    }
    work.textWidth = static_cast<int>(bounds.right - bounds.left);
    work.textHeight = static_cast<int>(bounds.bottom - bounds.top);
    StartLinearCounter(work.alpha, SLG_INFO_FADE_MS, 0, 255);
    task->SetDrawFunc(SlgWorkStep<CWork_InfoDraw, TDrInfoDraw>, nullptr);
    task->SetMoveFunc(SlgWorkStep<CWork_InfoDraw, TMvInfoDraw_FadeIn>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvInfoDraw_FadeIn(int* const result, CTaskInfo* const task, CWork_InfoDraw& work)
{
    if (StepFade(work.alpha))
        return TaskAnswer(result, TaskContinue);
    // Waiting keeps the line up without a timer; it moves on when the maker or the kill function
    // installs the fade-out step.
    if (work.displayTime == SLG_INFO_UNTIL_DISMISSED) {
        task->SetMoveFunc(TMvSlgMain_Wait, nullptr);
    } else {
        // The ramp is just a timer here: its 0 to 255 value is not read, only whether displayTime
        // ms have run out.
        StartLinearCounter(work.ramp, work.displayTime, 0, 255);
        task->SetMoveFunc(SlgWorkStep<CWork_InfoDraw, TMvInfoDraw_Hold>, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* TMvInfoDraw_Hold(int* const result, CTaskInfo* const task, CWork_InfoDraw& work)
{
    if (!StepLinearCounter(work.ramp, SLGFastFrameElapsedMs())) {
        // Set before the fade starts, because the fade step jumps to whatever afterFade holds at
        // its end.
        work.afterFade = SLGStateEnd;
        task->SetMoveFunc(kFadeOutStart, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

// A fade-out already running goes on; a fade in still running turns back from the alpha it reached.
int* TMvInfoDraw_FadeOutStart(int* const result, CTaskInfo* const task, CWork_InfoDraw& work)
{
    // The remaining time is tested too, since a fade-out that has run out also has target 0. A
    // fade-in caught at 127 goes from 127 to 0 over the full 200 ms, without a jump to 255.
    const bool fadingOut = work.alpha.remaining > 0 && work.alpha.target == 0;
    if (!fadingOut)
        StartLinearCounter(work.alpha, SLG_INFO_FADE_MS, static_cast<WORD>(AlphaOf(work.alpha)), 0);
    task->SetMoveFunc(SlgWorkStep<CWork_InfoDraw, TMvInfoDraw_Fade>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvInfoDraw_Fade(int* const result, CTaskInfo* const task, CWork_InfoDraw& work)
{
    // afterFade is read when the fade runs out, so it can still be changed while the fade is going
    // on.
    if (!StepFade(work.alpha))
        task->SetMoveFunc(work.afterFade, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// An untextured black quad whose left and right edges take those alphas.
HRESULT DrawPlatePart(const int x, const int width, const int height, const DWORD left, const DWORD right)
{
    // Corners 0 and 2 form the left edge, 1 and 3 the right. The colour bits stay zero, so an
    // alpha of 127 becomes 0x7F000000.
    g_MapPlane.colours[0] = g_MapPlane.colours[2] = left << 24;
    g_MapPlane.colours[1] = g_MapPlane.colours[3] = right << 24;
    return DrawQuad(g_MapPlane, static_cast<float>(x), static_cast<float>(SLG_INFO_PLATE_Y), nullptr,
                    RECT{0, 0, width, height}, 1.0f, 1.0f, 0);
}

HRESULT DrawLine(CWork_InfoDraw& work)
{
    const int alpha = AlphaOf(work.alpha);
    const DWORD half = static_cast<DWORD>(alpha / 2);
    // A text 200 wide still gets the minimum plate of 300: the middle runs from 250 to 550, and
    // the caps reach out to 218 and 582, where they are fully clear.
    const int plate = std::max(work.textWidth, SLG_INFO_PLATE_MIN_WIDTH);
    const int left = kScreenCentre - plate / 2;
    // The plate starts 2 above the text, so the 4 extra leave the same margin below it.
    const int height = work.textHeight + 4;
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    SLGSetLinerFiler(device, TRUE, TRUE);
    HRESULT hr = DrawPlatePart(left - SLG_INFO_PLATE_CAP, SLG_INFO_PLATE_CAP, height, 0, half);
    if (SUCCEEDED(hr))
        hr = DrawPlatePart(left, plate, height, half, half);
    if (SUCCEEDED(hr))
        hr = DrawPlatePart(left + plate, SLG_INFO_PLATE_CAP, height, half, 0);
    // Called after a failed part as well, so the setting made above does not carry over to later
    // drawing.
    SLGSetLinerFiler(device, FALSE, TRUE);
    if (SUCCEEDED(hr))
        hr = UpdateTextLabel(work.label,
                             {kScreenCentre - work.textWidth / 2, SLG_INFO_TEXT_Y, nullptr, alpha, 0xFFFFFF});
    return hr;
}

int* TDrInfoDraw(int* const result, CTaskInfo*, CWork_InfoDraw& work)
{
    return SlgDrawInScene(result, "CWork_InfoDraw::Draw() の実行に失敗", [&work] { return DrawLine(work); });
}

HRESULT SetupLabel(CWork_InfoDraw& work)
{
    if (FAILED(SetupTextLabel(work.label, &g_Graphics, 1, kLabelCells))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CHoshTextOut::Startup() の実行に失敗しました。");
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_InfoDraw::Startup() の実行に失敗");
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace

HRESULT TMakeSLGInfoDraw(CTaskInfo* const parent, CTaskInfo** const slot, LPCSTR const text, const int displayTime)
{
    if (!parent || !text) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 引数が不正 ", "TMakeSLGInfoDraw");
        return E_INVALIDARG;
    }
    return MakeSlgTask<CWork_InfoDraw>(
        SRC_LOC, slot, parent, "CWork_InfoDraw", SlgTaskPlan(kTextStep, TMvSlgMain_Wait, kInfoPriority, true),
        [text, displayTime](CWork_InfoDraw& work, CTaskInfo* const task) {
            // The label keeps the old text until the layout step runs, so the old line stays
            // readable while it fades.
            CopyCp932(work.text, text);
            work.displayTime = displayTime;
            // A label without graphics belongs to a work just made, which goes on to the planned
            // layout step. Otherwise the line exists and fades out first; one already being
            // dismissed comes back with the new text.
            if (!work.label.graphics)
                return SetupLabel(work);
            work.afterFade = kTextStep;
            task->SetMoveFunc(kFadeOutStart, nullptr);
            return S_OK;
        });
}

HRESULT TCtrlChild_InfoDrawKill(CTaskInfo* const task, const BOOL immediate)
{
    CWork_InfoDraw* const work = FindTaskWork<CWork_InfoDraw>(task);
    if (!work)
        return S_OK;
    if (immediate) {
        task->SetMoveFunc(SLGStateEnd, nullptr);
        return S_OK;
    }
    // This also overrides a pending return to the layout step, so a replacement text still waiting
    // for the fade is dropped.
    work->afterFade = SLGStateEnd;
    task->SetMoveFunc(kFadeOutStart, nullptr);
    return S_OK;
}
