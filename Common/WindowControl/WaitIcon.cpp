/*
 * Runs an animated icon as a task: the move callback advances a cell counter by the frame timer's
 * step, and the draw callback blits the matching cell of a skin texture. The free functions at the
 * end look up the work object from the task and forward to it, passing a failed lookup back to the
 * caller. A new task has no texture and draws nothing until an image is set.
 */
#include "Common/WindowControl/WaitIcon.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/FrameTimer.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/WindowControl/SkinVTextureList.h"
#include "Common/main.h"
#include "Lib/app/Report.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

bool SameRect(const SkinImageRect& a, const SkinImageRect& b)
{
    return a.image == b.image && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

int* WaitIconMove(int* const result, CTaskInfo* const task)
{
    CTWork_WaitIcon* work = nullptr;
    // A hidden icon gets no time, so it resumes on the cell and elapsed time it had when it was
    // hidden.
    if (SUCCEEDED(GetTaskWorkAs(task, &work)) && task->IsVisible())
        work->Move(g_FrameTimer.timeStep);
    return TaskAnswer(result, TaskContinue);
}

int* WaitIconDraw(int* const result, CTaskInfo* const task)
{
    CTWork_WaitIcon* work = nullptr;
    if (SUCCEEDED(GetTaskWorkAs(task, &work)))
        work->Draw();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void CTWork_WaitIcon::Start(CTaskInfo* const task)
{
    m_task = task;
    m_icon = WaitIconSkin{};
    m_texture = nullptr;
    m_opacity = 256;
}

HRESULT CTWork_WaitIcon::SetImage(const WaitIconSkin* const icon, const AdvWindow::CSkinVTextureList* const textures,
                                  const LONG x, const LONG y)
{
    if (!icon || !textures)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CVTexture* texture = nullptr;
    // The texture is fetched before any member changes, so a failure here leaves the previous
    // picture and its animation intact.
    if (const HRESULT hr = textures->GetTexture(static_cast<UINT>(icon->image.image), &texture); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Position and interval are not compared: setting the same picture with a new place or speed
    // keeps the animation running. A restart on a new frame count also keeps m_frame below that
    // count.
    if (!SameRect(icon->image, m_icon.image) || icon->nextCell.x != m_icon.nextCell.x ||
        icon->nextCell.y != m_icon.nextCell.y || icon->frameCount != m_icon.frameCount || texture != m_texture) {
        m_elapsed = 0;
        m_frame = 0;
    }
    m_icon = *icon;
    m_texture = texture;
    m_position = {x, y};
    return S_OK;
}

void CTWork_WaitIcon::Move(const DWORD elapsed)
{
    if (m_icon.frameCount <= 0)
        return;
    m_elapsed += elapsed;
    const DWORD interval = static_cast<DWORD>(m_icon.interval > 0 ? m_icon.interval : 0);
    // At most one cell is advanced per call, and the surplus is carried over. With an interval of
    // 100, 90 elapsed plus a step of 30 gives 120: the next cell shows and 20 remains. An interval
    // of zero or less advances on every call.
    if (m_elapsed >= interval) {
        m_frame = (m_frame + 1) % static_cast<UINT>(m_icon.frameCount);
        m_elapsed -= interval;
    }
}

RECT CTWork_WaitIcon::GetSourceRect() const
{
    const LONG frame = static_cast<LONG>(m_frame);
    // Cells lie a fixed step apart from the first one: with x 10 and a step of 32, frame 2 starts
    // at 74.
    const LONG left = m_icon.image.x + m_icon.nextCell.x * frame;
    const LONG top = m_icon.image.y + m_icon.nextCell.y * frame;
    return {left, top, left + m_icon.image.width, top + m_icon.image.height};
}

void CTWork_WaitIcon::Draw() const
{
    if (m_icon.frameCount <= 0 || !m_texture)
        return;
    if (FAILED(g_Graphics.BeginScene()))
        return;
    const RECT source = GetSourceRect();
    // A failed draw is only reported, so EndScene still closes the scene begun above.
    if (FAILED(GsDrawTexture(&g_Graphics, nullptr, m_position.x, m_position.y, m_texture, &source, 0.0f, 0.0f, 1.0f,
                             1.0f, 0.0f, kWhite, m_opacity, GS_BLEND_NORMAL)))
        ReportError(SRC_LOC);
    g_Graphics.EndScene();
}

HRESULT CreateWaitIcon(CTaskInfo** const ownerSlot, CTaskInfo* const parent, const WaitIconParam* const parameters)
{
    if (!parameters)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Start returns nothing, so the lambda supplies the success result for MakeTask.
    const auto start = [](CTWork_WaitIcon& work, CTaskInfo* task) {
        work.Start(task);
        return S_OK;
    };
    return MakeTask<CTWork_WaitIcon>(SRC_LOC, ownerSlot, parent, "CTWork_WaitIcon",
                                     {.move = WaitIconMove,
                                      .draw = WaitIconDraw,
                                      .mvPrio = parameters->mvPrio,
                                      .drPrio = parameters->drPrio},
                                     {}, start);
}

HRESULT WaitIconSetImage(CTaskInfo* const task, const WaitIconSkin* const icon,
                         const AdvWindow::CSkinVTextureList* const textures, const LONG x, const LONG y)
{
    if (!icon || !textures)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_WaitIcon* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return hr;
    return work->SetImage(icon, textures, x, y);
}

HRESULT WaitIconSetPosition(CTaskInfo* const task, const LONG x, const LONG y)
{
    CTWork_WaitIcon* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return hr;
    work->SetPosition(x, y);
    return S_OK;
}
