#pragma once
// Drawing shared by the battle's developer dialogs: formatted text lines, the
// colours of an owner-drawn list item and the dispatch of its drawing.

#include <cstdarg>
#include <string>

#include "Lib/app/DrawLB.h"
#include "Platform/Gdi/DeviceContext.h"

constexpr size_t DLG_TEXT_BUFFER = 2048;

// Formats as DlgDrawText draws: "DrawText: Overflow." when the text does not fit its buffer.
std::string DlgFormatTextV(LPCSTR format, va_list arguments);
std::string DlgFormatText(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));
void DlgDrawTextV(HDC dc, int x, int y, LPCSTR format, va_list arguments);
void DlgDrawText(HDC dc, int x, int y, LPCSTR format, ...) __attribute__((format(printf, 4, 5)));

struct DlgItemColours {
    int background;  // system colour indexes
    int text;
};
// A selected item is highlighted only while the list has the focus or the flag word is set.
DlgItemColours GetDlgItemColours(UINT state, LPARAM flags);
// Fills the item's rectangle in its background and sets its text colour, transparent.
void PrepareDlgItem(const DRAWITEMSTRUCT* item, LPARAM flags);

// WM_DRAWITEM of a developer list: nothing for item -1; the item for a full
// draw or a selection change; for a focus change the item and, while it has
// the focus, its focus mark.
void DrawDlgListItem(CDrawLB& list, const DRAWITEMSTRUCT* item);
