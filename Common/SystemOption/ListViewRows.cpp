/*
 * Wraps the list view messages for report lists, so that callers handle rows, cells and item data
 * without filling in the structures themselves. No state is kept here.
 */
#include "Common/SystemOption/ListViewRows.h"

#include "Platform/Dialog/Controls.h"

void AddListViewColumn(HWND list, int index, LPCSTR title, int format, int width)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<LPSTR>(title);
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// Leaves *param untouched on failure. Negative rows are refused before the list is asked.
bool GetListViewParam(HWND list, int row, LPARAM* param)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (row < 0 || SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) == FALSE)
        return false;
    *param = item.lParam;
    return true;
}

// The row travels in wParam; the structure needs only the column and the text.
bool SetListViewCellText(HWND list, int row, int column, const std::string& text)
{
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<LPSTR>(text.c_str());
    return SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != FALSE;
}

int GetListViewRowCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}
