#pragma once
// Everything the main loop and the main window ask of the graphics object,
// behind one small interface so that tests can script the device.

#include "Platform/Win32Types.h"

class IFrameDevice {
public:
    virtual ~IFrameDevice() = default;
    // The device's cooperative level; a failure marks the device lost.
    virtual HRESULT TestCooperativeLevel() = 0;
    // Whether the device is marked lost.
    virtual bool IsLost() = 0;
    // A forced recovery of a lost device.
    virtual HRESULT RestoreLostDevice() = 0;
    // Clears the mark a successful reset leaves.
    virtual void ClearWasReset() = 0;
    virtual bool HasDevice() = 0;
    virtual bool IsVSyncOn() = 0;
    virtual HRESULT Present() = 0;
    // The presentation in the other mode; the window is styled for it.
    virtual HRESULT Reset(bool fullScreen) = 0;
    virtual void SetWindowedPosition(LONG left, LONG top) = 0;
};

// g_Graphics unless a test installed its own (null restores it).
IFrameDevice& FrameDevice();
void SetFrameDevice(IFrameDevice* device);
