#pragma once
// The procedures of the forms "Item" and "root": keyboard navigation between
// items, and the first focus when nothing has it.

#include "Common/UserInterface/UIFItem.h"

namespace GsUIF {

// Every form passes what it does not handle here: direction keys move the
// focus, hit tests use the rectangle, notifications, entry proposals and
// navigation queries go up to the parent.
DWORD DefItemProc(CItem* item, UINT event, void* parameter, void* userData);
// The root contains every point and, while nothing has the focus, picks the
// first item to focus from the keys.
DWORD RootProc(CItem* item, UINT event, void* parameter, void* userData);

// The procedure of an item whose user data is its owner: events go to the
// owner's OnEvent, or to DefItemProc while there is none.
template <class Owner>
DWORD OwnerItemProc(CItem* item, UINT event, void* parameter, void* userData)
{
    Owner* const owner = static_cast<Owner*>(userData);
    return owner ? owner->OnEvent(item, event, parameter) : DefItemProc(item, event, parameter, nullptr);
}

}  // namespace GsUIF
