#pragma once
// One GDI font for dialog controls, with its height and line height.

#include "Platform/Gdi/Font.h"

class CDlgFont {
public:
    CDlgFont() = default;
    ~CDlgFont() { Delete(); }
    CDlgFont(const CDlgFont&) = delete;
    CDlgFont& operator=(const CDlgFont&) = delete;

    // Replaces the held font with a fixed-pitch Shift-JIS one; answers whether one was made.
    bool Create(int height, LPCSTR faceName, int weight);
    void Delete();
    HFONT Font() const { return m_font; }
    int Height() const { return m_height; }
    int LineHeight() const { return m_lineHeight; }

private:
    HFONT m_font = nullptr;
    int m_height = 0;
    int m_lineHeight = 0;
};
