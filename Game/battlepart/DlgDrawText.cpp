/*
 * Formats text for the developer dialogs and draws their owner-drawn list items. The variadic
 * functions forward to their va_list versions, so DlgFormatTextV does all the formatting, and
 * PrepareDlgItem applies the colours GetDlgItemColours picks.
 */
#include "Game/battlepart/DlgDrawText.h"

#include <cstdio>

std::string DlgFormatTextV(LPCSTR format, va_list arguments)
{
    char buffer[DLG_TEXT_BUFFER];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    // vsnprintf returns the length it needed, so 2047 characters still fit beside the terminator
    // and 2048 give the message.
    if (length < 0 || static_cast<size_t>(length) >= sizeof buffer)
        return "DrawText: Overflow.";
    return std::string(buffer, static_cast<size_t>(length));
}

std::string DlgFormatText(LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = DlgFormatTextV(format, arguments);
    va_end(arguments);
    return text;
}

void DlgDrawTextV(HDC dc, int x, int y, LPCSTR format, va_list arguments)
{
    const std::string text = DlgFormatTextV(format, arguments);
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void DlgDrawText(HDC dc, int x, int y, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DlgDrawTextV(dc, x, y, format, arguments);
    va_end(arguments);
}

DlgItemColours GetDlgItemColours(UINT state, LPARAM flags)
{
    if ((state & ODS_SELECTED) == 0)
        return {COLOR_WINDOW, COLOR_WINDOWTEXT};
    if ((state & ODS_FOCUS) != 0 || flags != 0)
        return {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
    return {COLOR_BTNFACE, COLOR_WINDOWTEXT};
}

void PrepareDlgItem(const DRAWITEMSTRUCT* item, LPARAM flags)
{
    const DlgItemColours colours = GetDlgItemColours(item->itemState, flags);
    // The brush belongs to the system and must not be deleted here.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(colours.background));
    SetTextColor(item->hDC, GetSysColor(colours.text));
    SetBkMode(item->hDC, TRANSPARENT);
}

void DrawDlgListItem(CDrawLB& list, const DRAWITEMSTRUCT* item)
{
    if (item == nullptr || item->itemID == static_cast<UINT>(-1))
        return;
    if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) != 0)
        list.DrawItem(item);
    // DrawFocusRect works by XOR, so a second call would erase the mark; it has to follow the
    // redraw of the item.
    if ((item->itemAction & ODA_FOCUS) != 0 && (item->itemState & ODS_FOCUS) != 0)
        DrawFocusRect(item->hDC, &item->rcItem);
}
