#include "Common/FrameGraphics.h"

namespace {

// The program has no graphics object yet: there is never a device, so a frame
// fails at once and nothing is reset or presented.
class CNoFrameDevice : public IFrameDevice {
public:
    HRESULT TestCooperativeLevel() override { return S_OK; }
    bool IsLost() override { return false; }
    HRESULT RestoreLostDevice() override { return S_OK; }
    void ClearWasReset() override {}
    bool HasDevice() override { return false; }
    bool IsVSyncOn() override { return false; }
    HRESULT Present() override { return E_FAIL; }
    HRESULT Reset(bool) override { return E_FAIL; }
    void SetWindowedPosition(LONG, LONG) override {}
};

CNoFrameDevice g_noDevice;
IFrameDevice* g_installed = nullptr;

}  // namespace

IFrameDevice& FrameDevice()
{
    return g_installed ? *g_installed : g_noDevice;
}

void SetFrameDevice(IFrameDevice* device)
{
    g_installed = device;
}
