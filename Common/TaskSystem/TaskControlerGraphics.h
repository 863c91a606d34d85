#pragma once
// Everything the task controller asks of the graphics object, kept in one
// place: the device set-up of a draw pass, the frame captures, the device
// test and recovery after a pass, and the deferred releases.

#include "Platform/Win32Types.h"

class CGraphics;
class CSSurface;
class CSTexture;

// The viewport, the default states and transforms and a cleared target;
// false ("error") when there is no device.
bool PrepareTaskDrawing(CGraphics* graphics);

// Copy the back buffer into a capture.
HRESULT CopyFrameToTexture(CGraphics* graphics, CSTexture* texture);
HRESULT CopyFrameToSurface(CGraphics* graphics, CSSurface* surface);

// The device's cooperative level after the pass; a failure means it is lost.
HRESULT TestTaskDevice(CGraphics* graphics);
// One forced recovery try; `restored` tells whether the device is back (its
// was-reset mark is then cleared).
HRESULT RestoreTaskDevice(CGraphics* graphics, bool* restored);

// The releases deferred during the frame, when any are pending.
HRESULT FlushTaskTempReleases(CGraphics* graphics);
