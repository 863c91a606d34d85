#pragma once
// The form "Edit": while the item is being edited, the input method is on for
// the main window and the system caret stands at the item. It keeps no text.

#include "Common/UserInterface/UIFItem.h"

namespace GsUIF {

DWORD EditProc(CItem* item, UINT event, void* parameter, void* userData);

}  // namespace GsUIF
