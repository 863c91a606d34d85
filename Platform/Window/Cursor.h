#pragma once
// The mouse cursor: its position and its shape.

#include "Platform/Window/Window.h"

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HAND MAKEINTRESOURCEA(32649)

// The system cursors (null instance); the program has no cursor resources, so
// any other name fails with ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// The program's cursor resources stand for system cursors, registered under
// their resource ids before they are loaded with the program's instance.
void RegisterCursorResource(WORD id, LPCSTR systemCursor);
// An animated cursor file (Platform/Window/AniCursor.h); null with
// ERROR_FILE_NOT_FOUND or ERROR_INVALID_DATA. It shows its first step.
HCURSOR LoadCursorFromFileA(LPCSTR fileName);
// Only cursors loaded from files are destroyed; shared ones are refused.
BOOL DestroyCursor(HCURSOR cursor);
// A null cursor hides it; answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display count: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);
// In screen coordinates: where the host's events last put it over one of the
// windows, or the host's pointer outside them.
BOOL GetCursorPos(POINT* point);
// In screen coordinates: what GetCursorPos answers next, the host pointer moved with it over a window.
BOOL SetCursorPos(int x, int y);
