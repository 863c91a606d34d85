/*
 * Wraps the device work around a draw pass: set-up before it, back-buffer copies, then the loss
 * test, the recovery try and the deferred releases. The functions keep no state of their own and
 * take the graphics object on every call. Without one, set-up, test, recovery and flush succeed,
 * while the two copies fail with E_OBJECT_MISSING.
 */
#include "Common/TaskSystem/TaskControlerGraphics.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// A controller made without a graphics object (tests, tools) draws its tasks
// without a device and has nothing to capture from.

bool PrepareTaskDrawing(CGraphics* const graphics)
{
    if (!graphics)
        return true;
    if (!graphics->GetDevice())
        return false;
    graphics->SetScreenViewport();
    graphics->ApplyDefaultStateBlock();
    graphics->SetDefaultTransforms();
    graphics->Clear();
    return true;
}

HRESULT CopyFrameToTexture(CGraphics* const graphics, CSTexture* const texture)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return GsCopyBackBufferToTexture(texture, 0, 0, graphics, nullptr);
}

HRESULT CopyFrameToSurface(CGraphics* const graphics, CSSurface* const surface)
{
    // A missing graphics object is named first, so E_INVALIDARG means that only the surface was
    // null.
    if (!graphics || !surface)
        return ReportError(SRC_LOC, graphics ? E_INVALIDARG : E_OBJECT_MISSING);
    return GsCopyBackBuffer(surface->GetSurface(), 0, 0, graphics->GetDevice(), nullptr);
}

HRESULT TestTaskDevice(CGraphics* const graphics)
{
    return graphics ? graphics->TestCooperativeLevel() : S_OK;
}

HRESULT RestoreTaskDevice(CGraphics* const graphics, bool* const restored)
{
    *restored = true;
    if (!graphics)
        return S_OK;
    // Whether the device is back is read from the lost flag, not from this code, so the two
    // answers can differ.
    const HRESULT hr = graphics->RestoreLostDevice(true);
    *restored = (graphics->GetStateFlags() & CGraphics::STATE_LOST) == 0;
    if (*restored)
        graphics->ClearWasReset();
    return hr;
}

HRESULT FlushTaskTempReleases(CGraphics* const graphics)
{
    if (!graphics || (graphics->GetStateFlags() & CGraphics::STATE_TEMP_RELEASE_PENDING) == 0)
        return S_OK;
    return graphics->FlushTempReleases();
}
