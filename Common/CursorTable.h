#pragma once
// The size of the main window's cursor table: the system arrow, the program's
// own cursor and the three animated cursors. The settings' cursor shape
// indexes it, so the settings bound the shape by this count.

#include "Platform/Win32Types.h"

constexpr UINT CURSOR_TABLE_SIZE = 5;
