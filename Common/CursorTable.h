#pragma once
// The main window's cursor table: the system arrow, the program's own cursor
// and the three animated cursors. The settings' cursor shape indexes it, so
// the settings bound the shape by this count.

#include "Platform/Window/Window.h"

constexpr UINT CURSOR_TABLE_SIZE = 5;

// Filled at start-up; the main window's class cursor is the entry of the settings' shape.
extern HCURSOR g_CursorTable[CURSOR_TABLE_SIZE];
