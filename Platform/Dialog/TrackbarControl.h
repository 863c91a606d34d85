#pragma once
// "msctls_trackbar32": a slider with a range, a position and page and line sizes.

#include "Platform/Dialog/Control.h"

class TrackbarControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Scroll(int position);

private:
    void SetPosition(LONG position);
    void SendScroll(WORD code) const;

    LONG m_min = 0;
    LONG m_max = 100;
    LONG m_position = 0;
    LONG m_pageSize = 20;
    LONG m_lineSize = 1;
    LONG m_ticFrequency = 1;
};
