#pragma once
// What the system tray and the choice window answer alike for their buttons'
// events: a cancel, and a move off the window's edge that the parent resolves.

#include "Common/UserInterface/UIFItem.h"

// A cancel sounds and is taken (the event is answered 1); anything else is not.
bool TakeCancelNotify(const GsUIF::ItemNotifyInfo& notify);

// The select key (up, down, left, right) a navigation query leaves the window
// by, for the parent to name the item it reaches; 0 when the query already has
// its target or goes another way.
DWORD LeavingSelectKey(const GsUIF::ItemNavQuery& query);
