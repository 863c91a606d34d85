#pragma once
// The shared 256x256 menu texture "MenuBase.png" of "wnd.arc".

#include "Platform/Win32Types.h"

namespace GsMenu {

// Run by the start-up job on the worker thread.
HRESULT LoadMenuBase();

}  // namespace GsMenu
