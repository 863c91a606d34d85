#pragma once
// "Static": labels, etched lines and pictures.

#include "Platform/Dialog/Control.h"

class StaticControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Click();
};
