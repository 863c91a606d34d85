/*
 * Freezes the interrupted screen behind a modal one: a frame is captured, copied into a video
 * texture and drawn by a task on every draw pass. The calls have a fixed order: Request before the
 * frame to be kept, MakeBackground once that frame has been captured, and destruction when the
 * modal screen is done. The task's work borrows its texture, so CInterruptCapture has to end the
 * task before it lets the texture go.
 */
#include "Common/Tasks/InterruptBg.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Initial.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kMvPrio = 10;
constexpr DWORD kDrPrio = 0;

int* InterruptBgDraw(int* result, CTaskInfo* task)
{
    CTWork_InterruptBg* work = nullptr;
    if (FAILED(GetTaskWorkAs(task, &work)))
        return TaskAnswer(result, TaskError);
    // A scene that cannot begin costs this frame's picture but is not fatal; the task goes on and
    // tries again at its next draw.
    if (FAILED(g_Graphics.BeginScreenScene()))
        return TaskAnswer(result, TaskContinue);
    const RECT source{0, 0, work->width, work->height};
    const HRESULT hr = GsDrawTexture(&g_Graphics, nullptr, work->x, work->y, work->texture, &source, 0.0f, 0.0f, 1.0f,
                                     1.0f, 0.0f, 0xFFFFFF, 255, GS_BLEND_NORMAL);
    // The scene is closed on the fatal path too, so that what ends the program can still draw.
    g_Graphics.EndScene();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeInterruptBg(CTaskInfo** slot, CTaskInfo* parent, CTexture* texture)
{
    if (!texture || texture->GetEdge() == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [texture](CTWork_InterruptBg& work, CTaskInfo*) {
        work.texture = texture;
        work.width = static_cast<LONG>(g_Graphics.GetBackBufferWidth());
        work.height = static_cast<LONG>(g_Graphics.GetBackBufferHeight());
        return S_OK;
    };
    return MakeTask<CTWork_InterruptBg>(SRC_LOC, slot, parent, "CTWork_InterruptBg",
                                        {.draw = InterruptBgDraw,
                                         .mvPrio = kMvPrio,
                                         .drPrio = kDrPrio,
                                         .show = true},
                                        setup);
}

// The task is ended before the texture it draws is released, and the capture request, which was
// given a pointer to m_capture, is withdrawn before that texture goes.
CInterruptCapture::~CInterruptCapture()
{
    EndTaskDetach(m_background);
    if (m_video)
        g_Graphics.ReleaseTexture(m_video);
    CancelScreenCapture(&m_capture);
    m_capture.Release();
}

HRESULT CInterruptCapture::Request()
{
    // The longer side decides the edge, so an 800 by 600 back buffer gives 1024.
    const DWORD edge = RoundUpPowerOfTwo(std::max(g_Graphics.GetBackBufferWidth(), g_Graphics.GetBackBufferHeight()));
    HRESULT hr = m_capture.Create(&g_Graphics, edge, g_Graphics.GetDefaultTextureFormat());
    if (SUCCEEDED(hr))
        hr = RequestScreenCapture(&m_capture);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CInterruptCapture::MakeBackground(CTaskInfo* parent)
{
    HRESULT hr = g_Graphics.CreateTexture(&m_video, m_capture.GetEdge(), 1, g_Graphics.GetDefaultTextureFormat(),
                                          false, "");
    if (SUCCEEDED(hr))
        hr = m_video->SetSourceTexture(&m_capture);
    // The source must be set before the update copies from it. The task is made last, so a failed
    // step leaves no task drawing an unfinished texture.
    if (SUCCEEDED(hr))
        hr = m_video->Update(true);
    if (SUCCEEDED(hr))
        hr = TMakeInterruptBg(&m_background, parent, m_video);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}
