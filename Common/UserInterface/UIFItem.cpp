/*
 * Implements one node of the item tree: its place, visibility, focus requests, children and the
 * search for the next item to focus. Position and hidden state flow from a parent down to its
 * descendants, while notifications go up to the parent through its event procedure. Focus and
 * capture are held by the owning control, so an item has to be attached before it can take them.
 * FindNextFocus picks a search from its code: explicit links, siblings in order, or group heads in
 * tree order. Deleting an item deletes its children and removes it from its parent.
 */
#include "Common/UserInterface/UIFItem.h"

#include <iterator>

#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Lib/app/Report.h"

namespace GsUIF {

namespace {

// A navigation word below this limit is the id of a sibling, which fits a WORD. Words from
// kNavFormBase up to kNavFormEnd select a search mode instead.
constexpr DWORD kSiblingIdLimit = 0x10000;
constexpr DWORD kNavFormBase = 0x20000;
constexpr DWORD kNavFormEnd = 0x30000;
// A chain of sibling ids is given up after this many links.
constexpr DWORD kNavLinkLimit = 65535;

// A check that the code does not ask for counts as passed, so a code with neither flag accepts any
// item.
bool PassesChecks(const CItem* item, DWORD code)
{
    if ((code & NAV_CHECK_SELECTABLE) && !item->IsSelectable())
        return false;
    return !(code & NAV_CHECK_VISIBLE) || item->IsVisible();
}

bool IsFirstChild(const CItem* item)
{
    return item->Parent() && item->Parent()->GetFirstChild() == item;
}

}  // namespace

CItem::CItem(const FormDesc* form, const ItemDesc& desc) : m_form(form), m_desc(desc), m_proc(form->proc) {}

CItem::~CItem()
{
    // The focus goes first, while the item's procedure and state can still handle the leaving
    // event. SetFocus may be refused, so ForgetFocus makes sure the control keeps no pointer to
    // the deleted item.
    if (m_owner && m_owner->FocusedItem() == this) {
        m_owner->SetFocus(nullptr, false);
        m_owner->ForgetFocus(this);
    }
    SendEvent(EV_DESTROY, nullptr);
    // The destroy event may have freed the state behind the procedure. Children that lose the
    // focus while being deleted still notify this item, and DefItemProc now answers them.
    m_proc = DefItemProc;
    DestroyChildren();
    if (m_parent)
        m_parent->m_children.erase(m_entry);
}

void CItem::SetEventProc(ItemProc proc)
{
    m_proc = proc ? proc : DefItemProc;
}

bool CItem::SetPosition(LONG x, LONG y)
{
    m_desc.x = x;
    m_desc.y = y;
    UpdateScreenPos();
    return true;
}

bool CItem::SetSize(LONG width, LONG height)
{
    if (width < 0 || height < 0)
        return ReportError(SRC_LOC, false);
    m_desc.width = width;
    m_desc.height = height;
    return true;
}

bool CItem::Show(bool show)
{
    if (show) {
        m_desc.style &= ~STYLE_HIDDEN;
    } else {
        // The style bit records the item's own hiding; descendants get STATE_INHERITED_HIDDEN
        // instead, so showing the item again does not reveal a child that was hidden by itself.
        m_desc.style |= STYLE_HIDDEN;
        if (HasFocus())
            KillFocus();
    }
    PropagateHidden();
    return true;
}

bool CItem::SetFocus(bool byPointer)
{
    if (!m_owner)
        return ReportError(SRC_LOC, false);
    return m_owner->SetFocus(this, byPointer);
}

void CItem::KillFocus()
{
    if (HasFocus())
        m_owner->SetFocus(nullptr, false);
}

bool CItem::HasFocus() const
{
    return m_owner && m_owner->FocusedItem() == this;
}

bool CItem::SetCapture()
{
    if (!m_owner)
        return ReportError(SRC_LOC, false);
    return m_owner->SetCapture(this);
}

bool CItem::ReleaseCapture()
{
    if (!m_owner)
        return ReportError(SRC_LOC, false);
    return m_owner->ReleaseCapture(this);
}

void CItem::RequestHoverCheck()
{
    if (m_owner)
        m_owner->RequestHoverCheck();
}

// Returns whether the bit was set before the change, not whether the change succeeded.
bool CItem::SetStyleBit(DWORD bit, bool on)
{
    const bool previous = (m_desc.style & bit) != 0;
    m_desc.style = on ? m_desc.style | bit : m_desc.style & ~bit;
    return previous;
}

bool CItem::SetFlagBit8(bool on)
{
    return SetStyleBit(STYLE_OWNER_BIT8, on);
}

bool CItem::SetFlagBit9(bool on)
{
    return SetStyleBit(STYLE_OWNER_BIT9, on);
}

bool CItem::IsInActiveGroup() const
{
    // Group -1 is active at any modal level. Another item needs an owner whose current group
    // equals its own, so raising the group disables the items below it until it is lowered again.
    return m_group == -1 || (m_owner && m_group == m_owner->CurrentGroup());
}

bool CItem::IsSelectable() const
{
    return m_owner && IsFocusable() && IsVisible() && IsInActiveGroup();
}

CItem* CItem::FindChild(WORD id) const
{
    const auto found = m_children.find(id);
    return found == m_children.end() ? nullptr : found->second;
}

CItem* CItem::GetChildAt(UINT index) const
{
    if (index >= m_children.size())
        return nullptr;
    return std::next(m_children.begin(), index)->second;
}

CItem* CItem::GetFirstChild() const
{
    return m_children.empty() ? nullptr : m_children.begin()->second;
}

CItem* CItem::GetLastChild() const
{
    return m_children.empty() ? nullptr : m_children.rbegin()->second;
}

void CItem::DestroyChildren()
{
    // Each deleted child erases its own entry from m_children, which is why the loop takes the
    // first entry anew instead of stepping an iterator.
    while (!m_children.empty())
        delete m_children.begin()->second;
}

DWORD CItem::SendEvent(UINT event, void* parameter)
{
    return m_proc(this, event, parameter, m_userData);
}

DWORD CItem::NotifyParent(UINT event, void* parameter)
{
    return m_parent ? m_parent->SendEvent(event, parameter) : 0;
}

DWORD CItem::Notify(DWORD code, UINT_PTR value, BYTE flag)
{
    ItemNotifyInfo info{code, this, value, flag};
    return NotifyParent(EV_NOTIFY, &info);
}

bool CItem::AddChild(CItem* child)
{
    // The child must be unattached and its id free among the children; a refused child stays with
    // the caller, as CreateItem relies on.
    if (!m_owner || !child || child == this || child->m_owner || child->m_parent ||
        m_children.contains(child->m_desc.id)) {
        return ReportError(SRC_LOC, false);
    }
    // The iterator is kept for the removal in the destructor and for the sibling searches, so it
    // must stay valid as long as the child is attached.
    child->m_entry = m_children.emplace(child->m_desc.id, child).first;
    child->m_parent = this;
    child->m_owner = m_owner;
    // PropagateHidden changes the descendants of the item it is called on and not the item itself,
    // so the child's own bit has to be set first.
    if (!IsVisible())
        child->m_state |= STATE_INHERITED_HIDDEN;
    child->PropagateHidden();
    child->UpdateScreenPos();
    return true;
}

void CItem::PropagateHidden()
{
    const bool visible = IsVisible();
    for (const auto& [id, child] : m_children) {
        if (visible) {
            child->m_state &= ~STATE_INHERITED_HIDDEN;
        } else {
            child->m_state |= STATE_INHERITED_HIDDEN;
            if (child->HasFocus())
                child->KillFocus();
        }
        child->PropagateHidden();
    }
}

void CItem::UpdateScreenPos()
{
    // The parent's screen position must be current before its children are visited. With a parent
    // at 100, a child at x 20 lands at 120 and its own child at x 5 at 125.
    m_screenX = (m_parent ? m_parent->m_screenX : 0) + m_desc.x;
    m_screenY = (m_parent ? m_parent->m_screenY : 0) + m_desc.y;
    for (const auto& [id, child] : m_children)
        child->UpdateScreenPos();
}

CItem* CItem::FindNextFocus(CItem* origin, DWORD code)
{
    // The searches below use m_parent without a check, so the root, which has none, ends here.
    if (!origin || !origin->m_parent)
        return nullptr;
    // Bits 8 to 11 hold the mode and the low byte the checks: 0x0301 gives mode 3 with checks
    // 0x01.
    switch ((code >> 8) & 0xF) {
    case NAV_UP:
    case NAV_DOWN:
    case NAV_LEFT:
    case NAV_RIGHT:
        return origin->FollowNavLink(code);
    case NAV_MODE_NEXT_SIBLING:
        return origin->FindSiblingAfter(code);
    case NAV_MODE_PREV_SIBLING:
        return origin->FindSiblingBefore(code);
    case NAV_MODE_NEXT_GROUP:
        return origin->FindNextGroup(code);
    case NAV_MODE_PREV_GROUP:
        return origin->FindPrevGroup(code);
    default:
        return nullptr;
    }
}

void CItem::QueryFocusTarget(CItem* origin, CItem** target, DWORD direction)
{
    // The parent may replace the target in the query; if it leaves it alone, or there is no
    // parent, the caller's target comes back unchanged.
    ItemNavQuery query{direction, *target, origin};
    origin->NotifyParent(EV_NAV_QUERY, &query);
    *target = query.target;
}

CItem* CItem::FollowNavLink(DWORD code)
{
    const UINT direction = (code >> 8) & 0xF;
    const DWORD checks = code & 0xFF;
    const DWORD word = m_desc.navigation[direction];
    // Words from 0x10000 to 0x1FFFF are reported as errors. 0x20000 and 0x20001 mean next and
    // previous sibling, 0x20004 and 0x20005 next and previous group, and the others up to 0x2FFFF
    // are errors too. Above that, NAV_STAY keeps the item and the rest give null.
    if (word >= kSiblingIdLimit) {
        if (word < kNavFormBase)
            return ReportError(SRC_LOC, nullptr);
        if (word < kNavFormEnd) {
            static constexpr DWORD kModes[] = {NAV_MODE_NEXT_SIBLING, NAV_MODE_PREV_SIBLING, 0, 0,
                                               NAV_MODE_NEXT_GROUP, NAV_MODE_PREV_GROUP};
            const DWORD form = word - kNavFormBase;
            if (form >= std::size(kModes) || kModes[form] == 0)
                return ReportError(SRC_LOC, nullptr);
            return FindNextFocus(this, NavCode(kModes[form], checks));
        }
        return word == NAV_STAY ? this : nullptr;
    }
    CItem* p = m_parent->FindChild(static_cast<WORD>(word));
    for (DWORD links = 1; p; ++links) {
        // Coming back to the starting item ends the chain even if it fails the checks. A ring that
        // bypasses it, such as A to B to C to B with B and C failing, is stopped by the link
        // limit.
        if (PassesChecks(p, code) || p == this)
            return p;
        if (links == kNavLinkLimit)
            return ReportError(SRC_LOC, nullptr);
        const DWORD next = p->m_desc.navigation[direction];
        // The chain ends at an item whose own link is not a sibling id; such a word is not
        // interpreted here as it is for the starting item.
        if (next >= kSiblingIdLimit)
            return (code & NAV_NO_WRAP) ? nullptr : this;
        p = m_parent->FindChild(static_cast<WORD>(next));
    }
    return nullptr;
}

CItem* CItem::FindSiblingAfter(DWORD code)
{
    ChildSet& siblings = m_parent->m_children;
    return FindSibling(std::next(m_entry), siblings.end(), siblings.begin(), m_entry, code);
}

CItem* CItem::FindSiblingBefore(DWORD code)
{
    ChildSet& siblings = m_parent->m_children;
    // A reverse iterator refers to the element before its base, so the base must lie one past this
    // item. Among children 1, 2, 3 the search from 2 tries 1, then wraps to 3.
    const auto origin = std::make_reverse_iterator(std::next(m_entry));
    return FindSibling(std::next(origin), siblings.rend(), siblings.rbegin(), origin, code);
}

template <typename Iterator>
CItem* CItem::FindSibling(Iterator after, Iterator end, Iterator first, Iterator origin, DWORD code)
{
    for (Iterator it = after; it != end; ++it)
        if (PassesChecks(it->second, code))
            return it->second;
    if (code & NAV_NO_WRAP)
        return nullptr;
    for (Iterator it = first; it != origin; ++it)
        if (PassesChecks(it->second, code))
            return it->second;
    // After a full round without a match the starting item is returned without being checked, so
    // with wrapping allowed the result is not null.
    return origin->second;
}

CItem* CItem::FindNextGroup(DWORD code)
{
    // The next item in pre-order that is not inside the given one.
    const auto following = [](const CItem* item) -> CItem* {
        // Climbs until some ancestor has a next sibling; reaching the root means the tree is
        // finished, and the search does not wrap.
        for (; item->m_parent; item = item->m_parent) {
            const auto next = std::next(item->m_entry);
            if (next != item->m_parent->m_children.end())
                return next->second;
        }
        return nullptr;
    };
    CItem* item = m_children.empty() ? following(this) : GetFirstChild();
    const CItem* passedLeaf = nullptr;
    while (item) {
        const DWORD style = item->m_desc.style;
        // An entry item also opens a group when the item visited just before it was a childless
        // sibling. passedLeaf starts out null, so the starting item does not count as that
        // sibling.
        const bool afterLeafSibling = passedLeaf && passedLeaf->m_parent == item->m_parent;
        const bool head = (style & STYLE_GROUP_HEAD) ||
                          ((style & STYLE_GROUP_ENTRY) && (IsFirstChild(item) || afterLeafSibling));
        if (head && PassesChecks(item, code))
            return item;
        if (item->m_children.empty()) {
            passedLeaf = item;
            item = following(item);
        } else {
            passedLeaf = nullptr;
            item = item->GetFirstChild();
        }
    }
    return nullptr;
}

CItem* CItem::FindPrevGroup(DWORD code)
{
    // The item before the given one in reverse pre-order: the previous
    // sibling's deepest last descendant, else the parent.
    const auto preceding = [](const CItem* item) -> CItem* {
        if (!item->m_parent || IsFirstChild(item))
            return item->m_parent;
        CItem* deepest = std::prev(item->m_entry)->second;
        while (!deepest->m_children.empty())
            deepest = deepest->GetLastChild();
        return deepest;
    };
    CItem* candidate = nullptr;
    for (CItem* item = preceding(this); item; item = preceding(item)) {
        const DWORD style = item->m_desc.style;
        const bool head = (style & STYLE_GROUP_HEAD) || ((style & STYLE_GROUP_ENTRY) && IsFirstChild(item));
        const bool passes = PassesChecks(item, code);
        if (head) {
            if (passes)
                return item;
            if (candidate)
                return candidate;
        } else if (passes) {
            // Overwritten on the way back, so it ends up as the passing item closest to the
            // group's head. With a head H that fails and then a and b before the starting item,
            // both passing, the walk sees b, a, H and returns a. Without a head before the root is
            // passed, the result is null.
            candidate = item;
        }
    }
    return nullptr;
}

}  // namespace GsUIF
