#pragma once
// A tooltip tool over one column of a list view's header, as the debug
// windows register them.

#include "Platform/Dialog/Controls.h"

inline TOOLINFOA HeaderColumnTool(HWND header, int column, LPSTR text)
{
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = header;
    tool.uId = static_cast<UINT_PTR>(column);
    tool.lpszText = text;
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&tool.rect));
    return tool;
}
