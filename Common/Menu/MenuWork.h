#pragma once
// The work of a popup menu task: every entry of a GsMenu::CMenu as an item
// under one top item, the submenus shown as their entries get the focus, the
// cancel requests to the parent and the drawing from the menu picture.

#include "Common/Menu/Menu.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/UserInterface/UIFItem.h"

class CTaskInfo;
class CVTexture;

namespace GsUIF {
class CControl;
}

namespace GsMenu {

constexpr UINT POPUP_MAX_LEVELS = 20;
constexpr UINT POPUP_SKIN_STATES = 4;

struct PopupMenuDesc {
    LONG x;
    LONG y;  // the first entry opens at y + 12
    GsUIF::CControl* control;
    GsUIF::CItem* parentItem;  // null: the root
    WORD id;
    DWORD mvPrio;
    DWORD drPrio;
    BYTE defaultSelection;
    BYTE nonModal;
    BYTE rightClickChooses;
    CMenu* menu;  // not copied: it must outlive the task
};

struct PopupSkinPiece {
    MenuPoint size;
    MenuPoint source[POPUP_SKIN_STATES];
    MenuPoint position;
};

struct PopupMenuSkin {
    CVTexture* texture;
    PopupSkinPiece background;
    MenuPoint backgroundDisabledSelected;
    PopupSkinPiece separator;  // also the frame borders
    PopupSkinPiece checkBox;
    PopupSkinPiece checkMark;
    PopupSkinPiece submenuBox;
    PopupSkinPiece submenuArrow;
    LONG spacing;
};

// Passed with task notification 13 to the parent task.
constexpr DWORD POPUP_RESULT_CLOSED = 0;  // value: the chosen code, 0 when cancelled
constexpr DWORD POPUP_RESULT_CANCEL_REQUEST = 1;  // value: the buttons; a non-zero answer keeps the menu
struct PopupMenuResult {
    CTaskInfo* task;
    DWORD kind;
    DWORD value;
};

// The record in the user word of every item of the menu.
struct PopupMenuCell {
    UINT depth;
    MenuItemInfo entry;  // borders carry only the separator flag
    UINT state;
    GsUIF::CItem* container;  // the top item for level 0, else the entry that opens the level
    GsUIF::CItem* first;  // of the submenu (of level 0 for the top item)
    GsUIF::CItem* last;
};

DWORD PopupMenuProc(GsUIF::CItem* item, UINT event, void* parameter, void* userData);

class CTWork_PopupMenu : public ITaskWork {
public:
    CTWork_PopupMenu() = default;
    ~CTWork_PopupMenu() override;
    CTWork_PopupMenu(const CTWork_PopupMenu&) = delete;
    CTWork_PopupMenu& operator=(const CTWork_PopupMenu&) = delete;

    HRESULT Init(CTaskInfo* task, const PopupMenuDesc* desc, const PopupMenuSkin* skin);
    void Cleanup();

    // Tells the parent the result {task, 0, code} and ends the task.
    void Finish(DWORD code);
    // The task's move step: the clicks and buttons that ask the parent to cancel.
    void CheckCancel();
    void Draw() const;

    DWORD OnEvent(GsUIF::CItem* item, UINT event, void* parameter);

    GsUIF::CItem* TopItem() const { return m_top; }
    UINT OpenLevels() const { return m_stackCount; }

private:
    HRESULT LayoutLevel(GsUIF::CItem* container, DWORD leftWord, WORD baseId, const CMenu* menu, UINT depth,
                        UINT* count, LONG xa, LONG xb, LONG y);
    HRESULT MakeItem(const char* form, const GsUIF::ItemDesc& desc, const PopupMenuCell& cell, void* parameter);
    void ShowLevel(const GsUIF::CItem* container, bool show) const;
    void OpenSubmenu(GsUIF::CItem* entry);
    void CloseSubmenusFrom(const GsUIF::CItem* entry);
    void OnNotify(const GsUIF::ItemNotifyInfo& notify);
    bool RequestCancel(DWORD buttons);
    HRESULT DrawItem(const GsUIF::CItem& item, const PopupMenuCell& cell) const;
    HRESULT DrawPiece(const PopupSkinPiece& piece, const MenuPoint& source, const GsUIF::CItem& item,
                      UINT alpha) const;

    PopupMenuSkin m_skin{};
    CTaskInfo* m_task = nullptr;
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_top = nullptr;
    RECT m_clip{};
    GsUIF::CItem* m_stack[POPUP_MAX_LEVELS]{};
    UINT m_stackCount = 0;
    UINT m_level = 0;
    BYTE m_selected = 0;
    BYTE m_clickUp = 0;
    BYTE m_rightUp = 0;
    BYTE m_nonModal = 0;
    BYTE m_rightClickChooses = 0;
    DWORD m_clickMask = 0x1;
};

}  // namespace GsMenu
