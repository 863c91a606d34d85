#pragma once
// Rectangle helpers of the compositor, also used by the text engine and the screen effects.

#include "Platform/Win32Types.h"

// The bounding rectangle of a and b; no rectangle counts as empty. Returns out.
RECT& MergeRect(RECT& out, const RECT& a, const RECT& b);

// Clips rect in place to bound. cuts (when not null) receives what moved on each side:
// left and top >= 0, right and bottom <= 0. False when the clipped rectangle is empty.
bool ClipRectOffsets(RECT* cuts, const RECT& bound, RECT& rect);
