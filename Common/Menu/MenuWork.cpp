/*
 * Builds a popup menu and all its submenus at once as hidden items of a control, then works by
 * showing and hiding levels. The items are all children of m_top; each has a heap cell in its user
 * word, whose container tells the entry that opens its level. Events come through PopupMenuProc to
 * OnEvent and OnNotify, which follow the focus, open submenus and end the task with the chosen
 * code, while CheckCancel handles clicks elsewhere and cancel keys. Init has to succeed before the
 * rest is used, and Cleanup undoes it.
 */
#include "Common/Menu/MenuWork.h"

#include <algorithm>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFButton.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace GsMenu {

namespace {

using GsUIF::CItem;

constexpr LONG kMenuWidth = 144;
constexpr LONG kEntryHeight = 22;
constexpr LONG kSeparatorHeight = 12;
constexpr LONG kFirstEntryDrop = 12;
constexpr LONG kTopBorderRise = 10;
constexpr WORD kTopBaseId = 0xFFFF;
constexpr DWORD kEntryStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_HIDDEN;
constexpr DWORD kCancelButtons = INPUT_CANCEL | INPUT_MENU;
constexpr UINT kDisabledAlpha = 128;
constexpr UINT kOpaque = 255;
constexpr COLORREF kWhite = 0xFFFFFF;

enum SystemSound : int { SOUND_REFUSED = 0, SOUND_CHOSEN = 1, SOUND_CANCELLED = 2, SOUND_OPENED = 3 };

// Valid only for items made by this work, whose user word holds a cell pointer; another item's
// word would be misread as one.
PopupMenuCell* CellOf(const CItem* item)
{
    return reinterpret_cast<PopupMenuCell*>(item->UserWord());
}

LONG EntryHeight(const MenuItemInfo& entry)
{
    return (entry.flags & MENU_SEPARATOR) ? kSeparatorHeight : kEntryHeight;
}

// The id of the nearest non-separator entry from `from` in the step's direction,
// cyclically; the entry's own id when there is none.
WORD NeighbourId(const CMenu& menu, WORD baseId, UINT from, int step)
{
    const UINT n = menu.Count();
    for (UINT k = 1; k < n; ++k) {
        // Adding n keeps the sum positive for a step of -1: with 4 entries, from 0 and k 1, (0 + 4
        // - 1) % 4 gives 3.
        const UINT index = (from + n + step * static_cast<int>(k)) % n;
        MenuItemInfo entry{};
        if (menu.GetItem(index, &entry) == S_OK && !(entry.flags & MENU_SEPARATOR))
            return static_cast<WORD>(baseId - 1 - index);
    }
    return static_cast<WORD>(baseId - 1 - from);
}

}  // namespace

CTWork_PopupMenu::~CTWork_PopupMenu()
{
    Cleanup();
}

