#pragma once
// The adventure's system menu: the picture of the adventure menu.

#include "Platform/Win32Types.h"

class CSTexture;
class CVTexture;

// "MenuItemAdv.png" of "wnd.arc" into the picture and a video texture of its
// size that draws from it; whatever both held before is released first.
HRESULT LoadAdventureMenuTexture(CVTexture** texture, CSTexture* picture);
