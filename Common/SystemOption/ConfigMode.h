#pragma once
// The in-game configuration screen's request: a modal root over the captured
// frame that runs the screen as its child until the child ends. It reports
// nothing back: when it has gone, what it applied is live and saved, or the
// settings of its opening are back.

#include "Platform/Win32Types.h"

// The byte tells whether a mouse action opened the screen (null counts as 0);
// 0x80040200, with nothing made, while another root is pending.
HRESULT TMakeConfigInter(const BYTE* openedByMouse);