HRESULT CTWork_PopupMenu::Init(CTaskInfo* task, const PopupMenuDesc* desc, const PopupMenuSkin* skin)
{
    if (!task || !desc || !skin || !desc->control || !desc->menu || !skin->texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Arguments are checked first, so a refused call leaves a menu already shown untouched; a
    // valid one replaces it.
    Cleanup();
    m_task = task;
    m_control = desc->control;
    m_skin = *skin;
    m_nonModal = desc->nonModal;
    m_rightClickChooses = desc->rightClickChooses;
    m_clickMask = m_rightClickChooses ? 0x3 : 0x1;
    // A modal menu works in a control group of its own. The push has to precede SetGroup below,
    // and Cleanup pops it even when a later step of Init fails.
    if (!m_nonModal)
        m_control->PushGroup();
    const DWORD held = g_InputPlus.GetActionHeld();
    // A button still held from opening the menu must not cancel it on release: with held 0x1
    // m_clickUp starts false, and CheckCancel sets it after that first release.
    m_clickUp = (held & m_clickMask) == 0;
    m_rightUp = (held & INPUT_RIGHT_CLICK) == 0;

    auto* const topCell = new (std::nothrow) PopupMenuCell{};
    if (!topCell)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    const GsUIF::ItemDesc topDesc{desc->id,
                                  0,
                                  0,
                                  0,
                                  GsUIF::ROOT_WIDTH,
                                  GsUIF::ROOT_HEIGHT,
                                  {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, GsUIF::NAV_PREV_SIBLING,
                                   GsUIF::NAV_NEXT_SIBLING},
                                  reinterpret_cast<UINT_PTR>(topCell),
                                  0};
    m_top = m_control->CreateItem(desc->parentItem, "Item", &topDesc, nullptr);
    if (!m_top) {
        delete topCell;
        return ReportError(SRC_LOC, E_FAIL);
    }
    m_top->SetEventProc(PopupMenuProc);
    m_top->SetUserData(this);
    m_top->SetGroup(m_control->CurrentGroup());
    // The top item is made as large as the root, and its rectangle bounds both the layout and the
    // drawing of every level.
    m_clip = RECT{m_top->ScreenX(), m_top->ScreenY(), m_top->ScreenX() + m_top->Width(),
                  m_top->ScreenY() + m_top->Height()};

    UINT count = 0;
    // Level 0 opens from a point, so both x limits are equal; a submenu gets the two edges of its
    // entry.
    const HRESULT hr =
        LayoutLevel(m_top, GsUIF::NAV_STAY, kTopBaseId, desc->menu, 0, &count, desc->x, desc->x, desc->y + kFirstEntryDrop);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    ShowLevel(m_top, true);
    RequestSystemSound(SOUND_OPENED);
    if (g_SystemInf.IsAutoSelectDefault() && desc->defaultSelection && topCell->first)
        topCell->first->SetFocus(false);
    return S_OK;
}

void CTWork_PopupMenu::Cleanup()
{
    // Cells are freed by hand because the items hold them only as plain numbers.
    if (m_top && m_control && m_control->IsInTree(m_top)) {
        for (UINT i = 0; i < m_top->ChildCount(); ++i)
            delete CellOf(m_top->GetChildAt(i));
        delete CellOf(m_top);
        m_control->DestroyItem(m_top);
    }
    if (m_control && !m_nonModal)
        m_control->PopGroup();
    m_top = nullptr;
    m_control = nullptr;
    m_task = nullptr;
    m_stackCount = 0;
    m_level = 0;
    m_selected = 0;
}

HRESULT CTWork_PopupMenu::MakeItem(const char* form, const GsUIF::ItemDesc& desc, const PopupMenuCell& cell,
                                   void* parameter)
{
    // The cell is copied to the heap because it has to live as long as the item; Cleanup frees it,
    // or the failure path below.
    auto* const stored = new (std::nothrow) PopupMenuCell(cell);
    if (!stored)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    GsUIF::ItemDesc withCell = desc;
    withCell.userWord = reinterpret_cast<UINT_PTR>(stored);
    if (!m_control->CreateItem(m_top, form, &withCell, parameter)) {
        delete stored;
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

// Lays out one level and, through recursion, the submenus below it, and adds up the items made in
// count. Ids run downwards: base 0xFFFF with 3 entries gives the top border 0xFFFF, entries 0xFFFE
// to 0xFFFC, the bottom border 0xFFFB and base 0xFFFA for the first submenu. xa and xb are the
// left and right screen edges to open beside, y the row to start at.
HRESULT CTWork_PopupMenu::LayoutLevel(CItem* container, const DWORD leftWord, const WORD baseId, const CMenu* menu,
                                      const UINT depth, UINT* count, LONG xa, LONG xb, LONG y)
{
    xa = std::clamp(xa, m_clip.left, m_clip.right);
    xb = std::clamp(xb, m_clip.left, m_clip.right);
    y = std::clamp(y, m_clip.top, m_clip.bottom);
    if (xa > xb) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
        xb = xa;
    }
    const UINT n = menu->Count();
    LONG height = 0;
    for (UINT i = 0; i < n; ++i) {
        MenuItemInfo entry{};
        if (const HRESULT hr = menu->GetItem(i, &entry); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Spacing lies only between entries: two entries and a separator with spacing 2 make 22 +
        // 22 + 12 + 4 = 60.
        height += EntryHeight(entry) + (i > 0 ? m_skin.spacing : 0);
    }
    LONG x = xb + 1;
    // The level opens right of xb if it fits, else left of xa, else against the right edge of the
    // clip. With a right edge of 800, xa 556 and xb 700, 700 + 144 is too far and x becomes 412.
    if (xb + kMenuWidth > m_clip.right) {
        x = xa - kMenuWidth;
        if (x < m_clip.left)
            x = m_clip.right - kMenuWidth;
    }
    // A level too tall for the clip keeps its top in view, since the maximum is taken last.
    if (y + height > m_clip.bottom)
        y = std::max(m_clip.bottom - height, m_clip.top);
    // Item positions are relative to m_top, while all of the above is in screen coordinates.
    x -= m_top->ScreenX();
    y -= m_top->ScreenY();

    const WORD lastId = static_cast<WORD>(baseId - n);
    const WORD firstId = static_cast<WORD>(baseId - 1);
    const PopupMenuCell borderCell{depth, MenuItemInfo{0, MENU_SEPARATOR, {}, nullptr}, MENU_STATE_NORMAL, container,
                                   nullptr, nullptr};
    // The borders are items outside the menu's list, so their previous and next lead to the last
    // and first entry.
    HRESULT hr = MakeItem("Item",
                          GsUIF::ItemDesc{baseId, kEntryStyle, x, y - kTopBorderRise, kMenuWidth, kSeparatorHeight,
                                          {lastId, firstId, lastId, firstId}, 0, 0},
                          borderCell, nullptr);
    if (FAILED(hr))
        return hr;
    ++*count;

    WORD nextBase = static_cast<WORD>(baseId - n - 2);
    LONG running = y;
    // Only the topmost level gets a group entry, on its first entry that is no separator; a
    // disabled one counts too.
    bool firstChoosable = depth == 0;
    for (UINT i = 0; i < n; ++i) {
        MenuItemInfo entry{};
        // The result needs no check: the loop over the heights has read the same indexes.
        menu->GetItem(i, &entry);
        const WORD id = static_cast<WORD>(baseId - 1 - i);
        const bool separator = (entry.flags & MENU_SEPARATOR) != 0;
        DWORD style = kEntryStyle;
        if (!separator && firstChoosable) {
            style |= GsUIF::STYLE_GROUP_ENTRY;
            firstChoosable = false;
        }
        // nextBase is the base id the submenu is about to get, so one less is its first entry,
        // known before that item exists.
        const DWORD right = entry.submenu ? static_cast<WORD>(nextBase - 1) : GsUIF::NAV_STAY;
        const GsUIF::ItemDesc desc{id, style, x, running, kMenuWidth, EntryHeight(entry),
                                   {NeighbourId(*menu, baseId, i, -1), NeighbourId(*menu, baseId, i, 1), leftWord,
                                    right},
                                   0, 0};
        const PopupMenuCell cell{depth, entry,
                                 (entry.flags & MENU_DISABLED) ? MENU_STATE_DISABLED : MENU_STATE_NORMAL,
                                 container, nullptr, nullptr};
        GsUIF::ButtonCreateInfo button{1, m_rightClickChooses};
        hr = MakeItem(separator ? "Item" : "Button", desc, cell, separator ? nullptr : &button);
        if (FAILED(hr))
            return hr;
        ++*count;
        if (entry.submenu) {
            // The entry serves as container of its submenu, though the items themselves are made
            // under m_top.
            CItem* const item = m_top->FindChild(id);
            UINT below = 0;
            hr = LayoutLevel(item, id, nextBase, entry.submenu, depth + 1, &below, item->ScreenX(),
                             item->ScreenX() + kMenuWidth, item->ScreenY());
            if (FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
            *count += below;
            // below counts the submenu's items with all deeper ones, so the ids of the next
            // submenu start just under them: base 0xFFFA with 4 items leaves 0xFFF6.
            nextBase = static_cast<WORD>(nextBase - below);
        }
        running += EntryHeight(entry) + m_skin.spacing;
    }

    hr = MakeItem("Item",
                  GsUIF::ItemDesc{static_cast<WORD>(baseId - 1 - n), kEntryStyle, x, running, kMenuWidth,
                                  kSeparatorHeight, {lastId, firstId, lastId, firstId}, 0, 0},
                  borderCell, nullptr);
    if (FAILED(hr))
        return hr;
    ++*count;
    PopupMenuCell* const owner = CellOf(container);
    // These are the focus candidates OnEvent offers for the level; an empty level has none.
    owner->first = n ? m_top->FindChild(firstId) : nullptr;
    owner->last = n ? m_top->FindChild(lastId) : nullptr;
    return S_OK;
}

void CTWork_PopupMenu::ShowLevel(const CItem* container, const bool show) const
{
    for (UINT i = 0; i < m_top->ChildCount(); ++i) {
        CItem* const child = m_top->GetChildAt(i);
        if (CellOf(child)->container == container)
            child->Show(show);
    }
}

void CTWork_PopupMenu::OpenSubmenu(CItem* entry)
{
    if (m_stackCount >= POPUP_MAX_LEVELS) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
        return;
    }
    ShowLevel(entry, true);
    // m_stack[d] is the entry of depth d whose submenu is open; OnNotify closes deeper ones first,
    // so the new entry lands at its own depth.
    m_stack[m_stackCount++] = entry;
}

void CTWork_PopupMenu::CloseSubmenusFrom(const CItem* entry)
{
    // Hides everything deeper than the entry's own level: with two submenus open, an entry of
    // depth 1 closes m_stack[1] and keeps m_stack[0], in whose submenu it lies.
    const UINT depth = CellOf(entry)->depth;
    for (UINT i = depth; i < m_stackCount; ++i)
        ShowLevel(m_stack[i], false);
    m_stackCount = std::min(m_stackCount, depth);
    m_level = std::min(m_level, depth);
}

void CTWork_PopupMenu::Finish(const DWORD code)
{
    // Items of an ended menu still hear the frame's input until the work goes.
    if (!m_task || !m_task->IsActive())
        return;
    // The result lives on the stack, so the parent has to take what it needs during the call.
    PopupMenuResult result{m_task, POPUP_RESULT_CLOSED, code};
    m_task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&result));
    EndTask(m_task);
}

bool CTWork_PopupMenu::RequestCancel(const DWORD buttons)
{
    PopupMenuResult request{m_task, POPUP_RESULT_CANCEL_REQUEST, buttons};
    // The parent can refuse with a nonzero answer; the menu then stays open without a sound.
    if (m_task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request)) != 0)
        return false;
    Finish(0);
    RequestSystemSound(SOUND_CANCELLED);
    return true;
}

