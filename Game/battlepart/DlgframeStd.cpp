/*
 * Creates the font before calling InitControls, so that overrides can already hand it to their
 * controls, and ends the dialog.
 */
#include "Game/battlepart/DlgframeStd.h"
#include "Platform/Window/MessageBox.h"

void CDlgframeStd::OnInitDialog(HWND dialog)
{
    m_font.Create(GetFontSize(), "ＭＳ ゴシック", FW_NORMAL);
    InitControls(dialog);
}

void CDlgframeStd::OnOK(HWND dialog)
{
    EndDialog(dialog, IDOK);
}

bool CDlgframeStd::OnCancel(HWND dialog)
{
    EndDialog(dialog, IDCANCEL);
    return false;
}

void CDlgframeStd::InitControls(HWND) {}
