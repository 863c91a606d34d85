#pragma once
// Owner-drawn controls as pictures: the owner draws an item in answer to
// WM_DRAWITEM on a memory device context with the control's font selected,
// and the view shows the bitmap.

#include <vector>

#include "Platform/Win32Types.h"

struct OwnerDrawnPicture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, row by row
};

// One item of an owner-drawn list box, in a rectangle of the list's client
// width and its item height, over the window colour. The item with the
// focus is drawn whole and then gets its focus drawing (ODA_FOCUS).
OwnerDrawnPicture DrawOwnerDrawnListItem(HWND listBox, int index);
// An owner-drawn button over its client rectangle, over the button face.
OwnerDrawnPicture DrawOwnerDrawnButton(HWND button);
// An owner-drawn static (SS_OWNERDRAW) over its client rectangle, over the button face.
OwnerDrawnPicture DrawOwnerDrawnStatic(HWND control);
