// Parents, owners and children.
#include "Platform/Window/PeerWindows.h"
#include "Platform/Window/WindowTable.h"

namespace {

// With the table lock held: the first child of the parent made after `after` (null: the first of all).
HWND NextChild(HWND parent, HWND after)
{
    const auto& windows = Windows().windows;
    // upper_bound starts past the handle itself, so the search goes on correctly even if that
    // sibling has just left the table. The walk follows the map's key order.
    for (auto it = after ? windows.upper_bound(after) : windows.begin(); it != windows.end(); ++it)
        if (it->second->IsChild() && it->second->parent == parent)
            return it->first;
    return nullptr;
}

}  // namespace

HWND GetParent(HWND window)
{
    return WithWindowRecord(window, static_cast<HWND>(nullptr), [](const WindowRecord& record) {
        // The parent field holds the parent of a child and the owner of any other window. An owned
        // window without WS_POPUP therefore answers null here, while GW_OWNER in GetWindow still
        // gives its owner.
        return record.IsChild() || (record.style & WS_POPUP) != 0 ? record.parent : nullptr;
    });
}

BOOL IsChild(HWND parent, HWND window)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    const auto found = table.windows.find(window);
    const WindowRecord* record = found == table.windows.end() ? nullptr : found->second.get();
    // The climb stops at the first window that is not a child, so a popup does not count as a
    // child of its owner. A window is not its own child either.
    while (record && record->IsChild()) {
        if (record->parent == parent)
            return TRUE;
        const auto above = table.windows.find(record->parent);
        record = above == table.windows.end() ? nullptr : above->second.get();
    }
    return FALSE;
}

HWND GetWindow(HWND window, UINT relation)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    const WindowRecord* const record = FindWindowRecord(window);
    if (!record)
        return nullptr;
    switch (relation) {
    case GW_CHILD:
        return NextChild(window, nullptr);
    case GW_HWNDNEXT:
        return record->IsChild() ? NextChild(record->parent, window) : nullptr;
    case GW_OWNER:
        return record->IsChild() ? nullptr : record->parent;
    default:
        return nullptr;
    }
}

HWND GetLastActivePopup(HWND window)
{
    if (IsPeerWindow(window))
        return PeerGetLastActivePopup(window);
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    const WindowRecord* const record = FindWindowRecord(window);
    if (!record)
        return nullptr;
    const auto popup = table.windows.find(record->lastActivePopup);
    // The remembered handle may be stale: that popup may since have been destroyed, hidden,
    // disabled or given another owner, so each condition is tested again before it is returned.
    if (popup != table.windows.end() && !popup->second->IsChild() && popup->second->parent == window &&
        popup->second->visible && (popup->second->style & WS_DISABLED) == 0)
        return popup->first;
    return window;
}
