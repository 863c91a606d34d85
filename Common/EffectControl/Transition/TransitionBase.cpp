/*
 * Runs a screen transition as a task with two preparatory steps in front of its own move and draw
 * functions. The draw step copies the back buffer into a surface, and the following move step
 * copies that surface into a texture owned by the work and installs the transition's own
 * functions. From then on those functions ask GetTexture for the old picture. Slots are checked
 * before a task is made, so a running transition is not replaced.
 */
#include "Common/EffectControl/Transition/TransitionBase.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/GameResult.h"

namespace {

// The step's work with its manager; a broken task is fatal.
CTWork_TransitionBase* StepWork(int* result, CTaskInfo* task)
{
    CTWork_TransitionBase* const work = ScreenEffectWork<CTWork_TransitionBase>(result, task);
    // The manager is set in Setup, so a null one means the work was never set up. Capture and
    // Convert use the pointer unchecked and rely on this test.
    if (work && !work->Manager()) {
        ReportError(SRC_LOC);
        TaskAnswer(result, TaskError);
        return nullptr;
    }
    return work;
}

// The copying steps take time that must not count against the duration.
void ResetFrameClock()
{
    g_FrameTimer.discardNextStep = true;
}

}  // namespace

CTWork_TransitionBase::~CTWork_TransitionBase()
{
    if (m_manager)
        m_manager->SetCurrent(nullptr);
    m_ownSurface.Release();
    m_capture.Release();
}

void CTWork_TransitionBase::Setup(const char* name)
{
    // Just the pointer is kept, so the text must outlive the work; a string literal does.
    m_name = name ? name : "";
    m_manager = &g_TransManager;
    m_captured = nullptr;
}

void CTWork_TransitionBase::Capture()
{
    // No scene is open after a failure, so this path leaves without the EndScene that closes the
    // normal one.
    if (const HRESULT hr = g_Graphics.BeginScene(); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return;
    }
    IDirect3DSurface9* target = nullptr;
    CTWork_TransitionBase* const current = m_manager->Current();
    // The shared surface is taken when nobody's picture waits in it or when this work already
    // holds it. If a second transition starts while the first one's picture is still waiting
    // there, it gets a surface of its own instead of overwriting that picture.
    if (m_manager->Surface() && (!current || current == this)) {
        m_manager->SetCurrent(this);
        target = m_manager->Surface()->GetSurface();
    } else if (const HRESULT hr = m_ownSurface.Create(&g_Graphics, g_Graphics.GetBackBufferWidth(),
                                                      g_Graphics.GetBackBufferHeight(), kFormatBackBuffer);
               FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
    } else {
        target = m_ownSurface.GetSurface();
    }
    // The loader reports its own failures.
    if (target)
        g_Graphics.LoadBackBufferToSurface(target);
    // A borrowed pointer into the manager's surface or the work's own one; Convert clears it
    // without releasing it. It is null when no surface could be had.
    m_captured = target;
    g_Graphics.EndScene();
}

