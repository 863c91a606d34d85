/*
 * Keeps items in order together with one selected index, -1 for none. Insert and Remove shift that
 * index so that it stays on the same item, and removing the selected item clears it.
 */
#include "Platform/Dialog/ListItems.h"

#include <algorithm>

#include "Platform/Text/Text.h"

int ListItems::Insert(int index, ListItem item, bool sorted)
{
    if (sorted) {
        // Stops at the first greater text, so equal texts keep their order of arrival: "b" put
        // into a, B, c lands at 2.
        const auto after = std::find_if(m_items.begin(), m_items.end(), [&item](const ListItem& other) {
            return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, other.text.c_str(), -1, item.text.c_str(), -1) ==
                   CSTR_GREATER_THAN;
        });
        index = static_cast<int>(after - m_items.begin());
    } else if (index < 0 || index > Count()) {
        if (index > Count())
            return -1;
        index = Count();
    }
    m_items.insert(m_items.begin() + index, std::move(item));
    if (m_selection >= index)
        ++m_selection;
    return index;
}

bool ListItems::Remove(int index)
{
    if (!Has(index))
        return false;
    m_items.erase(m_items.begin() + index);
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    return true;
}

void ListItems::Clear()
{
    m_items.clear();
    m_selection = -1;
}

int ListItems::FindExact(int start, const std::string& text) const
{
    const int count = Count();
    for (int step = 1; step <= count; ++step) {
        // Wraps round and tests `start` itself last: from 1 in three items it visits 2, 0, 1. An
        // empty list never reaches the modulo.
        const int index = ((start < 0 ? -1 : start) + step) % count;
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, At(index).text.c_str(), -1, text.c_str(), -1) ==
            CSTR_EQUAL)
            return index;
    }
    return -1;
}

bool ListItems::Select(int index)
{
    m_selection = Has(index) ? index : -1;
    return m_selection == index;
}
