#pragma once
// "Edit": a single-line text field with a byte limit for typing.

#include <string>

#include "Platform/Dialog/Control.h"

class EditControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Type(const std::string& text);

private:
    void TextChanged();

    size_t m_limit = 0x7FFE;
    DWORD m_selectionStart = 0;
    DWORD m_selectionEnd = 0;
};
