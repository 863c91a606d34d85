#pragma once
// The classes of the system's own windows: dialogs and controls. Their
// windows are shown by the dialog view, so none of them gets an SDL window,
// top-level or not.

#include "Platform/Window/Window.h"

ATOM RegisterSystemClassA(const WNDCLASSA* windowClass);