void CTWork_PopupMenu::CheckCancel()
{
    if (!m_task)
        return;
    const DWORD released = g_InputPlus.GetActionReleased();
    const DWORD pressed = g_InputPlus.GetActionPressed();
    const DWORD clicks = released & m_clickMask;
    // A click released on one of the menu's items is the item's (an entry with a submenu,
    // a disabled entry, a border): only a click released elsewhere asks to cancel.
    const CItem* const focus = m_control->FocusedItem();
    const bool onMenu = focus && focus->Parent() == m_top;
    // Opened with the button held: a release outside asks to cancel at once if an item was focused
    // meanwhile, else it only sets m_clickUp, and the next click outside asks.
    if (clicks && !onMenu && (m_selected || m_clickUp))
        RequestCancel(clicks);
    else if (pressed & kCancelButtons)
        RequestCancel(pressed & kCancelButtons);
    else if (!m_rightClickChooses && m_rightUp && (released & INPUT_RIGHT_CLICK))
        RequestCancel(INPUT_RIGHT_CLICK);
    if (clicks)
        m_clickUp = 1;
    if (released & INPUT_RIGHT_CLICK)
        m_rightUp = 1;
}

DWORD CTWork_PopupMenu::OnEvent(CItem* item, const UINT event, void* parameter)
{
    if (event == GsUIF::EV_ENTRY_PROPOSAL) {
        auto* const entry = static_cast<GsUIF::ItemEntryInfo*>(parameter);
        // Level 0 has no opener and uses m_top; level 2 uses m_stack[1] while that submenu is
        // open.
        const CItem* const level = m_level == 0 ? m_top : (m_level <= m_stackCount ? m_stack[m_level - 1] : nullptr);
        if (level) {
            const PopupMenuCell* const cell = CellOf(level);
            CItem* const candidate = entry->fromEnd ? cell->last : cell->first;
            if (candidate)
                entry->candidate = candidate;
        }
        return 0;
    }
    if (event == GsUIF::EV_NOTIFY) {
        OnNotify(*static_cast<const GsUIF::ItemNotifyInfo*>(parameter));
        return 0;
    }
    return GsUIF::DefItemProc(item, event, parameter, nullptr);
}

