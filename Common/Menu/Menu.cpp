/*
 * Keeps the entries of a menu in a vector and frees the submenus they point to when an entry is
 * replaced, deleted or cleared. Storing an entry hands its submenu over to the menu, and since
 * deleting a submenu clears it in turn, a whole tree goes with its root. The same submenu must
 * therefore not be stored in two entries.
 */
#include "Common/Menu/Menu.h"

#include <new>

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace GsMenu {

namespace {

bool Refused(const MenuItemInfo* item)
{
    return !item || ((item->flags & MENU_SEPARATOR) && item->submenu);
}

}  // namespace

CMenu::~CMenu()
{
    Clear();
}

HRESULT CMenu::InsertItem(UINT index, const MenuItemInfo* item)
{
    if (Refused(item))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // An index past the end appends: with 3 entries, index 7 adds a fourth.
    m_items.insert(index < Count() ? m_items.begin() + index : m_items.end(), *item);
    return S_OK;
}

HRESULT CMenu::SetItem(UINT index, const MenuItemInfo* item)
{
    if (Refused(item))
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (index >= Count())
        return ReportError(SRC_LOC, E_NOT_FOUND);
    // An entry read with GetItem, changed and stored back carries the same submenu pointer, which
    // must survive.
    if (m_items[index].submenu != item->submenu)
        delete m_items[index].submenu;
    m_items[index] = *item;
    return S_OK;
}

// The copy's submenu still belongs to the menu; the caller must not delete it.
HRESULT CMenu::GetItem(UINT index, MenuItemInfo* item) const
{
    if (!item)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (index >= Count())
        return ReportError(SRC_LOC, E_NOT_FOUND);
    *item = m_items[index];
    return S_OK;
}

HRESULT CMenu::DeleteItem(UINT index)
{
    if (index >= Count()) {
        ReportError(SRC_LOC, E_NOT_FOUND);
        return S_FALSE;
    }
    delete m_items[index].submenu;
    m_items.erase(m_items.begin() + index);
    return S_OK;
}

HRESULT CMenu::DeleteItemByCode(DWORD code)
{
    for (UINT i = 0; i < Count(); ++i)
        if (!(m_items[i].flags & MENU_SEPARATOR) && m_items[i].code == code)
            return DeleteItem(i);
    return S_OK;
}

HRESULT CMenu::EnableItemAt(UINT index, bool enable)
{
    if (index >= Count())
        return ReportError(SRC_LOC, E_NOT_FOUND);
    if (enable)
        m_items[index].flags &= ~MENU_DISABLED;
    else
        m_items[index].flags |= MENU_DISABLED;
    return S_OK;
}

HRESULT CMenu::EnableItem(DWORD code, bool enable)
{
    if (code == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Every entry with the code is changed, and an unknown code still answers S_OK.
    for (UINT i = 0; i < Count(); ++i)
        if (m_items[i].code == code)
            EnableItemAt(i, enable);
    return S_OK;
}

HRESULT CMenu::CheckItem(DWORD code, bool check)
{
    if (code == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (MenuItemInfo& item : m_items) {
        // Matches the popup's drawing, where an entry with a submenu shows an arrow in place of a
        // check box.
        if (item.code != code || !(item.flags & MENU_CHECKABLE) || (item.flags & MENU_SEPARATOR) || item.submenu)
            continue;
        if (check)
            item.flags |= MENU_CHECKED;
        else
            item.flags &= ~MENU_CHECKED;
    }
    return S_OK;
}

HRESULT CMenu::CreateSubMenu(UINT index, CMenu** submenu)
{
    if (index >= Count())
        return ReportError(SRC_LOC, E_NOT_FOUND);
    MenuItemInfo& item = m_items[index];
    if (item.flags & MENU_SEPARATOR)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Allocated before the old submenu is deleted, so running out of memory leaves the entry as it
    // was.
    CMenu* const created = new (std::nothrow) CMenu;
    if (!created)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    delete item.submenu;
    item.submenu = created;
    if (submenu)
        *submenu = created;
    return S_OK;
}

UINT CMenu::Clear()
{
    const UINT count = Count();
    for (const MenuItemInfo& item : m_items)
        delete item.submenu;
    m_items.clear();
    return count;
}

}  // namespace GsMenu
