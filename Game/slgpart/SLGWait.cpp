/*
 * Shows a busy sign while a wait word in SlgTaskTable is set. The task's move function is its
 * state: it loads the picture, idles, shows the sign, hides it and goes back to idling. The steps
 * share two alpha counters and the ring angle in the work, which the draw step copies into the
 * sprites. IsSLGWaitBusy reads the state by comparing the move function, so the idle step must be
 * installed in the same wrapped form everywhere.
 */
#include "Game/slgpart/SLGWait.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGOverlayTask.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Platform/Kernel/Kernel.h"

namespace {

constexpr DWORD kWaitPriority = 7901;
constexpr int kRingTurn = 180;
constexpr int kRingJitter = 5;

int* TMvSLGWait_Idle(int* result, CTaskInfo* task, CWork_SLGWait& work);

bool AnyWaitRequest()
{
    return std::any_of(std::begin(SlgTaskTable.waits), std::end(SlgTaskTable.waits),
                       [](const DWORD word) { return word != 0; });
}

void TurnRing(CWork_SLGWait& work)
{
    // A step turns the ring by 180 to 184 degrees, whatever time has passed, and keeps it in 0 to
    // 359. From 0, a jitter of 3 gives 183, and then a jitter of 1 gives 4.
    work.ringAngle = (CrtRand() % kRingJitter + work.ringAngle + kRingTurn) % 360;
}

BYTE AlphaOf(const SLGRamp& ramp)
{
    return static_cast<BYTE>(ramp.value >> 16);
}

void FadeOut(SLGRamp& ramp)
{
    // Starts from the alpha now shown, so a sign that is hidden halfway through its fade-in does
    // not jump to full brightness first.
    StartLinearCounter(ramp, SLG_WAIT_FADE_MS, AlphaOf(ramp), 0);
}

int* TDrSLGWait(int* const result, CTaskInfo*, CWork_SLGWait& work)
{
    work.ring.angle = work.ringAngle;
    work.ring.alpha = AlphaOf(work.ringAlpha);
    work.label.alpha = AlphaOf(work.labelAlpha);
    return SlgDrawInScene(result, "DrawPlaneSpritesCentred() に失敗", [&work] {
        SLGSetLinerFiler(g_Graphics.GetDevice(), TRUE, TRUE);
        const PlaneSprite records[2] = {work.ring, work.label};
        return DrawPlaneSpritesCentred(2, records, 0.0f);
    });
}

int* TMvSLGWait_Hide(int* const result, CTaskInfo* const task, CWork_SLGWait& work)
{
    TurnRing(work);
    const LONG elapsed = SLGFrameElapsedMs();
    // The label's counter stands still until the ring's has run out, so the two fade one after the
    // other, about 400 ms in all. Wait words are not looked at here; one set meanwhile brings the
    // sign back from the idle step.
    if (work.ringAlpha.remaining > 0) {
        StepLinearCounter(work.ringAlpha, elapsed);
    } else if (!StepLinearCounter(work.labelAlpha, elapsed)) {
        task->SetMoveFunc(SlgWorkStep<CWork_SLGWait, TMvSLGWait_Idle>, nullptr);
        task->SetDrawFunc(IdleTaskFunction, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* TMvSLGWait_Shown(int* const result, CTaskInfo* const task, CWork_SLGWait& work)
{
    TurnRing(work);
    const LONG elapsed = SLGFrameElapsedMs();
    StepLinearCounter(work.ringAlpha, elapsed);
    // When a leg ends, its target becomes the start of the next: after 255 the label goes to 0,
    // after 0 back to 255, 800 ms each way. The first leg is the 200 ms fade-in.
    if (!StepLinearCounter(work.labelAlpha, elapsed)) {
        const WORD peak = work.labelAlpha.target;
        StartLinearCounter(work.labelAlpha, SLG_WAIT_PULSE_MS, peak, peak ? 0 : 255);
    }
    // Tested after the pulse, so the fade-out replaces a leg that may just have been started.
    if (!AnyWaitRequest()) {
        FadeOut(work.ringAlpha);
        FadeOut(work.labelAlpha);
        task->SetMoveFunc(SlgWorkStep<CWork_SLGWait, TMvSLGWait_Hide>, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* TMvSLGWait_Idle(int* const result, CTaskInfo* const task, CWork_SLGWait& work)
{
    if (!AnyWaitRequest())
        return TaskAnswer(result, TaskContinue);
    work.ringAngle = 0;
    StartLinearCounter(work.ringAlpha, SLG_WAIT_FADE_MS, 0, 255);
    StartLinearCounter(work.labelAlpha, SLG_WAIT_FADE_MS, 0, 255);
    task->SetMoveFunc(SlgWorkStep<CWork_SLGWait, TMvSLGWait_Shown>, nullptr);
    // The draw function is installed only while the sign is visible; the hide step puts the idle
    // one back.
    task->SetDrawFunc(SlgWorkStep<CWork_SLGWait, TDrSLGWait>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvSLGWait_Load(int* const result, CTaskInfo* const task, CWork_SLGWait& work)
{
    HRESULT code = S_OK;
    const BOOL finished = work.pictures.IsLoadingFinished(&code);
    // The error is tested before the finished flag, so a failed load ends the task whatever that
    // flag says.
    if (FAILED(code)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "テクスチャのロード中にエラーが発生しました。");
        return TaskFail(result, SRC_LOC, code);
    }
    if (!finished)
        return TaskAnswer(result, TaskContinue);
    if (const HRESULT hr = work.pictures.UpdateTexture(); FAILED(hr))
        return TaskFail(result, SRC_LOC, ReportErrorHResult(SRC_LOC, hr));
    // Both sprites cut their part from one picture: the ring a 32 by 32 square, the label a strip
    // 64 wide and 16 high.
    work.ring.texture = work.label.texture = work.pictures.GetTexture(0);
    task->SetMoveFunc(SlgWorkStep<CWork_SLGWait, TMvSLGWait_Idle>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

HRESULT StartPictures(CHoshizueTextureList& pictures)
{
    char path[260];
    std::snprintf(path, sizeof path, "%sSIt.4ag", GetAppFolder(AppFolder::HdData));
    // The order matters: Startup makes room for one entry, SetTextureParam fills entry 0, and then
    // the load begins. A failure in any of the three is answered with the same code.
    if (FAILED(pictures.Startup(1)) || FAILED(pictures.SetTextureParam(0, SLG_WAIT_PICTURE, nullptr)) ||
        FAILED(pictures.LoadTextureAS(nullptr, path)))
        return E_OUTOFMEMORY;
    return S_OK;
}

}  // namespace

HRESULT TMakeWaitDraw(CTaskInfo* const parent, CTaskInfo** const slot)
{
    TaskPlan plan = SlgTaskPlan(SlgWorkStep<CWork_SLGWait, TMvSLGWait_Load>, IdleTaskFunction, kWaitPriority, true);
    return MakeSlgOverlayTask<CWork_SLGWait>(
        SRC_LOC, slot, parent, "CWork_SLGWait", plan,
        [](CWork_SLGWait& work, CTaskInfo*) { return StartPictures(work.pictures); });
}

bool IsSLGWaitBusy(CTaskInfo* const task)
{
    // A missing task counts as busy, and so does one that is still loading or fading out.
    return !task || task->Function() != SlgWorkStep<CWork_SLGWait, TMvSLGWait_Idle>;
}
