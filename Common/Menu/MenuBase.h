#pragma once
// The shared 256x256 menu texture "MenuBase.png" of "wnd.arc": a system-memory
// copy loaded at start-up and the video texture it uploads to whenever a
// popup menu opens.

#include "Platform/Win32Types.h"

class CVTexture;

namespace GsMenu {

constexpr UINT MENU_BASE_EDGE = 256;

// Run by the start-up job on the worker thread; releases the previous texture first.
HRESULT LoadMenuBase();
void ReleaseMenuBase();
// Null before LoadMenuBase and after ReleaseMenuBase.
CVTexture* GetMenuBaseTexture();

}  // namespace GsMenu
