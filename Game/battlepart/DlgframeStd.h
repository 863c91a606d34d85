#pragma once
// A developer dialog with the standard fixed-pitch font, made when the dialog
// opens and handed to its controls; OK ends it with IDOK, Cancel with IDCANCEL.

#include "Lib/app/DlgFont.h"
#include "Lib/app/Dlgframe.h"

class CDlgframeStd : public CDlgframe {
protected:
    void OnInitDialog(HWND dialog) override;
    void OnOK(HWND dialog) override;
    // Ends the dialog itself, so the frame has nothing left to do.
    bool OnCancel(HWND dialog) override;

    virtual void InitControls(HWND dialog);
    virtual int GetFontSize() const { return 12; }

    const CDlgFont& Font() const { return m_font; }

private:
    CDlgFont m_font;
};
