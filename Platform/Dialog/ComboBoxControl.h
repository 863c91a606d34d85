#pragma once
// "ComboBox": the drop-down list (and the drop-down with an edit field, whose
// text is the window text).

#include "Platform/Dialog/Control.h"
#include "Platform/Dialog/ListItems.h"

class ComboBoxControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Select(int index);

private:
    bool IsDropDownList() const { return (Style() & 0x3) == CBS_DROPDOWNLIST; }

    ListItems m_items;
    bool m_dropped = false;
};
