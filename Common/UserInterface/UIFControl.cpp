/*
 * Keeps one tree of items and decides which of them receives the pointer, the wheel and the
 * buttons. CreateItem looks up a form by name, links the new item under its parent and lets the
 * form's procedure accept or refuse it. Each Update may run a pointer pass, which can move the
 * focus by hit testing, and then sends wheel and button events to the focused item, or to the root
 * when there is none. Focus, capture and the current group are shared state: SetFocus ends a
 * capture when the focus is to change, and changing the group drops a focus that no longer belongs
 * to it. InitRoot must come before items can be created.
 */
#include "Common/UserInterface/UIFControl.h"

#include <climits>
#include <cstring>
#include <functional>
#include <new>

#include "Common/UserInterface/UIFButton.h"
#include "Common/UserInterface/UIFEdit.h"
#include "Common/UserInterface/UIFRadio.h"
#include "Common/UserInterface/UIFScrollBar.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

GsUIF::CControl g_UIControl;

namespace GsUIF {

namespace {

// The click buttons whose holding keeps the pointer pass running.
constexpr DWORD kClickButtons = 0x1 | 0x2 | 0x4;

}  // namespace

// FindForm stops at the null procedure, so that entry must stay last and no other entry may have a
// null procedure.
const FormDesc FormTable[] = {
    {"root", RootProc},       {"Item", DefItemProc},  {"Button", ButtonProc},
    {"ScrollBar", ScrollBarProc}, {"Radio", RadioProc}, {"Edit", EditProc},
    {"", nullptr},
};

// Indexed by FormIndex, so both lists must keep the same order.
const char* const FormNames[FORM_INDEX_COUNT] = {"Item", "Button", "ScrollBar", "Radio", "Edit"};

const FormDesc* FindForm(const char* name)
{
    if (!name)
        return nullptr;
    for (const FormDesc* form = FormTable; form->proc; ++form)
        if (std::strcmp(form->name, name) == 0)
            return form;
    return nullptr;
}

CControl::~CControl()
{
    DestroyRoot();
}

bool CControl::InitRoot()
{
    DestroyRoot();
    // The cast to CDebugHierarchy comes before the cast to an integer, so the stored address is
    // that of the base part and must be turned back into that type.
    const ItemDesc desc{0, 0, 0, 0, ROOT_WIDTH, ROOT_HEIGHT, {}, 0,
                        reinterpret_cast<UINT_PTR>(static_cast<CDebugHierarchy*>(this))};
    CItem* const root = new (std::nothrow) CItem(FindForm("root"), desc);
    if (!root)
        return ReportError(SRC_LOC, false);
    // The root has no parent to take its owner from, and Attach and AddChild refuse a parent
    // without one.
    root->m_owner = this;
    // The root takes the keys of every group: it gives the first focus inside modal screens too.
    root->m_group = -1;
    m_root.reset(root);
    return true;
}

void CControl::DestroyRoot()
{
    // The destructors of the items still look at m_focus through their owner, so it is cleared
    // after the tree is gone.
    m_root.reset();
    m_focus = nullptr;
    m_capture = false;
}

CItem* CControl::CreateItem(CItem* parent, const char* formName, const ItemDesc* desc, void* createParameter)
{
    const FormDesc* const form = FindForm(formName);
    if (!desc || !form)
        return ReportError(SRC_LOC, nullptr);
    CItem* const item = new (std::nothrow) CItem(form, *desc);
    if (!item)
        return ReportError(SRC_LOC, nullptr);
    // A null parent and the root passed explicitly differ here: with null the item joins the
    // current group, while a child of the root inherits -1 and belongs to every group.
    item->m_group = parent ? parent->m_group : m_group;
    if (!Attach(parent, item)) {
        delete item;
        return nullptr;
    }
    // The item is already linked when its create event arrives, so the procedure can use its
    // parent and screen position. If it answers 0, the destructor unlinks the item again.
    if (item->SendEvent(EV_CREATE, createParameter) == 0) {
        ReportError(SRC_LOC);
        delete item;
        return nullptr;
    }
    return item;
}

bool CControl::Attach(CItem* parent, CItem* child)
{
    if (!parent)
        parent = m_root.get();
    if (!parent || parent->m_owner != this)
        return ReportError(SRC_LOC, false);
    return parent->AddChild(child);
}

bool CControl::DestroyItem(CItem* item)
{
    if (!item)
        return false;
    if (!IsInTree(item))
        return ReportError(SRC_LOC, false);
    // The root belongs to m_root and must be released through it; other items remove themselves
    // from their parent when deleted.
    if (item == m_root.get())
        DestroyRoot();
    else
        delete item;
    return true;
}

bool CControl::IsInTree(const CItem* item) const
{
    // Searched from the root, so that a stray pointer is never followed.
    const std::function<bool(const CItem*)> contains = [&](const CItem* node) {
        if (node == item)
            return true;
        for (const auto& [id, child] : node->m_children)
            if (contains(child))
                return true;
        return false;
    };
    return item && m_root && contains(m_root.get());
}

bool CControl::SetFocus(CItem* item, bool byPointer)
{
    if (item && item->m_owner != this)
        return ReportError(SRC_LOC, false);
    if (item && !item->IsFocusable())
        item = nullptr;
    if (item == m_focus)
        return true;
    // The capture ends here even if one of the answers below stops the focus change.
    m_capture = false;
    CItem* const previous = m_focus;
    if (previous) {
        // The old item's parent is asked first, then the old item itself. A nonzero answer from
        // either leaves m_focus as it was.
        ItemNotifyInfo losing{NT_FOCUS_LOSING, previous, reinterpret_cast<UINT_PTR>(item), 0};
        if (previous->m_parent && previous->NotifyParent(EV_NOTIFY, &losing) != 0)
            return false;
        if (previous->SendEvent(EV_FOCUS_LEAVING, item) != 0)
            return false;
        // From here on nothing has the focus until the new item has accepted it, so a refusal
        // below leaves the control without a focused item.
        m_focus = nullptr;
    }
    if (item) {
        ItemNotifyInfo gaining{NT_FOCUS_GAINING, item, reinterpret_cast<UINT_PTR>(previous),
                               static_cast<BYTE>(byPointer)};
        if (item->m_parent && item->NotifyParent(EV_NOTIFY, &gaining) != 0)
            return false;
        ItemFocusInfo arriving{previous, static_cast<BYTE>(byPointer)};
        if (item->SendEvent(EV_FOCUS_ARRIVING, &arriving) != 0)
            return false;
    }
    m_focus = item;
    return true;
}

// Clears the focus without sending events, for an item whose destruction cannot wait for a
// favourable answer.
void CControl::ForgetFocus(const CItem* item)
{
    if (m_focus == item) {
        m_focus = nullptr;
        m_capture = false;
    }
}

bool CControl::PushGroup()
{
    if (m_group == INT_MAX)
        return ReportError(SRC_LOC, false);
    ++m_group;
    DropFocusIfOutsideGroup();
    return true;
}

bool CControl::PopGroup()
{
    if (m_group == 0)
        return ReportError(SRC_LOC, false);
    --m_group;
    DropFocusIfOutsideGroup();
    return true;
}

void CControl::DropFocusIfOutsideGroup()
{
    if (m_focus && !m_focus->IsInActiveGroup())
        SetFocus(nullptr, false);
}

bool CControl::SetCapture(const CItem* item)
{
    // The null test is needed because m_focus may be null too, and the two would then compare
    // equal.
    if (!item || item != m_focus)
        return false;
    m_capture = true;
    return true;
}

bool CControl::ReleaseCapture(const CItem* item)
{
    if (!item || item != m_focus)
        return false;
    m_capture = false;
    return true;
}

CItem* CControl::HitTest(CItem* item, LONG x, LONG y)
{
    ItemPoint point{x, y};
    const auto takes = [&point](CItem* candidate) {
        return candidate->IsVisible() && candidate->IsInActiveGroup() &&
               candidate->SendEvent(EV_HIT_TEST, &point) != 0;
    };
    if (!item || !takes(item))
        return nullptr;
    // The first child that yields a result wins. A child that takes the point but is not focusable
    // and holds nothing focusable there does not block the siblings after it.
    for (const auto& [id, child] : item->m_children) {
        if (!takes(child))
            continue;
        if (CItem* const deeper = HitTest(child, x, y))
            return child->IsFocusable() ? child : deeper;
    }
    return item->IsFocusable() ? item : nullptr;
}

bool CControl::Update(const CInputPlus* input, const ItemWheelInfo* wheel)
{
    if (!input || !wheel)
        return ReportError(SRC_LOC, false);
    // The request is copied and cleared before any event is sent, so one made by a handler during
    // this update counts for the next.
    const bool hoverCheck = m_hoverCheck;
    m_hoverCheck = false;
    if (!m_root)
        return true;
    if (input->GetIdleTime() == 0 || (input->GetActionHeld() & kClickButtons) || hoverCheck)
        PointerPass(*input);

    if (wheel->notches != 0) {
        ItemWheelInfo turn = *wheel;
        (m_focus ? m_focus : m_root.get())->SendEvent(EV_WHEEL, &turn);
    }

    ItemInputInfo buttons{input->GetActionHeld(), input->GetActionPressed(), input->GetActionRepeat(),
                          input->GetActionReleased()};
    if (buttons.held || buttons.pressed || buttons.repeated || buttons.released) {
        CItem* const target = m_focus ? m_focus : m_root.get();
        if (target->IsVisible() && target->IsInActiveGroup())
            target->SendEvent(EV_INPUT, &buttons);
    }
    return true;
}

void CControl::PointerPass(const CInputPlus& input)
{
    const LONG x = input.GetMouseX();
    const LONG y = input.GetMouseY();
    BYTE inside = 1;
    // While captured, the focus stays where it is and the hit test merely tells the item whether
    // the pointer is still over it.
    if (!m_capture || !m_focus) {
        CItem* const target = HitTest(m_root.get(), x, y);
        if (target != m_focus)
            SetFocus(target, true);
    } else {
        ItemPoint point{x, y};
        inside = m_focus->SendEvent(EV_HIT_TEST, &point) != 0 ? 1 : 0;
    }
    // Sent to the item that really has the focus, which may differ from the hit target when the
    // change was refused.
    if (m_focus) {
        ItemMouseInfo mouse{x, y, inside};
        m_focus->SendEvent(EV_POINTER, &mouse);
    }
}

}  // namespace GsUIF
