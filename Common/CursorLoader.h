#pragma once
// The main window's cursors: the system arrow, the program's own cursor and
// the three animated cursors "cur%02u.ani" of the data folder's "cur\" folder,
// each checked against the digest list "cur\cur" before it is loaded.

#include "Common/CursorTable.h"
#include "Platform/Window/Window.h"

constexpr HRESULT CURSORS_PARTIAL = 1;  // some entries fell back to the arrow
constexpr WORD IDC_PROGRAM_CURSOR = 133;

// 0 all loaded, 1 partial; a missing list, a cursor missing from it or a
// digest that differs is an error.
HRESULT LoadCursors(HINSTANCE instance, HCURSOR table[CURSOR_TABLE_SIZE]);