void CTWork_PopupMenu::OnNotify(const GsUIF::ItemNotifyInfo& notify)
{
    CItem* const sender = notify.sender;
    PopupMenuCell* const cell = sender ? CellOf(sender) : nullptr;
    if (!cell)
        return;
    const bool inert = (cell->entry.flags & (MENU_SEPARATOR | MENU_DISABLED)) != 0;
    switch (notify.code) {
    case 1:  // rests the entry as a focus loss does
    case GsUIF::NT_LEFT_WHILE_PRESSED:
    case GsUIF::NT_FOCUS_LOST:
        cell->state = inert ? MENU_STATE_DISABLED : MENU_STATE_NORMAL;
        break;
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
    case GsUIF::NT_PRESSED:
        // A disabled entry or separator shows no pressed state and opens nothing; a press only
        // selects it, and open submenus stay as they are.
        if (!inert && notify.code == GsUIF::NT_PRESSED) {
            cell->state = MENU_STATE_PRESSED;
            break;
        }
        if (!inert) {
            CloseSubmenusFrom(sender);
            if (cell->entry.submenu)
                OpenSubmenu(sender);
        }
        cell->state = MENU_STATE_SELECTED;
        m_level = cell->depth;
        m_selected = 1;
        break;
    case GsUIF::NT_FOCUS_GAINING:
        // A separator stays silent unless it also has the disabled flag.
        if (!inert || (cell->entry.flags & MENU_DISABLED))
            RequestSystemSound(SOUND_REFUSED);
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        if (inert)
            break;
        // The submenu is opened by the focus, so a click on its entry does not end the menu.
        if (cell->entry.submenu) {
            cell->state = MENU_STATE_SELECTED;
        } else {
            RequestSystemSound(SOUND_CHOSEN);
            Finish(cell->entry.code);
        }
        break;
    case GsUIF::NT_CANCEL:
        Finish(0);
        RequestSystemSound(SOUND_CANCELLED);
        break;
    default:
        break;
    }
}

