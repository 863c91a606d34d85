/*
 * Gives the main loop and window a device interface that forwards to g_Graphics, unless another
 * implementation has been installed.
 */
#include "Common/FrameGraphics.h"

#include "Common/DirectGraphics/DirectGraphics.h"

namespace {

// The program's graphics object as the loop and the window use it.
class CGraphicsFrameDevice : public IFrameDevice {
public:
    HRESULT TestCooperativeLevel() override { return g_Graphics.TestCooperativeLevel(); }
    bool IsLost() override { return (g_Graphics.GetStateFlags() & CGraphics::STATE_LOST) != 0; }
    HRESULT RestoreLostDevice() override { return g_Graphics.RestoreLostDevice(true); }
    void ClearWasReset() override { g_Graphics.ClearWasReset(); }
    bool HasDevice() override { return g_Graphics.GetDevice() != nullptr; }
    bool IsVSyncOn() override { return g_Graphics.IsVSyncOn(); }
    HRESULT Present() override { return g_Graphics.Present(nullptr, nullptr, nullptr, nullptr); }
    HRESULT Reset(bool fullScreen) override { return g_Graphics.Reset(fullScreen ? 1 : 0, false); }
    void SetWindowedPosition(LONG left, LONG top) override { g_Graphics.SetWindowedPosition(left, top); }
};

CGraphicsFrameDevice g_graphicsDevice;
// The installed device is not owned, so it must stay alive until it is replaced or removed with
// null.
IFrameDevice* g_installed = nullptr;

}  // namespace

IFrameDevice& FrameDevice()
{
    // The choice is made anew at every call, so a reference kept from before SetFrameDevice still
    // leads to the previous device.
    return g_installed ? *g_installed : g_graphicsDevice;
}

void SetFrameDevice(IFrameDevice* device)
{
    g_installed = device;
}
