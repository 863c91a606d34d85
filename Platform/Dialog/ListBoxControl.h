#pragma once
// "ListBox": a single-selection list of strings, or of item data for an
// owner-drawn list without LBS_HASSTRINGS.

#include "Platform/Dialog/Control.h"
#include "Platform/Dialog/ListItems.h"

class ListBoxControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Select(int index);
    bool DoubleClick(int index);

private:
    bool KeepsData() const;

    ListItems m_items;
    int m_itemHeight = 16;
    int m_topIndex = 0;
};
