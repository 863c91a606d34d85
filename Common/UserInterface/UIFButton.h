#pragma once
// The form "Button": a push button that follows the focus, the click buttons
// and the decide and cancel buttons, and tells its parent what happens
// (event 9). The owner draws it from those notifications.

#include "Common/UserInterface/UIFItem.h"

namespace GsUIF {

// The create parameter; null means both bytes 0.
struct ButtonCreateInfo {
    // The press starts while a click button is held over the focused button,
    // without capturing the pointer (popup menu entries).
    BYTE holdPress;
    // The right click counts as a click too.
    BYTE rightClick;
};

DWORD ButtonProc(CItem* item, UINT event, void* parameter, void* userData);

}  // namespace GsUIF
