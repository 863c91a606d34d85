#pragma once
// "Static": labels, etched lines and pictures.

#include "Platform/Dialog/Control.h"
#include "Platform/Dialog/OwnerDraw.h"

class StaticControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Click();
    // What an SS_BITMAP static shows: the bitmap resource its text named; empty for none.
    const OwnerDrawnPicture& Picture() const { return m_picture; }

private:
    // Sized to the picture, as Windows sizes a bitmap static.
    void LoadPicture(LPCSTR name);

    OwnerDrawnPicture m_picture;
};
