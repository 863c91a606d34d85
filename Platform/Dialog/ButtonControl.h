#pragma once
// "Button": push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.

#include "Platform/Dialog/Control.h"

class ButtonControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Click();

private:
    DWORD Kind() const { return Style() & BS_TYPEMASK; }
    void SetCheck(UINT check);
    // Auto radio buttons of the group lose their check when this one takes it.
    void UncheckGroupSiblings();

    UINT m_check = BST_UNCHECKED;
    bool m_pushed = false;
};
