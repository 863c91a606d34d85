#pragma once
// The class cursor: the cursor every window of a class shows over its client
// area, changed for all of them at once. GetClassLongPtrA answers it too.

#include "Platform/Window/Window.h"

constexpr int GCLP_HCURSOR = -12;
// Only GCLP_HCURSOR can be set; answers the previous cursor.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);
