#pragma once
// The content of a popup menu: an ordered list of entries with a command
// code, flags, a label picture and an optional submenu, which the menu owns.

#include <memory>
#include <vector>

#include "Platform/Win32Types.h"

class CVTexture;

namespace GsMenu {

class CMenu;

constexpr DWORD MENU_SEPARATOR = 0x10;
constexpr DWORD MENU_DISABLED = 0x20;
constexpr DWORD MENU_CHECKABLE = 0x40;
constexpr DWORD MENU_CHECKED = 0x80;

// Display states of an entry; a piece has a source point for each.
constexpr UINT MENU_STATE_NORMAL = 0;
constexpr UINT MENU_STATE_SELECTED = 1;
constexpr UINT MENU_STATE_PRESSED = 2;
constexpr UINT MENU_STATE_DISABLED = 3;
constexpr UINT MENU_PIECE_SOURCES = 8;

struct MenuPoint {
    LONG x;
    LONG y;
};

// A picture drawn from its texture at source (state), at the entry's position plus the offset.
struct MenuPiece {
    CVTexture* texture;  // null: no picture
    MenuPoint source[MENU_PIECE_SOURCES];
    MenuPoint size;
    MenuPoint offset;
};

struct MenuItemInfo {
    DWORD code;  // 0 stands for "cancelled"
    DWORD flags;
    MenuPiece label;
    CMenu* submenu;  // owned by the menu once stored; never on a separator
};

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HRESULT InsertItem(UINT index, const MenuItemInfo* item);
    HRESULT SetItem(UINT index, const MenuItemInfo* item);
    HRESULT GetItem(UINT index, MenuItemInfo* item) const;
    // S_FALSE out of range.
    HRESULT DeleteItem(UINT index);
    // Deletes the first entry that is no separator and has the code; S_OK when there is none.
    HRESULT DeleteItemByCode(DWORD code);
    HRESULT EnableItemAt(UINT index, bool enable);
    HRESULT EnableItem(DWORD code, bool enable);
    HRESULT CheckItem(DWORD code, bool check);
    HRESULT CreateSubMenu(UINT index, CMenu** submenu);
    // Answers how many entries there were.
    UINT Clear();

    UINT Count() const { return static_cast<UINT>(m_items.size()); }

private:
    std::vector<MenuItemInfo> m_items;
};

}  // namespace GsMenu
