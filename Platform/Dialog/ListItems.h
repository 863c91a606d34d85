#pragma once
// The items of a list box or combo box: text, item data and the selection.

#include <string>
#include <vector>

#include "Platform/Win32Types.h"

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
};

class ListItems {
public:
    // Inserts at `index` (-1: the end; sorted: by text); answers the position or -1.
    int Insert(int index, ListItem item, bool sorted);
    bool Remove(int index);
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Has(int index) const { return index >= 0 && index < Count(); }
    const ListItem& At(int index) const { return m_items[static_cast<size_t>(index)]; }
    ListItem& At(int index) { return m_items[static_cast<size_t>(index)]; }
    // The first item at or after `start` + 1 whose text equals `text` (case ignored), or -1.
    int FindExact(int start, const std::string& text) const;
    int Selection() const { return m_selection; }
    // -1 or a position beyond the end clears the selection; answers whether `index` is now selected.
    bool Select(int index);

private:
    std::vector<ListItem> m_items;
    int m_selection = -1;
};
