#pragma once
// The main window's device context with a font selected for as long as it
// lives: the text engine builds glyphs and reads metrics through it.

#include "Common/main.h"
#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Gdi/DeviceContext.h"

class CFontDC {
public:
    explicit CFontDC(HFONT font) : m_dc(GetDC(g_MainWindow)), m_previous(SelectObject(m_dc, font)) {}
    ~CFontDC()
    {
        SelectObject(m_dc, m_previous);
        ReleaseDC(g_MainWindow, m_dc);
    }
    CFontDC(const CFontDC&) = delete;
    CFontDC& operator=(const CFontDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
