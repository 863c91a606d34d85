#pragma once
// The settings pages' report list views: columns, a row's item data and
// the text of one cell.

#include <string>

#include "Platform/Win32Types.h"

void AddListViewColumn(HWND list, int index, LPCSTR title, int format, int width);
// False for a row the list does not have.
bool GetListViewParam(HWND list, int row, LPARAM* param);
bool SetListViewCellText(HWND list, int row, int column, const std::string& text);
int GetListViewRowCount(HWND list);
