#pragma once
// What a person does to a dialog's controls, turned into the messages Windows
// would send: the dialog view feeds them from the screen, and tests drive
// dialogs with them when there is no screen. Each answers false when the
// control cannot take the action (gone, hidden, disabled, of another kind,
// no such item).

#include <string>

#include "Platform/Dialog/Controls.h"

// A push button, check box, radio button or notifying static.
bool UserClick(HWND control);
// A combo box or list box item by position, a list view row (-1: a click on
// empty space), a tree item.
bool UserSelect(HWND control, int index);
bool UserSelectTreeItem(HWND tree, HTREEITEM item);
bool UserDoubleClick(HWND listBox, int index);
// Replaces an edit control's text as typing would (cut to the text limit).
bool UserType(HWND edit, const std::string& text);
// Moves a trackbar's thumb to a position.
bool UserScroll(HWND trackbar, int position);
// A left click on a list view cell.
bool UserClickCell(HWND listView, int row, int column);
// Drags a list view column header from one display position to another, or
// drags its divider to a new width.
bool UserDragColumn(HWND listView, int fromPosition, int toPosition);
bool UserResizeColumn(HWND listView, int column, int width);
// A key pressed while the dialog is active: Enter, Escape and Tab work as the
// dialog manager does unless the focused control wants them; other keys go
// to the focused control.
bool UserKey(HWND dialog, BYTE virtualKey);
// The close box of a dialog or window.
bool UserClose(HWND window);
