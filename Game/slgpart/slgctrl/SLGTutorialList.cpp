/*
 * Keeps the tutorial entries in the order they were added and refuses a second one with the same
 * third text.
 */
#include "Game/slgpart/slgctrl/SLGTutorialList.h"

#include <new>

#include "Lib/app/Report.h"

CSLGTutorialList g_SLGTutorialList;

const SLGTutorialItem* CSLGTutorialList::GetItem(const int n) const
{
    return n >= 1 && n <= GetCount() ? m_items[static_cast<size_t>(n - 1)].get() : nullptr;
}

HRESULT CSLGTutorialList::Add(LPCSTR const text1, LPCSTR const text2, LPCSTR const text3)
{
    // Null and empty give the same key, so only one such entry fits. The 1 returned for a
    // duplicate passes a FAILED test.
    const std::string key = text3 ? text3 : "";
    for (const std::unique_ptr<SLGTutorialItem>& item : m_items)
        if (item->text3 == key)
            return 1;
    std::unique_ptr<SLGTutorialItem> item(new (std::nothrow) SLGTutorialItem);
    if (!item)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    item->text1 = text1 ? text1 : "";
    item->text2 = text2 ? text2 : "";
    item->text3 = key;
    m_items.push_back(std::move(item));
    return S_OK;
}
