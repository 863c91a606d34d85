/*
 * Keeps the items in a map from handle to node, where each node lists its children's handles in
 * display order and m_roots lists the top level. Handle unpacks the messages and passes them on to
 * Insert, Delete, Next, Select and FillItem. Handles are counter values and not pointers, so they
 * are looked up with Find before use. Select moves the caret after asking the parent, while Delete
 * clears it without asking.
 */
#include "Platform/Dialog/TreeViewControl.h"

#include "Platform/Dialog/Dialog.h"

#include <algorithm>

#include "Platform/Text/Text.h"

namespace {

// Null and TVI_ROOT both stand for the top level, which has no node of its own in m_nodes.
bool IsRoot(HTREEITEM item)
{
    return item == nullptr || item == TVI_ROOT;
}

}  // namespace

LRESULT TreeViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
    switch (message) {
    case TVM_INSERTITEMA:
        return lParam == 0 ? 0 : reinterpret_cast<LRESULT>(Insert(*reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM:
        if (IsRoot(item)) {
            // Each Delete takes its item out of m_roots, which ends the loop.
            while (!m_roots.empty())
                Delete(m_roots.back());
        } else if (Find(item) != nullptr) {
            Delete(item);
        } else {
            return FALSE;
        }
        Changed();
        return TRUE;
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(m_nodes.size());
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(Next(wParam, item));
    case TVM_SELECTITEM:
        // Only the caret can be set. Null or TVI_ROOT passes the test and clears the selection;
        // another handle must name an existing item.
        if (wParam != TVGN_CARET || (!IsRoot(item) && Find(item) == nullptr))
            return FALSE;
        return Select(IsRoot(item) ? nullptr : item, TVC_UNKNOWN);
    case TVM_GETITEMA: {
        auto* out = reinterpret_cast<TVITEMA*>(lParam);
        if (out == nullptr || Find(out->hItem) == nullptr)
            return FALSE;
        FillItem(*out);
        return TRUE;
    }
    case TVM_SETITEMA: {
        const auto* in = reinterpret_cast<const TVITEMA*>(lParam);
        if (in == nullptr || Find(in->hItem) == nullptr)
            return FALSE;
        Node& node = m_nodes.at(in->hItem);
        if ((in->mask & TVIF_TEXT) != 0)
            node.text = TextIn(in->pszText);
        if ((in->mask & TVIF_PARAM) != 0)
            node.param = in->lParam;
        // Bits outside stateMask keep their value: state 0x22 with a mask of 0x20 and a new state
        // of 0 becomes 0x02.
        if ((in->mask & TVIF_STATE) != 0)
            node.state = (node.state & ~in->stateMask) | (in->state & in->stateMask);
        Changed();
        return TRUE;
    }
    case TVM_EXPAND: {
        if (Find(item) == nullptr)
            return FALSE;
        Node& node = m_nodes.at(item);
        if ((wParam & TVE_EXPAND) != 0)
            node.state |= TVIS_EXPANDED;
        else if ((wParam & TVE_COLLAPSE) != 0)
            node.state &= ~TVIS_EXPANDED;
        Changed();
        return TRUE;
    }
    case TVM_ENSUREVISIBLE:
        return Find(item) != nullptr;
    case WM_DESTROY:
        // The items go before the base class handles the message, so the parent still gets
        // TVN_DELETEITEMA for each and can release what the item's lParam refers to.
        while (!m_roots.empty())
            Delete(m_roots.back());
        return Control::Handle(message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEWHEEL:
        // Scrolled here; not handed on to the parent.
        return 0;
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

// True means that the click took place; the parent may still have refused the new selection.
bool TreeViewControl::UserSelect(HTREEITEM item)
{
    if (!Usable() || Find(item) == nullptr)
        return false;
    SetFocus(Window());
    Select(item, TVC_BYMOUSE);
    return true;
}

// The parent must be the top level or an existing item, because at() throws for an unknown handle.
std::vector<HTREEITEM>& TreeViewControl::Siblings(HTREEITEM parent)
{
    return IsRoot(parent) ? m_roots : m_nodes.at(parent).children;
}

const TreeViewControl::Node* TreeViewControl::Find(HTREEITEM item) const
{
    const auto found = m_nodes.find(item);
    return found == m_nodes.end() ? nullptr : &found->second;
}

HTREEITEM TreeViewControl::Insert(const TVINSERTSTRUCTA& insert)
{
    const HTREEITEM parent = IsRoot(insert.hParent) ? nullptr : insert.hParent;
    if (parent != nullptr && Find(parent) == nullptr)
        return nullptr;
    Node node;
    node.parent = parent;
    if ((insert.item.mask & TVIF_TEXT) != 0)
        node.text = TextIn(insert.item.pszText);
    if ((insert.item.mask & TVIF_PARAM) != 0)
        node.param = insert.item.lParam;
    // TVIS_SELECTED is masked out so that a new item cannot look selected while m_caret names
    // another one.
    if ((insert.item.mask & TVIF_STATE) != 0)
        node.state = insert.item.state & insert.item.stateMask & ~TVIS_SELECTED;
    std::vector<HTREEITEM>& siblings = Siblings(parent);
    auto at = siblings.end();
    if (insert.hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (insert.hInsertAfter == TVI_SORT) {
        // Goes before the first sibling whose text compares greater, ignoring case: "b" added to
        // a, B, c lands between B and c. The place is right only if the siblings are already in
        // order.
        at = std::find_if(siblings.begin(), siblings.end(), [this, &node](HTREEITEM other) {
            return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_nodes.at(other).text.c_str(), -1,
                                  node.text.c_str(), -1) == CSTR_GREATER_THAN;
        });
    } else if (insert.hInsertAfter != TVI_LAST) {
        // If the named sibling is not in this list, the position stays at the end and the item is
        // appended.
        const auto after = std::find(siblings.begin(), siblings.end(), insert.hInsertAfter);
        if (after != siblings.end())
            at = after + 1;
    }
    // The first handles are 0x1000, 0x1010 and 0x1020. The counter is not set back on deletion, so
    // an old handle does not come to name a newer item.
    const HTREEITEM item = reinterpret_cast<HTREEITEM>(m_nextItem);
    m_nextItem += 0x10;
    siblings.insert(at, item);
    m_nodes.emplace(item, std::move(node));
    Changed();
    return item;
}

// Removes the subtree bottom up, the last child first, so the parent window hears of the children
// before the item that held them. The item must exist. Its node is still in the map during
// TVN_DELETEITEMA, so the handler can query it.
void TreeViewControl::Delete(HTREEITEM item)
{
    while (!m_nodes.at(item).children.empty())
        Delete(m_nodes.at(item).children.back());
    NMTREEVIEWA gone{};
    gone.itemOld = Describe(item);
    Notify(&gone.hdr, TVN_DELETEITEMA);
    // Without this the caret would name an erased node. No selection notification is sent for it.
    if (m_caret == item)
        m_caret = nullptr;
    // This must come before the node is erased, since the node's parent field tells which list
    // holds the item.
    std::erase(Siblings(m_nodes.at(item).parent), item);
    m_nodes.erase(item);
}

HTREEITEM TreeViewControl::Next(WPARAM relation, HTREEITEM item)
{
    switch (relation) {
    case TVGN_ROOT:
        return m_roots.empty() ? nullptr : m_roots.front();
    case TVGN_CARET:
        return m_caret;
    case TVGN_CHILD:
        if (IsRoot(item))
            return m_roots.empty() ? nullptr : m_roots.front();
        return Find(item) == nullptr || m_nodes.at(item).children.empty() ? nullptr : m_nodes.at(item).children.front();
    case TVGN_PARENT:
        return Find(item) == nullptr ? nullptr : m_nodes.at(item).parent;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        // An existing item is in its parent's list, so the search below finds it and the steps to
        // either side stay within the list.
        if (Find(item) == nullptr)
            return nullptr;
        const std::vector<HTREEITEM>& siblings = Siblings(m_nodes.at(item).parent);
        const auto self = std::find(siblings.begin(), siblings.end(), item);
        if (relation == TVGN_NEXT)
            return self + 1 == siblings.end() ? nullptr : *(self + 1);
        return self == siblings.begin() ? nullptr : *(self - 1);
    }
    default:
        return nullptr;
    }
}

bool TreeViewControl::Select(HTREEITEM item, UINT action)
{
    // Selecting the current item again succeeds without notifying the parent.
    if (item == m_caret)
        return true;
    NMTREEVIEWA change{};
    change.action = action;
    change.itemOld = Describe(m_caret);
    change.itemNew = Describe(item);
    const HWND self = Window();
    // A nonzero answer refuses the change. The handler may also have destroyed the window, and
    // then no member may be touched.
    if (Notify(&change.hdr, TVN_SELCHANGINGA) != 0 || !IsWindow(self))
        return false;
    // Both items are looked up again because the TVN_SELCHANGINGA handler may have deleted either;
    // if the new one is gone, the caret becomes null.
    if (Find(m_caret) != nullptr)
        m_nodes.at(m_caret).state &= ~TVIS_SELECTED;
    m_caret = Find(item) != nullptr ? item : nullptr;
    if (m_caret != nullptr)
        m_nodes.at(m_caret).state |= TVIS_SELECTED;
    Changed();
    // Described afresh so that the parent sees the new item with TVIS_SELECTED set; itemOld still
    // holds the state from before the change.
    change.itemNew = Describe(m_caret);
    Notify(&change.hdr, TVN_SELCHANGEDA);
    return true;
}

void TreeViewControl::FillItem(TVITEMA& item) const
{
    const Node& node = m_nodes.at(item.hItem);
    // A negative cchTextMax counts as 0, as it would otherwise turn into a huge size_t.
    if ((item.mask & TVIF_TEXT) != 0)
        CopyTextOut(node.text, item.pszText, static_cast<size_t>(std::max(item.cchTextMax, 0)));
    if ((item.mask & TVIF_PARAM) != 0)
        item.lParam = node.param;
    if ((item.mask & TVIF_STATE) != 0)
        item.state = node.state & item.stateMask;
    if ((item.mask & TVIF_CHILDREN) != 0)
        item.cChildren = node.children.empty() ? 0 : 1;
}

// Null or an unknown handle gives a zeroed item, which is how a change from or to no selection is
// reported.
TVITEMA TreeViewControl::Describe(HTREEITEM item) const
{
    TVITEMA described{};
    if (const Node* node = Find(item)) {
        described.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        described.hItem = item;
        described.state = node->state;
        described.lParam = node->param;
    }
    return described;
}