HRESULT CTWork_PopupMenu::DrawPiece(const PopupSkinPiece& piece, const MenuPoint& source, const CItem& item,
                                    const UINT alpha) const
{
    const RECT area{source.x, source.y, source.x + piece.size.x, source.y + piece.size.y};
    return GsDrawTexture(&g_Graphics, &m_clip, item.ScreenX() + piece.position.x, item.ScreenY() + piece.position.y,
                         m_skin.texture, &area, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, kWhite, alpha, GS_BLEND_NORMAL);
}

HRESULT CTWork_PopupMenu::DrawItem(const CItem& item, const PopupMenuCell& cell) const
{
    const DWORD flags = cell.entry.flags;
    const UINT state = std::min(cell.state, MENU_STATE_DISABLED);
    const bool separator = (flags & MENU_SEPARATOR) != 0;
    const bool disabled = (flags & MENU_DISABLED) != 0;
    HRESULT hr = S_OK;
    if (separator)
        hr = DrawPiece(m_skin.separator, m_skin.separator.source[state], item, kOpaque);
    else if (disabled && state == MENU_STATE_SELECTED)
        hr = DrawPiece(m_skin.background, m_skin.backgroundDisabledSelected, item, kOpaque);
    else
        hr = DrawPiece(m_skin.background, m_skin.background.source[state], item, kOpaque);
    if (FAILED(hr) || separator)
        return hr;
    const UINT alpha = disabled ? kDisabledAlpha : kOpaque;
    if (cell.entry.submenu) {
        hr = DrawPiece(m_skin.submenuBox, m_skin.submenuBox.source[state], item, alpha);
        if (SUCCEEDED(hr))
            hr = DrawPiece(m_skin.submenuArrow, m_skin.submenuArrow.source[state], item, alpha);
    } else if (flags & (MENU_CHECKABLE | MENU_CHECKED)) {
        hr = DrawPiece(m_skin.checkBox, m_skin.checkBox.source[state], item, alpha);
        if (SUCCEEDED(hr) && (flags & MENU_CHECKED))
            hr = DrawPiece(m_skin.checkMark, m_skin.checkMark.source[state], item, alpha);
    }
    const MenuPiece& label = cell.entry.label;
    if (FAILED(hr) || !label.texture)
        return hr;
    // The label has one source for disabled entries, whereas the box pieces follow the state even
    // when selected.
    const MenuPoint& source = label.source[disabled ? MENU_STATE_DISABLED : state];
    const RECT area{source.x, source.y, source.x + label.size.x, source.y + label.size.y};
    return GsDrawTexture(&g_Graphics, &m_clip, item.ScreenX() + label.offset.x, item.ScreenY() + label.offset.y,
                         label.texture, &area, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, kWhite, alpha, GS_BLEND_NORMAL);
}

void CTWork_PopupMenu::Draw() const
{
    if (!m_top || GetDrawPassMode() == TASK_DRAW_PASS_SURFACE_CAPTURE)
        return;
    g_Graphics.BeginScreenScene();
    // From the highest id (level 0) to the lowest: the deepest submenu lies on top.
    for (UINT i = m_top->ChildCount(); i-- > 0;) {
        const CItem* const child = m_top->GetChildAt(i);
        const PopupMenuCell* const cell = CellOf(child);
        if (!child->IsVisible() || !cell)
            continue;
        // A failed item is reported and the rest still drawn; returning from here would skip
        // EndScene.
        if (const HRESULT hr = DrawItem(*child, *cell); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    }
    g_Graphics.EndScene();
}

DWORD PopupMenuProc(CItem* item, const UINT event, void* parameter, void* userData)
{
    auto* const work = static_cast<CTWork_PopupMenu*>(userData);
    // The work may still be null for an event that comes between SetEventProc and SetUserData in
    // Init.
    return work ? work->OnEvent(item, event, parameter) : GsUIF::DefItemProc(item, event, parameter, nullptr);
}

}  // namespace GsMenu
