// A frame that repeats the last one is not drawn again: while a frame so far repeats the
// last one, its clears and draws are kept in a log instead of drawn, and at Present a
// frame that repeated the last one in full leaves the back buffer as it is. Anything that
// reads or changes images, draws elsewhere or departs from the last frame draws the log
// first, or puts back the picture the same operations left when they were last drawn.
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Texture.h"

void Device::RenderClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z)
{
    const RenderTarget target = CurrentTarget();
    if (m_renderTarget != m_backBuffer.get())
        SpoilFrame();
    const D3DVIEWPORT9& viewport = m_state.viewport;
    if (!m_history.Spoilt()) {
        const bool whole = (count == 0 || !rects) && viewport.X == 0 && viewport.Y == 0 &&
                           viewport.Width == target.color->Width() && viewport.Height == target.color->Height();
        if (whole && (flags & D3DCLEAR_TARGET))
            m_history.CoversColour();
        if (whole && (flags & D3DCLEAR_ZBUFFER))
            m_history.CoversDepth();
        m_history.Digest().AddClear(viewport, count, rects, flags, color, z);
    }
    if (m_history.EndOperation()) {
        m_log.AddClear(target, viewport, count, rects, flags, color, z);
        return;
    }
    DrawLog();
    m_renderer->Clear(target, viewport, count, rects, flags, color, z);
    ++m_glDraws;
}

void Device::RenderDraw(const VertexLayout& layout, const DrawCall& call)
{
    const RenderTarget target = CurrentTarget();
    if (m_renderTarget != m_backBuffer.get())
        SpoilFrame();
    // The kept draws saw the textures before those writes.
    if (m_history.Repeating() && StageTexturesWait())
        DepartFromLastFrame();
    const StageTextures textures = m_renderer->PrepareTextures(m_state);
    if (!m_history.Spoilt())
        m_history.Draws(m_depth != 0 && m_state.renderStates[D3DRS_ZENABLE] != D3DZB_FALSE);
    if (!m_history.Spoilt())
        m_history.Digest().AddDraw(m_state, textures, layout, call);
    if (m_history.EndOperation()) {
        m_log.AddDraw(m_state, textures, target, layout, call);
        return;
    }
    DrawLog();
    m_renderer->Draw(m_state, textures, target, layout, call);
    ++m_glDraws;
}

bool Device::StageTexturesWait()
{
    for (DWORD stage = 0; stage < kBlendStages; ++stage) {
        Texture* texture = AsTexture(m_state.textures[stage]);
        if (texture && texture->Pool() == D3DPOOL_DEFAULT && texture->HasQueuedWrites())
            return true;
    }
    return false;
}

void Device::DrawLog()
{
    if (m_log.Empty() || !OnDeviceThread())
        return;
    MakeCurrent();
    const size_t count = m_log.Size();
    const RenderTarget target = BackBufferTarget();
    // Operations that cover the colour leave a picture of their own; the depth buffer is theirs
    // where they cover it too, else it stays as the frame found it. Clears alone are cheaper
    // drawn than copied.
    if (!m_history.ColourCoveredWithin(count) || !m_history.DrawsWithin(count)) {
        m_glDraws += m_log.Replay(*m_renderer);
        return;
    }
    // A depth buffer no draw tests holds what the clears left: cleared again, it needs no copy.
    const bool depth = m_depth != 0 && m_history.DepthCoveredWithin(count);
    const bool depthDrawn = depth && m_history.DepthDrawnWithin(count);
    const uint64_t digest = m_history.DigestAfter(count);
    if (m_keptPicture == digest) {
        m_renderer->RestoreTarget(target, depthDrawn);
        if (depth && !depthDrawn)
            m_glDraws += m_log.ReplayDepthClears(*m_renderer);
        m_log.Drop();
        return;
    }
    m_glDraws += m_log.Replay(*m_renderer);
    m_renderer->KeepTarget(target, depthDrawn);
    m_keptPicture = digest;
}

void Device::DepartFromLastFrame()
{
    // Without kept operations the back buffer still holds the last frame: the comparison goes on.
    if (m_log.Empty())
        return;
    m_history.Depart();
    DrawLog();
}

void Device::SpoilFrame()
{
    m_history.Spoil();
    DrawLog();
}

void Device::SettleDraws()
{
    std::lock_guard lock(m_mutex);
    if (!OnDeviceThread())
        return;
    FlushDraws();
    DepartFromLastFrame();
}

void Device::BeforeImageWrite(const Image& image)
{
    std::lock_guard lock(m_mutex);
    SettleDraws();
    if (m_backBuffer && &image == &m_backBuffer->GetImage())
        SpoilFrame();
}

void Device::EndFrame(int width, int height)
{
    // A lost device or a back buffer written from another thread: drawn, and no model.
    if (m_health != Health::Operational || m_backBuffer->GetImage().HasQueuedWrites())
        m_history.Spoil();
    // The window's size leaves the back buffer as it is, but a resized window shows a picture drawn anew.
    if (width != m_shownWidth || height != m_shownHeight)
        m_history.Depart();
    m_shownWidth = width;
    m_shownHeight = height;
    if (m_history.Repeats())
        m_log.Drop();
    else
        DrawLog();
    m_history.NextFrame();
}
