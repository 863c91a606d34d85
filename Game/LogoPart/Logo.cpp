/*
 * Shows one picture full screen as a timed sequence of numbered steps. LogoMove runs Step once a
 * frame, and Step calls the kSteps entry that m_step selects; a step moves on by storing the next
 * number. The steps share m_time, the time spent in the current phase, and m_alpha, which Draw
 * passes on as the opacity. Setup must succeed first, because it loads the picture and selects
 * step 1.
 */
#include "Game/LogoPart/Logo.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/PngUtility.h"
#include "Common/main.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kArchive[] = "gd.arc";
constexpr char kPictureName[] = "logo.png";

constexpr DWORD kFadeTime = 1000;
constexpr DWORD kHoldTime = 3000;
constexpr WORD kOpaque = 255;

// Left click, right click, 決定, キャンセル pressed; 早送り held.

constexpr RECT kScreen{0, 0, 800, 600};

// The skip test comes after the step, so input already counts in the frame in which
// StepAwaitWaitScreen makes the logo skippable.
int* LogoMove(int* result, CTaskInfo* task)
{
    CTWrok_Logo* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (const HRESULT hr = work->Step(g_FrameTimer.timeStep); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->IsSkippable() && IsSkipInput())
        task->End();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

// The body runs before the members are destroyed, so the video texture goes before m_picture,
// which it was given as its source.
CTWrok_Logo::~CTWrok_Logo()
{
    if (m_texture)
        g_Graphics.ReleaseTexture(m_texture);
}

HRESULT CTWrok_Logo::Setup(CTaskInfo* task)
{
    m_task = task;
    if (m_texture)
        g_Graphics.ReleaseTexture(m_texture);
    // Cleared before anything below can fail, or the destructor would release the old texture a
    // second time.
    m_texture = nullptr;
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, kArchive, kPictureName, nullptr);
    if (SUCCEEDED(hr))
        hr = LoadPngToTexture(&m_picture, nullptr, content.GetHandle(), kPictureName, kFormatDefault, true, nullptr,
                              nullptr);
    // The edge and the format come from the loaded picture, so this must follow the load; after a
    // failure the remaining stages are skipped.
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(&m_texture, m_picture.GetEdge(), 1, m_picture.GetFormat(), false, "");
    if (SUCCEEDED(hr))
        hr = m_texture->SetSourceTexture(&m_picture);
    if (SUCCEEDED(hr))
        hr = m_texture->Update(true);
    if (FAILED(hr))
        return hr;
    m_alpha = 0;
    m_skippable = 0;
    m_step = 1;
    return S_OK;
}

HRESULT CTWrok_Logo::Step(DWORD elapsed)
{
    const StepFunction step = kSteps[m_step];
    const HRESULT hr = (this->*step)(elapsed);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

bool CTWrok_Logo::Advance(DWORD elapsed, DWORD duration)
{
    // With 990 on the clock, a frame of 16 and a duration of 1000, the sum 1006 is cut to 1000.
    // The cut keeps the fade formulas within 0 to 255.
    m_time += elapsed;
    if (m_time < duration)
        return false;
    m_time = duration;
    return true;
}

HRESULT CTWrok_Logo::StepIdle(DWORD)
{
    return S_OK;
}

HRESULT CTWrok_Logo::StepEndWaitScreen(DWORD)
{
    if (const HRESULT hr = HideWaitScreen(false); FAILED(hr))
        return hr;
    m_alpha = 0;
    m_time = 0;
    m_task->Hide();
    m_step = 2;
    return S_OK;
}

HRESULT CTWrok_Logo::StepAwaitWaitScreen(DWORD)
{
    // Polled once a frame; the task stays hidden and cannot be skipped until the wait screen is
    // gone.
    if (IsWaitScreenShown())
        return S_OK;
    m_skippable = 1;
    m_task->Show();
    m_step = 3;
    return S_OK;
}

HRESULT CTWrok_Logo::StepFadeIn(DWORD elapsed)
{
    if (Advance(elapsed, kFadeTime))
        m_step = 4;
    // Multiplied before dividing, since the integer quotient m_time / kFadeTime would be 0 until
    // the end: 500 * 255 / 1000 gives 127.
    m_alpha = static_cast<WORD>(m_time * kOpaque / kFadeTime);
    return S_OK;
}

HRESULT CTWrok_Logo::StepBeginHold(DWORD)
{
    // The fade left 1000 here, which would otherwise shorten the hold to two seconds.
    m_time = 0;
    m_alpha = kOpaque;
    m_step = 5;
    return S_OK;
}

HRESULT CTWrok_Logo::StepHold(DWORD elapsed)
{
    if (Advance(elapsed, kHoldTime))
        m_step = 6;
    return S_OK;
}

HRESULT CTWrok_Logo::StepBeginFadeOut(DWORD)
{
    // Without the reset the 3000 left by the hold would finish the fade-out in its first frame.
    m_time = 0;
    m_step = 7;
    return S_OK;
}

HRESULT CTWrok_Logo::StepFadeOut(DWORD elapsed)
{
    if (Advance(elapsed, kFadeTime)) {
        m_task->End();
        // Step 0 is idle, so a further call after the end changes nothing.
        m_step = 0;
    }
    // At 250 this is 255 - 63 = 192, and at the full 1000 it is 0.
    m_alpha = static_cast<WORD>(kOpaque - m_time * kOpaque / kFadeTime);
    return S_OK;
}

HRESULT CTWrok_Logo::Draw() const
{
    const HRESULT hr = GsDrawTexture(&g_Graphics, nullptr, 0, 0, m_texture, &kScreen, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                                     0xFFFFFF, m_alpha, GS_BLEND_NORMAL);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT TMakeLogo(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio)
{
    return MakeTask<CTWrok_Logo>(
        SRC_LOC, slot, parent, "CTWrok_Logo",
        {.move = LogoMove, .draw = ScreenEffectDraw<CTWrok_Logo>, .mvPrio = mvPrio, .drPrio = drPrio}, {},
        [](CTWrok_Logo& work, CTaskInfo* task) { return work.Setup(task); });
}
