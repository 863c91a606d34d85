#pragma once
// The map's popup menu as the pointer meets it: the item of a menu code once
// the popup shows it.

#include "Common/Menu/MenuWork.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"

inline const GsUIF::CItem* MapPopupEntry(const DWORD code)
{
    CWork_MainMenu* const menu = FindTaskWork<CWork_MainMenu>(SlgTaskTable.tasks[SLG_SLOT_MENU]);
    GsMenu::CTWork_PopupMenu* const popup = menu ? FindTaskWork<GsMenu::CTWork_PopupMenu>(menu->popupTask) : nullptr;
    if (!popup || !popup->TopItem())
        return nullptr;
    for (UINT i = 0; i < menu->menu.Count(); ++i) {
        GsMenu::MenuItemInfo item{};
        if (menu->menu.GetItem(i, &item) == S_OK && item.code == code)
            return popup->TopItem()->FindChild(static_cast<WORD>(0xFFFE - i));
    }
    return nullptr;
}
