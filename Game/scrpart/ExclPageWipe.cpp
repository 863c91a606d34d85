/*
 * Turns one page picture into another by moving a cut edge from left to right across two quads.
 * Pages come either from SetPage followed by Begin, or from Start, which copies loaded entries and
 * begins by itself. Step then advances both counters and recuts the source rectangles, and Draw
 * reads its horizontal shift back from those rectangles.
 */
#include "Game/scrpart/ExclPageWipe.h"

#include <algorithm>

#include "Common/DirectGraphics/Texture.h"
#include "Game/scrpart/ExclGroupDraw.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"
#include "Lib/app/Report.h"

CExclPageWipe::~CExclPageWipe()
{
    Release();
}

void CExclPageWipe::SetPage(const int quad, CTexture* const texture, const SIZE size)
{
    pages[quad].SetTexture(texture);
    sizes[quad] = texture ? size : SIZE{};
    pages[quad].SetSrcRectValues(0, 0, sizes[quad].cx, sizes[quad].cy);
}

void CExclPageWipe::CopyPage(const int quad, const TsuLoadEntry* const entry)
{
    TsuReleaseTextureSlot(m_copies[quad]);
    // Emptied before the checks, so each early return leaves a blank quad of size zero, not the
    // former page.
    SetPage(quad, nullptr, SIZE{});
    if (!entry || !entry->done || !entry->slot.systemTexture)
        return;
    if (const HRESULT hr = TsuCreateTextureCopy(&m_copies[quad].videoTexture, entry->slot.systemTexture.get(),
                                                D3DFMT_UNKNOWN, entry->name);
        FAILED(hr)) {
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "page \"%s\" could not be copied", entry->name);
        TsuReleaseTextureSlot(m_copies[quad]);
        return;
    }
    SetPage(quad, m_copies[quad].videoTexture, entry->slot.pictureSize);
}

void CExclPageWipe::ShowFirst(const TsuLoadEntry* const first, const TsuLoadEntry* const second)
{
    CopyPage(0, first);
    CopyPage(1, second);
    pages[0].param.visible = 1;
    pages[1].param.visible = 0;
    for (SLGRamp& wipe : wipes)
        FinishLinearCounter(wipe);
}

void CExclPageWipe::Start(const TsuLoadEntry* const newPage, const TsuLoadEntry* const oldPage)
{
    CopyPage(0, newPage);
    CopyPage(1, oldPage);
    Begin();
}

void CExclPageWipe::Begin()
{
    for (CTsuTLSquareRender& page : pages)
        page.param.visible = 1;
    // Both counters run to the wider page, so the two cut edges move at the same pace, and Step
    // clamps each to its own page. With widths 400 and 300 and the edge at 200, quad 0 shows 0 to
    // 200 and quad 1 shows 200 to 300. The cast requires widths that fit 16 bits.
    const LONG widest = std::max(sizes[0].cx, sizes[1].cx);
    for (SLGRamp& wipe : wipes)
        StartLinearCounter(wipe, EXCL_PAGE_WIPE_MS, 0, static_cast<WORD>(widest));
    pages[0].SetSrcRectValues(0, 0, 0, sizes[0].cy);
    pages[1].SetSrcRectValues(0, 0, sizes[1].cx, sizes[1].cy);
}

int CExclPageWipe::Step(const LONG elapsed)
{
    int running = 0;
    // The |= steps both counters on each call; a short-circuiting test would stall the second
    // while the first runs.
    for (SLGRamp& wipe : wipes)
        running |= StepLinearCounterSkip(wipe, static_cast<DWORD>(elapsed));
    // The whole pixels are in the upper 16 bits of the counter's value.
    pages[0].SetSrcRectValues(0, 0, std::min<LONG>(wipes[0].value >> 16, sizes[0].cx), sizes[0].cy);
    pages[1].SetSrcRectValues(std::min<LONG>(wipes[1].value >> 16, sizes[1].cx), 0, sizes[1].cx, sizes[1].cy);
    if (running)
        return 1;
    pages[1].param.visible = 0;
    return 0;
}

void CExclPageWipe::Draw(const SquareRenderParam& group, const POINT offset)
{
    for (CTsuTLSquareRender& page : pages)
        if (page.param.visible)
            ExclGroupDrawQuad(page, group, POINT{offset.x + static_cast<LONG>(page.SrcRect().left), offset.y});
}

void CExclPageWipe::Release()
{
    for (int n = 0; n < 2; ++n) {
        // Detached first, so the quad does not keep pointing at a copy that has been released.
        pages[n].SetTexture(nullptr);
        pages[n].param.visible = 0;
        TsuReleaseTextureSlot(m_copies[n]);
        sizes[n] = SIZE{};
    }
}
