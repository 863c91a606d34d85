/*
 * Declares a tree control whose nodes live in one map, while parents, children, roots and the
 * caret refer to them by handle.
 */
#pragma once
// "SysTreeView32": items under items, one selected (the caret), with the
// selection notifications that let a parent refuse a change.

#include <map>
#include <string>
#include <vector>

#include "Platform/Dialog/Control.h"

class TreeViewControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool UserSelect(HTREEITEM item);

private:
    struct Node {
        // Null for a top-level item.
        HTREEITEM parent = nullptr;
        std::vector<HTREEITEM> children;
        std::string text;
        LPARAM param = 0;
        UINT state = 0;
    };

    std::vector<HTREEITEM>& Siblings(HTREEITEM parent);
    const Node* Find(HTREEITEM item) const;
    HTREEITEM Insert(const TVINSERTSTRUCTA& insert);
    void Delete(HTREEITEM item);
    HTREEITEM Next(WPARAM relation, HTREEITEM item);
    bool Select(HTREEITEM item, UINT action);
    void FillItem(TVITEMA& item) const;
    TVITEMA Describe(HTREEITEM item) const;

    std::map<HTREEITEM, Node> m_nodes;
    std::vector<HTREEITEM> m_roots;
    // Null when nothing is selected.
    HTREEITEM m_caret = nullptr;
    // Starts above zero so that no item's handle equals null, which stands for the top level.
    uintptr_t m_nextItem = 0x1000;
};
