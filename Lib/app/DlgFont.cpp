/*
 * Swaps one GDI font for another, deleting the old one first, so a handle handed out by Font ends
 * with the next Create.
 */
#include "Lib/app/DlgFont.h"

bool CDlgFont::Create(int height, LPCSTR faceName, int weight)
{
    Delete();
    m_font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | FIXED_PITCH, faceName);
    m_height = height;
    m_lineHeight = height + 1;
    return m_font != nullptr;
}

void CDlgFont::Delete()
{
    if (m_font != nullptr)
        DeleteObject(m_font);
    m_font = nullptr;
}
