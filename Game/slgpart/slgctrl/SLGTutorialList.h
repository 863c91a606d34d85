#pragma once
// The tutorials the map's menu offers: entries of three texts, told apart by
// the third. Only a loaded save brings entries.

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32Types.h"

struct SLGTutorialItem {
    std::string text1;
    std::string text2;
    std::string text3;
};

class CSLGTutorialList {
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // From 1; null below 1 or past the end.
    const SLGTutorialItem* GetItem(int n) const;
    // 0 added, 1 an entry with the same third text is there already. A null text is empty.
    HRESULT Add(LPCSTR text1, LPCSTR text2, LPCSTR text3);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<SLGTutorialItem>> m_items;
};

extern CSLGTutorialList g_SLGTutorialList;