void CTWork_TransitionBase::Convert()
{
    // The capture gets the same edge as the manager's texture, which later takes it as its source
    // in GetTexture.
    const UINT side = m_manager->Texture() ? m_manager->Texture()->GetEdge() : 0;
    if (const HRESULT hr = m_capture.Create(&g_Graphics, side, kFormatDefault); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    if (!m_capture.GetTexture())
        return;
    IDirect3DSurface9* level = nullptr;
    if (const HRESULT hr = m_capture.GetTexture()->GetSurfaceLevel(0, &level); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return;
    }
    if (const HRESULT hr = GsCopySurface(level, 0, 0, m_captured, nullptr); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    // This must wait until after the copy, because m_captured may point into this very surface.
    m_ownSurface.Release();
    m_manager->SetCurrent(nullptr);
    m_captured = nullptr;
    // GetSurfaceLevel added a reference to the level; without this call the texture's memory would
    // stay in use.
    level->Release();
}

CVTexture* CTWork_TransitionBase::GetTexture()
{
    if (!m_manager)
        return ReportError(SRC_LOC, nullptr);
    return m_manager->GetTexture(&m_capture);
}

HRESULT SetupTransitionTask(CTaskInfo* task, const char* name)
{
    CTWork_TransitionBase* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->Setup(name);
    // A lost device ends the transition, so there is nothing to rebuild after a reset and no reset
    // function is set.
    task->SetDeviceLostFunc(EndTransitionOnDeviceLost);
    task->SetDeviceResetFunc(nullptr);
    return S_OK;
}

HRESULT FreeTransitionSlot(CTaskInfo** slot)
{
    if (!slot || !*slot)
        return S_OK;
    CTWork_TransitionBase* work = nullptr;
    // The kind of work is checked before the activity, so a foreign task in the slot is refused
    // and its release function is not called.
    if (const HRESULT hr = GetTaskWorkAs(*slot, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if ((*slot)->IsActive())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    (*slot)->CallReleaseFunc();
    // The slot keeps pointing at the task; what has run is its release function.
    return S_OK;
}

int* TransitionCaptureDraw(int* result, CTaskInfo* task)
{
    CTWork_TransitionBase* const work = StepWork(result, task);
    if (!work)
        return result;
    ResetFrameClock();
    // The extra pass drawn for surface captures is not the frame the player sees.
    if (GetDrawPassMode() != TASK_DRAW_PASS_SURFACE_CAPTURE)
        work->Capture();
    return TaskAnswer(result, TaskContinue);
}

int* TransitionConvertMove(int* result, CTaskInfo* task)
{
    CTWork_TransitionBase* const work = StepWork(result, task);
    if (!work)
        return result;
    // The follow-ups given at creation replace both preparatory steps here, so neither runs again.
    // Move and draw are switched together, and Convert runs in the same step, so the transition's
    // own draw function finds the capture already converted.
    task->SetMoveFunc(task->FollowUp(), nullptr);
    task->SetDrawFunc(task->DrawNode().FollowUp(), nullptr);
    work->Convert();
    ResetFrameClock();
    return TaskAnswer(result, TaskContinue);
}

bool EndTransitionOnDeviceLost(CTaskInfo* task)
{
    // A task without work is ended unchecked, while one with another kind of work is reported and
    // left running.
    if (task->Work()) {
        CTWork_TransitionBase* work = nullptr;
        if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr)) {
            ReportErrorHResult(SRC_LOC, hr);
            return true;
        }
    }
    task->End();
    return true;
}

void AdvanceTransition(CTaskInfo* task, DWORD* elapsed, DWORD duration, DWORD step)
{
    *elapsed += step;
    // Clamping keeps elapsed divided by duration at 1 or below, so the callers' last computed
    // values are exactly the final ones. With a duration of 1000, an elapsed time of 990 and a
    // step of 16 give 1006, which becomes 1000 and ends the task.
    if (*elapsed >= duration) {
        *elapsed = duration;
        task->End();
    }
}

RECT TransitionScreenRect()
{
    return {0, 0, static_cast<LONG>(g_Graphics.GetBackBufferWidth()),
            static_cast<LONG>(g_Graphics.GetBackBufferHeight())};
}

void DrawTransitionPicture(CTexture* texture, LONG x, LONG y, UINT alpha, UINT blend)
{
    // The source is cut to the screen's size because the texture may be larger: an 800 by 600
    // picture fills just a corner of a 1024 texture.
    const RECT screen = TransitionScreenRect();
    GsDrawTexture(&g_Graphics, nullptr, x, y, texture, &screen, 0, 0, 1, 1, 0, 0xFFFFFF, alpha, blend);
}

HRESULT MakeTransitionTask(CTaskInfo** slot, CTaskInfo* parent, const ITaskWorkAlloc* allocator,
                           const char* typeName, const char* name, TaskFunction move, TaskFunction draw,
                           DWORD drPrio, const TransitionInit& init)
{
    if (!slot)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Freeing comes first, so a transition still running in the slot makes the call fail before
    // any task is touched.
    if (const HRESULT hr = FreeTransitionSlot(slot); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The transition's own fields are set after the common setup has succeeded. Both init and the
    // name are used from this call's scope, init by reference, so the setup must run before this
    // function returns.
    const auto setup = [name, &init](ITaskWork& work, CTaskInfo* task) {
        const HRESULT hr = SetupTransitionTask(task, name);
        if (SUCCEEDED(hr))
            init(&work);
        return hr;
    };
    return MakeTaskFrom(SRC_LOC, slot, parent, *allocator, typeName,
                        {.move = TransitionConvertMove,
                         .moveFollowUp = move,
                         .draw = TransitionCaptureDraw,
                         .drawFollowUp = draw,
                         .mvPrio = CTWork_TransitionBase::MV_PRIO,
                         .drPrio = drPrio,
                         .show = true,
                         .workReport = TaskSetupReport::WithCode},
                        setup);
}
