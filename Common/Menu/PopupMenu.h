#pragma once
// Opens a GsMenu::CMenu as a popup menu task under a parent task, which hears
// the cancel requests and the result through task notification 13.

#include "Common/Menu/MenuWork.h"

// The task is stored in the slot; its work draws from the menu picture of GsMenu::LoadMenuBase.
HRESULT TMakePopupMenu(CTaskInfo** slot, CTaskInfo* parent, const GsMenu::PopupMenuDesc* desc);

namespace GsMenu {

// The pieces of the 256x256 menu picture.
PopupMenuSkin MakePopupMenuSkin(CVTexture* texture);

}  // namespace GsMenu
